// The conversion run: input file to temporary file to output file.
#pragma once

#include "core/engine.h"

namespace tarnbeck {

// Converts sp.infile (block sp.iblock) within [minx, maxx] (ppm for NMR,
// file x units otherwise) into sp.tempfile, and with tf copies it to
// sp.outfile, logging the new header (a preview, tf false, is not logged).
// Returns false when a file could not be opened or the copy was refused or
// failed; every failure has been reported.
bool convertfile(Engine& en, bool tf, double minx, double maxx);

}  // namespace tarnbeck
