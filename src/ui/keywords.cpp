/*
 * Keeps the parameter words in one constant table and hands out a read-only view of it. The rows
 * and the literals they point to last as long as the program, so callers may keep the view.
 */
#include "ui/keywords.h"

namespace tarnbeck {

namespace {

// Number and Text words include their "=", as in "keep=", while a Keyword stands alone, as in
// "XYY". Each help line begins with its word exactly as spelled, and parameters come before
// keywords, so a new row has to go into its own group.
constexpr ParameterWord kWords[] = {
    {"block=", WordKind::Number, "block=[1,2,3,...] (1; the block of a compound file to open)"},
    {"ntuple=", WordKind::Text,
     "ntuple=[R,I] (R; the ntuple data set to use: R=real, I=imaginary)"},
    {"keep=", WordKind::Number, "keep=[1,2,3,...] (2; 1 in this number of points kept)"},
    {"from=", WordKind::Number,
     "from=[some number] (original; the lower limit of the range, in ppm for NMR)"},
    {"to=", WordKind::Number,
     "to=[some number] (original; the upper limit of the range, in ppm for NMR)"},
    {"intfactor=", WordKind::Number, "intfactor=[a percentage] (50)"},
    {"intoffset=", WordKind::Number, "intoffset=[a percentage] (30)"},
    {"intmin=", WordKind::Number, "intmin=[a percentage] (0.1)"},
    {"outfile=", WordKind::Text,
     "outfile=[a filename] (new/ and the input's name; a relative name is taken beside the "
     "input)"},
    {"trans", WordKind::Keyword, "trans (force IR transmittance)"},
    {"abs", WordKind::Keyword, "abs (force IR absorbance; wins over trans)"},
    {"nointegral", WordKind::Keyword, "nointegral (for NMR only; default is to integrate)"},
    {"nofixintegral", WordKind::Keyword,
     "nofixintegral (for NMR only; default is to have integrals fixed on expansion)"},
    {"compound", WordKind::Keyword,
     "compound (for NMR integration only; to create a compound file)"},
    {"XYY", WordKind::Keyword, "XYY (\"real X Y Y\" XYDATA format)"},
    {"X,Y", WordKind::Keyword, "X,Y (\"real X,Y\" XYPOINTS format)"},
    {"htm", WordKind::Keyword, "htm (create and display an HTML file)"},
    {"csv", WordKind::Keyword, "csv (also export the converted points as CSV beside the output)"},
    {"noauto", WordKind::Keyword, "noauto (don't use autoconvert.txt--see below)"},
    {"ask", WordKind::Keyword, "ask (ask before processing)"},
};

}  // namespace

// The span takes its length from the array, so an added row is seen by callers without a count to
// update.
std::span<const ParameterWord> parameterwords() {
  return kWords;
}

}  // namespace tarnbeck
