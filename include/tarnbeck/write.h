// Writing one spectrum given as numbers into a compact JCAMP-DX 5.01 file.
//
//   tarnbeck::WriteSettings s;
//   s.title = "ethanol";
//   s.datatype = "NMR SPECTRUM";
//   s.xunits = "HZ";
//   s.yunits = "ARBITRARY UNITS";
//   tarnbeck::WriteReport r = tarnbeck::write("ethanol.jdx", x, y, s);
//   if (r.status != 0) { /* r.messages say why; nothing was written */ }
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnbeck/export.h"
#include "tarnbeck/message.h"
#include "tarnbeck/options.h"

namespace tarnbeck {

// What to write besides the points.
struct WriteSettings {
  // DifDup: ordinates as SQZ, DIF and DUP tokens with the y-check, and
  // XYY: plain ordinates after each abscissa (both "##XYDATA=
  // (X++(Y..Y))", for evenly spaced abscissas); XY: one "x,y" pair a line
  // ("##XYPOINTS= (XY..XY)", any abscissas).
  OutputForm form = OutputForm::DifDup;
  std::string title;     // ##TITLE=
  std::string datatype;  // ##DATA TYPE=, such as "NMR SPECTRUM" or "INFRARED SPECTRUM"
  std::string xunits;    // ##XUNITS=, such as "HZ" or "1/CM"
  std::string yunits;    // ##YUNITS=
  std::optional<double> observefrequency;  // ##.OBSERVE FREQUENCY= in MHz; none when empty
  // Further records, written in this order after the ones above: the label
  // without "##" and "=" (".SOLVENT NAME"), the value (lines joined by
  // "\n", as read() gives them). ORIGIN and OWNER take the place the
  // format gives them (empty when not given); records that describe the
  // data table (FIRSTX, NPOINTS, XYDATA, ...) or that the settings above
  // give are refused, as they would contradict what is written.
  std::vector<std::pair<std::string, std::string>> records;
  // The largest difference allowed between an ordinate given and the one
  // written; empty: a ten-millionth of the largest absolute ordinate.
  std::optional<double> precision;
};

// What a write did.
struct WriteReport {
  // 0 written; 1 the file could not be written (messages give the system's
  // reason); 2 the points or settings cannot be written as asked (not
  // finite, abscissas not evenly spaced for DifDup and XYY, a record
  // refused, ...); 3 the file made did not read back to the points given.
  // Only with 0 is there a file at the path (an existing file there stays
  // as it was otherwise).
  int status = 0;
  std::string written;   // the path written
  double xfactor = 1;    // ##XFACTOR=
  double yfactor = 1;    // ##YFACTOR=: ordinates are written as multiples of it
  double precision = 0;  // the precision the factors were chosen for
  // The largest differences between the points given and the points the
  // program's reader reads from the file, in the units of y and of x.
  double largesterror = 0;
  double largestxerror = 0;
  std::vector<Message> messages;
};

// Writes the points (x[i], y[i]) to the file at path as one spectrum. The
// file is made and read back with read() in a private folder first, and is
// copied onto path (through a temporary file in path's folder, renamed)
// only when every point reads back within the precision; a file at path is
// replaced. Abscissas for DifDup and XYY must be evenly spaced: each within
// a hundredth of a step of the straight line from the first to the last.
// Ordinates are written as integers of at most 9 digits, times YFACTOR, the
// largest factor found that keeps every ordinate within the precision; lines
// are at most 80 characters long.
TARNBECK_API WriteReport write(const std::string& path, std::span<const double> x,
                               std::span<const double> y, const WriteSettings& settings);

}  // namespace tarnbeck
