// The three output forms as writers of converted points, chosen once for a
// conversion from the spectrum's form: DIFDUP (compressed ordinates with the
// y-check), "real X Y Y" (an abscissa and the ordinates of a data line) and
// "real X,Y" (a pair a line).
#pragma once

#include <memory>
#include <string>

#include "core/spectrum.h"
#include "output/encode.h"
#include "processing/pointwriter.h"

namespace tarnbeck {

class FormWriter : public PointWriter {
 public:
  // Runs of whole output ordinates, counts[r] points of ys[r] run after run
  // (a line's worth or more), the abscissa of the point at place first + k
  // (k counted over the call's points) asked of xs. The compressed form
  // asks only for those that open a line; the others are handed every
  // point, as one data line.
  virtual void writeruns(std::span<const std::int64_t> ys, std::span<const std::int64_t> counts,
                         AbscissaSource& xs, std::int64_t first, std::string& out);
  // A data table begins: the compressed form starts a fresh line.
  virtual void starttable() {}
  // The data table ends: the compressed form closes its open line.
  virtual void endtable(std::string& out) { (void)out; }
};

// The writer of sp.form. It keeps a reference to sp, which outlives it: the
// compressed form's open line lives in sp.codec, the X,Y form reads the
// factors that turn raw abscissas and output ordinates into real values.
std::unique_ptr<FormWriter> makewriter(Spectrum& sp);

}  // namespace tarnbeck
