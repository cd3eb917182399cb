// Fuzzes the line-end repair on one file in a private folder. The first
// byte chooses how the file is named and where the result goes; the rest is
// the file. Afterwards the result holds the file's bytes with nothing but its
// line ends rewritten (only CR LF when a repair was announced, every byte as
// it was when none was), a second repair changes nothing, and the folder
// holds only the files expected there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "input/lineends.h"
#include "support/lineendcheck.h"
#include "support/recordingservices.h"
#include "ui/program.h"

using namespace tarnbeck;
using tarnbeck::testing::onlycrlf;
using tarnbeck::testing::repairedfrom;
namespace fs = std::filesystem;

namespace {

// How the file is handed to the repair (bits of the first byte).
constexpr std::uint8_t kToOther = 1;      // the result goes to a second file
constexpr std::uint8_t kThroughLink = 2;  // the file is named through a symbolic link
constexpr std::uint8_t kReadOnly = 4;     // its folder is read-only (no effect for root)

std::string& workdir() {
  static std::string dir;
  return dir;
}

void removework() {
  std::error_code ec;
  if (workdir().empty()) return;
  ::chmod((workdir() + "/run/data").c_str(), 0700);
  fs::remove_all(workdir(), ec);
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

std::string readbytes(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// The names in a folder.
std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Whether the repair is due: a CR without an LF after it or an LF without a
// CR before it, anywhere in the file. A file of CR LF pairs only, or without
// any line end, is left alone.
bool repairdue(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (fs::temp_directory_path() / "tarnbeck-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  workdir() = tmpl;
  std::atexit(removework);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string dir = workdir() + "/run";
  const std::string folder = dir + "/data";
  ::chmod(folder.c_str(), 0700);
  std::error_code ec;
  fs::remove_all(dir, ec);
  for (const char* sub : {"", "/tmp", "/data", "/out"})
    if (mkdir((dir + sub).c_str(), 0700) != 0) std::abort();
  const std::string file = folder + "/f.jdx";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  std::string named = file;
  if (mode & kThroughLink) {
    named = folder + "/l.jdx";
    if (symlink("f.jdx", named.c_str()) != 0) std::abort();
  }
  const std::string other = (mode & kToOther) ? dir + "/out/f.jdx" : "";
  if (mode & kReadOnly) ::chmod(folder.c_str(), 0500);

  // One program for all runs: making one costs more than a repair.
  static RecordingServices svc;
  static Program pg(svc);
  svc.messages.clear();
  pg.repaired = {};
  pg.folders.temp = dir + "/tmp";
  pg.folders.current = dir;

  fixlineends(pg, named, other);
  const bool due = repairdue(content);
  const std::string treated = "File " + named + " was treated for line terminations successfully.";
  check(svc.messages.size() <= (due ? 1u : 0u), "a message without a repair, or two");
  const bool repaired = due && !svc.messages.empty() && svc.messages[0] == treated;
  const bool privately = readablepath(pg, named) != named;
  check(!due || repaired || privately, "a repair due was neither made nor refused in a message");

  const std::string result = readbytes(!other.empty() ? other
                                       : privately    ? readablepath(pg, named)
                                                      : named);
  if (due) {
    check(onlycrlf(result), "the repaired file holds a line end other than CR LF");
    check(repairedfrom(content, result), "the repair changed more than line ends");
  } else {
    check(result == content, "a file needing no repair changed");
  }
  if (!other.empty() || privately) check(readbytes(file) == content, "the input itself changed");
  if (mode & kThroughLink) check(fs::is_symlink(named, ec), "the link was replaced");

  // A file repaired once is left as it is.
  if (other.empty()) {
    fixlineends(pg, named, "");
    const std::string again =
        readbytes(readablepath(pg, named) != named ? readablepath(pg, named) : named);
    check(again == result, "a second repair changed the file");
  }

  // Nothing but the expected files, and no temporary file left behind.
  ::chmod(folder.c_str(), 0700);
  std::set<std::string> expected = {"f.jdx"};
  if (mode & kThroughLink) expected.insert("l.jdx");
  check(entries(folder) == expected, "a file appeared beside the input");
  const std::set<std::string> outs = entries(dir + "/out");
  check(outs.empty() || (!other.empty() && outs == std::set<std::string>{"f.jdx"}),
        "an unexpected file in the output folder");
  for (const auto& name : entries(dir + "/tmp"))
    check(privately && dir + "/tmp/" + name == readablepath(pg, named),
          "a file left in the temporary folder");
  check(entries(workdir()) == std::set<std::string>{"run"}, "a file appeared beside the folder");
  return 0;
}
