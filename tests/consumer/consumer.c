/* A C11 program built against the installed library with the flags of sinebar.pc. It
   asks for the system's floating-point behaviour, so a zero count ends it with the
   floating-point stop instead of showing an infinity. */
#include "prompt/prompt.h"

int main(void) {
    rt_fpinit();
    double width;
    double count;
    vin("Width", &width, "lf", 2.5, "mm");
    vin("Pieces", &count, "lf", 4, "pcs");
    vpr("Width", &width, "lf\n");
    double piece = width / count;
    vpr("Piece", &piece, "lf\n");
    return 0;
}
