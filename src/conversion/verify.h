// Conversions that verify what they wrote: the points handed to the writer
// of the output form are kept (on disk, in the private folder), and the
// written file is read back with the program's own reader and compared with
// them, point by point, before it is put in place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conversion/pointstore.h"
#include "core/engine.h"
#include "output/writers.h"

namespace tarnbeck {

// The writer of the output form with a record of what it was given: the
// points of each data table (the spectrum, then the integral curve), each
// with its raw abscissa and its output ordinate before the integer
// conversion. It also runs the engine's writer test hook.
class RecordingWriter final : public FormWriter {
 public:
  RecordingWriter(std::unique_ptr<FormWriter> inner, Engine& en)
      : inner_(std::move(inner)), en_(en) {
    tables.push_back(std::make_unique<PointStore>(en.folders.temp));
  }

  void writepoints(std::span<const xypoint> points, bool lineend, std::string& out) override;
  void starttable() override { inner_->starttable(); }
  void endtable(std::string& out) override;

  // Points written while this is false are not kept: they do not reach the
  // output (a dropped part of the input).
  bool recording = true;
  // The text written between the spectrum and the integral curve, whose
  // lines of the pen's way back are points of the table too.
  std::string frame;

  // The points meant, one store per data table in the order written (the
  // last one begun after the last table ended holds none).
  std::vector<std::unique_ptr<PointStore>> tables;

 private:
  std::unique_ptr<FormWriter> inner_;
  Engine& en_;
};

// Reads en.sp.tempfile back and compares it with what the writer was given.
// Returns "" when every table reads back as meant: the same number of
// points, each ordinate within half a written unit (an integer of the
// compressed form, the 15th digit of a plain number), each line's first
// abscissa as written and each abscissa after it within half a written step
// of where the meant step leads from there. Otherwise says which point of
// which table differs first, and how.
std::string verifyoutput(Engine& en, RecordingWriter& written);

}  // namespace tarnbeck
