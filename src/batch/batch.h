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

#include "ui/program.h"

namespace tarnbeck {

// A command line as batch mode takes it.
struct CommandLine {
  std::string text;                   // the whole line, as logged
  std::vector<std::string> files;     // names of existing files, in order
  std::vector<std::string> patterns;  // arguments with "*" or "?", expanded by the program
  std::string pattern;                // the one-string form's first word: a name or pattern
  std::string params;                 // the parameter text
  std::vector<std::string> unknown;   // arguments naming nothing, with why ("x: no such file")
};

// The window's one-string form: the first word is the file or pattern, the
// trimmed rest the parameter text.
CommandLine commandlinefromtext(const std::string& text);

// From program arguments (without the program name), each taken for what it
// is: the name of an existing file (relative names in folder current; a name
// without any "." also with ".jdx" appended) joins the file list, an argument
// with "*" or "?" is a pattern, a "key=value" parameter (or the value after a
// "key=" argument) or a keyword of the parameter language joins the
// parameter text; anything else names nothing and is listed in unknown ("dir:
// is a directory", "x.jdx: no such file"). "/?" as the first argument is the
// help request (pattern "/?").
CommandLine commandlinefromargs(const std::vector<std::string>& args, const std::string& current);

// The keywords of the parameter language.
bool iskeyword(const std::string& word);

// The first number parameter (block, keep, from, to, intfactor, intoffset,
// intmin) whose value does not begin with a number, as "keep=x"; "" when all
// are numbers (or not given).
std::string badnumberparameter(const std::string& scmd);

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

// What became of one file of a batch.
enum class FileResult {
  Converted,     // written with its points
  Empty,         // written, but no point was converted (reported)
  ExportFailed,  // written, but the CSV export asked for failed (reported)
  Failed,        // not written: not JCAMP-DX, no such block, unreadable (reported)
  Declined,      // the user said no to the "ask" question
  Settings,      // no file named: only the settings changed
};

// Applies the parameter text to the settings; with a file, puts it into the
// file-name box (which checks it), checks it, applies the parameters that
// fit its kind, sets the output path, converts it with copy and, with "htm",
// writes the HTML page, with "csv" the CSV export of the output beside it
// (a failed export fails the file). With sfile "" only the settings and the range boxes
// change (start-up defaults). A file that is not JCAMP-DX, or a block that the
// file does not have, is refused before anything is written; a conversion that
// kept no point is reported, naming the file and the range.
FileResult autoconvertfile(Program& pg, const std::string& sfile, const std::string& scmd);

// What a batch run did, for the console program's report.
struct BatchOutcome {
  std::vector<std::string> converted;  // output paths written, in order (also empty ones)
  std::vector<std::string> failed;     // input paths that did not convert, or converted no point
  std::vector<std::string> skipped;    // declined at the "ask" question
};

// Batch mode: "/?" shows the command-line help and ends the program;
// otherwise reports the arguments that name nothing, expands the patterns
// (or takes the given files), appends the current folder's autoconvert.txt
// unless "noauto", refuses a number parameter that is not a number, confirms
// the list and converts each file. Ends the program (pg.quit) after "/?",
// when nothing matches, on a bad number and when more than one file was
// processed. pg.exitcode: 0 all converted with points (or declined), 1 a file
// failed, kept no point, an argument named nothing or the list was cancelled,
// 2 no file named or found, or a number parameter that is not a number.
void autoconvert(Program& pg, const CommandLine& cl, BatchOutcome* outcome = nullptr);
void autoconvert(Program& pg, const std::string& scmd);

}  // namespace tarnbeck
