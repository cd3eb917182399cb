// SHA-256 of bytes, as lower-case hex: what sha256sum prints for the same
// bytes, so a fixture's digest can be checked from the shell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnbeck::testing {

class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest of everything added; the object is spent afterwards.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::uint32_t h_[8];
  unsigned char buf_[64];
  std::size_t buflen_ = 0;
  std::uint64_t total_ = 0;
};

std::string sha256hex(std::string_view bytes);

}  // namespace tarnbeck::testing
