// CSV export of a converted file.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// The print form of a number: general number text without the "0" before the
// point (".5"), a blank before a non-negative number and after every number.
std::string printnumber(double v);

// Exports the first data table of sfile as csvfile, or, when that is "", as
// <sfile before the first "." of its file name>.csv; written atomically, and
// opened. Returns false when the export could not be read or written
// (reported, except where the reader reports it).
bool savecsv(Engine& en, const std::string& sfile, const std::string& csvfile = "");

}  // namespace tarnbeck
