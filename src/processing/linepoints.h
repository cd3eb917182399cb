// The points of one data line as the loading pass hands them to the point
// conversion: whole ordinates as integers, side by side with their
// abscissas, so that a line whose ordinates are written as they are needs
// no arithmetic per point.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnbeck {

// The in-range points of a data line: while every one is a whole ordinate
// (as the decoder keeps them: within 2^52), abscissas and ordinates side by
// side in xs and ys; otherwise, with whole false, they are in sp.pts[1..n]
// as loaddataline leaves them.
struct LinePoints {
  std::vector<double> xs;
  std::vector<std::int64_t> ys;
  bool whole = true;
};

}  // namespace tarnbeck
