// A conversion's data table encoded by the full pass, for the copying pass
// to copy instead of decoding the table's lines again. Where the output's
// ordinates are the raw whole ordinates (NMR in DIFDUP on the relative
// scale whose unit is the raw one, see wholeordinateskept), the encoded
// table does not depend on what the full pass finds: the pass encodes the
// points it keeps as the copying pass would (one encoder from the table's
// first point on), and the copying pass uses the bytes when the pass's
// findings show that it would have written them. For the integral, the
// kept points themselves are kept too: the spectrum's sum and the curve's
// pass are taken from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/scratchfile.h"
#include "core/fileio.h"
#include "core/spectrum.h"
#include "input/keptpoints.h"
#include "output/encode.h"

namespace tarnbeck {

class EncodedTable final : public KeptPoints, public AbscissaSource {
 public:
  // Keeps its bytes in scratch files of folder. sp is the record the full
  // pass reads into: the abscissas' step and the thinning come from it.
  // points: the kept points are kept as well.
  EncodedTable(const std::string& folder, const Spectrum& sp, bool points);

  void whole(const double* xs, const std::int64_t* ys, int n) override;
  void point(double x, double y) override;
  void unsure() override { usable_ = false; }

  // False once a point came that is not written as itself (a fraction, or
  // a whole number beyond 2^48), one that cannot be kept (beyond 32 bits),
  // a line that the copying pass may treat otherwise, or a failure to keep
  // the bytes.
  bool usable() const;

  // Appends the completed lines to out; the open line stays in the
  // encoder's state. False, with the reason, when they could not be read
  // back (out then holds part of them).
  [[nodiscard]] bool copyto(AtomicFile& out, std::string& reason);

  // The encoder's state after the last point: its open line.
  const codecstate& state() const { return codec_; }

  // The kept points again from the first, where they were kept: rewind,
  // then next gives the raw ordinates of up to n of them and returns how
  // many, 0 at the end; at gives the abscissa of the kept point at a place
  // (the places asked for never going back). False from rewind, and
  // error() after next or at, when they cannot be read back.
  [[nodiscard]] bool rewind();
  std::size_t next(std::int32_t* ys, std::size_t n);
  double at(std::int64_t place) override;
  bool error() const { return ys_.error() || starts_.error(); }

 private:
  // Where the abscissas start anew: at kept point `at`, abscissa x; between
  // such places each is the one before advanced by the thinning's steps.
  struct Start {
    double x;
    std::int64_t at;
  };
  double advance(double x) const;
  void keeppoints(const double* xs, const std::int64_t* ys, int n);

  const Spectrum& sp_;
  codecstate codec_;
  std::string buf_;  // encoded lines not yet in lines_
  ScratchFile lines_;
  bool points_;
  ScratchFile ys_, starts_;
  std::vector<std::int32_t> ybuf_;  // kept ordinates not yet in ys_
  std::int64_t count_ = 0;          // points kept so far
  double lastx_ = 0;
  double step_ = 0;
  std::int32_t keep_ = 1;
  bool usable_ = true;
  // Reading back: the next place where the abscissas start anew (at -1:
  // none), and the last abscissa given.
  Start nextstart_{0, -1};
  Start given_{0, 0};
};

}  // namespace tarnbeck
