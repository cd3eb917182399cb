/*
 * Appended bytes gather in a memory tail, which spills to an unlinked temporary file, so the file
 * holds the earlier bytes and the tail the later ones. Both ways of reading keep that order:
 * readall rewinds by itself, while read goes on from readat_ and needs a rewind first, also after
 * a readall. A failed spill discards everything, and later appends and rewinds then return false.
 */
#include "conversion/scratchfile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace tarnbeck {

ScratchFile::ScratchFile(std::string folder) : folder_(std::move(folder)) {}

ScratchFile::~ScratchFile() {
  if (file_) std::fclose(file_);
}

// Swapping with an empty string gives the tail's memory back, which clear() need not do.
void ScratchFile::drop() {
  ok_ = false;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  filed_ = 0;
  std::string().swap(tail_);
}

bool ScratchFile::append(const void* data, std::size_t n) {
  if (!ok_) return false;
  // The memory holds at most kMemory bytes: what would go beyond goes to
  // the file first. It grows as the bytes come, so that a small table
  // costs a small piece of memory.
  if (tail_.size() + n > kMemory && !tail_.empty() && !spill()) return false;
  // Doubling keeps many small appends from reallocating each time; a single piece above kMemory
  // grows the string in the append below.
  if (tail_.capacity() < tail_.size() + n)
    tail_.reserve(std::min(kMemory, std::max(2 * tail_.capacity(), tail_.size() + n)));
  tail_.append(static_cast<const char*>(data), n);
  // A tail that reaches kMemory is written out at once, so between calls it stays below that.
  return tail_.size() < kMemory || spill();
}

bool ScratchFile::spill() {
  if (!file_) {
    std::string path = folder_ + "/scratch-XXXXXX";
    // An empty folder would put the file in the root directory, so it counts as a failure.
    const int fd = folder_.empty() ? -1 : ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
      drop();
      return false;
    }
    ::unlink(path.c_str());
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
      ::close(fd);
      drop();
      return false;
    }
  }
  if (std::fwrite(tail_.data(), 1, tail_.size(), file_) != tail_.size()) {
    drop();
    return false;
  }
  filed_ += static_cast<std::int64_t>(tail_.size());
  tail_.clear();
  return true;
}

bool ScratchFile::readall(const std::function<void(std::string_view)>& take) {
  if (!rewind()) return false;
  if (filed_ > 0) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kMemory);
    for (std::int64_t left = filed_; left > 0;) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, kMemory));
      if (std::fread(buffer.get(), 1, want, file_) != want) {
        error_ = true;
        return false;
      }
      take(std::string_view(buffer.get(), want));
      left -= static_cast<std::int64_t>(want);
    }
  }
  if (!tail_.empty()) take(tail_);
  return true;
}

bool ScratchFile::rewind() {
  readat_ = 0;
  error_ = false;
  if (!file_) return ok_;
  // The flush brings out write errors still pending in the buffer, and the stream needs it before
  // turning to reading.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    error_ = true;
    return false;
  }
  return true;
}

std::size_t ScratchFile::read(void* data, std::size_t n) {
  char* to = static_cast<char*>(data);
  std::size_t got = 0;
  if (readat_ < filed_) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(filed_ - readat_, n));
    got = std::fread(to, 1, want, file_);
    readat_ += static_cast<std::int64_t>(got);
    // Stopping here keeps the tail's bytes from following a gap.
    if (got < want) {
      error_ = true;
      return got;
    }
  }
  // With 262144 bytes filed and readat_ at 262140, a read of 10 takes 4 from the file and 6 from
  // the tail's start.
  if (got < n && readat_ >= filed_) {
    const auto from = static_cast<std::size_t>(readat_ - filed_);
    const std::size_t more = std::min(n - got, tail_.size() - std::min(from, tail_.size()));
    if (more > 0) std::memcpy(to + got, tail_.data() + from, more);
    got += more;
    readat_ += static_cast<std::int64_t>(more);
  }
  return got;
}

}  // namespace tarnbeck
