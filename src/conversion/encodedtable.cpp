#include "conversion/encodedtable.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <span>
#include <utility>

#include "output/encode.h"

namespace tarnbeck {

namespace {

// The largest magnitude of a whole ordinate that the copying pass writes as
// itself (see processing/points.cpp).
constexpr std::int64_t kItself = std::int64_t{1} << 48;

}  // namespace

EncodedTable::EncodedTable(std::string folder) : folder_(std::move(folder)) {
  difdupreset(codec_);
  buf_.reserve(kSpill + 1024);
}

EncodedTable::~EncodedTable() {
  if (file_) std::fclose(file_);
}

void EncodedTable::whole(const double* xs, const std::int64_t* ys, int n) {
  if (!usable_ || n <= 0) return;
  // -2^48..2^48 moved to 0..2^49: one test a point, without a branch.
  bool beyond = false;
  for (int i = 0; i < n; ++i)
    beyond |= static_cast<std::uint64_t>(ys[i] + kItself) > 2 * static_cast<std::uint64_t>(kItself);
  if (beyond) {
    giveup();
    return;
  }
  const auto size = static_cast<std::size_t>(n);
  adddifdup(codec_, std::span<const double>(xs, size), std::span<const std::int64_t>(ys, size),
            buf_);
  if (buf_.size() >= kSpill) spill();
}

void EncodedTable::point(double x, double y) {
  // A whole number within 2^48 is written as itself; it cannot be -0 here
  // once converted, and 0 is written alike.
  if (!(std::fabs(y) <= static_cast<double>(kItself))) {
    giveup();
    return;
  }
  const auto v = static_cast<std::int64_t>(y);
  if (static_cast<double>(v) != y) {
    giveup();
    return;
  }
  whole(&x, &v, 1);
}

void EncodedTable::spill() {
  if (!file_) {
    std::string path = folder_ + "/table-XXXXXX";
    const int fd = folder_.empty() ? -1 : ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
      giveup();
      return;
    }
    ::unlink(path.c_str());
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
      ::close(fd);
      giveup();
      return;
    }
  }
  if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) {
    giveup();
    return;
  }
  filed_ += static_cast<std::int64_t>(buf_.size());
  buf_.clear();
}

void EncodedTable::giveup() {
  usable_ = false;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  filed_ = 0;
  std::string().swap(buf_);
}

bool EncodedTable::copyto(AtomicFile& out, std::string& reason) {
  if (file_) {
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
      reason = lasterrortext();
      return false;
    }
    std::string chunk(kSpill, '\0');
    std::int64_t left = filed_;
    while (left > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, kSpill));
      const std::size_t got = std::fread(chunk.data(), 1, want, file_);
      if (got != want) {
        reason = std::ferror(file_) ? lasterrortext() : errortext(EIO);
        return false;
      }
      out.write(std::string_view(chunk.data(), got));
      left -= static_cast<std::int64_t>(got);
    }
  }
  out.write(buf_);
  return true;
}

}  // namespace tarnbeck
