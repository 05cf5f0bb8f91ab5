#include "prompt/prompt.h"

int main() {
    double width;
    vin("Width", &width, "lf", 2.5, "mm");
    vpr("Width", &width, "lf\n");
    return 0;
}
