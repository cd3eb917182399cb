// The command line and batch mode: converting a list of files without
// further input, on a session with or without a window (batch/session.h).
// The parameter language itself is read by Options::parse
// (tarnbeck/options.h).
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "batch/runfiles.h"
#include "batch/session.h"

namespace tarnbeck {

// A command line as batch mode takes it.
struct CommandLine {
  std::string text;                   // the whole line, as logged
  std::vector<std::string> files;     // names of existing files, in order
  std::vector<std::string> patterns;  // arguments with "*" or "?", expanded by the program
  std::string pattern;                // the one-string form's first word: a name or pattern
  std::string params;                 // the parameter text
  std::vector<std::string> unknown;   // arguments naming nothing, with why ("x: no such file")
  bool open = false;                  // "--open [FILE]": the window without batch mode
  std::string openfile;               // the FILE after "--open", as given; "" none
};

// The window's one-string form: the first word is the file or pattern, the
// trimmed rest the parameter text.
CommandLine commandlinefromtext(const std::string& text);

// From program arguments (without the program name), each taken for what it
// is: the name of an existing file (relative names in folder current; a name
// without any "." also with ".jdx" appended) joins the file list, a keyword
// of the parameter language (also where a folder has its name), a
// "key=value" parameter (or the value after a "key=" argument) joins the
// parameter text, an argument with "*" or "?" is a pattern; anything else
// names nothing and is listed in unknown ("dir: is a directory", "x.jdx: no
// such file"). "/?" as the first argument is the help request (pattern "/?").
// "--open" as the first argument asks for the window without batch mode: the
// next argument is the file it opens, and any further one is listed in
// unknown.
CommandLine commandlinefromargs(const std::vector<std::string>& args, const std::string& current);

// The files a command line names, each once, in order: its files (relative
// names in folder current), then what its patterns match (a pattern without
// any "." also with ".jdx"). unmatched receives each pattern that matched
// nothing, as it was looked for.
std::vector<std::string> namedfiles(const CommandLine& cl, const std::string& current,
                                    std::vector<std::string>& unmatched);

// What became of one file of a batch.
enum class FileResult {
  Converted,     // written with its points
  Empty,         // written, but no point was converted (reported)
  ExportFailed,  // written, but the CSV export asked for failed (reported)
  Failed,        // not written: not JCAMP-DX, no such block, unreadable (reported)
  Declined,      // the user said no to the "ask" question
  Checked,       // checked ("check"), no error found; nothing written
  Settings,      // no file named: only the settings changed
};

// Applies the parameter text to the settings; with a file, names it through
// the session's view as typing it into the window would (which checks it and
// may preview it), checks it, applies the parameters that
// fit its kind, sets the output path, converts it with copy and, with "htm",
// writes the HTML page, with "csv" the CSV export of the output beside it
// (a failed export or page fails the file). With "check" the file is only
// checked, as it is, its findings shown as messages, and nothing is written
// (Failed when the check found an error). With sfile "" only the settings and
// the range boxes change (start-up defaults). A compound file converts the block "block" names,
// else the one the check chose (its first block with a data table; block 1 when
// none has one). A file that is not JCAMP-DX, or a "block" that the file does
// not have or that holds no data table of its own, is refused before anything
// is written; a conversion that kept no point is reported, naming the file and
// the range.
// With run, the file is refused first (Failed, reported, nothing written)
// when one of its outputs would replace an input of the run or a file the
// run has written; what it writes is recorded there.
FileResult autoconvertfile(Session& s, const std::string& sfile, const std::string& scmd,
                           RunFiles* run = nullptr);
// The same with the text read already: o is Options::parse(scmd), and scmd
// is the text as the messages and the "ask" question quote it.
FileResult autoconvertfile(Session& s, const std::string& sfile, const Options& o,
                           const std::string& scmd, RunFiles* run = nullptr);

// The files a conversion of sfile with the parameter text writes: the
// output, the HTML page and its copy of the output ("htm"), the CSV export
// ("csv").
std::vector<PlannedOutput> plannedoutputs(const std::string& sfile, const Options& o);

// What an exception that ended a file's conversion says, for a message:
// "not enough memory" for an allocation failure, otherwise its own text.
std::string failuretext(const std::exception& e);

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
// the list and converts each file. A file whose conversion throws (memory
// runs out, say) is reported and fails; the batch goes on. Ends the program
// (s.quit) after "/?", when nothing matches, on a bad number and when more
// than one file was processed. s.exitcode: 0 all converted with points (or
// declined), 1 a file failed, kept no point, an argument named nothing or
// the list was cancelled, 2 no file named or found, or a number parameter
// that is not a number.
void autoconvert(Session& s, const CommandLine& cl, BatchOutcome* outcome = nullptr);
void autoconvert(Session& s, const std::string& scmd);

}  // namespace tarnbeck
