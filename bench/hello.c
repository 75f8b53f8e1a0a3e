/* The least a C program does: what the start-up of keypadspell's conversions is measured against
   (bench/startup.sh). Built with the same compiler flags and hardening as the program, linked to
   the C library alone, as any small C program is. */

#include <stdio.h>

int main(void) {
  puts("Hello, world!");
  return 0;
}
