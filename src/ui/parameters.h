// The parameter language shared by the command line and the autoconvert.txt
// files, and applying it to the settings and the window's boxes.
//
// Parameters are found by a plain, case-sensitive substring search in the
// whole text: only the first "key=" counts, wherever it stands (also inside
// another word or value), and a keyword counts wherever its text occurs.
#pragma once

#include <string>

#include "tarnbeck/options.h"  // iskeyword: the table of the language
#include "ui/program.h"

namespace tarnbeck {

// The text after the first key + "=", up to the first blank, tab or line
// end (blanks after "=" are skipped); sdefault when the key does not occur
// or nothing follows it.
std::string getparstring(const std::string& scmd, const std::string& key,
                         const std::string& sdefault);

// The leading number of the text after the first key + "=" (lenient
// reading: no leading number gives 0); def when the key does not occur or
// nothing follows it.
double getparvalue(const std::string& scmd, const std::string& key, double def);

// True when the keyword's text occurs anywhere in scmd.
bool haskeyword(const std::string& scmd, const std::string& keyword);

// The first number parameter (block, keep, from, to, intfactor, intoffset,
// intmin) whose value does not begin with a number, as "keep=x"; "" when all
// are numbers (or not given).
std::string badnumberparameter(const std::string& scmd);

// Applies the parameter text to the settings: keep (below 1 keeps every
// point), the NMR options and data set, the IR direction (for a named file
// only those of its kind), the range boxes "from" and "to", the output form,
// whether each output is verified.
// named: a file is being converted (its kind decides), else start-up defaults.
void applyparameters(Program& pg, const std::string& scmd, bool named);

}  // namespace tarnbeck
