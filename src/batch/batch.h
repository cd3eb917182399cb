// The command line and batch mode: the parameter language shared by the
// command line and the autoconvert.txt files, applying it to the settings,
// and converting a list of files without further input.
//
// Parameters are found by a plain, case-sensitive substring search in the
// whole text: only the first "key=" counts, wherever it stands (also inside
// another word or value), and a keyword counts wherever its text occurs.
#pragma once

#include <string>
#include <vector>

#include "core/program.h"

namespace tarnbeck {

// A command line as batch mode takes it.
struct CommandLine {
  std::string text;                // the whole line, as logged
  std::vector<std::string> files;  // names the shell already expanded, in order
  std::string pattern;             // otherwise the first word: a file name or pattern
  std::string params;              // the parameter text
};

// The window's one-string form: the first word is the file or pattern, the
// trimmed rest the parameter text.
CommandLine commandlinefromtext(const std::string& text);

// From program arguments (without the program name): the leading arguments
// that name existing files (taken in folder current when relative) are the
// file list; when there are none the first argument is the pattern. The
// remaining arguments, joined with blanks, are the parameter text.
CommandLine commandlinefromargs(const std::vector<std::string>& args, const std::string& current);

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

// Applies the parameter text to the settings; with a file, puts it into the
// file-name box (which checks it), checks it, applies the parameters that
// fit its kind, sets the output path, converts it with copy and, with "htm",
// writes the HTML page. With sfile "" only the settings and the range boxes
// change (start-up defaults). Returns true when the file was converted;
// skipped is set when the user declined the "ask" question.
bool autoconvertfile(Program& pg, const std::string& sfile, const std::string& scmd,
                     bool* skipped = nullptr);

// What a batch run did, for the console program's report.
struct BatchOutcome {
  std::vector<std::string> converted;  // output paths, in order
  std::vector<std::string> failed;     // input paths that did not convert
  std::vector<std::string> skipped;    // declined at the "ask" question
};

// Batch mode: "/?" shows the command-line help and ends the program;
// otherwise expands the pattern (or takes the given files), appends the
// current folder's autoconvert.txt unless "noauto", confirms the list and
// converts each file. Ends the program (pg.quit) after "/?", when nothing
// matches, and when more than one file was processed. pg.exitcode: 0 all
// converted (or declined), 1 a file failed or the list was cancelled, 2 no
// file named or found.
void autoconvert(Program& pg, const CommandLine& cl, BatchOutcome* outcome = nullptr);
void autoconvert(Program& pg, const std::string& scmd);

}  // namespace tarnbeck
