// tarnbeck-cli: batch mode without a window, for scripts and servers.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch/console.h"
#include "output/header.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool progress = ::isatty(STDERR_FILENO) != 0;
  return tarnbeck::runconsole(args, tarnbeck::environmentfolders(), stdin, stdout, stderr, progress,
                              tarnbeck::executablestamp());
}
