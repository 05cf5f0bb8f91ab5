/* The plugin's calls made by a program linked with the library itself. */
void plugin_run(void);

int main(void) {
    plugin_run();
    return 0;
}
