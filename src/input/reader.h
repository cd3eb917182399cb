// The header and data-table reader.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// The two passes of the reader.
enum class Pass {
  Header,  // the header records, up to the first data line
  Full,    // the whole table within the range, with its statistics
};

// Reads one file, or block iblock (> 0) of a compound file, into the record.
// Pass::Header stops at the first data line; Pass::Full scans the data table within [rangelo,
// rangehi] and sets datastart, dataend, the kept points' statistics, the spacing checks' notes and
// the output scale. Returns false only when the file cannot be opened, after the message "<reason>
// opening <sfile>".
bool readspectrum(Engine& en, const std::string& sfile, int iblock, Pass pass);

}  // namespace tarnbeck
