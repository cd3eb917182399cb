// The header and data-table reader.
#pragma once

#include <string>

#include "core/engine.h"
#include "input/keptpoints.h"

namespace tarnbeck {

// The two passes of the reader.
enum class Pass {
  Header,  // the header records, up to the first data line
  Full,    // the whole table within the range, with its statistics
};

// A data table holds at most this many ordinates per byte of its file. Real
// files hold less than one (the densest of the test corpus 0.8: every point
// costs its digits); repeat counts can make a few bytes stand for thousands,
// so the bound is generous, yet a damaged count in a small file cannot make
// its output fill the disk.
inline constexpr std::int64_t kOrdinatesPerByte = 1000;

// Reads one file, or block iblock (> 0) of a compound file, into the record.
// Pass::Header stops at the first data line; Pass::Full scans the data table within [rangelo,
// rangehi] and sets datastart, dataend, the kept points' statistics, the spacing checks' notes and
// the output scale. A table holding more than kOrdinatesPerByte ordinates per byte of the file
// ends the pass with a message naming the file and sets sp.beyondinput: such a file is not
// converted. Returns false only when the file cannot be opened, after the message "<reason>
// opening <sfile>". The full pass hands the points it keeps to kept as well,
// where it is given.
bool readspectrum(Engine& en, const std::string& sfile, int iblock, Pass pass,
                  KeptPoints* kept = nullptr);

}  // namespace tarnbeck
