/* The least a program can do for the sine-bar dialogue: the same bytes out, two answer
   lines in, through stdio. The yardstick of whole runs of sinebar (spawn.c). */
#include <stdio.h>

int main(void) {
    char answer[64];
    fputs("SINEBARS MADE WITH TWO CYLINDERS\r\n\r\nDiameter of larger cylinder [0.75 in] ? ",
          stdout);
    if (!fgets(answer, sizeof answer, stdin)) answer[0] = 0;
    fputs("Desired angle [1.5 deg] ? ", stdout);
    if (!fgets(answer, sizeof answer, stdin)) answer[0] = 0;
    fputs("\r\nDIAMETER OF SMALLER CYLINDER = 0.6667 in\r\n\r\n", stdout);
    return 0;
}
