// The block table of a compound (LINK) input.
#pragma once

#include "core/engine.h"
#include "core/inputfile.h"

namespace tarnbeck {

// Reads the rest of the open file and records every inner block (from its
// ##TITLE= line) in sp.blocks[1..n], their data types and nuclei in
// sp.blocktexts; returns n. A block's data table is its ##XYDATA=,
// ##XYPOINTS= or ##DATA TABLE= (an NTUPLES page) record; a ##PEAK TABLE= or
// ##PEAK ASSIGNMENTS= record is noted as a table that is not read.
int scanblocks(Engine& en, InputFile& file);

}  // namespace tarnbeck
