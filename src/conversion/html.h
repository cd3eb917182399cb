// The HTML viewer page and opening files with their default application.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// Writes new/<name>.htm beside the input (with a copy of the output) and opens
// it. The page begins with the lines that embed the converted file (and, when
// the user includes it, the original) for a JCAMP-DX browser plug-in; then
// come drawings of the same spectra (conversion/svgplot.h) for browsers without
// one. Cancel at the question writes no page.
void makehtml(Engine& en);

// Opens a file with the user's default application. When no application
// could be started, the user is told in a message box: "No application could
// be started to open <sfile>."
void shellopen(Engine& en, const std::string& sfile, int nshow);

}  // namespace tarnbeck
