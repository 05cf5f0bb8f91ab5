#include "app/dialogue.h"
#include "runtime/fp/fpenv.h"

int main() {
    rt_fpinit();
    sinebar_dialogue();
    return 0;
}
