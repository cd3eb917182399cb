// The messages of a read, conversion or write: what the program would have
// shown or printed, with the file and line they concern.
#pragma once

#include <cstdint>
#include <string>

namespace tarnbeck {

enum class Severity {
  Note,     // what was done on the way (a line-end repair, a correction)
  Warning,  // the result may not be what the file meant (a damaged line)
  Error,    // the file or the run failed
};

// One message of a read, conversion or check.
struct Message {
  std::string file;   // the file it concerns ("" for the run as a whole)
  std::int64_t line;  // 1-based line of that file; 0 for the file as a whole
  Severity severity;
  std::string text;
};

}  // namespace tarnbeck
