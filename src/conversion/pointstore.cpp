#include "conversion/pointstore.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace tarnbeck {

PointStore::PointStore(const std::string& folder) {
  if (folder.empty()) return;
  std::string path = folder + "/points-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return;
  ::unlink(path.c_str());
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    ::close(fd);
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, std::size_t{1} << 18);
}

PointStore::~PointStore() {
  if (file_) std::fclose(file_);
}

void PointStore::add(std::span<const xypoint> points) {
  count_ += static_cast<std::int64_t>(points.size());
  std::size_t written = 0;
  if (file_ && !failed_) {
    written = std::fwrite(points.data(), sizeof(xypoint), points.size(), file_);
    if (written == points.size()) return;
    // A full disk: what could not be written waits in the memory, after
    // what the file holds.
    failed_ = true;
  }
  memory_.insert(memory_.end(), points.begin() + static_cast<std::ptrdiff_t>(written),
                 points.end());
}

bool PointStore::rewind() {
  readat_ = 0;
  chunk_.clear();
  chunkat_ = 0;
  if (!file_) return true;
  // What the buffer held when the disk filled up is lost.
  return std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0;
}

bool PointStore::next(xypoint& p) {
  if (chunkat_ < chunk_.size()) {
    p = chunk_[chunkat_++];
    return true;
  }
  if (file_) {
    // Read in pieces: a call per point would cost more than the comparison.
    chunk_.resize(kChunk);
    chunk_.resize(std::fread(chunk_.data(), sizeof(xypoint), kChunk, file_));
    chunkat_ = 0;
    if (!chunk_.empty()) {
      p = chunk_[chunkat_++];
      return true;
    }
  }
  if (readat_ >= memory_.size()) return false;
  p = memory_[readat_++];
  return true;
}

}  // namespace tarnbeck
