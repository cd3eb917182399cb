/*
 * Builds the scratch state that tests run on: folders that live as long as their object, corpus
 * file lists, and a record and an engine preset for reading. TestProgram creates its tmp, config
 * and state folders inside its own TempDir and points the program at them, so destroying it also
 * removes what a test wrote there.
 */
#include "support/fixtures.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "input/decode.h"

namespace tarnbeck::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarnbeck-test-XXXXXX").string();
  // mkdtemp creates the folder and overwrites the six X characters in this buffer with a unique
  // suffix, so tmpl holds the real name only after the call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error-code overload keeps a failed removal from throwing out of the destructor.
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

std::vector<std::filesystem::path> corpusfiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(TARNBECK_CORPUS, ec)) return files;
  for (auto& e : std::filesystem::recursive_directory_iterator(TARNBECK_CORPUS, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name == "SOURCES.md" || name.starts_with(".")) continue;
    files.push_back(e.path());
  }
  // Directory iteration has no specified order; sorting gives the same sequence on every run.
  std::sort(files.begin(), files.end());
  return files;
}

void settable(Spectrum& sp, bool compressed, bool pairs) {
  sp.ycheck = asflag(compressed);
  sp.isxypairs = (pairs) ? TableLayout::Pairs : TableLayout::Ordinates;
  sp.deltax = 1;
  sp.xfactor = 1;
  sp.rangelo = -1e300;
  sp.rangehi = 1e300;
  sp.ikeep = 1;
  sp.ipoint = 0;
  sp.nkept = 0;
  dropheldpoint(sp);
}

std::string inmemory(Engine& en, const std::string& name, std::string text) {
  en.memory = {name, std::make_shared<const std::string>(std::move(text))};
  return name;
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
