// Records that frame the blocks of a compound output file.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// nblk > 1: the link block; 1: end of a block and the copied header of the
// next; 0: "##END= $$end of compound file" (no CR LF).
std::string compoundrecords(Engine& en, int nblk, const std::string& stitle);

}  // namespace tarnbeck
