// Reading a parameter file (autoconvert.txt): the defaults in the per-user
// folder, and the current folder's file that batch mode appends.
#pragma once

#include <cstdint>
#include <string>

namespace tarnbeck {

// The largest parameter file that is read. Real ones hold a line or two.
inline constexpr std::int64_t kMaxParameterFile = 64 << 10;

// Reads the parameter file at path into text. A missing file is no file:
// text "" and true. Only a regular file of at most kMaxParameterFile bytes is
// read, opened without waiting (a FIFO there would hang the program, a
// sparse file of gigabytes fill the memory): anything else gives text "",
// false and why, as "is not a regular file", "holds 70000 bytes, more than
// the 65536 a parameter file may hold" or the platform's error.
bool readparameterfile(const std::string& path, std::string& text, std::string& why);

}  // namespace tarnbeck
