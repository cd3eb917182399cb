// The HTML page's drawing of a large spectrum: reading the file with the
// program's reader and reducing it to the pixel columns. Reports points per
// second, the size of the drawing (which must not grow with the file) and the
// peak resident memory (which must not either: nothing but the columns is
// kept).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "conversion/svgplot.h"
#include "support/recordingservices.h"

namespace {

// An NMR spectrum of n points, ten ordinates a line, with two peaks and noise.
std::string makefile(std::int64_t n) {
  std::string path = (std::filesystem::temp_directory_path() / "tarnbeck-svg-XXXXXX").string();
  int fd = ::mkstemp(path.data());
  if (fd < 0) return "";
  FILE* f = ::fdopen(fd, "wb");
  std::fprintf(f,
               "##TITLE= benchmark\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
               "##.OBSERVE FREQUENCY= 400\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
               "##XFACTOR= 0.01\r\n##YFACTOR= 1\r\n##FIRSTX= 5000\r\n##DELTAX= -0.005\r\n"
               "##NPOINTS= %lld\r\n##XYDATA= (X++(Y..Y))\r\n",
               static_cast<long long>(n));
  for (std::int64_t i = 0; i < n; i += 10) {
    std::string line = std::to_string(500000 - i / 2);
    for (std::int64_t k = i; k < i + 10 && k < n; ++k) {
      std::int64_t y = 20 + (k * 7919) % 50;
      if (k % 100000 < 50) y += 10000;
      line += " " + std::to_string(y);
    }
    line += "\r\n";
    std::fputs(line.c_str(), f);
  }
  std::fputs("##END=\r\n", f);
  std::fclose(f);
  return path;
}

long peakrsskb() {
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void BM_SvgPlot(benchmark::State& state) {
  const std::int64_t n = state.range(0) * 1000000;
  const std::string path = makefile(n);
  if (path.empty()) {
    state.SkipWithError("cannot create the temporary file");
    return;
  }
  tarnbeck::RecordingServices svc;
  tarnbeck::PlotRequest request;
  request.file = path;
  request.source = tarnbeck::PlotSource::Original;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = tarnbeck::svgplot(svc, request);
    bytes = svg.size();
    benchmark::DoNotOptimize(bytes);
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["svg_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_kb"] = static_cast<double>(peakrsskb());
}
BENCHMARK(BM_SvgPlot)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
