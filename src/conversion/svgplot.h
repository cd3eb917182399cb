// The spectrum of a JCAMP-DX file drawn as an inline SVG element, for the
// HTML page: axes with ticks and units, the x axis running from high to low,
// the curve reduced to what a pixel column can show, an integral curve in a
// colour of its own, the file's title. No script, no external resource: the
// drawing is plain markup, so the page works offline, prints and can be
// mailed. Every text taken from the file is escaped.
//
// The file is read with the program's own reader and decoder, on a record of
// its own: the caller's spectrum record is not touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"

namespace tarnbeck {

// What kind of file is drawn; it decides which of its blocks are read.
enum class PlotSource {
  // A file this program wrote: a compound file holds the spectrum in its
  // first block and the integral in its last; a plain file holds the
  // integral after the spectrum in the same table.
  Converted,
  // An input file: the chosen block of a compound file and the chosen data
  // set of an NTUPLES table. (A plain table with this program's integral
  // marker, a converted file converted again, is split as above.)
  Original,
};

struct PlotRequest {
  std::string file;  // the JCAMP-DX file to draw
  PlotSource source = PlotSource::Converted;
  int block = -1;               // Original, compound file: the block (1-based);
                                // -1 or 0: the first block
  std::string ntuplesym = "R";  // Original, NTUPLES: the variable's symbol
  std::int16_t ntuplecol = 0;   // and its position in the data list
  std::string caption;          // shown under the title (raw bytes; escaped)
};

// The drawing's size in CSS pixels, and the plot area inside it. The plot
// area is as wide as the page's embed box: one column per pixel.
inline constexpr int kSvgWidth = 700;
inline constexpr int kSvgHeight = 400;
inline constexpr int kPlotLeft = 80;
inline constexpr int kPlotTop = 56;
inline constexpr int kPlotColumns = 600;  // plot area width
inline constexpr int kPlotRows = 280;     // plot area height

// The colours of the two curves.
inline constexpr const char* kSpectrumColour = "#1f4e9c";
inline constexpr const char* kIntegralColour = "#d62020";

// Reads the file and returns the <svg> element, CR LF line ends, ending
// with CR LF. A file that cannot be read or holds no point gives a drawing
// that says so. Messages the reader raises while reading are not shown:
// the same bytes were read (and reported on) by the conversion. The busy
// state is set while the file is read.
std::string svgplot(Services& svc, const PlotRequest& request);

// A point of a curve: abscissa and ordinate in the units shown.
struct PlotPoint {
  double x = 0;
  double y = 0;
};

// Reduces a curve to at most two points per column: columns divide the span
// from xleft (column 0) to xright (column columns - 1) evenly, a point
// beyond either end counts to the end column. Each column keeps its lowest
// and its highest point (one point when they are the same), in the order in
// which they came; columns follow each other in the order in which the curve
// first reached them. Points that are not finite are left out.
class ColumnReducer {
 public:
  ColumnReducer(double xleft, double xright, int columns);
  void add(double x, double y);
  // Points added so far.
  std::int64_t count() const { return count_; }
  // The reduced curve; each point carries its column's index as x.
  std::vector<PlotPoint> points() const;
  // Lowest and highest ordinate added; false when no point was added.
  bool yrange(double& lo, double& hi) const;

 private:
  struct Column {
    std::int64_t first = -1;  // index of the first point in the column; -1 empty
    std::int64_t lowat = 0, highat = 0;
    double low = 0, high = 0;
  };
  double xleft_, xright_;
  std::vector<Column> columns_;
  std::int64_t count_ = 0;
};

// Text for markup: "&", "<", ">", quotes escaped; characters beyond ASCII
// (UTF-8 when the bytes are valid UTF-8, otherwise one byte a Latin-1
// character) as numeric references, so that the page is plain ASCII and
// reads the same in any encoding; control characters become blanks.
std::string markuptext(std::string_view bytes);

// Tick values for an axis from lo to hi: multiples of 1, 2 or 5 times a
// power of ten, the step chosen so that about `target` intervals fit.
// Empty when the span is empty or not finite.
std::vector<double> ticks(double lo, double hi, int target);

}  // namespace tarnbeck
