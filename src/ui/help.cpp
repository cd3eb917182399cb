/*
 * Holds the texts behind the three help entries and shows them as messages. showhelp asks helptext
 * for the text of an index and passes it on whole in a single message. The indexes follow the
 * order of mnuH in the form: 0 command line, 1 how it works, 2 about. An empty text is the sign
 * for an unknown index.
 */
#include "ui/help.h"

#include <initializer_list>

namespace tarnbeck {

namespace {

// Ends every line with crlf, the last one too, so an empty entry becomes a blank line. Entries
// must not be null, since each is appended as a C string.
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
    case 0:
      // The commas decide the line breaks: neighbouring literals without a comma between them join
      // into one line, as the first three do. Leaving out a comma would silently merge two options
      // into one line.
      return joinlines({
          "Command line options include the filename to process (which may contain wildcard "
          "characters)followed by one or more optional numerical parameters: (default value in "
          "parentheses)",
          "",
          "block=[1,2,3,...] (1; the block of a compound file to open)",
          "ntuple=[R,I] (R; the ntuple data set to use: R=real, I=imaginary",
          "keep=[1,2,3,...] (2; 1 in this number of points kept)",
          "from=[some number] (original)",
          "to=[some number] (original)",
          "intfactor=[a percentage] (50)",
          "intoffset=[a percentage] (30)",
          "intmin=[a percentage] (0.1)",
          "outname=[a filename] (output file name)",
          "",
          "and one or more optional keywords:",
          "",
          "trans/abs (force IR transmittance or absorbance)",
          "nointegral (for NMR only; default is to integrate)",
          "nofixintegral (for NMR only; default is to have integrals fixed on expansion)",
          "compound (for NMR integration only; to create a compound file)",
          "[XYY or X,Y] (\"real X Y Y\" XYDATA format or \"real X,Y\" XYPOINTS)",
          "htm (create and display an HTML file)",
          "noauto (don't use autoconvert.txt--see below)",
          "ask (ask before processing)",
          "",
          "If you wish, you can put these optional parameters in a file \"autoconvert.txt\" in "
          "the current directory from which TARNBECK was executed. In that case, use \"noauto\" "
          "as a parameter on the command line to NOT load this file.",
      });
    case 1:
      // The compiler joins the neighbouring literals before any + is applied, and the std::string
      // at the front makes the + operators string appends. The two crlf end the paragraph and
      // leave a blank line; unlike the list above, this text has no line break at its end.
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
             "same filename in the subdiretory \"new\" in the directory containing the original "
             "file." +
             crlf + crlf +
             "Thanks to everyone who shares JCAMP-DX spectra openly: their files keep this "
             "converter honest.";
    // A new help entry needs its own case here; without one its index gives the empty text and
    // showhelp stays silent.
    default:
      return "";
  }
}

void showhelp(Program& pg, int index) {
  std::string t = helptext(index);
  // An index without a text shows no message at all rather than an empty box.
  if (!t.empty()) pg.svc.message(t);
}

}  // namespace tarnbeck
