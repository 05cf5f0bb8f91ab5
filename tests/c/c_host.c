/* A C program that links the libraries with the C library and -lm alone and writes with
   stdio beside them. It registers exit handlers before the library's (in a constructor,
   which runs first) and after it (in main); each writes through the library. With the
   argument "stop" it asks for a float and is answered beyond the float range. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "prompt/prompt.h"

static void show(const char* label, double v) {
    vpr(label, &v, "lf\n");
}

static void early(void) {
    show("early handler", 3);
}

static void late(void) {
    show("late handler", 2);
    printf("stdio in the handler\n");
}

__attribute__((constructor)) static void before_main(void) {
    atexit(early);
}

int main(int argc, char** argv) {
    printf("stdio first\n");
    fflush(stdout); /* before the library writes */
    atexit(late);
    show("main", 1);
    if (argc > 1 && strcmp(argv[1], "stop") == 0) {
        float f;
        vin("F", &f, "f", 1.0, "");
    }
    return 0;
}
