// Line-end repair and whole-file reading.
#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"

namespace tarnbeck {

// When the first 1000 bytes show line ends other than CR LF, rewrites the
// file (or writes sout, when not "") with CR LF line ends, replacing it
// atomically, and shows "File <sfile> was treated for line terminations
// successfully." Nothing else is ever shown.
void fixlineends(Program& pg, const std::string& sfile, const std::string& sout);

// The bytes of the file from offset start (0 or more) to its end, or, with a
// negative start, its first -start bytes; "" when it cannot be read.
std::string readfiletext(const std::string& sfile, std::int64_t start);

}  // namespace tarnbeck
