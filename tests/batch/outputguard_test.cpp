// The output guard: the console program converts generated spectra of about
// 1 MB in every output form and option that changes the written bytes, and
// every output must stay byte for byte what the program wrote before any work
// on speed.
//
// The inputs are written by this file itself, from a fixed seed, with its own
// small DIFDUP writer (not the program's encoder, which is under guard too),
// so they never change with the program. What the program wrote is kept in
// tests/data/outputguard/<case>.txt, one file a case, in a form that is small
// and still says where an output went wrong:
//
//   - the SHA-256 of the whole output (the guard itself), its size and lines;
//   - the header up to the data table, verbatim: the records most logic goes
//     into (NPOINTS, FIRSTX, MINY, YFACTOR, notes) show as a text difference;
//   - a short hash of every block of lines, so that a changed data line is
//     reported with its line numbers and the new text there.
//
// Paths of the scratch folder and the creation date are masked; the program
// is run in-process through the console program's own entry point.
//
// The fixtures are written, never edited by hand, with
//   TARNBECK_OUTPUTGUARD_WRITE=<source>/tests/data/outputguard
//     build/tests/tarnbeck_tests --gtest_filter='*OutputGuard*'
// and only when a change of output is intended. TARNBECK_OUTPUTGUARD_KEEP=<folder> keeps the
// outputs of failing cases there for a closer look.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/console.h"
#include "support/fixtures.h"
#include "support/sha256.h"

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TempDir;

// ---------------------------------------------------------------------------
// Inputs.

// splitmix64: fully specified, the same numbers everywhere.
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // About normal, mean 0, deviation 1, without libm.
  double normal() {
    return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

struct Peak {
  double centre, hwhm, height;
};

// Lorentzian lines, computed with +, -, *, / only: the same bits everywhere.
double peaks(const std::vector<Peak>& ps, double i) {
  double v = 0;
  for (const Peak& p : ps) {
    const double r = (i - p.centre) / p.hwhm;
    v += p.height / (1.0 + r * r);
  }
  return v;
}

std::int64_t nearest(double v) {
  return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5);
}

// A fixed-point number as text: v units of 10^-decimals.
std::string fixedtext(std::int64_t v, int decimals) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (decimals > 0) {
    if (s.size() <= static_cast<std::size_t>(decimals))
      s.insert(0, static_cast<std::size_t>(decimals) + 1 - s.size(), '0');
    s.insert(s.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return v < 0 ? "-" + s : s;
}

// The pseudo-digit tokens of the compressed forms.
std::string token(std::int64_t v, const char* positive, const char* negative) {
  std::string s = std::to_string(v < 0 ? -v : v);
  s[0] = (v < 0 ? negative : positive)[s[0] - '0'];
  return s;
}
std::string sqz(std::int64_t v) {
  return token(v, "@ABCDEFGHI", "@abcdefghi");
}
std::string dif(std::int64_t d) {
  return token(d, "%JKLMNOPQR", "%jklmnopqr");
}
// The repeat count n (at least 2) of the token just written; 9 is "s".
std::string dup(std::int64_t n) {
  std::string s = std::to_string(n);
  s[0] = " STUVWXYZs"[s[0] - '0'];
  return s;
}

// Builds a line of tokens, writing repeats of one token as a DUP count.
struct TokenRun {
  std::string line, last;
  std::int64_t count = 0;
  void add(const std::string& t) {
    if (t == last) {
      ++count;
      return;
    }
    flush();
    line += t;
    last = t;
    count = 1;
  }
  void flush() {
    if (count > 1) line += dup(count);
    last.clear();
    count = 0;
  }
};

// The ordinates as DIFDUP lines of 10 to 30 points: most lines in DIF form
// ending with the y-check value (the next line's first ordinate), every
// seventh in SQZ form alone (no check value); the last line has no check.
// xtext(i) is the abscissa text of point i.
template <typename XText>
std::string difdupdata(const std::vector<std::int64_t>& y, Rng& rng, XText xtext) {
  std::string out;
  std::size_t i = 0;
  int lineno = 0;
  while (i < y.size()) {
    const std::size_t n = std::min(y.size() - i, static_cast<std::size_t>(10 + rng.below(21)));
    TokenRun run;
    run.line = xtext(i);
    const bool sqzonly = ++lineno % 7 == 0;
    run.add(sqz(y[i]));
    for (std::size_t k = i + 1; k < i + n; ++k) run.add(sqzonly ? sqz(y[k]) : dif(y[k] - y[k - 1]));
    run.flush();
    i += n;
    if (!sqzonly && i < y.size()) run.line += dif(y[i] - y[i - 1]);
    out += run.line;
    out += "\r\n";
  }
  return out;
}

constexpr double kObsFreq = 400.13;

// A proton spectrum of 360000 points from 4801.56 Hz down by 0.0125 Hz: a
// noisy baseline around 10 that dips below 0, multiplets, a solvent line of
// 2,000,000, a flat stretch of zeros (long DUP runs, counts of several
// digits) and a straight ramp (one repeated difference). DIFDUP, 0.9 MB.
std::string nmrinput() {
  constexpr int kN = 360000;
  Rng rng{20240611};
  std::vector<Peak> ps;
  for (int m = 0; m < 30; ++m) {
    const double centre = (0.05 + 0.9 * rng.uniform()) * kN;
    const double height = 500.0 + 300000.0 * rng.uniform() * rng.uniform();
    const double hwhm = 3.0 + 40.0 * rng.uniform();
    const int lines = 1 + rng.below(4);
    const double split = 300.0 + 400.0 * rng.uniform();
    for (int k = 0; k < lines; ++k)
      ps.push_back({centre + (k - (lines - 1) / 2.0) * split, hwhm, height / lines});
  }
  ps.push_back({0.62 * kN, 60.0, 2000000.0});
  std::vector<std::int64_t> y(kN);
  for (int i = 0; i < kN; ++i) {
    double v = 10.0 + 8.0 * rng.normal() + peaks(ps, i);
    if (i >= kN * 30 / 100 && i < kN * 31 / 100) v = 0;                              // flat
    if (i >= kN * 40 / 100 && i < kN * 41 / 100) v = 5000.0 - 3.0 * (i - kN * 0.4);  // ramp
    y[static_cast<std::size_t>(i)] = nearest(v);
  }
  const auto x = [](std::size_t i) {
    return fixedtext(48015600 - static_cast<std::int64_t>(i) * 125, 4);
  };
  std::string s =
      "##TITLE= guard NMR spectrum\r\n"
      "##JCAMP-DX= 5.01 $$ written by the output guard\r\n"
      "##DATA TYPE= NMR SPECTRUM\r\n"
      "##DATA CLASS= XYDATA\r\n"
      "##ORIGIN= output guard\r\n"
      "##OWNER= public domain\r\n"
      "$$ a comment line\r\n"
      "##.OBSERVE FREQUENCY= 400.13\r\n"
      "##.OBSERVE NUCLEUS= ^1H\r\n"
      "##XUNITS= HZ\r\n"
      "##YUNITS= ARBITRARY UNITS\r\n"
      "##XFACTOR= 1\r\n"
      "##YFACTOR= 1\r\n"
      "##FIRSTX= 4801.56\r\n"
      "##LASTX= " +
      x(kN - 1) +
      "\r\n"
      "##DELTAX= -0.0125\r\n"
      "##NPOINTS= " +
      std::to_string(kN) + "\r\n##FIRSTY= " + std::to_string(y[0]) +
      "\r\n##XYDATA= (X++(Y..Y))\r\n";
  s += difdupdata(y, rng, x);
  s += "##END=\r\n";
  return s;
}

// A proton spectrum of 100000 points as plain numbers with one decimal, ten
// ordinates a line ("real X Y Y"), 0.7 MB.
std::string nmrxyyinput() {
  constexpr int kN = 100000;
  Rng rng{7};
  std::vector<Peak> ps;
  for (int m = 0; m < 20; ++m)
    ps.push_back({(0.05 + 0.9 * rng.uniform()) * kN, 2.0 + 20.0 * rng.uniform(),
                  100.0 + 50000.0 * rng.uniform()});
  std::string s =
      "##TITLE= guard NMR spectrum, plain numbers\r\n"
      "##JCAMP-DX= 4.24\r\n"
      "##DATA TYPE= NMR SPECTRUM\r\n"
      "##.OBSERVE FREQUENCY= 400.13\r\n"
      "##XUNITS= HZ\r\n"
      "##YUNITS= ARBITRARY UNITS\r\n"
      "##XFACTOR= 1\r\n"
      "##YFACTOR= 1\r\n"
      "##FIRSTX= 4801.56\r\n"
      "##LASTX= " +
      fixedtext(48015600 - static_cast<std::int64_t>(kN - 1) * 450, 4) +
      "\r\n"
      "##DELTAX= -0.045\r\n"
      "##NPOINTS= " +
      std::to_string(kN) + "\r\n##XYDATA= (X++(Y..Y))\r\n";
  for (int i = 0; i < kN; ++i) {
    if (i % 10 == 0) s += fixedtext(48015600 - static_cast<std::int64_t>(i) * 450, 4);
    s += ' ';
    s += fixedtext(nearest((10.0 + 5.0 * rng.normal() + peaks(ps, i)) * 10), 1);
    if (i % 10 == 9 || i == kN - 1) s += "\r\n";
  }
  s += "##END=\r\n";
  return s;
}

// IR transmittance from 400 to 4000 1/cm in steps of 0.025 (144001 points),
// as millionths (YFACTOR 1E-06), DIFDUP, 0.5 MB.
std::string irinput() {
  constexpr int kN = 144001;
  Rng rng{11};
  std::vector<Peak> bands;
  for (int b = 0; b < 40; ++b)
    bands.push_back({(0.02 + 0.96 * rng.uniform()) * kN, 50.0 + 600.0 * rng.uniform(),
                     0.05 + 0.85 * rng.uniform() * rng.uniform()});
  std::vector<std::int64_t> y(kN);
  for (int i = 0; i < kN; ++i) {
    double t = 0.93 - 0.05 * i / kN + 0.00002 * rng.normal() - peaks(bands, i);
    if (t < 0.005) t = 0.005;
    y[static_cast<std::size_t>(i)] = nearest(t * 1e6);
  }
  std::string s =
      "##TITLE= guard IR spectrum\r\n"
      "##JCAMP-DX= 4.24\r\n"
      "##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##ORIGIN= output guard\r\n"
      "##OWNER= public domain\r\n"
      "##XUNITS= 1/CM\r\n"
      "##YUNITS= TRANSMITTANCE\r\n"
      "##XFACTOR= 1\r\n"
      "##YFACTOR= 1E-06\r\n"
      "##FIRSTX= 400\r\n"
      "##LASTX= 4000\r\n"
      "##DELTAX= 0.025\r\n"
      "##NPOINTS= 144001\r\n"
      "##XYDATA= (X++(Y..Y))\r\n";
  s += difdupdata(y, rng, [](std::size_t i) {
    return fixedtext(400000 + static_cast<std::int64_t>(i) * 25, 3);
  });
  s += "##END=\r\n";
  return s;
}

// IR absorbance as X,Y pairs from 4000 down to 400 1/cm (30001 points), one
// pair a line and every fifth line two pairs, 0.5 MB.
std::string irabsinput() {
  constexpr int kN = 30001;
  Rng rng{13};
  std::vector<Peak> bands;
  for (int b = 0; b < 25; ++b)
    bands.push_back({(0.02 + 0.96 * rng.uniform()) * kN, 10.0 + 150.0 * rng.uniform(),
                     0.1 + 1.5 * rng.uniform()});
  std::string s =
      "##TITLE= guard IR absorbance, pairs\r\n"
      "##JCAMP-DX= 4.24\r\n"
      "##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##XUNITS= 1/CM\r\n"
      "##YUNITS= ABSORBANCE\r\n"
      "##XFACTOR= 1\r\n"
      "##YFACTOR= 1\r\n"
      "##FIRSTX= 4000\r\n"
      "##LASTX= 400\r\n"
      "##DELTAX= -0.12\r\n"
      "##NPOINTS= 30001\r\n"
      "##XYPOINTS= (XY..XY)\r\n";
  for (int i = 0; i < kN; ++i) {
    const std::int64_t a = nearest((0.02 + 0.001 * rng.normal() + peaks(bands, i)) * 10000);
    s += fixedtext(400000 - static_cast<std::int64_t>(i) * 12, 2);
    s += ", ";
    s += fixedtext(a, 4);
    s += (i % 5 == 0 && i + 1 < kN) ? "; " : "\r\n";
  }
  s += "##END=\r\n";
  return s;
}

// ---------------------------------------------------------------------------
// Cases.

struct Case {
  const char* name;   // the fixture's name
  const char* input;  // the input file
  const char* args;   // parameters and keywords after the file
};

const Case kCases[] = {
    {"nmr-difdup", "nmr.jdx", "keep=1 nointegral"},
    {"nmr-integral", "nmr.jdx", "keep=1"},
    {"nmr-integral-loose", "nmr.jdx", "keep=1 nofixintegral"},
    {"nmr-compound", "nmr.jdx", "keep=1 compound"},
    {"nmr-compound-loose", "nmr.jdx", "keep=1 compound nofixintegral"},
    {"nmr-keep2", "nmr.jdx", "keep=2 nointegral"},
    {"nmr-defaults", "nmr.jdx", ""},
    {"nmr-keep3-compound", "nmr.jdx", "keep=3 compound"},
    {"nmr-range", "nmr.jdx", "keep=1 from=1.5 to=9.25"},
    {"nmr-xyy", "nmr.jdx", "XYY keep=1 nointegral"},
    {"nmr-xyy-integral", "nmr.jdx", "XYY keep=1"},
    {"nmr-xyy-compound", "nmr.jdx", "XYY keep=2 compound"},
    {"nmr-xy", "nmr.jdx", "X,Y keep=1 nointegral"},
    {"nmr-xy-integral", "nmr.jdx", "X,Y keep=2"},
    {"nmr-xy-compound", "nmr.jdx", "X,Y keep=1 compound nofixintegral"},
    {"xyyin-difdup", "nmr-xyy.jdx", "keep=1 nointegral"},
    {"xyyin-xyy", "nmr-xyy.jdx", "XYY keep=1"},
    {"xyyin-xy", "nmr-xyy.jdx", "X,Y keep=2 nointegral"},
    {"ir", "ir.jdx", ""},
    {"ir-abs", "ir.jdx", "abs"},
    {"ir-range", "ir.jdx", "from=1000.5 to=2500"},
    {"ir-abs-xy", "ir.jdx", "X,Y abs"},
    {"ir-xyy", "ir.jdx", "XYY"},
    {"irabs-trans", "ir-abs.jdx", "trans"},
    {"irabs", "ir-abs.jdx", ""},
    {"irabs-trans-xyy", "ir-abs.jdx", "XYY trans"},
    {"irabs-range-xy", "ir-abs.jdx", "X,Y from=1000 to=3000"},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::string inputtext(const std::string& name) {
  if (name == "nmr.jdx") return nmrinput();
  if (name == "nmr-xyy.jdx") return nmrxyyinput();
  if (name == "ir.jdx") return irinput();
  return irabsinput();
}

// ---------------------------------------------------------------------------
// Summaries of an output.

std::vector<std::string> splitlines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

struct Summary {
  int status = -1;
  std::size_t bytes = 0, lines = 0;
  std::string sha256;
  std::vector<std::string> head;  // the lines up to the first data-table record
  std::size_t blocklines = 0;
  std::vector<std::string> blocks;  // 16 hex digits of each block's SHA-256
};

bool istablerecord(const std::string& line) {
  return line.rfind("##XYDATA=", 0) == 0 || line.rfind("##XYPOINTS=", 0) == 0;
}

std::vector<std::string> blockhashes(const std::vector<std::string>& lines, std::size_t per) {
  std::vector<std::string> out;
  for (std::size_t b = 0; b < lines.size(); b += per) {
    testing::Sha256 h;
    for (std::size_t i = b; i < lines.size() && i < b + per; ++i) {
      h.add(lines[i]);
      h.add("\r\n");
    }
    out.push_back(h.hex().substr(0, 16));
  }
  return out;
}

Summary summarise(int status, const std::string& text, std::size_t blocklines) {
  Summary s;
  s.status = status;
  s.bytes = text.size();
  s.sha256 = testing::sha256hex(text);
  const std::vector<std::string> lines = splitlines(text);
  s.lines = lines.size();
  for (const auto& l : lines) {
    s.head.push_back(l);
    if (istablerecord(l)) break;
  }
  s.blocklines = blocklines;
  s.blocks = blockhashes(lines, blocklines);
  return s;
}

// The output with the scratch folder's path and the creation date masked.
std::string masked(std::string text, const std::string& dir) {
  for (std::size_t p; (p = text.find(dir)) != std::string::npos;)
    text.replace(p, dir.size(), "DIR");
  const std::string created = "$$ created by TARNBECK ";
  for (std::size_t p = text.find(created); p != std::string::npos; p = text.find(created, p + 1)) {
    const std::size_t end = text.find("\r\n", p);
    text.replace(p + created.size(), end - p - created.size(), "(date)");
  }
  return text;
}

std::string fixturepath(const std::string& folder, const Case& c) {
  return folder + "/" + c.name + ".txt";
}

void writefixture(const std::string& path, const Case& c, const Summary& s) {
  std::ofstream out(path, std::ios::binary);
  out << "# Output guard fixture: what tarnbeck-cli " << c.input << " " << c.args
      << " wrote (tests/batch/outputguard_test.cpp).\n"
      << "status " << s.status << "\nbytes " << s.bytes << "\nlines " << s.lines << "\nsha256 "
      << s.sha256 << "\nblocklines " << s.blocklines << "\n";
  for (std::size_t i = 0; i < s.blocks.size(); i += 8) {
    out << "blocks";
    for (std::size_t k = i; k < i + 8 && k < s.blocks.size(); ++k) out << ' ' << s.blocks[k];
    out << '\n';
  }
  // A bar ends every header line, so that trailing blanks survive editors.
  for (const auto& l : s.head) out << "head " << l << "|\n";
}

bool readfixture(const std::string& path, Summary& s) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string key;
    ss >> key;
    if (key == "status") {
      ss >> s.status;
    } else if (key == "bytes") {
      ss >> s.bytes;
    } else if (key == "lines") {
      ss >> s.lines;
    } else if (key == "sha256") {
      ss >> s.sha256;
    } else if (key == "blocklines") {
      ss >> s.blocklines;
    } else if (key == "blocks") {
      for (std::string h; ss >> h;) s.blocks.push_back(h);
    } else if (key == "head") {
      if (line.size() < 6 || line.back() != '|') return false;
      s.head.push_back(line.substr(5, line.size() - 6));
    }
  }
  return !s.sha256.empty() && s.blocklines > 0;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// ---------------------------------------------------------------------------

class OutputGuard : public ::testing::TestWithParam<Case> {};

TEST_P(OutputGuard, SameBytesAsBefore) {
  const Case& c = GetParam();
  TempDir dir;
  for (const char* d : {"tmp", "config", "state"}) std::filesystem::create_directories(dir.file(d));
  const std::string input = dir.write(c.input, inputtext(c.input));

  std::vector<std::string> args = {input};
  std::istringstream words(c.args);
  for (std::string w; words >> w;) args.push_back(w);
  args.push_back("noauto");
  Folders folders;
  folders.tmproot = dir.file("tmp");
  folders.config = dir.file("config");
  folders.state = dir.file("state");
  folders.current = dir.path();
  std::FILE* in = std::fopen("/dev/null", "r");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(in && out && err);
  const int status = runconsole(args, folders, in, out, err, false, "");
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  const std::string text = masked(readfile(dir.file(std::string("new/") + c.input)), dir.path());

  const char* writeto = std::getenv("TARNBECK_OUTPUTGUARD_WRITE");
  if (writeto && *writeto) {
    const std::size_t lines = splitlines(text).size();
    const std::size_t per = std::max<std::size_t>(64, (lines + 127) / 128);
    std::filesystem::create_directories(writeto);
    writefixture(fixturepath(writeto, c), c, summarise(status, text, per));
    GTEST_SKIP() << "fixture written to " << fixturepath(writeto, c) << "; nothing compared";
  }

  Summary want;
  ASSERT_TRUE(readfixture(fixturepath(TARNBECK_TEST_DATA "/outputguard", c), want))
      << "no fixture for " << c.name;
  const Summary got = summarise(status, text, want.blocklines);
  EXPECT_EQ(got.status, want.status);
  if (got.sha256 == want.sha256 && got.bytes == want.bytes) return;

  ADD_FAILURE() << c.name << ": the output changed (" << got.bytes << " bytes, " << got.lines
                << " lines; before " << want.bytes << " bytes, " << want.lines << " lines)";
  EXPECT_EQ(joined(got.head), joined(want.head)) << "the header up to the data table";
  const std::vector<std::string> lines = splitlines(text);
  for (std::size_t b = 0; b < got.blocks.size(); ++b) {
    if (b < want.blocks.size() && got.blocks[b] == want.blocks[b]) continue;
    const std::size_t first = b * want.blocklines;
    std::string shown;
    for (std::size_t i = first; i < lines.size() && i < first + 6; ++i)
      shown += "  " + std::to_string(i + 1) + ": " + lines[i] + "\n";
    ADD_FAILURE() << "first changed block: lines " << first + 1 << " to " << first + want.blocklines
                  << "; it now begins\n"
                  << shown;
    break;
  }
  if (const char* keep = std::getenv("TARNBECK_OUTPUTGUARD_KEEP"); keep && *keep) {
    std::filesystem::create_directories(keep);
    std::ofstream(std::string(keep) + "/" + c.name + ".jdx", std::ios::binary) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, OutputGuard, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string n = param.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

TEST(Sha256, KnownDigests) {
  struct Row {
    std::string bytes;
    const char* digest;
  } rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytes.substr(0, 20));
    EXPECT_EQ(testing::sha256hex(r.bytes), r.digest);
    // Fed in uneven pieces, the digest is the same.
    testing::Sha256 h;
    for (std::size_t i = 0; i < r.bytes.size(); i += 37)
      h.add(std::string_view(r.bytes).substr(i, 37));
    EXPECT_EQ(h.hex(), r.digest);
  }
}

}  // namespace
}  // namespace tarnbeck
