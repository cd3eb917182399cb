// Records that frame the blocks of a compound output file.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// The link block that opens a compound file of nblocks blocks (2 or 3)
// after it, titled stitle, each record ending with CR LF.
std::string compoundlinkrecords(Engine& en, int nblocks, const std::string& stitle);

// The end of one block ("##END= $$end of this block", an empty line) and the
// copied header records of the next (sp.cmpdheader).
std::string compoundblockrecords(const Engine& en);

// The record that ends the compound file: "##END= $$end of compound file"
// (no CR LF).
std::string compoundendrecord();

}  // namespace tarnbeck
