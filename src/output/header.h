// The output header: version line, comment block and rewritten records.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// bfull false: the version line with CR LF; true: the version line and the
// comment block, every line ending with CR LF.
std::string jcampheader(Engine& en, bool bfull);

// The rewritten records ending with the data-table record (no CR LF after it).
std::string modifiedrecords(const Spectrum& sp);

// The modification time of the running executable as " YYYY-MM-DD HH:MM:SS",
// or "" when it cannot be read.
std::string executablestamp();

}  // namespace tarnbeck
