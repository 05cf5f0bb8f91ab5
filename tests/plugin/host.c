/* A host that knows nothing of the library: it loads the plugin named by its argument,
   runs it, closes it before its normal end and returns 0. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    void (*run)(void);
    *(void**)&run = dlsym(plugin, "plugin_run");
    if (!run) return 4;
    run();
    if (dlclose(plugin) != 0) return 5;
    return 0;
}
