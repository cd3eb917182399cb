// Points kept in the order given, outside the memory: a spectrum of millions
// of points costs a file's worth of disk, not of memory, while it waits to be
// compared.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/spectrum.h"

namespace tarnbeck {

class PointStore {
 public:
  // Keeps the points in a file made in folder and removed at once (it goes
  // with the process whatever happens); in the memory when no file can be
  // made there.
  explicit PointStore(const std::string& folder);
  ~PointStore();
  PointStore(const PointStore&) = delete;
  PointStore& operator=(const PointStore&) = delete;

  void add(std::span<const xypoint> points);
  std::int64_t size() const { return count_; }

  // Reads the points back from the first: rewind, then next until false.
  // False when the points could not all be kept (a disk that filled up).
  [[nodiscard]] bool rewind();
  bool next(xypoint& p);

 private:
  static constexpr std::size_t kChunk = 16384;  // points read from the file at once

  std::FILE* file_ = nullptr;
  std::vector<xypoint> chunk_;  // the piece of the file being read
  std::size_t chunkat_ = 0;
  std::vector<xypoint> memory_;
  std::size_t readat_ = 0;
  std::int64_t count_ = 0;
  bool failed_ = false;  // the file could not be written: the memory holds the rest
};

}  // namespace tarnbeck
