// The HTML page as a browser renders it: a page made from a small converted
// spectrum (with the original included) is opened in headless Chromium,
// with a measuring script appended to a copy of it. The script reports what
// the browser laid out: each curve's vertices, its size on the page, and
// whether the curve is what the browser finds at its own vertices (hit
// testing runs on the painted geometry). Skipped, with the reason, only
// where Chromium is missing or cannot start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conversion/convert.h"
#include "conversion/html.h"
#include "conversion/outputpath.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TestProgram;

// $TARNBECK_CHROMIUM, or chromium (Debian) or chromium-browser on the PATH.
std::string findchromium() {
  if (const char* c = std::getenv("TARNBECK_CHROMIUM"); c && *c) return c;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string p = dir + "/" + name;
      if (::access(p.c_str(), X_OK) == 0) return p;
    }
  }
  return "";
}

struct Outcome {
  bool started = false;  // the program could be run at all
  bool finished = false;
  int status = -1;
  std::string out, err;
};

// Runs a program with its own process group (Chromium starts helpers), its
// output in files, HOME in the given folder; kills the group after timeout.
Outcome run(const std::vector<std::string>& args, const std::string& home, int timeout) {
  const std::string outpath = home + "/stdout", errpath = home + "/stderr";
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome r;
  if (pid < 0) return r;
  setpgid(pid, pid);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  int st = 0;
  while (waitpid(pid, &st, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(-pid, SIGKILL);
      waitpid(pid, &st, 0);
      r.started = true;
      r.err = readfile(errpath);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid, SIGKILL);  // helpers left behind, if any
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.started = r.status != 127;
  r.finished = true;
  r.out = readfile(outpath);
  r.err = readfile(errpath);
  return r;
}

// Appended to a copy of the page: one line per curve ("class vertices width
// height hits/tries"), then counts of elements the page must (not) have.
const char* const kMeasure = R"(<script>
(function () {
  var out = [];
  var lines = document.querySelectorAll('svg polyline');
  for (var i = 0; i < lines.length; i++) {
    var p = lines[i];
    p.ownerSVGElement.scrollIntoView();
    var n = p.points.numberOfItems;
    var box = p.getBoundingClientRect();
    var m = p.getScreenCTM();
    var hits = 0;
    for (var k = 1; k < 10; k++) {
      var v = p.points.getItem(Math.floor(n * k / 10));
      var x = v.x * m.a + v.y * m.c + m.e, y = v.x * m.b + v.y * m.d + m.f;
      if (document.elementFromPoint(x, y) === p) hits++;
    }
    out.push(p.getAttribute('class') + ' ' + n + ' ' + Math.round(box.width) + ' ' +
             Math.round(box.height) + ' ' + hits + '/9');
  }
  out.push('svg ' + document.querySelectorAll('svg').length);
  out.push('b ' + document.querySelectorAll('b').length);
  out.push('script ' + document.scripts.length);
  var pre = document.createElement('pre');
  pre.id = 'measured';
  pre.textContent = out.join('\n');
  document.body.appendChild(pre);
})();
</script>
)";

// A proton spectrum of eleven points, 10 to 0 ppm, with a title that would
// be markup if it were not escaped.
const char* const kNmr =
    "##TITLE= rendered <b>spectrum</b> & peaks\r\n##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= NMR SPECTRUM\r\n##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n"
    "##YUNITS= ARBITRARY UNITS\r\n##FIRSTX= 1000\r\n##LASTX= 0\r\n##DELTAX= -100\r\n"
    "##NPOINTS= 11\r\n##XYDATA= (X++(Y..Y))\r\n1000 10 20 30 400 50 60\r\n"
    "400 70 800 90 100 110\r\n##END=\r\n";

TEST(RenderedPage, ChromiumDrawsTheConvertedAndTheOriginalSpectrum) {
  const std::string chromium = findchromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";

  TestProgram t;
  Spectrum& sp = t.pg.sp;
  sp.infile = t.dir.write("spectra/h1.jdx", kNmr);
  sp.ikeep = 1;
  setoutfile(t.pg, "");
  ASSERT_TRUE(convertfile(t.pg, true, 0, 10));
  t.svc.answers = {Answer::Yes};  // include the original
  makehtml(t.pg);
  const std::string page = readfile(t.dir.file("spectra/new/h1.htm"));
  ASSERT_FALSE(page.empty());
  const std::string measured = t.dir.write("spectra/new/measured.htm", page + kMeasure);

  const std::string home = t.dir.file("browser");
  std::filesystem::create_directories(home + "/profile");
  const Outcome r = run(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--user-data-dir=" + home + "/profile", "--dump-dom", "file://" + measured},
      home, 120);
  if (!r.started || (r.finished && r.status != 0 && r.out.empty())) {
    std::string why = r.err.substr(0, r.err.find('\n'));
    GTEST_SKIP() << "chromium could not start (" << chromium << "): " << why;
  }
  ASSERT_TRUE(r.finished) << "chromium did not finish within 120 s\n" << r.err;

  const std::size_t open = r.out.find("<pre id=\"measured\">");
  ASSERT_NE(open, std::string::npos) << r.out.substr(0, 2000) << "\n" << r.err;
  const std::size_t from = open + std::string("<pre id=\"measured\">").size();
  std::stringstream lines(r.out.substr(from, r.out.find("</pre>", from) - from));
  std::vector<std::string> curves;
  std::map<std::string, std::string> counts;
  std::string line;
  while (std::getline(lines, line)) {
    const std::string first = line.substr(0, line.find(' '));
    if (first == "spectrum" || first == "integral")
      curves.push_back(line);
    else
      counts[first] = line.substr(line.find(' ') + 1);
  }
  // Two drawings: the converted file with its integral, then the original.
  // The title's tags stayed text; the only script is the measuring one.
  EXPECT_EQ(counts["svg"], "2");
  EXPECT_EQ(counts["b"], "0");
  EXPECT_EQ(counts["script"], "1");
  ASSERT_EQ(curves.size(), 3u) << r.out.substr(from, 400);
  const char* kinds[] = {"spectrum", "integral", "spectrum"};
  for (std::size_t i = 0; i < curves.size(); ++i) {
    SCOPED_TRACE(curves[i]);
    std::stringstream f(curves[i]);
    std::string kind, hits;
    int vertices = 0, width = 0, height = 0;
    f >> kind >> vertices >> width >> height >> hits;
    EXPECT_EQ(kind, kinds[i]);
    EXPECT_EQ(vertices, 11);
    // Across the plot's 600 pixels, and with height: a drawn curve.
    EXPECT_GE(width, 595);
    EXPECT_GE(height, 50);
    // The browser finds the curve itself at most of its vertices (where two
    // curves cross, the one drawn later lies on top).
    EXPECT_GE(std::stoi(hits.substr(0, hits.find('/'))), 5);
  }
}

}  // namespace
}  // namespace tarnbeck
