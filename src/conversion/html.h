// The HTML viewer page and opening files with their default application.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// Where the page for an input goes: new/ beside the input, the page under
// the input's name with ".htm" for its extension, and the copy of the output
// it embeds under the input's own name.
std::string htmlpagepath(const std::string& infile);
std::string htmlcopypath(const std::string& infile);

// What makehtml did.
enum class PageResult {
  Written,    // the page (and its copy of the output) written and opened
  Cancelled,  // the user cancelled at the question: no page
  Failed,     // the page could not be written (reported, naming the page)
};

// Writes new/<name>.htm beside the input (with a copy of the output) and opens
// it. The page begins with the lines that embed the converted file (and, when
// the user includes it, the original) for a JCAMP-DX browser plug-in; then
// come drawings of the same spectra (conversion/svgplot.h) for browsers without
// one. Cancel at the question writes no page. A page or copy that cannot be
// written is reported: "<reason> writing <path>".
PageResult makehtml(Engine& en);

// Opens a file with the user's default application. When no application
// could be started, the user is told in a message box: "No application could
// be started to open <sfile>."
void shellopen(Engine& en, const std::string& sfile, int nshow);

}  // namespace tarnbeck
