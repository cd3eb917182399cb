// The full pass of the reader over a large compressed (DIFDUP) file: speed in
// bytes per second, and the peak resident memory, which must not grow with
// the file since the reader keeps nothing but the current line.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "input/reader.h"
#include "support/recordingservices.h"
#include "ui/program.h"

namespace {

// A pseudo-digit token: first digit from an alphabet of "0".."9" and their
// negatives, then the remaining digits as written.
std::string token(std::int64_t v, const char* positive, const char* negative) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string t(1, (v < 0 ? negative : positive)[digits[0] - '0']);
  t.append(digits, 1, std::string::npos);
  return t;
}

std::string sqztoken(std::int64_t v) {
  return token(v, "@ABCDEFGHI", "@abcdefghi");
}
std::string diftoken(std::int64_t v) {
  return token(v, "%JKLMNOPQR", "%jklmnopqr");
}
std::string duptoken(std::int64_t n) {
  return token(n, "0STUVWXYZs", "0STUVWXYZs");
}

// Writes an NMR-like DIFDUP file of about `bytes` bytes, line by line, so
// that writing it does not hold the file in memory either.
std::string makefile(std::size_t bytes) {
  std::string path = (std::filesystem::temp_directory_path() / "tarnbeck-read-XXXXXX").string();
  int fd = ::mkstemp(path.data());
  if (fd < 0) return "";
  FILE* f = ::fdopen(fd, "wb");
  std::fputs(
      "##TITLE= benchmark\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= UV/VIS SPECTRUM\r\n"
      "##XUNITS= NANOMETERS\r\n##YUNITS= ABSORBANCE\r\n##XFACTOR= 1\r\n##YFACTOR= 1\r\n"
      "##FIRSTX= 0\r\n##DELTAX= 1\r\n##XYDATA= (X++(Y..Y))\r\n",
      f);
  std::mt19937_64 rng(42);
  std::int64_t x = 0;
  std::int64_t y = 1000;
  std::size_t written = 0;
  std::string line;
  while (written < bytes) {
    line = std::to_string(x) + sqztoken(y);
    std::int64_t lastd = 0;
    int repeats = 0;
    auto flush = [&] {
      if (repeats > 1) line += duptoken(repeats);
    };
    for (int i = 0; i < 12; ++i) {
      // Mostly small steps, some runs of equal steps for DUP counts.
      std::int64_t d = (rng() % 4 == 0) ? lastd : static_cast<std::int64_t>(rng() % 2001) - 1000;
      if (y + d < -5000000 || y + d > 5000000) d = -d;
      y += d;
      ++x;
      if (i > 0 && d == lastd) {
        ++repeats;
        continue;
      }
      flush();
      line += diftoken(d);
      lastd = d;
      repeats = 1;
    }
    flush();
    line += "\r\n";
    std::fputs(line.c_str(), f);
    written += line.size();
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

void BM_ReadFullPass(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string path = makefile(bytes);
  if (path.empty()) {
    state.SkipWithError("cannot create the temporary file");
    return;
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  tarnbeck::RecordingServices svc;
  tarnbeck::Program pg(svc);
  std::int32_t nkept = 0;
  for (auto _ : state) {
    pg.sp.ikeep = 1;
    pg.sp.rangelo = -1e99;
    pg.sp.rangehi = 1e99;
    tarnbeck::readspectrum(pg, path, 0, tarnbeck::Pass::Full);
    nkept = pg.sp.nkept;
    benchmark::DoNotOptimize(nkept);
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["points"] = nkept;
  state.counters["peak_rss_kb"] = static_cast<double>(peakrsskb());
}
BENCHMARK(BM_ReadFullPass)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes a file of n NTUPLES attribute records and then n pages, each page
// looking its values up in those records: the time per byte must not grow
// with n.
std::string makentuplesfile(int n) {
  std::string path = (std::filesystem::temp_directory_path() / "tarnbeck-read-XXXXXX").string();
  int fd = ::mkstemp(path.data());
  if (fd < 0) return "";
  FILE* f = ::fdopen(fd, "wb");
  std::fputs(
      "##TITLE= pages\r\n##JCAMP-DX= 5.00\r\n##DATA TYPE= NMR SPECTRUM\r\n"
      "##NTUPLES= NMR SPECTRUM\r\n##VAR_NAME= FREQUENCY, SPECTRUM/REAL\r\n",
      f);
  for (int i = 0; i < n; ++i) std::fputs("##SYMBOL= X\r\n", f);
  for (int i = 0; i < n; ++i) std::fputs("##PAGE= X=1\r\n", f);
  std::fputs("##END NTUPLES= NMR SPECTRUM\r\n##END=\r\n", f);
  std::fclose(f);
  return path;
}

void BM_ReadNtuplesRecordsAndPages(benchmark::State& state) {
  const std::string path = makentuplesfile(static_cast<int>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("cannot create the temporary file");
    return;
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  tarnbeck::RecordingServices svc;
  tarnbeck::Program pg(svc);
  for (auto _ : state) tarnbeck::readspectrum(pg, path, 0, tarnbeck::Pass::Header);
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReadNtuplesRecordsAndPages)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A compound file of n blocks, each a ##TITLE= line and a data type: the
// block table's memory must stay at a few tens of bytes a block.
std::string makelinkfile(int n) {
  std::string path = (std::filesystem::temp_directory_path() / "tarnbeck-read-XXXXXX").string();
  int fd = ::mkstemp(path.data());
  if (fd < 0) return "";
  FILE* f = ::fdopen(fd, "wb");
  std::fputs("##TITLE= link\r\n##JCAMP-DX= 5.0\r\n##DATA TYPE= LINK\r\n", f);
  for (int i = 0; i < n; ++i) std::fputs("##TITLE=\r\n##DATA TYPE= NMR SPECTRUM\r\n", f);
  std::fputs("##END=\r\n", f);
  std::fclose(f);
  return path;
}

void BM_ReadLinkBlocks(benchmark::State& state) {
  const std::string path = makelinkfile(static_cast<int>(state.range(0)));
  if (path.empty()) {
    state.SkipWithError("cannot create the temporary file");
    return;
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  tarnbeck::RecordingServices svc;
  tarnbeck::Program pg(svc);
  const long before = peakrsskb();
  for (auto _ : state) tarnbeck::readspectrum(pg, path, 0, tarnbeck::Pass::Header);
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["blocks"] = pg.sp.nblocks;
  state.counters["peak_rss_kb"] = static_cast<double>(peakrsskb());
  state.counters["grown_kb"] = static_cast<double>(peakrsskb() - before);
}
BENCHMARK(BM_ReadLinkBlocks)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
