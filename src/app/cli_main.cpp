// The console program. For now: decode a file's header and report it.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fputs("tarnbeck-cli: not yet able to convert\n", stderr);
  return 2;
}
