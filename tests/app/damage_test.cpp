// Damaged inputs through the built console program: every real-world file
// of the corpus and a few small fixtures, cut short, with flipped bytes,
// mixed or bare line ends, binary noise, huge header numbers or no end
// record, and empty, one-byte and binary files and a directory. Each run
// must convert (status 0, its output complete) or fail with a message naming
// the file (status 1 or 2); none may die of a signal or outlast its
// deadline, leave its private temporary folder, write outside its folder, or
// change its input other than by the line-end repair. Each damaged file is
// also checked ("check", in the process): the check reads it as it is, names
// lines the file has, and writes nothing.
//
// TARNBECK_DAMAGE_THIN=n runs every n-th damaged variant of a corpus file
// only (the kinds of damage rotate over the files, so each is still tried);
// TARNBECK_DAMAGE_DEADLINE=s sets the seconds one run may take;
// TARNBECK_DAMAGE_KEEP=folder keeps there the input of every failing run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check/validator.h"
#include "support/fixtures.h"
#include "support/lineendcheck.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int envnumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

// Long enough for the largest corpus file under the sanitizers, short enough
// that a hang fails the run instead of the whole test.
int deadline() {
  return envnumber("TARNBECK_DAMAGE_DEADLINE", kSanitized ? 300 : 60);
}

// --- The fixtures: one of each kind of table; all but the last convert. ---

struct Base {
  std::string name;   // file name, with the extension the run sees
  std::string bytes;  // the undamaged file
};

const char* const kIr =
    "##TITLE= damaged IR\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n##YUNITS= TRANSMITTANCE\r\n##XFACTOR= 1\r\n##YFACTOR= 0.001\r\n"
    "##FIRSTX= 400\r\n##LASTX= 475\r\n##DELTAX= 5\r\n##NPOINTS= 16\r\n"
    "##XYDATA= (X++(Y..Y))\r\n400 900 850 800 700 600 500 400 300\r\n"
    "440 350 450 550 650 750 850 900 950\r\n##END=\r\n";

const char* const kNmr =
    "##TITLE= damaged NMR\r\n##JCAMP-DX= 5.0\r\n##DATA TYPE= NMR SPECTRUM\r\n"
    "##.OBSERVE FREQUENCY= 100\r\n##.OBSERVE NUCLEUS= ^1H\r\n##XUNITS= HZ\r\n"
    "##YUNITS= ARBITRARY UNITS\r\n##XFACTOR= 1\r\n##YFACTOR= 1\r\n##FIRSTX= 1000\r\n"
    "##LASTX= 300\r\n##DELTAX= -50\r\n##NPOINTS= 15\r\n##XYDATA= (X++(Y..Y))\r\n"
    "1000@JKS3%jT\r\n800A5J2S3K%\r\n600j0l2R%S2\r\n400C3%\r\n##END=\r\n";

const char* const kNtuples =
    "##TITLE= damaged NTUPLES\r\n##JCAMP-DX= 5.00\r\n##DATA TYPE= NMR SPECTRUM\r\n"
    "##DATA CLASS= NTUPLES\r\n##.OBSERVE FREQUENCY= 100\r\n##NTUPLES= NMR SPECTRUM\r\n"
    "##VAR_NAME= FREQUENCY, SPECTRUM/REAL, SPECTRUM/IMAG\r\n##SYMBOL= X, R, I\r\n"
    "##VAR_DIM= 8, 8, 8\r\n##UNITS= HZ, ARBITRARY UNITS, ARBITRARY UNITS\r\n"
    "##FIRST= 400, 1, 2\r\n##LAST= 50, 4, 6\r\n##FACTOR= 1, 1, 0.5\r\n##PAGE= N=1\r\n"
    "##DATA TABLE= (X++(R..R)), XYDATA\r\n400 1 2 3 4\r\n200 5 6 7 4\r\n##PAGE= N=2\r\n"
    "##DATA TABLE= (X++(I..I)), XYDATA\r\n400 2 4 8 6\r\n200 1 3 5 7\r\n"
    "##END NTUPLES= NMR SPECTRUM\r\n##END=\r\n";

const char* const kLink =
    "##TITLE= damaged link\r\n##JCAMP-DX= 5.01\r\n##DATA TYPE= LINK\r\n##BLOCKS= 2\r\n"
    "##TITLE= first block\r\n##JCAMP-DX= 5.01\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##BLOCK_ID= 1\r\n##XUNITS= 1/CM\r\n##YUNITS= ABSORBANCE\r\n##FIRSTX= 1000\r\n"
    "##LASTX= 1007\r\n##NPOINTS= 8\r\n##XYDATA= (X++(Y..Y))\r\n1000 1 2 3 4\r\n"
    "1004 5 6 7 8\r\n##END=\r\n##TITLE= second block\r\n##JCAMP-DX= 5.01\r\n"
    "##DATA TYPE= INFRARED SPECTRUM\r\n##BLOCK_ID= 2\r\n##XUNITS= 1/CM\r\n"
    "##YUNITS= ABSORBANCE\r\n##FIRSTX= 200\r\n##LASTX= 230\r\n##NPOINTS= 4\r\n"
    "##XYPOINTS= (XY..XY)\r\n200, 1.5; 210, 2.5\r\n220, 3.5; 230, 4.5\r\n##END=\r\n"
    "##END=\r\n";

// A peak table, which the reader does not convert: the run fails clearly.
const char* const kPeaks =
    "##TITLE= damaged peaks\r\n##JCAMP-DX= 5.01\r\n##DATA TYPE= NMR PEAK TABLE\r\n"
    "##.OBSERVE FREQUENCY= 400\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
    "##NPOINTS= 4\r\n##PEAK TABLE= (XY..XY)\r\n3000.5, 10 2900.25, 20\r\n"
    "1200, 5 400.75, 40\r\n##END=\r\n";

std::vector<Base> fixtures() {
  return {{"ir.jdx", kIr},
          {"nmr.dx", kNmr},
          {"ntuples.jdx", kNtuples},
          {"link.jdx", kLink},
          {"peaks.jdx", kPeaks}};
}

// --- The kinds of damage. ---

// FNV-1a: the same number for the same text on every platform.
std::uint32_t hashtext(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// A fixed generator per file and kind of damage: a failure names both, and
// the same bytes come back.
std::mt19937 generator(const std::string& file, const std::string& damage) {
  return std::mt19937(hashtext(file + "/" + damage));
}

// A number below n (0 when n is 0); plain modulo, so that every standard
// library gives the same numbers.
std::size_t pick(std::mt19937& g, std::size_t n) {
  return n == 0 ? 0 : g() % n;
}

// Where the first data table's lines begin and end ("" when none).
std::pair<std::size_t, std::size_t> datatable(const std::string& s) {
  std::size_t label = std::string::npos;
  for (const char* t : {"##XYDATA=", "##DATA TABLE=", "##XYPOINTS=", "##PEAK TABLE="})
    label = std::min(label, s.find(t));
  if (label == std::string::npos) return {s.size() / 2, s.size() / 2};
  std::size_t start = s.find('\n', label);
  start = start == std::string::npos ? s.size() : start + 1;
  std::size_t end = s.find("##", start);
  return {start, end == std::string::npos ? s.size() : end};
}

std::string cutat(const std::string& s, double fraction) {
  return s.substr(0, static_cast<std::size_t>(static_cast<double>(s.size()) * fraction));
}

// Every line end replaced by one of CR LF, LF, CR and CR CR LF.
std::string mixlineends(const std::string& s, std::mt19937& g) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += kEnds[pick(g, 4)];
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string replacevalues(std::string s, std::mt19937& g) {
  static const char* const kLabels[] = {
      "##NPOINTS=", "##FIRSTX=", "##LASTX=",   "##DELTAX=", "##XFACTOR=",           "##YFACTOR=",
      "##FIRST=",   "##FACTOR=", "##VAR_DIM=", "##BLOCKS=", "##.OBSERVE FREQUENCY="};
  static const char* const kHuge[] = {"1E308",       "-1E308",    "0",     "2147483648",
                                      "-2147483649", "1e-320",    "nan",   "99999999999999999999",
                                      "32768",       "-0.000001", "1E400", "65536"};
  for (const char* label : kLabels) {
    for (std::size_t at = s.find(label); at != std::string::npos; at = s.find(label, at + 1)) {
      const std::size_t from = at + std::strlen(label);
      const std::size_t to = s.find_first_of("\r\n", from);
      s.replace(from, (to == std::string::npos ? s.size() : to) - from, kHuge[pick(g, 12)]);
    }
  }
  return s;
}

struct Damage {
  const char* name;
  std::function<std::string(const std::string&, std::mt19937&)> apply;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> kinds = {
      {"cut at 10%", [](const std::string& s, std::mt19937&) { return cutat(s, 0.1); }},
      {"cut at 50%", [](const std::string& s, std::mt19937&) { return cutat(s, 0.5); }},
      {"cut at 90%", [](const std::string& s, std::mt19937&) { return cutat(s, 0.9); }},
      {"cut mid-line in the data table",
       [](const std::string& s, std::mt19937& g) {
         const auto [start, end] = datatable(s);
         std::size_t at = start + pick(g, end - start);
         while (at > start && (s[at - 1] == '\r' || s[at - 1] == '\n')) --at;
         return s.substr(0, at);
       }},
      {"cut right after the data table label",
       [](const std::string& s, std::mt19937&) { return s.substr(0, datatable(s).first); }},
      {"no end record",
       [](std::string s, std::mt19937&) {
         for (std::size_t at; (at = s.find("##END")) != std::string::npos;) s.erase(at, 5);
         return s;
       }},
      {"16 bytes flipped",
       [](std::string s, std::mt19937& g) {
         for (int i = 0; i < 16 && !s.empty(); ++i)
           s[pick(g, s.size())] ^= static_cast<char>(1 + pick(g, 255));
         return s;
       }},
      {"bytes of the data table flipped",
       [](std::string s, std::mt19937& g) {
         const auto [start, end] = datatable(s);
         for (std::size_t i = start; i < end; ++i)
           if (pick(g, 50) == 0) s[i] = static_cast<char>(pick(g, 256));
         return s;
       }},
      {"line ends mixed", mixlineends},
      {"bare line feeds after the first lines",
       [](std::string s, std::mt19937& g) {
         // CR LF for a while (past the first 1000 bytes when the file is
         // long enough), then LF alone: the first lines do not show the rest.
         std::size_t at = s.size() > 2000 ? 1000 + pick(g, 200) : s.size() / 2;
         while (at < s.size()) {
           at = s.find("\r\n", at);
           if (at == std::string::npos) break;
           s.erase(at, 1);
         }
         return s;
       }},
      {"bare line feeds",
       [](std::string s, std::mt19937&) {
         std::erase(s, '\r');
         return s;
       }},
      {"bare line feeds after a first line longer than the line-end sample",
       [](std::string s, std::mt19937&) {
         std::erase(s, '\r');
         return s.insert(std::min(s.find('\n'), s.size()), " " + std::string(1200, 'x'));
       }},
      {"binary noise in the data table",
       [](std::string s, std::mt19937& g) {
         std::string noise(512, '\0');
         for (char& c : noise) c = static_cast<char>(pick(g, 256));
         const auto [start, end] = datatable(s);
         return s.insert(start + (end - start) / 2, noise);
       }},
      {"huge and odd header numbers", replacevalues},
  };
  return kinds;
}

// The parameter sets the runs rotate through: every output form, the CSV
// export and the compound integral.
const std::vector<std::vector<std::string>>& forms() {
  static const std::vector<std::vector<std::string>> sets = {
      {}, {"XYY"}, {"X,Y", "nointegral"}, {"csv", "compound"}};
  return sets;
}

// --- One run of the console program. ---

struct Outcome {
  int status = -1;    // exit status; -1 when it did not exit
  int signal = 0;     // the signal that ended it; 0 none
  bool hung = false;  // killed at the deadline
  std::string out, err;
};

// Runs tarnbeck-cli in dir/work, with its temporary, config and state folders
// in dir and nothing on standard input; a run past the deadline is killed.
// memorylimit (bytes, 0 none) caps the program's address space.
Outcome runcli(const TempDir& dir, const std::vector<std::string>& args, rlim_t memorylimit = 0) {
  const std::string outpath = dir.file("stdout"), errpath = dir.file("stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.file("work").c_str()) != 0) _exit(127);
    setenv("TMPDIR", dir.file("tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (memorylimit) {
      const rlimit lim{memorylimit, memorylimit};
      setrlimit(RLIMIT_AS, &lim);
    }
    std::string prog = TARNBECK_CLI;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{prog.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  Outcome r;
  int st = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(deadline());
  while (waitpid(pid, &st, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      r.hung = true;
      break;
    }
    usleep(2000);
  }
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  if (WIFSIGNALED(st) && !r.hung) r.signal = WTERMSIG(st);
  r.out = readfile(outpath);
  r.err = readfile(errpath);
  return r;
}

// Standard error without the file-list confirmation that every batch shows.
std::string messages(const std::string& err) {
  const std::string confirmed = "[ok/cancel] (end of input: ok)\n";
  const std::size_t at = err.find(confirmed);
  return at == std::string::npos ? err : err.substr(at + confirmed.size());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    names.insert(e.path().filename().string());
  return names;
}

// --- Faults known and not yet fixed. ---
//
// Where a check meets one of these, the test's output says "known fault"
// instead of the check failing; the run and every other check still go
// ahead. KnownFaults.EachStillShows reproduces each one and fails once it is
// gone, so that its entry here is removed with the fix.
struct KnownFault {
  const char* name;
  const char* why;
};

const KnownFault kNoTableNoEnd{
    "output without end record",
    "an input whose data table the reader never reaches or cannot read (cut before or at its "
    "label, a peak table, a file read as one long line) fails with status 1 as 'an empty data "
    "table', yet its output is the copied header without rewritten records and, when the input "
    "has none, without ##END=; it replaces any earlier output"};
void noteknown(const KnownFault& fault, const std::string& where) {
  std::printf("known fault (%s): %s\n", fault.name, where.c_str());
}

// One thing wrong with a converted file, and the known fault it is, if any.
struct Problem {
  std::string what;
  const KnownFault* known = nullptr;
};

// True when the text's last line is the end record (a compound file's may
// carry a comment).
bool endsrecorded(const std::string& text) {
  if (!text.ends_with("\r\n")) return false;
  const std::size_t start = text.rfind("\r\n", text.size() - 3);
  return text.compare(start == std::string::npos ? 0 : start + 2, 6, "##END=") == 0;
}

// What is wrong with a file the program wrote: it must end with the end
// record, and the records it rewrites (from its "modified" note to each data
// table) must hold finite numbers; with points converted (status 0), no lower
// limit may lie above its upper one.
std::vector<Problem> outputproblems(const std::string& text, int status) {
  static const char* const kNumbers[] = {
      "##NPOINTS=", "##FIRSTX=", "##LASTX=",   "##DELTAX=",  "##MINX=",  "##MAXX=",
      "##MINY=",    "##MAXY=",   "##XFACTOR=", "##YFACTOR=", "##FIRSTY="};
  const std::string note = "$$ the following records were modified";
  std::vector<Problem> found;
  if (!endsrecorded(text)) {
    const bool known = status == 1 && text.find(note) == std::string::npos;
    found.push_back({"it does not end with ##END=", known ? &kNoTableNoEnd : nullptr});
  }
  std::map<std::string, double> values;  // of the section being read
  const auto checklimits = [&] {
    if (status != 0) return;
    if (values.count("##MINX=") && values.count("##MAXX=") && values["##MINX="] > values["##MAXX="])
      found.push_back({"MINX above MAXX"});
    if (values.count("##MINY=") && values.count("##MAXY=") && values["##MINY="] > values["##MAXY="])
      found.push_back({"MINY above MAXY"});
  };
  bool rewritten = false;
  for (std::string line : lines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(note)) {
      rewritten = true;
      values.clear();
    }
    if (!rewritten) continue;
    if (line.starts_with("##XYDATA=") || line.starts_with("##XYPOINTS=") ||
        line.starts_with("##PEAK TABLE=") || line.starts_with("##DATA TABLE=")) {
      rewritten = false;
      checklimits();
      continue;
    }
    for (const char* label : kNumbers) {
      if (!line.starts_with(label)) continue;
      const std::string rest = line.substr(std::strlen(label));
      const std::size_t comment = rest.find("$$");
      const std::string value = rest.substr(0, comment);
      char* end = nullptr;
      const double v = std::strtod(value.c_str(), &end);
      const bool number = end != value.c_str() &&
                          std::string_view(end).find_first_not_of(' ') == std::string_view::npos;
      if (!number || !std::isfinite(v)) found.push_back({"not a finite number: " + line});
      const std::string remark = comment == std::string::npos ? "" : rest.substr(comment);
      if (remark.find("inf") != std::string::npos || remark.find("nan") != std::string::npos) {
        found.push_back({"a remark that is no finite number: " + line});
      }
      values[label] = v;
    }
  }
  return found;
}

// What one run may end with. name is the input's file name in dir/work.
void checkrun(const TempDir& dir, const std::string& name, const std::string& before,
              const Outcome& r) {
  const std::string work = dir.file("work");
  SCOPED_TRACE("exit status " + std::to_string(r.status));
  ASSERT_FALSE(r.hung) << "still running after " << deadline() << " s";
  ASSERT_EQ(r.signal, 0) << "ended by signal " << r.signal << " (" << strsignal(r.signal) << ")\n"
                         << r.err;
  ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << "exit status " << r.status << "\n"
                                                               << r.err;
  if (r.status != 0) {
    EXPECT_NE(messages(r.err).find(name), std::string::npos)
        << "status " << r.status << " without a message naming the file:\n"
        << r.err;
  }
  // Every file listed exists; the converted one is whole.
  const std::string converted = work + "/new/" + name;
  const std::vector<std::string> listed = lines(r.out);
  if (r.status == 0) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), converted), listed.end())
        << "converted, but " << converted << " is not listed:\n"
        << r.out;
  }
  for (const std::string& path : listed) EXPECT_TRUE(fs::exists(path)) << path << " is missing";
  if (fs::exists(converted)) {
    for (const Problem& p : outputproblems(readfile(converted), r.status)) {
      if (p.known) {
        noteknown(*p.known, converted + ": " + p.what);
      } else {
        ADD_FAILURE() << converted << ": " << p.what;
      }
    }
  }
  // The input is as it was, but for the line-end repair.
  const std::string after = readfile(work + "/" + name);
  EXPECT_TRUE(testing::unchangedapartfromlineends(before, after))
      << "the input changed beyond its line ends";
  // The private temporary folder is gone; nothing lies beside the run's own files.
  EXPECT_TRUE(entries(dir.file("tmp")).empty()) << "a temporary folder was left behind";
  for (const std::string& e : entries(work))
    EXPECT_TRUE(e == name || e == "new" || e == "tarnbeck.log") << "unexpected " << e;
  const std::string stem = name.substr(0, name.find('.'));
  for (const std::string& e : entries(work + "/new"))
    EXPECT_EQ(e.rfind(stem, 0), 0u) << "unexpected new/" << e;
  for (const std::string& e : entries(dir.path()))
    EXPECT_TRUE(e == "work" || e == "tmp" || e == "config" || e == "state" || e == "stdout" ||
                e == "stderr")
        << "unexpected " << e << " beside the run";
}

// The check of the damaged input, before a conversion repairs its line
// ends: it ends, leaves the file and its folder as they were, names only
// lines the file has, and fails exactly when it found an error.
void checkdamaged(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string work = dir.file("work");
  const CheckResult c = checkjcamp(work + "/" + name);
  std::int64_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
      ++lines;
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
  for (const Finding& f : c.findings) {
    EXPECT_TRUE(f.line >= 0 && f.line <= lines) << "check: line " << f.line << " of " << lines;
    EXPECT_FALSE(f.text.empty() || f.rule.empty());
  }
  EXPECT_EQ(c.status, c.errors > 0 ? 1 : 0);
  EXPECT_EQ(readfile(work + "/" + name), bytes) << "the check changed its input";
  EXPECT_EQ(entries(work), std::set<std::string>{name}) << "the check wrote beside its input";
}

// A fresh run folder in dir with the input written as name.
void prepare(const TempDir& dir, const std::string& name, const std::string& bytes) {
  std::error_code ec;
  fs::remove_all(dir.file("work"), ec);
  for (const char* d : {"work", "tmp", "config", "state"}) fs::create_directories(dir.file(d));
  dir.write("work/" + name, bytes);
}

// The failed checks of the running test so far.
int failures() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// Keeps the input of a failing run for a closer look, when asked to.
void keepinput(std::string name, const std::string& bytes) {
  const char* folder = std::getenv("TARNBECK_DAMAGE_KEEP");
  if (!folder || !*folder) return;
  std::replace(name.begin(), name.end(), '/', '_');
  fs::create_directories(folder);
  std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << bytes;
}

// --- The suite. ---

struct Source {
  std::string label;  // for the test's name
  Base base;
  bool corpus = false;
};

std::vector<Source> sources() {
  std::vector<Source> out;
  for (const Base& b : fixtures()) out.push_back({"fixture_" + b.name, b, false});
  for (const fs::path& p : testing::corpusfiles()) {
    const std::string rel = fs::relative(p, TARNBECK_CORPUS).string();
    out.push_back({"corpus_" + rel, {p.filename().string(), readfile(p.string())}, true});
  }
  return out;
}

// Test names show the file; gtest would print the bytes.
void PrintTo(const Source& src, std::ostream* os) {
  *os << src.label;
}

class DamagedFile : public ::testing::TestWithParam<Source> {};

TEST_P(DamagedFile, ConvertsOrFailsClearly) {
  const Source& src = GetParam();
  const int thin = src.corpus ? envnumber("TARNBECK_DAMAGE_THIN", 1) : 1;
  // The kinds tried on this file under thinning: a different share for each.
  const std::size_t offset = hashtext(src.label) % static_cast<std::size_t>(thin);
  TempDir dir;
  std::map<int, int> statuses;  // runs by exit status, for the record
  const std::vector<Damage>& kinds = damages();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    if ((k + offset) % static_cast<std::size_t>(thin) != 0) continue;
    std::mt19937 g = generator(src.base.name, kinds[k].name);
    const std::string bytes = kinds[k].apply(src.base.bytes, g);
    const std::vector<std::string>& form = forms()[k % forms().size()];
    std::vector<std::string> args = {src.base.name};
    args.insert(args.end(), form.begin(), form.end());
    std::string shown;
    for (const auto& a : args) shown += " " + a;
    SCOPED_TRACE(std::string(kinds[k].name) + ", run as tarnbeck-cli" + shown);
    prepare(dir, src.base.name, bytes);
    const int before = failures();
    checkdamaged(dir, src.base.name, bytes);
    const Outcome r = runcli(dir, args);
    ++statuses[r.status];
    checkrun(dir, src.base.name, bytes, r);
    if (failures() > before) keepinput(src.label + " - " + kinds[k].name, bytes);
  }
  std::string tally;
  for (const auto& [status, n] : statuses)
    (tally += ' ') += std::to_string(n) + " x status " + std::to_string(status);
  std::printf("runs by exit status:%s\n", tally.c_str());
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFile, ::testing::ValuesIn(sources()),
                         [](const ::testing::TestParamInfo<Source>& param) {
                           std::string n = param.param.label;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(DamagedInput, NothingLikeASpectrumIsRefusedClearly) {
  std::mt19937 g = generator("noise", "binary");
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(pick(g, 256));
  struct Row {
    const char* why;
    const char* name;
    std::string bytes;
  } rows[] = {
      {"empty", "empty.jdx", ""},
      {"one byte", "one.jdx", "#"},
      {"one line end", "eol.jdx", "\n"},
      {"binary noise", "noise.jdx", noise},
      {"noise after a title", "titled.jdx", "##TITLE= x\r\n" + noise},
      {"NUL bytes", "nul.jdx", std::string(1000, '\0')},
      {"a title and nothing else", "title.jdx", "##TITLE= only\r\n"},
      {"a data table and no header", "bare.jdx", "##XYDATA= (X++(Y..Y))\r\n1 2 3\r\n##END=\r\n"},
      {"labels only", "labels.jdx", "##\r\n##=\r\n##==\r\n## =\r\n"},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    prepare(dir, row.name, row.bytes);
    checkrun(dir, row.name, row.bytes, runcli(dir, {row.name}));
  }
}

TEST(DamagedInput, ADirectoryIsRefusedClearly) {
  TempDir dir;
  prepare(dir, "placeholder", "");
  fs::remove(dir.file("work/placeholder"));
  fs::create_directories(dir.file("work/folder.jdx"));
  struct Row {
    const char* arg;
    const char* named;  // what the message must name
  } rows[] = {{"folder.jdx", "folder.jdx"}, {"folder", "folder"}, {"*.jdx", "*.jdx"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arg);
    const Outcome r = runcli(dir, {row.arg});
    ASSERT_FALSE(r.hung);
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(row.named), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(entries(dir.file("tmp")).empty());
    for (const std::string& e : entries(dir.file("work")))
      EXPECT_TRUE(e == "folder.jdx" || e == "tarnbeck.log") << "unexpected " << e;
  }
}

// Repeat counts in a few bytes of damaged text ask for millions of points:
// a line is read up to its bound and a table up to its own, each named in a
// message, in bounded time and memory (also under a 100 MB address-space
// limit, where the sanitizers' own reservations do not forbid one); a table
// of more than 1000 ordinates per byte of its file fails the file, and
// nothing is written for it.
TEST(DamagedFile, RepeatCountsAreBounded) {
  const auto lines = [](int n, const std::string& line) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line;
    return text;
  };
  // Comment lines that make a file large enough for its table to pass the
  // bound per byte, so that the other bounds show.
  const auto padding = [&lines](int bytes) {
    return lines(bytes / 50, "$$" + std::string(46, '.') + "\r\n");
  };
  const std::string header =
      "##TITLE= repeat\r\n##JCAMP-DX= 5.0\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##XUNITS= 1/CM\r\n##YUNITS= ABSORBANCE\r\n##XFACTOR= 1\r\n##YFACTOR= 1\r\n"
      "##FIRSTX= 100\r\n##LASTX= 4194403\r\n##DELTAX= 1\r\n##NPOINTS= 4194304\r\n";
  const std::string table = "##XYDATA= (X++(Y..Y))\r\n";
  // Lines of a million ordinates each ("S000000" repeats one a million
  // times), in a table that declares 8.
  std::string tablebeyond =
      "##TITLE= t\r\n##DATA TYPE= INFRARED SPECTRUM\r\n##XUNITS= 1/CM\r\n"
      "##YUNITS= ABSORBANCE\r\n##FIRSTX= 1\r\n##LASTX= 20000000\r\n##DELTAX= 1\r\n"
      "##NPOINTS= 8\r\n" +
      padding(20000) + "##XYDATA= (X++(Y..Y))\r\n";
  for (int i = 0; i < 40; ++i) tablebeyond += std::to_string(i * 1000000 + 1) + "A S000000\r\n";
  tablebeyond += "##END=\r\n";
  // 554 bytes that declare two billion points and hold 21 million.
  const std::string declaredbillions =
      "##TITLE= bomb\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##XUNITS= 1/CM\r\n##YUNITS= TRANSMITTANCE\r\n##FIRSTX= 0\r\n##LASTX= 2000000000\r\n"
      "##NPOINTS= 2000000000\r\n##XYDATA= (X++(Y..Y))\r\n" +
      lines(20, "1048574 AS048574\r\n") + "##END=\r\n";
  struct Row {
    const char* what;
    std::string bytes;
    rlim_t memorylimit;
    const char* message;
    const char* npoints;  // nullptr: not checked; "": no output is written
  };
  std::vector<Row> rows = {
      {"one line, a repeat of 4 million",
       header + padding(1200) + table + "100A S4000000\r\n##END=\r\n", 0,
       "(\"100A S4000000\") holds more than 1048576 ordinates", "##NPOINTS= 1048576\r\n"},
      {"lines within the line bound, far beyond the table's", tablebeyond, 0,
       "(\"16000001A S000000\") takes the table past 16777248 ordinates, far more than the 8 "
       "it declares",
       nullptr},
      {"a hundred lines of 900,000 ordinates in 2 KB",
       header + table + lines(100, "100A Z00000\r\n") + "##END=\r\n", 0,
       "at byte 235 (\"100A Z00000\") takes the table past 1000 ordinates for each of the "
       "file's 1529 bytes",
       ""},
      {"two billion points declared, 21 million held in 554 bytes", declaredbillions, 0,
       "at byte 187 (\"1048574 AS048574\") takes the table past 1000 ordinates for each of the "
       "file's 554 bytes, far more than any spectrum holds; the file is damaged and is not "
       "converted",
       ""},
  };
  if (!kSanitized) {
    rows.push_back({"one line under a 100 MB address-space limit",
                    header + padding(1200) + table + "100A S4000000\r\n##END=\r\n",
                    rlim_t{100} << 20, "holds more than 1048576 ordinates",
                    "##NPOINTS= 1048576\r\n"});
  }
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prepare(dir, "rep.jdx", row.bytes);
    const Outcome r = runcli(dir, {"rep.jdx"}, row.memorylimit);
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.signal, 0);
    const std::string said = messages(r.err);
    EXPECT_NE(said.find("rep.jdx: the data line"), std::string::npos) << said;
    EXPECT_NE(said.find(row.message), std::string::npos) << said;
    const std::string output = dir.file("work/new/rep.jdx");
    if (row.npoints && !*row.npoints) {
      EXPECT_EQ(r.status, 1);
      EXPECT_FALSE(fs::exists(output));
      EXPECT_TRUE(entries(dir.file("tmp")).empty());
      continue;
    }
    EXPECT_EQ(r.status, 0);
    if (row.npoints) {
      EXPECT_NE(readfile(output).find(row.npoints), std::string::npos);
    }
    EXPECT_TRUE(endsrecorded(readfile(output)));
  }
}

// Each known fault, reproduced: the test fails once one no longer shows, so
// that its entry above goes with the fix.
TEST(KnownFaults, EachStillShows) {
  struct Row {
    const KnownFault& fault;
    std::string bytes;
    std::vector<std::string> args;
    rlim_t memorylimit;
    std::function<bool(const Outcome&, const std::string& output)> shows;
  };
  std::vector<Row> rows = {
      {kNoTableNoEnd,
       std::string(kIr).substr(0, std::string(kIr).find("400 900")),
       {},
       0,
       [](const Outcome&, const std::string& output) {
         return !output.empty() && !endsrecorded(output);
       }},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault.name);
    prepare(dir, "known.jdx", row.bytes);
    std::vector<std::string> args = {"known.jdx"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const Outcome r = runcli(dir, args, row.memorylimit);
    ASSERT_FALSE(r.hung);
    const std::string output = readfile(dir.file("work/new/known.jdx"));
    if (row.shows(r, output)) {
      noteknown(row.fault, std::string("still shows: ") + row.fault.why);
    } else {
      ADD_FAILURE() << "the known fault '" << row.fault.name
                    << "' no longer shows: remove it from the known faults";
    }
  }
}

}  // namespace
}  // namespace tarnbeck
