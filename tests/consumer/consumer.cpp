#include <string>

#include "prompt/prompt.h"

int main() {
    double width;
    vin("Width", &width, "lf", 2.5, "mm");
    vpr("Width", &width, "lf\n");
    std::string unit = "mm";
    vpr("Unit", unit.c_str(), "s\n");  // a char pointer is a text
    const char* code = "d\n";          // int is 32 bits here, so "d" refuses it
    int count = 3;
    vpr("Count", &count, code);
    return 0;
}
