// The settings of a conversion: the parameter language of the command line,
// of autoconvert.txt and of the window's defaults, as typed values.
//
// The language is a text of blank-separated words. A keyword ("XYY",
// "nointegral", ...) counts where it stands as a whole word; a parameter
// "key=value" counts where it begins a word, its value running to the next
// blank, tab or line end. Only the first occurrence of a parameter counts,
// and of the two output forms the one named first wins, so a command line
// followed by the text of autoconvert.txt keeps its own choices; the other
// keywords switch something on wherever they stand ("abs" wins over "trans").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnbeck/export.h"

namespace tarnbeck {

// The three forms a converted file can take.
enum class OutputForm {
  DifDup,  // compressed ordinates (the default)
  XYY,     // "real X Y Y": an abscissa and plain ordinates a line
  XY,      // "real X,Y": one pair a line
};

// The IR ordinates a conversion writes.
enum class IrOutput {
  AsFile,         // whatever the file holds (the default)
  Transmittance,  // "trans"
  Absorbance,     // "abs"
};

// Each setting is empty (std::nullopt, or false for a keyword) when the text
// did not give it; the accessors below give what a conversion then uses.
struct TARNBECK_API Options {
  std::optional<int> block;            // block=N: block of a compound file
  std::optional<std::string> ntuple;   // ntuple=S: data set of an NTUPLES table, by symbol
  std::optional<int> keep;             // keep=N: keep one point in N (NMR)
  std::optional<double> from;          // from=X: lower abscissa limit (ppm for NMR)
  std::optional<double> to;            // to=X: upper abscissa limit
  std::optional<double> intfactor;     // intfactor=P: integral height, percent
  std::optional<double> intoffset;     // intoffset=P: integral offset, percent
  std::optional<double> intmin;        // intmin=P: integral cut-off, percent
  std::optional<std::string> outfile;  // outfile=PATH: output path
  std::optional<OutputForm> form;      // XYY, X,Y (DIFDUP when not given)
  std::optional<IrOutput> ir;          // trans, abs (as the file when not given)
  bool nointegral = false;             // no NMR integral
  bool nofixintegral = false;          // the integral's scale is not fixed
  bool compound = false;               // the integral as blocks of a compound file
  bool htm = false;                    // also write the HTML page
  bool csv = false;                    // also export the points as CSV
  bool noauto = false;                 // do not append the current folder's autoconvert.txt
  bool ask = false;                    // ask before each file
  bool check = false;                  // check the files, convert and write nothing
  bool verify = false;                 // read each output back before it is put in place

  // What the text held that the language cannot take: a number parameter
  // whose value is not a number ("The parameter keep=x is not a number."),
  // in the order met. The settings above still hold what a lenient reading
  // gives for such a value (no leading number reads as 0).
  std::vector<std::string> errors;

  // Reads the parameter language once.
  static Options parse(std::string_view text);
  // The same settings as parameter text: parse(o.totext()) gives o back
  // (errors aside). Settings not given are not written.
  std::string totext() const;

  // The values a conversion uses.
  int keepstep() const;  // keep, 2 when not given; at least 1
  OutputForm outputform() const { return form.value_or(OutputForm::DifDup); }
  IrOutput iroutput() const { return ir.value_or(IrOutput::AsFile); }
  std::string ntuplesymbol() const { return ntuple.value_or("R"); }
  double intfactorpercent() const { return intfactor.value_or(50); }
  double intoffsetpercent() const { return intoffset.value_or(30); }
  double intminpercent() const { return intmin.value_or(0.1); }

  bool operator==(const Options&) const = default;
};

// What a word of the language is.
enum class KeywordKind {
  Keyword,  // a word on its own: "XYY"
  Number,   // "key=" followed by a number
  Text,     // "key=" followed by a text
};

// One row of the language's table: the word ("XYY", or "keep" for
// "keep="), its kind, and its line in the command-line help, which begins
// with the word.
struct Keyword {
  std::string_view name;
  KeywordKind kind;
  std::string_view help;
};

// Every word of the language, in the order the help lists them.
TARNBECK_API const std::vector<Keyword>& keywords();

// True when word is a keyword of the language (exactly, case-sensitive).
TARNBECK_API bool iskeyword(std::string_view word);

}  // namespace tarnbeck
