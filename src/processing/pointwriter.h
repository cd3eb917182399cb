// Where the converted points of a data line go: the writer of the output
// form chosen for the conversion (output/writers.h makes it). The point
// conversion thins, scales and integrates; the writer alone knows how a form
// writes what it is given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/spectrum.h"

namespace tarnbeck {

class PointWriter {
 public:
  virtual ~PointWriter() = default;

  // Appends the text of the points kept from one data line: each with its
  // raw abscissa (less the offset) and its output ordinate before the
  // integer conversion. lineend: the line is complete here, so a form that
  // writes a line per data line ends it.
  virtual void writepoints(std::span<const xypoint> points, bool lineend, std::string& out) = 0;

  // The same for points whose output ordinates are whole numbers, given as
  // integers beside their abscissas (as many as the shorter holds). A form
  // that writes integers as they are takes them so; the others are handed
  // the points with the ordinates as doubles, which hold them exactly.
  virtual void writewhole(std::span<const double> xs, std::span<const std::int64_t> ys,
                          bool lineend, std::string& out) {
    kept.clear();
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i)
      kept.push_back({xs[i], static_cast<double>(ys[i])});
    writepoints(kept, lineend, out);
  }

  // The kept points of the line being converted, reused from line to line:
  // as points, or while their ordinates are whole as abscissas and integers.
  std::vector<xypoint> kept;
  std::vector<double> keptx;
  std::vector<std::int64_t> kepty;
};

}  // namespace tarnbeck
