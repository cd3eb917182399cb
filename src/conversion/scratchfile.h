// Bytes kept in the order appended and read back from the first, as often
// as asked: in memory up to 256 KiB, beyond that in a file of the
// private folder that is removed as soon as it is made (it goes with the
// process whatever happens), so that a table of millions of points costs a
// file's worth of disk, not of memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tarnbeck {

class ScratchFile {
 public:
  explicit ScratchFile(std::string folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False once the bytes could not all be kept (no file could be made, or
  // the disk filled up); what was appended is then lost.
  bool append(const void* data, std::size_t n);
  bool ok() const { return ok_; }
  std::int64_t size() const { return filed_ + static_cast<std::int64_t>(tail_.size()); }

  // Hands every byte to take, in order, in pieces of at most 256 KiB: the
  // file's read into a buffer made only when there is one, then the
  // memory's as they lie. False when the file cannot be read back (errno
  // says why).
  [[nodiscard]] bool readall(const std::function<void(std::string_view)>& take);

  // Reading: rewind, then read until it gives fewer bytes than asked. False
  // from rewind, or a read that stops short with error set, when the file
  // cannot be read back (errno says why).
  [[nodiscard]] bool rewind();
  std::size_t read(void* data, std::size_t n);
  bool error() const { return error_; }

 private:
  // What the memory holds at most before it goes to the file.
  static constexpr std::size_t kMemory = std::size_t{1} << 18;
  bool spill();  // the memory's bytes to the file
  void drop();

  std::string folder_;
  std::string tail_;  // the bytes after those of the file
  std::FILE* file_ = nullptr;
  std::int64_t filed_ = 0;   // bytes the file holds
  std::int64_t readat_ = 0;  // the next byte to read
  bool ok_ = true;
  bool error_ = false;
};

}  // namespace tarnbeck
