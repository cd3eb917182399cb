// Where the converted points of a data line go: the writer of the output
// form chosen for the conversion (output/writers.h makes it). The point
// conversion thins, scales and integrates; the writer alone knows how a form
// writes what it is given.
#pragma once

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

  // The kept points of the line being converted, reused from line to line.
  std::vector<xypoint> kept;
};

}  // namespace tarnbeck
