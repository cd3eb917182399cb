// tarnbeck-cli: batch mode without a window, for scripts and servers.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/console.h"
#include "core/fileio.h"
#include "output/header.h"

int main(int argc, char** argv) {
  // A closed descriptor 1 would be taken by the first file opened, and the
  // list of outputs written into it.
  tarnbeck::keepstandarddescriptors();
  // A standard output whose reader has gone is a write error to report, not
  // a reason to stop converting the files.
  std::signal(SIGPIPE, SIG_IGN);
  // Killed while converting, the program still takes its temporary files.
  tarnbeck::removeonsignals();
  tarnbeck::failwritespastsizelimit();
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool progress = ::isatty(STDERR_FILENO) != 0;
  return tarnbeck::runconsole(args, tarnbeck::environmentfolders(), stdin, stdout, stderr, progress,
                              tarnbeck::executablestamp());
}
