#include "app/dialogue.h"
#include "runtime/fpenv.h"

int main() {
    rt_fpinit();
    sinebar_dialogue();
    return 0;
}
