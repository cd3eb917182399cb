// Converting a large NMR file, with and without the integral.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "conversion/convert.h"
#include "core/numtext.h"
#include "output/encode.h"
#include "support/recordingservices.h"

namespace {

using namespace tarnbeck;

// Writes a synthetic NMR spectrum of n points in DIFDUP form and returns its path.
std::string makenmrfile(const std::string& dir, long n) {
  std::string path = dir + "/large.dx";
  std::ofstream out(path, std::ios::binary);
  // The n points span n - 1 steps, so the last abscissa lands on the declared LASTX of 0; n must
  // be at least 2.
  const double first = 4000, delta = -4000.0 / static_cast<double>(n - 1);
  out << "##TITLE= synthetic\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
         "##.OBSERVE FREQUENCY= 400\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
         "##XFACTOR= 1\r\n##YFACTOR= 1\r\n##FIRSTX= "
      << numtext(first) << "\r\n##LASTX= 0\r\n##DELTAX= " << numtext(delta)
      << "\r\n##NPOINTS= " << n << "\r\n##XYDATA= (X++(Y..Y))\r\n";
  codecstate st;
  difdupreset(st);
  for (long i = 0; i < n; ++i) {
    double x = first + delta * static_cast<double>(i);
    // Gives a Lorentzian line every 5000 points, at half height 10 points from its centre, plus a
    // repeatable ripple of 0 to 60. At i = 2500, t is 0 and y = 100000 + 11.
    double t = static_cast<double>(i % 5000) - 2500;
    auto y = static_cast<std::int64_t>(100000 / (1 + t * t / 100) + (i * 7919 % 61));
    out << adddifdup(st, x, y);
  }
  // The encoder may still hold an unfinished line, which has to go out before the end record.
  out << difdupfinish(st) << "##END=\r\n";
  return path;
}

// A high-water mark for the whole process, in kilobytes on Linux; it never falls, so the run with
// the integral also carries the peak of the one before it.
long peakkb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void BM_ConvertLargeNmr(benchmark::State& state) {
  // mkdtemp overwrites the X's in place, so tmpl names the real directory from then on.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarnbeck-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  std::string path = makenmrfile(tmpl, 2000000);
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  RecordingServices svc;
  Engine pg(svc);
  pg.folders.temp = tmpl;
  pg.sp.showplot = kFalse;
  for (auto _ : state) {
    // Set anew for each pass, so every conversion starts from the same values whatever the
    // previous one left in them.
    pg.sp.infile = path;
    pg.sp.outfile = tmpl + "/out.dx";
    pg.sp.ikeep = 1;
    pg.sp.dointegral = asflag(state.range(0) != 0);
    pg.sp.fixintegral = kTrue;
    pg.sp.savecompound = kFalse;
    bool ok = convertfile(pg, false, 0, 10);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["input_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_RSS_MB"] = static_cast<double>(peakkb()) / 1024;
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_ConvertLargeNmr)->Arg(0)->Arg(1)->ArgName("integral")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
