// What the tests of the public library share: files as bytes, and a fresh
// folder that is the current folder while it lives.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarnbeck::testing {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A fresh folder that is also the current folder while it lives (convert
// works in the current folder, as the console program does).
class Folder {
 public:
  Folder() {
    std::string t = (fs::temp_directory_path() / "tarnbeck-api-XXXXXX").string();
    path_ = ::mkdtemp(t.data());
    old_ = fs::current_path();
    fs::current_path(path_);
  }
  ~Folder() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_, old_;
};

}  // namespace tarnbeck::testing
