#include "app/dialogue.h"

int main() {
    sinebar_dialogue();
    return 0;
}
