// Speed of the ordinate codec on a long compressed data table: decoding it
// line by line through the scanning and the loading pass, converting it as
// the copying pass does, and encoding it with the DIFDUP line builder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "input/decode.h"
#include "output/encode.h"
#include "output/writers.h"
#include "processing/points.h"
#include "support/recordingservices.h"
#include "ui/program.h"

namespace tarnbeck {
namespace {

constexpr std::size_t kPoints = 1'000'000;

// An NMR-like spectrum in integer units: a noisy baseline, flat stretches
// (zero-filled regions, which give DUP runs), and a few hundred Lorentzian
// lines of very different heights.
std::vector<std::int64_t> spectrum(std::size_t n) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> noise(0, 40);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> y(n, 0);
  for (int line = 0; line < 300; ++line) {
    const double centre = unit(rng) * static_cast<double>(n);
    const double width = 2 + unit(rng) * 40;
    const double height = std::pow(10, 3 + unit(rng) * 4);
    const auto lo = static_cast<std::size_t>(std::max(0.0, centre - 200 * width));
    const auto hi =
        static_cast<std::size_t>(std::min(static_cast<double>(n), centre + 200 * width));
    for (std::size_t i = lo; i < hi; ++i) {
      const double d = (static_cast<double>(i) - centre) / width;
      y[i] += height / (1 + d * d);
    }
  }
  std::vector<std::int64_t> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool flat = (i / 50000) % 5 == 4;  // every fifth stretch is flat
    out[i] = flat ? 0 : static_cast<std::int64_t>(std::llround(y[i] + noise(rng)));
  }
  return out;
}

// The DIFDUP lines of the ordinates, at abscissas 0, 1, 2, ...
std::vector<std::string> encodedlines(const std::vector<std::int64_t>& ys) {
  codecstate st;
  difdupreset(st);
  std::string all;
  for (std::size_t i = 0; i < ys.size(); ++i) all += adddifdup(st, static_cast<double>(i), ys[i]);
  all += difdupfinish(st);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find("\r\n", start);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

const std::vector<std::int64_t>& table() {
  static const std::vector<std::int64_t> ys = spectrum(kPoints);
  return ys;
}

const std::vector<std::string>& tablelines() {
  static const std::vector<std::string> lines = encodedlines(table());
  return lines;
}

std::size_t tablebytes() {
  std::size_t bytes = 0;
  for (const auto& l : tablelines()) bytes += l.size() + 2;
  return bytes;
}

// A compressed table of ordinates at abscissas 0, 1, 2, ..., every point in
// range.
void settable(Spectrum& sp) {
  sp.ycheck = kTrue;
  sp.isxypairs = TableLayout::Ordinates;
  sp.deltax = 1;
  sp.xfactor = 1;
  sp.rangelo = -1e300;
  sp.rangehi = 1e300;
}

// One pass over the table's lines: start(pg) before each round, every line
// through line(pg, text, last), which returns the points it took and leaves
// a value of the line in last (so that the work is not optimized away),
// then held(pg) for a point held back at the end, which returns 0 or 1.
template <typename Start, typename Line, typename Held>
void passtable(benchmark::State& state, Start start, Line line, Held held) {
  const std::vector<std::string>& lines = tablelines();
  const std::size_t bytes = tablebytes();
  RecordingServices svc;
  Program pg(svc);
  settable(pg.sp);
  std::int64_t points = 0;
  for (auto _ : state) {
    dropheldpoint(pg.sp);
    start(pg);
    double sum = 0;
    for (const auto& l : lines) {
      double last = 0;
      points += line(pg, l, last);
      sum += last;
    }
    points += held(pg);
    benchmark::DoNotOptimize(sum);
  }
  if (!svc.messages.empty()) state.SkipWithError("decoder reported a message");
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.SetItemsProcessed(points);
  state.counters["lines"] = static_cast<double>(lines.size());
}

void nostart(Program&) {}

// The loading pass: every line's points into the line buffer.
void BM_DecodeDifDupTable(benchmark::State& state) {
  passtable(
      state, nostart,
      [](Program& pg, const std::string& l, double& last) {
        const int n = loaddataline(pg, l);
        if (n > 0) last = pg.sp.pts[static_cast<std::size_t>(n)].y;
        return n;
      },
      loadheldpoint);
}
BENCHMARK(BM_DecodeDifDupTable)->Unit(benchmark::kMillisecond);

// The loading pass as the copying pass of a conversion runs it: a line's
// whole points as abscissas and integers (LinePoints).
void BM_DecodeDifDupTableWhole(benchmark::State& state) {
  LinePoints points;
  passtable(
      state, nostart,
      [&points](Program& pg, const std::string& l, double& last) {
        const int n = loaddataline(pg, l, points);
        if (n > 0 && points.whole) last = static_cast<double>(points.ys.back());
        return n;
      },
      loadheldpoint);
}
BENCHMARK(BM_DecodeDifDupTableWhole)->Unit(benchmark::kMillisecond);

// The scanning pass of the reader over the same lines: counts, extremes and
// the status text of the window model, as the full pass gathers them.
void BM_ScanDifDupTable(benchmark::State& state) {
  passtable(
      state,
      [](Program& pg) {
        Spectrum& sp = pg.sp;
        sp.ikeep = 1;
        sp.ipoint = sp.nkept = 0;
        sp.firstkeptx = sp.firstkepty = sp.lastkeptx = kUnset;
        sp.miny = 1e300;
        sp.maxy = -1e300;
      },
      [](Program& pg, const std::string& l, double& last) {
        const int n = scandataline(pg, l);
        last = pg.sp.maxy;
        return n;
      },
      [](Program& pg) { return scanheldpoint(pg); });
}
BENCHMARK(BM_ScanDifDupTable)->Unit(benchmark::kMillisecond);

void BM_EncodeDifDupTable(benchmark::State& state) {
  const std::vector<std::int64_t>& ys = table();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // As the conversion writes: every completed line appended to one buffer,
    // handed on in large pieces.
    codecstate st;
    difdupreset(st);
    std::string out;
    std::size_t written = 0;
    for (std::size_t i = 0; i < ys.size(); ++i) {
      adddifdup(st, static_cast<double>(i), ys[i], out);
      if (out.size() >= (1 << 18)) {
        written += out.size();
        out.clear();
      }
    }
    difdupfinish(st, out);
    written += out.size();
    bytes += static_cast<std::int64_t>(written);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(ys.size()) * state.iterations());
}
BENCHMARK(BM_EncodeDifDupTable)->Unit(benchmark::kMillisecond);

// The same table as the conversion hands it to the DIFDUP writer: the points
// of one data line (28 here) at a time, ordinates as doubles to be rounded.
void BM_EncodeDifDupConvertedLines(benchmark::State& state) {
  const std::vector<std::int64_t>& ys = table();
  std::vector<xypoint> pts(ys.size());
  for (std::size_t i = 0; i < ys.size(); ++i)
    pts[i] = {static_cast<double>(i), static_cast<double>(ys[i])};
  constexpr std::size_t kLine = 28;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    codecstate st;
    difdupreset(st);
    std::string out;
    std::size_t written = 0;
    for (std::size_t i = 0; i < pts.size(); i += kLine) {
      adddifdup(st, std::span<const xypoint>(pts).subspan(i, std::min(kLine, pts.size() - i)), out);
      if (out.size() >= (1 << 18)) {
        written += out.size();
        out.clear();
      }
    }
    difdupfinish(st, out);
    written += out.size();
    bytes += static_cast<std::int64_t>(written);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(ys.size()) * state.iterations());
}
BENCHMARK(BM_EncodeDifDupConvertedLines)->Unit(benchmark::kMillisecond);

// The copying pass of a conversion over the same lines: each decoded again,
// its points converted (an NMR spectrum whose whole ordinates are written as
// they are) and encoded in DIFDUP into one buffer.
void BM_CopyDifDupLines(benchmark::State& state) {
  const std::vector<std::string>& lines = tablelines();
  const std::size_t bytes = tablebytes();
  RecordingServices svc;
  Program pg(svc, PlotMode::Hidden);
  Spectrum& sp = pg.sp;
  settable(sp);
  sp.isnmr = kTrue;
  sp.form = OutputForm::DifDup;
  sp.ikeep = 1;
  sp.miny = static_cast<double>(*std::min_element(table().begin(), table().end()));
  sp.maxy = static_cast<double>(*std::max_element(table().begin(), table().end()));
  setoutputscale(sp);
  sp.integrating = kFalse;
  const std::unique_ptr<FormWriter> writer = makewriter(sp);
  LinePoints points;
  std::int64_t written = 0;
  for (auto _ : state) {
    dropheldpoint(sp);
    sp.ipoint = 0;
    writer->starttable();
    std::string out;
    for (const auto& l : lines) {
      const int n = loaddataline(pg, l, points);
      appendpoints(pg, points, n, *writer, out);
      if (out.size() >= (1 << 18)) {
        written += static_cast<std::int64_t>(out.size());
        out.clear();
      }
    }
    writer->endtable(out);
    written += static_cast<std::int64_t>(out.size());
    benchmark::DoNotOptimize(out.data());
  }
  if (!svc.messages.empty()) state.SkipWithError("decoder reported a message");
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(table().size()) * state.iterations());
  state.counters["out_MB"] =
      benchmark::Counter(static_cast<double>(written) / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CopyDifDupLines)->Unit(benchmark::kMillisecond);

// Integer ordinates in large runs: the encoder alone.
void BM_EncodeDifDupIntegerRuns(benchmark::State& state) {
  const std::vector<std::int64_t>& ys = table();
  std::vector<double> xs(ys.size());
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i);
  constexpr std::size_t kRun = 1 << 15;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    codecstate st;
    difdupreset(st);
    std::string out;
    std::size_t written = 0;
    for (std::size_t i = 0; i < ys.size(); i += kRun) {
      const std::size_t n = std::min(kRun, ys.size() - i);
      adddifdup(st, std::span<const double>(xs).subspan(i, n),
                std::span<const std::int64_t>(ys).subspan(i, n), out);
      written += out.size();
      out.clear();
    }
    difdupfinish(st, out);
    written += out.size();
    bytes += static_cast<std::int64_t>(written);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(ys.size()) * state.iterations());
}
BENCHMARK(BM_EncodeDifDupIntegerRuns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnbeck

BENCHMARK_MAIN();
