/* A plugin: shows a value and asks for one, as direct.c does from its main. */
#include "prompt/prompt.h"

void plugin_run(void);

void plugin_run(void) {
    double width = 2.5;
    vpr("Width", &width, "lf\n");
    vin("Width", &width, "lf", 2.5, "mm");
    vpru("Width", &width, "lf\n", "mm");
}
