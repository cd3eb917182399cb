// The HTML viewer page and opening files with their default application.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// Writes new/<name>.htm beside the input (with a copy of the output) and opens it.
void makehtml(Engine& en);

// Opens a file with the user's default application; errors are ignored.
void shellopen(Engine& en, const std::string& sfile, int nshow);

}  // namespace tarnbeck
