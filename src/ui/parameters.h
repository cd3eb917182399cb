// The parameter language shared by the command line and the autoconvert.txt
// files, and applying it to the settings and the window's boxes.
//
// The text is made of words, separated by blanks, tabs and line ends. A
// keyword counts only as a whole word, and a "key=" only where it begins a
// word; both are matched case-sensitively, and only the first such "key="
// counts. So a value or a path that holds a keyword or a key inside a word
// ("outfile=tasks/transfer.jdx") switches nothing on.
#pragma once

#include <string>

#include "tarnbeck/options.h"  // iskeyword: the table of the language
#include "ui/program.h"

namespace tarnbeck {

// The text after the first key + "=" that begins a word, up to the first
// blank, tab or line end (blanks after "=" are skipped); sdefault when there
// is no such key or nothing follows it.
std::string getparstring(const std::string& scmd, const std::string& key,
                         const std::string& sdefault);

// The leading number of the text after the first key + "=" that begins a
// word (lenient reading: no leading number gives 0); def when there is no
// such key or nothing follows it.
double getparvalue(const std::string& scmd, const std::string& key, double def);

// Where the keyword first stands in scmd as a whole word (0-based); npos
// when it does not.
std::size_t keywordposition(const std::string& scmd, const std::string& keyword);

// True when the keyword stands in scmd as a whole word.
bool haskeyword(const std::string& scmd, const std::string& keyword);

// The first number parameter (block, keep, from, to, intfactor, intoffset,
// intmin) whose value is not one finite number and nothing else, as
// "keep=x" or "keep=0x10"; "" when all are numbers (or not given).
std::string badnumberparameter(const std::string& scmd);

// Applies the parameter text to the settings: keep (below 1 keeps every
// point), the NMR options and data set, the IR direction (for a named file
// only those of its kind), the range boxes "from" and "to", the output form,
// whether each output is verified. Of "XYY" and "X,Y" the one that occurs
// first in scmd counts.
// named: a file is being converted (its kind decides), else start-up defaults.
void applyparameters(Program& pg, const std::string& scmd, bool named);

}  // namespace tarnbeck
