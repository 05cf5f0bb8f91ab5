/* A C11 caller of the typed calls: a variable of each width its code names is taken, one
   of another width is refused when the call runs (int is 32 bits here: "ld", not "d"),
   a char pointer is shown as a text, the plain calls are reached as (vin)(...) and
   through a void pointer, and vinr asks again and tells what happened.
   tests/scripts/c_caller.sh runs it and compares its output. */
#include <stdint.h>

#include "prompt/prompt.h"

int main(void) {
    int16_t small = 0;
    int32_t count = 0;
    int wide = 7;
    char name[PROMPT_TEXT] = "brass";
    double width = 0;
    float ratio = 0;
    void* raw = &ratio;
    const char* other = "bronze";

    vin("Small", &small, "d", 5, "");
    vin("Count", &count, "ld", 3, "");
    vin("Wide", &wide, "d", 3, ""); /* refused: nothing read, wide kept */
    vin("Name", name, "s", 0, "");
    (vin)("Width", &width, "lf", 2.5, "mm");
    vin("Ratio", raw, "f", 0.5, "");

    vpr("Small", &small, "d\n");
    vpr("Count", &count, "ld\n");
    vpr("Wide", &wide, "ld\n");
    vpr("Wide", &wide, "d\n"); /* refused */
    vpr("Name", name, "s\n");
    vpr("Other", other, "s\n");
    vpr("Width", &width, "lf\n");
    vpr("Ratio", &ratio, "f\n");
    int32_t decimals[2] = {ndec(&width, "lf"), ndec(&count, "ld")}; /* 1, and refused */
    vpr("Decimals", &decimals[0], "ld\n");
    vpr("Refused", &decimals[1], "ld\n");
    vpru("Small", &small, "d\n", "pcs");
    (vpru)("Ratio", raw, "f\n", "%");
    double pair[2] = {1.5, 2.5};
    double* next = pair;
    vpr("Once", next++, "lf\n"); /* each argument evaluated once */
    vpr("Next", next, "lf\n");
    int32_t result = vinr("Limit", &count, "ld", 3, "", 1, 100); /* asks again once */
    vpr("Result", &result, "ld\n");
    vpr("Count", &count, "ld\n");
    result = (vinr)("Limit", raw, "f", 3, "", 1, 100); /* the plain call */
    vpr("Result", &result, "ld\n");
    vpr("Ratio", &ratio, "f\n");
    return 0;
}
