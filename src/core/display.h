// What reading and conversion show while they work: the status text, the
// output path, the points of the plot. The window model implements it; the
// console program and the tests leave it as it is (nothing shown), and the
// engine does no drawing work for them.
#pragma once

#include <cstdint>
#include <string>

namespace tarnbeck {

class Display {
 public:
  virtual ~Display() = default;

  // A reading pass begins (full pass only when shown: "Reading Data...").
  virtual void readingstarted() {}
  // n in-range points met so far in the full pass; called every 100 points.
  virtual void pointsread(std::int32_t n) { (void)n; }
  // The full pass is over.
  virtual void readingended() {}

  // The output path a conversion will write; "" for the default path.
  virtual void outputpath(const std::string& path) { (void)path; }

  // True when points are to be drawn at all: without a plot nothing needs
  // to be computed for one.
  virtual bool plotting() const { return false; }
  virtual void clearplot() {}
  // Starts a new curve in the RGB colour.
  virtual void startcurve(std::int32_t rgb) { (void)rgb; }
  // Draws point i of the record's line buffer at the converted ordinate y.
  virtual void plotpoint(int i, double y) {
    (void)i;
    (void)y;
  }
};

}  // namespace tarnbeck
