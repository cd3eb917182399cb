// Tarnbeck as a library: read a JCAMP-DX file into numbers, convert it
// exactly as the console program tarnbeck-cli does, or write numbers as a
// compact file (tarnbeck/write.h).
//
//   #include <tarnbeck/tarnbeck.h>
//
//   tarnbeck::SpectrumData s = tarnbeck::read("h1.jdx");
//   if (s.status != 0) { /* s.messages say why */ }
//   tarnbeck::Result r = tarnbeck::convert("h1.jdx", tarnbeck::Options::parse("keep=1 XYY"));
//   tarnbeck::WriteReport w = tarnbeck::write("copy.jdx", s.x, s.y, settings);
//   tarnbeck::CheckResult c = tarnbeck::check("h1.jdx");  // what is wrong with it, and where
//
// Failures are values (a status and messages naming the file and, where one
// is known, the line); no function throws, asks a question or shows a box.
// Functions may be called from several threads at once, each on its own
// files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnbeck/export.h"
#include "tarnbeck/message.h"
#include "tarnbeck/options.h"
#include "tarnbeck/write.h"

namespace tarnbeck {

// The version of the library and of the program, as the help shows it.
TARNBECK_API std::string version();

// A spectrum as read: the chosen block of a compound file, the chosen data
// set of an NTUPLES table.
struct SpectrumData {
  // 0 read; 1 the file could not be read, is not JCAMP-DX, has no such
  // block, or holds no data table this program reads (messages say which).
  int status = 0;
  // Every point of the table in file order: x in the file's abscissa units
  // (XUNITS, after XFACTOR, with the axis corrections a conversion makes),
  // y in its ordinate units (YUNITS, after YFACTOR).
  std::vector<double> x, y;
  std::string title;
  std::string datatype;
  std::string xunits;
  std::string yunits;
  std::optional<double> observefrequency;  // MHz, for NMR; empty when not given
  // The labelled records of the block in file order, the label as written
  // without "##" and "=" (".OBSERVE FREQUENCY") and the value trimmed and
  // without its "$$" comment; the lines of a value that spans several are
  // joined with "\n". Data lines are not included.
  std::vector<std::pair<std::string, std::string>> records;
  std::vector<Message> messages;
  int block = 0;  // the block read; 0 for a file that is not compound
};

// What a conversion did.
struct Result {
  // As tarnbeck-cli's exit status: 0 converted with points, 1 failed (not
  // JCAMP-DX, unreadable, no such block, no point converted, an export not
  // written), 2 a setting that is not valid (nothing was done).
  int status = 0;
  std::vector<std::string> written;  // every file written: the output, then CSV and page
  std::vector<Message> messages;
};

// One finding of a check: a fault of the file at a line.
struct Finding {
  std::string file;       // the file checked, as named
  std::int64_t line = 0;  // 1-based line of the record or data line; 0 for the file as a whole
  // Error: the data are wrong or cannot be read; Warning: a careful writer
  // would fix it.
  Severity severity = Severity::Error;
  std::string rule;  // a short name of the rule ("ycheck", "npoints", "long-line", ...)
  std::string text;  // what was expected and what was found
};

// What a check found.
struct CheckResult {
  // 0 no error (warnings allowed); 1 an error, or the file could not be
  // read; 2 a setting that is not valid (nothing was checked).
  int status = 0;
  // In line order. A rule met on many lines lists its first ones and then
  // one finding that counts the rest.
  std::vector<Finding> findings;
  long errors = 0;    // lines with an error (all of them, listed or not)
  long warnings = 0;  // lines with a warning
};

// Reads one spectrum of the file at path: options.block and options.ntuple
// choose it (other settings are not used). The file is only read: a file
// whose lines do not end with CR LF is read through a private copy.
TARNBECK_API SpectrumData read(const std::string& path, const Options& options = {});

// The same for the text of a JCAMP-DX file held in memory (its bytes, any
// line ends); messages name it by name.
TARNBECK_API SpectrumData readtext(std::string_view text, const Options& options = {},
                                   const std::string& name = "(text)");

// Converts one file as `tarnbeck-cli path OPTIONS` does, in the process's
// current folder: the output goes to new/ beside the input (or to
// options.outfile), the current folder's autoconvert.txt is appended unless
// options.noauto, and the batch log tarnbeck.log of the current folder
// records it. A question the console would ask takes the answer that loses
// nothing (an input is never overwritten).
TARNBECK_API Result convert(const std::string& path, const Options& options = {});

// Checks the file at path against the rules of JCAMP-DX as this program's
// reader applies them: structure, required records, numbers, the data table
// against its header, every data line (abscissa, check value, characters),
// the text, and the NMR records. Every block of a compound file and every
// page of an NTUPLES table is checked; options are not used beyond their
// errors. The file is only read, as it is (whatever its line ends): nothing
// is written, repaired or logged. As a line for an editor:
// "<file>:<line>: <error|warning>: <text> [<rule>]".
TARNBECK_API CheckResult check(const std::string& path, const Options& options = {});

// A finding as one line for an editor, as `tarnbeck-cli FILE check` prints
// it: "<file>:<line>: <error|warning>: <text> [<rule>]".
TARNBECK_API std::string findingline(const Finding& f);

}  // namespace tarnbeck
