// The block table of a compound (LINK) input.
#pragma once

#include "core/engine.h"
#include "core/inputfile.h"

namespace tarnbeck {

// Reads the rest of the open file and records every inner block (from its
// ##TITLE= line) in sp.blocks[1..n], their data types and nuclei in
// sp.blocktexts; returns n.
int scanblocks(Engine& en, InputFile& file);

}  // namespace tarnbeck
