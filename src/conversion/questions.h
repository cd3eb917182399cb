// The questions whose harmless answer is not their first button, and the
// rule for the answer that loses nothing: the default button of a dialog
// (what Enter gives) and what a question nobody can answer takes.
#pragma once

#include <string>

#include "core/services.h"

namespace tarnbeck {

// "This will overwrite the original file, " + infile; OK/Cancel.
std::string overwritequestion(const std::string& infile);

// "Do you want to include the original file, " + name + "?"; Yes/No/Cancel.
std::string includeoriginalquestion(const std::string& name);

// The answer that loses nothing: an overwrite of the input file is refused
// (Cancel, or No), the HTML page is made without the original (No);
// everything else (the file list, "ask") goes ahead (OK, or Yes).
Answer nolossanswer(const std::string& question, Buttons buttons);

}  // namespace tarnbeck
