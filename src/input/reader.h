// The header and data-table reader.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// Reads one file, or block iblock (> 0) of a compound file, into the record.
// tf false: the header pass, which stops at the first data line; tf true:
// the full pass, which scans the data table within [rangelo, rangehi] and
// sets datastart, dataend, the kept points' statistics, the spacing checks'
// notes and the output scale. Returns false only when the file cannot be
// opened, after the message "<reason> opening <sfile>".
bool readspectrum(Engine& en, const std::string& sfile, int iblock, bool tf);

}  // namespace tarnbeck
