// The block table of a compound (LINK) input.
#pragma once

#include <string>

#include "core/engine.h"
#include "core/inputfile.h"

namespace tarnbeck {

// Reads the rest of the open file and records every inner block (from its
// ##TITLE= line) in sp.blocks[1..n], their data types and nuclei in
// sp.blocktexts; returns n. A block's data table is its ##XYDATA=,
// ##XYPOINTS= or ##DATA TABLE= (an NTUPLES page) record; a ##PEAK TABLE= or
// ##PEAK ASSIGNMENTS= record is noted as a table that is not read.
int scanblocks(Engine& en, InputFile& file);

// Why block `block` of the compound file sfile, whose blocks pg.sp lists,
// cannot be converted: it does not exist, or it holds no data table of its
// own. The text names the file, the block, its data type, the table it holds
// instead (a ##PEAK TABLE=, say) and the blocks that do hold one. "" when the
// block can be converted.
std::string blockrefusal(const Spectrum& sp, const std::string& sfile, int block);

}  // namespace tarnbeck
