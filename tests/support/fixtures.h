// Helpers shared by the tests: temporary folders and files, a program with
// recording services.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/recordingservices.h"
#include "ui/program.h"

namespace tarnbeck::testing {

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file (bytes as given) and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readfile(const std::string& path);

// The real-world files of the shared corpus (not SOURCES.md or dot files),
// sorted; empty when the corpus folder is not there.
std::vector<std::filesystem::path> corpusfiles();

// Gives the engine text to read as the file `name` (held in memory: nothing
// is written); returns the name.
std::string inmemory(Engine& en, const std::string& name, std::string text);

// Prepares the record for reading a table with the whole abscissa range, no
// thinning and a step of 1, compressed or not, in X,Y pairs or not.
void settable(Spectrum& sp, bool compressed, bool pairs = false);

// A program with recording services whose folders all lie in one TempDir.
struct TestProgram {
  TestProgram();
  TempDir dir;
  RecordingServices svc;
  Program pg{svc};
};

}  // namespace tarnbeck::testing
