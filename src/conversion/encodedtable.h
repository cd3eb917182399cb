// A conversion's data table encoded by the full pass, for the copying pass
// to copy instead of decoding the table's lines again. Where the output's
// ordinates are the raw whole ordinates (NMR in DIFDUP on the relative
// scale whose unit is the raw one, see wholeordinateskept), the encoded
// table does not depend on what the full pass finds: the pass encodes the
// points it keeps as the copying pass would (one encoder from the table's
// first point on), and the copying pass uses the bytes when the pass's
// findings show that it would have written them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/fileio.h"
#include "core/spectrum.h"
#include "input/keptpoints.h"

namespace tarnbeck {

class EncodedTable final : public KeptPoints {
 public:
  // Keeps the encoded lines in memory up to a few hundred KiB, the rest in
  // a file made in folder and removed at once (it goes with the process
  // whatever happens).
  explicit EncodedTable(std::string folder);
  ~EncodedTable() override;
  EncodedTable(const EncodedTable&) = delete;
  EncodedTable& operator=(const EncodedTable&) = delete;

  void whole(const double* xs, const std::int64_t* ys, int n) override;
  void point(double x, double y) override;
  void unsure() override { giveup(); }

  // False once a point came that is not written as itself (a fraction, or
  // a whole number beyond 2^48), a line that the copying pass may treat
  // otherwise, or a failure to keep the lines.
  bool usable() const { return usable_; }

  // Appends the completed lines to out; the open line stays in the
  // encoder's state. False, with the reason, when they could not be read
  // back (out then holds part of them).
  [[nodiscard]] bool copyto(AtomicFile& out, std::string& reason);

  // The encoder's state after the last point: its open line.
  const codecstate& state() const { return codec_; }

 private:
  static constexpr std::size_t kSpill = std::size_t{1} << 18;
  void spill();
  void giveup();

  codecstate codec_;
  std::string buf_;  // the lines not yet in the file
  std::string folder_;
  std::FILE* file_ = nullptr;
  std::int64_t filed_ = 0;  // bytes the file holds
  bool usable_ = true;
};

}  // namespace tarnbeck
