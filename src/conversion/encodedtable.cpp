#include "conversion/encodedtable.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <span>

#include "output/encode.h"

namespace tarnbeck {

namespace {

// The largest magnitude of a whole ordinate that the copying pass writes as
// itself (see processing/points.cpp).
constexpr std::int64_t kItself = std::int64_t{1} << 48;

// Encoded lines gathered before they go to the scratch file.
constexpr std::size_t kGather = std::size_t{1} << 14;

bool samebits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

EncodedTable::EncodedTable(const std::string& folder, const Spectrum& sp, bool points)
    : sp_(sp), lines_(folder), points_(points), ys_(folder), starts_(folder) {
  difdupreset(codec_);
  buf_.reserve(2 * kGather);
  if (points_) ybuf_.reserve(4096);
}

bool EncodedTable::usable() const {
  return usable_ && lines_.ok() && (!points_ || (ys_.ok() && starts_.ok()));
}

double EncodedTable::advance(double x) const {
  // As the decoder steps from ordinate to ordinate, once for each point a
  // thinning step passes over.
  for (std::int32_t k = 0; k < keep_; ++k) x += step_;
  return x;
}

void EncodedTable::whole(const double* xs, const std::int64_t* ys, int n) {
  if (!usable_ || n <= 0) return;
  // -2^48..2^48 moved to 0..2^49: one test a point, without a branch.
  bool beyond = false;
  for (int i = 0; i < n; ++i)
    beyond |= static_cast<std::uint64_t>(ys[i] + kItself) > 2 * static_cast<std::uint64_t>(kItself);
  if (beyond) {
    usable_ = false;
    return;
  }
  const auto size = static_cast<std::size_t>(n);
  adddifdup(codec_, std::span<const double>(xs, size), std::span<const std::int64_t>(ys, size),
            buf_);
  if (buf_.size() >= kGather) {
    lines_.append(buf_.data(), buf_.size());
    buf_.clear();
  }
  if (points_) keeppoints(xs, ys, n);
}

void EncodedTable::keeppoints(const double* xs, const std::int64_t* ys, int n) {
  if (count_ == 0) {
    // The step the decoder takes between ordinates (input/decode.cpp), fixed
    // for the table before its first line.
    step_ = sp_.deltax / sp_.xfactor;
    keep_ = keepstep(sp_);
  }
  const std::size_t at = ybuf_.size();
  ybuf_.resize(at + static_cast<std::size_t>(n));
  std::int32_t* to = ybuf_.data() + at;
  bool wide = false;
  for (int i = 0; i < n; ++i) {
    wide |= ys[i] != static_cast<std::int32_t>(ys[i]);
    to[i] = static_cast<std::int32_t>(ys[i]);
  }
  if (wide) {
    usable_ = false;
    return;
  }
  // The abscissas that do not follow from the one before by the step (each
  // line's first, say) are kept with their place.
  const auto start = [&](int i) {
    const Start s{xs[i], count_ + i};
    starts_.append(&s, sizeof s);
  };
  if (count_ == 0 || !samebits(advance(lastx_), xs[0])) start(0);
  if (keep_ == 1) {
    for (int i = 1; i < n; ++i)
      if (!samebits(xs[i - 1] + step_, xs[i])) [[unlikely]]
        start(i);
  } else {
    for (int i = 1; i < n; ++i)
      if (!samebits(advance(xs[i - 1]), xs[i])) [[unlikely]]
        start(i);
  }
  lastx_ = xs[n - 1];
  count_ += n;
  if (ybuf_.size() >= 4096) {
    ys_.append(ybuf_.data(), ybuf_.size() * sizeof(std::int32_t));
    ybuf_.clear();
  }
}

void EncodedTable::point(double x, double y) {
  // A whole number within 2^48 is written as itself; -0 is written as 0.
  if (!(std::fabs(y) <= static_cast<double>(kItself))) {
    usable_ = false;
    return;
  }
  const auto v = static_cast<std::int64_t>(y);
  if (static_cast<double>(v) != y) {
    usable_ = false;
    return;
  }
  whole(&x, &v, 1);
}

bool EncodedTable::copyto(AtomicFile& out, std::string& reason) {
  if (!lines_.readall([&out](std::string_view piece) { out.write(piece); })) {
    reason = lasterrortext();
    return false;
  }
  out.write(buf_);
  return true;
}

bool EncodedTable::rewind() {
  if (!ybuf_.empty()) {
    ys_.append(ybuf_.data(), ybuf_.size() * sizeof(std::int32_t));
    ybuf_.clear();
  }
  nextstart_ = {0, -1};
  given_ = {0, 0};
  if (!ys_.rewind() || !starts_.rewind()) return false;
  if (starts_.read(&nextstart_, sizeof nextstart_) != sizeof nextstart_) nextstart_.at = -1;
  return !error();
}

std::size_t EncodedTable::next(std::int32_t* ys, std::size_t n) {
  return ys_.read(ys, n * sizeof(std::int32_t)) / sizeof(std::int32_t);
}

double EncodedTable::at(std::int64_t place) {
  // The last place at or before this one where the abscissas start anew,
  // then the steps from there, or from the last abscissa given.
  while (nextstart_.at >= 0 && nextstart_.at <= place) {
    given_ = nextstart_;
    if (starts_.read(&nextstart_, sizeof nextstart_) != sizeof nextstart_) nextstart_.at = -1;
  }
  for (; given_.at < place; ++given_.at) given_.x = advance(given_.x);
  return given_.x;
}

}  // namespace tarnbeck
