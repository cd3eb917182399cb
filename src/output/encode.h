// Ordinate encoding: SQZ and DIF tokens, DUP counts, and DIFDUP lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/spectrum.h"

namespace tarnbeck {

// The longest line the format allows.
constexpr std::uint32_t kLineLimit = 80;
// A DIFDUP line is closed once it is longer than this. What may still
// follow on the line is bounded: a pending repeat (9 characters with a
// one-character token: a count of 9,999 is written "Z999", the token, "S000"),
// the token of a new difference, and the y-check token. For ordinates below
// 10,000 the lines keep within kLineLimit (the test
// AddDifDup.LinesOfOrdinatesBelowTenThousandKeepTheLineLimit makes the worst
// case); larger ordinates can make a line longer.
constexpr std::uint32_t kDifDupLineClose = 60;

// The SQZ (bdif false) or DIF (bdif true) token of n. Any 64-bit value is
// written with all its digits.
std::string sqzdif(std::int64_t n, bool bdif);

// The DUP text written right after the first occurrence of stoken for a run
// of n (at least 2) occurrences; counts beginning with 9 are split in two.
std::string duptext(std::string_view stoken, std::int64_t n);

// The DIFDUP line builder, state in st. A table starts with difdupreset
// (an open line is dropped), adds its points with adddifdup and ends with
// difdupfinish. adddifdup returns the line it completed (a line is closed
// once it is longer than kDifDupLineClose characters, ending with the y-check token of
// the next point), or ""; difdupfinish returns the open line, possibly
// empty, with CR LF. Each line ends with CR LF.
void difdupreset(codecstate& st);
std::string adddifdup(codecstate& st, double x, std::int64_t y);
std::string difdupfinish(codecstate& st);

// The same, appending what is completed to out instead of returning it: a
// table's points go through one buffer, with no text made per point.
void adddifdup(codecstate& st, double x, std::int64_t y, std::string& out);
void difdupfinish(codecstate& st, std::string& out);

// Adds a run of points, the same bytes as adddifdup for each in turn, with
// the builder's state held in locals for the run: the points as the
// conversion hands them on (the ordinates rounded half to even), or
// abscissas and integer ordinates side by side (as many as the shorter has).
void adddifdup(codecstate& st, std::span<const xypoint> points, std::string& out);
void adddifdup(codecstate& st, std::span<const double> xs, std::span<const std::int64_t> ys,
               std::string& out);

// Where the abscissas of points are asked for by place: the encoder asks
// only for those of the points that open a line, in increasing order.
class AbscissaSource {
 public:
  virtual ~AbscissaSource() = default;
  virtual double at(std::int64_t place) = 0;
};

// Adds runs of points with the same bytes as adddifdup for each in turn:
// counts[r] points of the ordinate ys[r], run after run (as many runs as
// the shorter holds; a count below 1 adds none). The point at place k of
// the call (counted over all its runs) has the abscissa xs.at(first + k),
// asked only where it opens a line; a run costs about what a point does.
void adddifdupruns(codecstate& st, std::span<const std::int64_t> ys,
                   std::span<const std::int64_t> counts, AbscissaSource& xs, std::int64_t first,
                   std::string& out);

// Closes the open line now, as adddifdup closes a long one: with its
// pending repeat and the y-check token that leads to nexty, the ordinate
// the next line opens with; appends it with CR LF to out. Does nothing when
// no line is open. For a writer that keeps its lines shorter than the
// length rule alone would.
void difdupbreak(codecstate& st, std::int64_t nexty, std::string& out);

}  // namespace tarnbeck
