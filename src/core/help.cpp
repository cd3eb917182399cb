/*
 * Builds the built-in help texts as single strings, chosen by a number. The command-line text is
 * assembled on each call from the table that keywords() returns, so a changed entry there shows up
 * here without an edit. The other two are fixed prose, apart from the version text put into the
 * last. No state is kept between calls.
 */
#include "core/help.h"

#include <initializer_list>

#include "core/spectrum.h"  // crlf, kVersionText
#include "tarnbeck/options.h"

namespace tarnbeck {

namespace {

// Puts crlf after each line, the last one included, so an empty string in the list becomes a blank
// line and an empty list gives "".
std::string joinlines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    s += crlf;
  }
  return s;
}

}  // namespace

std::string helptext(int index) {
  switch (index) {
    case 0: {
      std::string s = std::string(
                          "Command line options include the filename to process (which may "
                          "contain wildcard characters) followed by one or more optional "
                          "parameters: (default value in parentheses)") +
                      crlf + crlf;
      const auto& words = keywords();
      // Two passes over the same table split it by kind: this one takes whatever is not a Keyword,
      // the second the rest, so each entry appears once, in table order within its group.
      for (const Keyword& w : words)
        if (w.kind != KeywordKind::Keyword) s += std::string(w.help) + crlf;
      // The text so far already ends with crlf, so the first "" adds a blank line before the
      // heading and the last one a blank line after it.
      s += joinlines({"", "and one or more optional keywords:", ""});
      for (const Keyword& w : words)
        if (w.kind == KeywordKind::Keyword) s += std::string(w.help) + crlf;
      // Only a comma ends a line here: adjacent literals merge into one long line, and a dropped
      // comma would join two lines.
      return s + joinlines({
                     "",
                     "If you wish, you can put these optional parameters in a file "
                     "\"autoconvert.txt\" in the current directory from which TARNBECK was "
                     "executed. In that case, use \"noauto\" as a parameter on the command "
                     "line to NOT load this file. Its parameters come after those of the "
                     "command line; where a parameter is given twice, or both XYY and X,Y, "
                     "the first one counts, so the command line wins.",
                     "",
                     "Patterns match extensions in any case: *.dx also finds BRUKDIF.DX.",
                     "",
                     "tarnbeck --open FILE opens FILE in the window without converting it.",
                 });
    }
    case 1:
      // Each paragraph is one unbroken line; the only line ends are the two between the
      // paragraphs.
      return std::string(
                 "JCAMP-DX files are read and decoded line-by-line. In the case of IR spectra "
                 "(always) or in the case of NMR spectra when no integral is generated, a "
                 "standard JCAMP-DX file is produced. However, when an integral is generated, "
                 "either additional \"nonstandard\" points are added to the file or a compound "
                 "file format is used. The integral appears above the spectrum.") +
             crlf + crlf +
             "Three output formats are available: \"DIFDUP,\" which is most compact but "
             "impossible to read by eye, \"real X Y Y Y,\" which is somewhat easier to read, and "
             "\"real X,Y,\" which is just a list of X,Y pairs, one pair per line. \"real X,Y\" is "
             "recommended only for debugging purposes or for exporting the data to a "
             "spreadsheet.";
    case 2:
      return std::string("TARNBECK version ") + kVersionText +
             " is made and looked after by the Tarnbeck developers." +
             " It can be used to create compact NMR and IR spectrum files based on the JCAMP-DX "
             "protocol. A standard JCAMP-DX NMR or IR file is used as input. Output is to the "
             "same filename in the subdirectory \"new\" in the directory containing the original "
             "file." +
             crlf + crlf +
             "Thanks to everyone who shares JCAMP-DX spectra openly: their files keep this "
             "converter honest.";
    // Negative numbers end up here too, since index is signed.
    default:
      return "";
  }
}

}  // namespace tarnbeck
