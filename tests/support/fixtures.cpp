#include "support/fixtures.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tarnbeck::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarnbeck-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  std::string p = file(name);
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p;
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TestProgram::TestProgram() {
  std::filesystem::create_directories(dir.path() + "/tmp");
  std::filesystem::create_directories(dir.path() + "/config");
  std::filesystem::create_directories(dir.path() + "/state");
  pg.folders.temp = dir.path() + "/tmp";
  pg.folders.config = dir.path() + "/config";
  pg.folders.state = dir.path() + "/state";
  pg.folders.current = dir.path();
}

}  // namespace tarnbeck::testing
