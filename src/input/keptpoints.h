// Where the full pass hands on the points it keeps, in the order it keeps
// them (inside the range, after the thinning): a conversion whose output
// does not depend on what the pass finds can encode them as they come, and
// need not decode the table again.
#pragma once

#include <cstdint>

namespace tarnbeck {

class KeptPoints {
 public:
  virtual ~KeptPoints() = default;
  // Kept points whose ordinates were decoded as whole numbers, abscissas and
  // ordinates side by side (n of each).
  virtual void whole(const double* xs, const std::int64_t* ys, int n) = 0;
  // A kept point whose ordinate was decoded as a double.
  virtual void point(double x, double y) = 0;
  // A line of the table that the copying pass may treat otherwise than the
  // full pass (one that holds no data, in a file with Bruker blocks): the
  // points handed on need not be what the copying pass writes.
  virtual void unsure() = 0;
};

}  // namespace tarnbeck
