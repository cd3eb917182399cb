// Fuzzes the parameter language of the command line and autoconvert.txt.
// The input is split at its bytes 0: the last piece is the text of
// autoconvert.txt, the pieces before it are the program's arguments. The
// parameter reading runs on them, then a whole console batch run (defaults,
// file list, conversions) on two small files in a private folder, with the
// text as both the defaults file and the current folder's autoconvert.txt.
// Whatever the run writes must stay in that folder; an input changes only
// by the line-end repair (its overwrite is refused, as at the end of the
// console's input, and no other output may replace it), and no file is
// written twice in one run.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "batch/console.h"
#include "core/fileio.h"
#include "core/parameterword.h"
#include "core/paths.h"
#include "input/records.h"
#include "support/lineendcheck.h"
#include "support/recordingservices.h"
#include "ui/program.h"
#include "ui/windowops.h"

using namespace tarnbeck;
namespace fs = std::filesystem;

namespace {

// An NMR spectrum in DIFDUP form (with integral by default) and an IR
// spectrum with bare line feeds, which the run repairs.
const char* const kNmr =
    "##TITLE= t\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
    "##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
    "##FIRSTX= 1000\r\n##LASTX= 300\r\n##DELTAX= -100\r\n##NPOINTS= 8\r\n"
    "##XYDATA= (X++(Y..Y))\r\n1000@JKS3%jT\r\n600A5J2S3\r\n##END=\r\n";
const char* const kIr =
    "##TITLE= ir\n##JCAMP-DX= 4.24\n##DATA TYPE= INFRARED SPECTRUM\n##XUNITS= 1/CM\n"
    "##YUNITS= ABSORBANCE\n##XFACTOR= 1\n##YFACTOR= 0.001\n##FIRSTX= 400\n##LASTX= 435\n"
    "##DELTAX= 5\n##NPOINTS= 8\n##XYDATA= (X++(Y..Y))\n400 900 850 800 700\n"
    "420 600 500 400 300\n##END=\n";

const char* const kKeys[] = {"block",     "keep",   "from",   "to",     "intfactor",
                             "intoffset", "intmin", "ntuple", "outfile"};

// Answers as the console does at the end of its input: an overwrite of an
// input is refused, everything else goes ahead.
class NoLossServices : public RecordingServices {
 public:
  Answer ask(const std::string& text, Buttons buttons) override {
    questions.push_back(text);
    return nolossanswer(text, buttons);
  }
};

std::string& workdir() {
  static std::string dir;
  return dir;
}

void removework() {
  std::error_code ec;
  if (!workdir().empty()) fs::remove_all(workdir(), ec);
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void checkinside(const std::string& path, const std::string& dir) {
  if (path.empty() || path.compare(0, dir.size() + 1, dir + "/") == 0) return;
  std::fprintf(stderr, "a path outside the work folder: %s\n", path.c_str());
  std::abort();
}

void writebytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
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

// Every path below folder, for "nothing was written" checks.
std::set<std::string> tree(const std::string& folder) {
  std::set<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator(folder)) paths.insert(e.path().string());
  return paths;
}

// The harness's own fence, not a check of the program: a path the user names
// may lie anywhere, so inputs that could name one outside the private folder
// (an absolute path, "..", a path after "=" or a blank) are not run.
bool staysinside(const std::vector<std::string>& args, std::string_view text) {
  const auto escapes = [](std::string_view s) {
    if (s.find("..") != std::string_view::npos) return true;
    for (std::size_t p = s.find('/'); p != std::string_view::npos; p = s.find('/', p + 1)) {
      if (p == 0) return true;
      const char before = s[p - 1];
      if (before == '=' || before == ' ' || before == '\t' || before == '\r' || before == '\n')
        return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i)
    if (!(i == 0 && args[i] == "/?") && escapes(args[i])) return false;
  return !escapes(text);
}

// The parameter reading on its own: nothing for a missing key, values
// without blanks, numbers that are numbers, a bad number named by its key.
void checkreading(const std::string& scmd) {
  const Options o = Options::parse(scmd);
  for (const char* key : kKeys) {
    const bool given = scmd.find(std::string(key) + "=") != std::string::npos;
    const std::string s = parameterword(scmd, key);
    check(s.find_first_of(" \t\r\n") == std::string::npos, "a value holds a blank");
    if (!given) check(s.empty(), "a value without its key");
  }
  for (const std::optional<double>& v : {o.from, o.to, o.intfactor, o.intoffset, o.intmin})
    check(!v || !std::isnan(*v), "a number value is not a number");
  for (const std::string& bad : o.errors) {
    bool named = false;
    for (const char* key : kKeys)
      named = named || bad.rfind("The parameter " + std::string(key) + "=", 0) == 0;
    check(named, "a bad number not named by its key");
  }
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
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t p; (p = all.find('\0', start)) != std::string_view::npos; start = p + 1)
    args.emplace_back(all.substr(start, p - start));
  const std::string text(all.substr(start));
  if (!staysinside(args, text)) return -1;

  const std::string dir = workdir() + "/run";
  std::error_code ec;
  fs::remove_all(dir, ec);
  for (const char* sub : {"", "/tmp", "/config", "/state", "/sub"})
    if (mkdir((dir + sub).c_str(), 0700) != 0) std::abort();
  const std::string nmr = dir + "/a.jdx", ir = dir + "/b.dx";
  writebytes(nmr, kNmr);
  writebytes(ir, kIr);
  writebytes(dir + "/config/autoconvert.txt", text);
  writebytes(dir + "/autoconvert.txt", text);

  // The two forms of a command line: the console's arguments and the
  // window's one string.
  const CommandLine cl = commandlinefromargs(args, dir);
  const CommandLine one = commandlinefromtext(cl.text);
  check(one.pattern.find(' ') == std::string::npos, "a blank in the one-string form's file");
  check(cl.params == trim(cl.params), "untrimmed parameters");
  for (const auto& f : cl.files) {
    const std::string path = isabsolute(f) ? f : dir + "/" + f;
    check(fs::is_regular_file(path, ec), "a listed file that is no file");
  }
  checkreading(cl.params);
  checkreading(text);
  checkreading(cl.params + " " + text);

  {
    // The defaults alone write nothing. (One program serves every run here:
    // making one costs more than the rest of this step.)
    static NoLossServices quiet;
    static Program defaults(quiet);
    const std::set<std::string> before = tree(dir);
    check(autoconvertfile(defaults, "", text) == FileResult::Settings,
          "the defaults converted a file");
    check(defaults.sp.ikeep >= 1, "keep below 1");
    check(tree(dir) == before, "the defaults wrote a file");
  }

  NoLossServices svc;
  Program pg(svc);
  pg.folders.temp = dir + "/tmp";
  pg.folders.config = dir + "/config";
  pg.folders.state = dir + "/state";
  pg.folders.current = dir;
  wireform(pg);
  startwindow(pg, cl.text);
  BatchOutcome outcome;
  if (!(cl.pattern == "/?" && cl.files.empty())) autoconvert(pg, cl, &outcome);
  check(pg.exitcode >= 0 && pg.exitcode <= 2, "an exit status other than 0, 1 or 2");

  for (const auto& o : outcome.converted) checkinside(o, dir);
  for (const auto& o : svc.opened) checkinside(o, dir);
  checkinside(pg.sp.outfile, dir);
  checkinside(pg.sp.tempfile, dir);
  checkinside(pg.repaired.copy, dir);
  for (const auto& [path, bytes] : {std::pair{nmr, kNmr}, std::pair{ir, kIr}})
    check(testing::unchangedapartfromlineends(bytes, readbytes(path)), "an input changed");
  std::set<std::string> written;
  for (const auto& o : outcome.converted)
    check(written.insert(normalpath(o)).second, "an output written twice in one run");
  for (const auto& o : svc.opened)
    check(written.insert(normalpath(o)).second, "an export written twice or over an output");
  for (const auto& e : fs::directory_iterator(workdir()))
    check(e.path() == dir, "a file appeared beside the work folder");
  return 0;
}
