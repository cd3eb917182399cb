// Writes the input files of the end-to-end benchmark (bench/e2e.sh).
//
// Every file is a function of its size and seed alone: the noise comes from a
// fixed-seed splitmix64 generator and the curves use only +, -, *, / (no libm),
// so the same command writes the same bytes on any machine. The ordinates go
// through the program's own DIFDUP encoder and number text, so the compressed
// inputs are exactly what the converter itself writes.
//
//   makeinputs nmr N SEED FILE      NMR spectrum of N points, DIFDUP with the y-check
//   makeinputs nmrxyy N SEED FILE   the same data as plain numbers, "real X Y Y"
//   makeinputs ir N SEED FILE       IR transmittance spectrum, DIFDUP with the y-check
//   makeinputs smalls COUNT N DIR   COUNT NMR files of N points, DIR/small-000.jdx ...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "core/spectrum.h"
#include "output/encode.h"

namespace {

using namespace tarnbeck;

// splitmix64: small, fast, and fully specified, so the noise is the same
// everywhere (the standard library's distributions are not).
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Roughly normal with mean 0 and standard deviation 1: the sum of four
  // uniforms (variance 4/12), rescaled. Needs no logarithm or cosine.
  double normal() {
    double sum = uniform() + uniform() + uniform() + uniform();
    return (sum - 2.0) * 1.7320508075688772;
  }
};

struct Peak {
  double centre;  // point index
  double hwhm;    // half width at half height, points
  double height;  // raw ordinate units
};

// A Lorentzian line of height h and half width w at distance d.
double lorentz(double d, double w, double h) {
  const double r = d / w;
  return h / (1.0 + r * r);
}

// NMR: a flat noisy baseline with multiplets of Lorentzian lines. Positions
// and widths scale with n, so every size samples the same spectrum and the
// bytes per point stay alike across the sizes of the growth series.
std::vector<Peak> nmrpeaks(long n, Rng& rng) {
  std::vector<Peak> peaks;
  const double dn = static_cast<double>(n);
  for (int m = 0; m < 24; ++m) {
    const double centre = (0.05 + 0.9 * rng.uniform()) * dn;
    const double height = 2000.0 + 400000.0 * rng.uniform() * rng.uniform();
    const double hwhm = (0.00004 + 0.00008 * rng.uniform()) * dn;
    const int lines = 1 + static_cast<int>(rng.uniform() * 4);  // singlet .. quartet
    const double split = (0.0012 + 0.0008 * rng.uniform()) * dn;
    static const double kPascal[4][4] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}};
    for (int k = 0; k < lines; ++k) {
      const double offset = (k - (lines - 1) / 2.0) * split;
      peaks.push_back({centre + offset, hwhm, height * kPascal[lines - 1][k] / lines});
    }
  }
  // A solvent line far above the rest, as in most proton spectra.
  peaks.push_back({0.62 * dn, 0.0002 * dn, 3000000.0});
  return peaks;
}

std::vector<std::int64_t> nmrordinates(long n, std::uint64_t seed) {
  Rng rng{seed};
  const std::vector<Peak> peaks = nmrpeaks(n, rng);
  std::vector<std::int64_t> y(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const double di = static_cast<double>(i);
    double v = 40.0 + 14.0 * rng.normal();
    for (const Peak& p : peaks) v += lorentz(di - p.centre, p.hwhm, p.height);
    y[static_cast<std::size_t>(i)] = tarnbeck::roundeven(v);
  }
  return y;
}

struct Axis {
  double firstx;
  double lastx;
  double deltax;
  double at(long i) const { return firstx + deltax * static_cast<double>(i); }
};

// A 400 MHz proton spectrum from 12 to -1 ppm, abscissas in Hz.
constexpr double kObsFreq = 400.13;
Axis nmraxis(long n) {
  const double first = 12.0 * kObsFreq, last = -1.0 * kObsFreq;
  return {first, last, (last - first) / static_cast<double>(n - 1)};
}

void nmrheader(std::ofstream& out, const std::string& title, long n, const Axis& ax,
               std::int64_t firsty) {
  out << "##TITLE= " << title << "\r\n"
      << "##JCAMP-DX= 5.01\r\n"
      << "##DATA TYPE= NMR SPECTRUM\r\n"
      << "##DATA CLASS= XYDATA\r\n"
      << "##ORIGIN= tarnbeck benchmark generator\r\n"
      << "##OWNER= public domain\r\n"
      << "##.OBSERVE FREQUENCY= " << numtext(kObsFreq) << "\r\n"
      << "##.OBSERVE NUCLEUS= ^1H\r\n"
      << "##XUNITS= HZ\r\n"
      << "##YUNITS= ARBITRARY UNITS\r\n"
      << "##XFACTOR= 1\r\n"
      << "##YFACTOR= 1\r\n"
      << "##FIRSTX= " << numtext(ax.firstx) << "\r\n"
      << "##LASTX= " << numtext(ax.lastx) << "\r\n"
      << "##DELTAX= " << numtext(ax.deltax) << "\r\n"
      << "##NPOINTS= " << n << "\r\n"
      << "##FIRSTY= " << inttext(firsty) << "\r\n"
      << "##XYDATA= (X++(Y..Y))\r\n";
}

// The ordinates through the program's DIFDUP line builder, y-check included.
void writedifdup(std::ofstream& out, const Axis& ax, const std::vector<std::int64_t>& y) {
  codecstate st;
  difdupreset(st);
  std::string buf;
  for (std::size_t i = 0; i < y.size(); ++i) {
    buf += adddifdup(st, ax.at(static_cast<long>(i)), y[i]);
    if (buf.size() > (1 << 16)) {
      out << buf;
      buf.clear();
    }
  }
  buf += difdupfinish(st);
  out << buf << "##END=\r\n";
}

bool writenmr(long n, std::uint64_t seed, const std::string& path) {
  const auto y = nmrordinates(n, seed);
  const Axis ax = nmraxis(n);
  std::ofstream out(path, std::ios::binary);
  nmrheader(out, "benchmark NMR spectrum, " + std::to_string(n) + " points", n, ax, y[0]);
  writedifdup(out, ax, y);
  return static_cast<bool>(out);
}

// "real X Y Y": ten plain ordinates a line after the abscissa of the first.
bool writenmrxyy(long n, std::uint64_t seed, const std::string& path) {
  const auto y = nmrordinates(n, seed);
  const Axis ax = nmraxis(n);
  std::ofstream out(path, std::ios::binary);
  nmrheader(out, "benchmark NMR spectrum, " + std::to_string(n) + " points", n, ax, y[0]);
  std::string buf;
  for (long i = 0; i < n; i += 10) {
    buf += numtext(ax.at(i));
    for (long k = i; k < i + 10 && k < n; ++k) {
      buf += ' ';
      buf += inttext(y[static_cast<std::size_t>(k)]);
    }
    buf += "\r\n";
    if (buf.size() > (1 << 16)) {
      out << buf;
      buf.clear();
    }
  }
  out << buf << "##END=\r\n";
  return static_cast<bool>(out);
}

// IR: transmittance from 400 to 4000 1/cm, bands as Lorentzian dips below a
// slightly sloping baseline, stored as millionths (YFACTOR 1E-06).
bool writeir(long n, std::uint64_t seed, const std::string& path) {
  Rng rng{seed};
  const double dn = static_cast<double>(n);
  std::vector<Peak> bands;
  for (int b = 0; b < 40; ++b)
    bands.push_back({(0.02 + 0.96 * rng.uniform()) * dn, (0.0006 + 0.004 * rng.uniform()) * dn,
                     0.05 + 0.85 * rng.uniform() * rng.uniform()});
  std::vector<std::int64_t> y(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const double di = static_cast<double>(i);
    double t = 0.93 - 0.05 * di / dn + 0.00002 * rng.normal();
    for (const Peak& p : bands) t -= lorentz(di - p.centre, p.hwhm, p.height);
    if (t < 0.005) t = 0.005;
    y[static_cast<std::size_t>(i)] = tarnbeck::roundeven(t * 1e6);
  }
  const Axis ax{400.0, 4000.0, 3600.0 / (dn - 1)};
  std::ofstream out(path, std::ios::binary);
  out << "##TITLE= benchmark IR spectrum, " << n << " points\r\n"
      << "##JCAMP-DX= 4.24\r\n"
      << "##DATA TYPE= INFRARED SPECTRUM\r\n"
      << "##ORIGIN= tarnbeck benchmark generator\r\n"
      << "##OWNER= public domain\r\n"
      << "##XUNITS= 1/CM\r\n"
      << "##YUNITS= TRANSMITTANCE\r\n"
      << "##XFACTOR= 1\r\n"
      << "##YFACTOR= 1E-06\r\n"
      << "##FIRSTX= " << numtext(ax.firstx) << "\r\n"
      << "##LASTX= " << numtext(ax.lastx) << "\r\n"
      << "##DELTAX= " << numtext(ax.deltax) << "\r\n"
      << "##NPOINTS= " << n << "\r\n"
      << "##FIRSTY= " << numtext(static_cast<double>(y[0]) * 1e-6) << "\r\n"
      << "##XYDATA= (X++(Y..Y))\r\n";
  writedifdup(out, ax, y);
  return static_cast<bool>(out);
}

bool writesmalls(long count, long n, const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (long k = 0; k < count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/small-%03ld.jdx", k);
    if (!writenmr(n, 1000 + static_cast<std::uint64_t>(k), dir + name)) return false;
  }
  return true;
}

int usage() {
  std::fputs(
      "usage: makeinputs nmr|nmrxyy|ir N SEED FILE\n"
      "       makeinputs smalls COUNT N DIR\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage();
  const std::string kind = argv[1];
  const long a = std::strtol(argv[2], nullptr, 10);
  const long b = std::strtol(argv[3], nullptr, 10);
  const std::string path = argv[4];
  bool ok = false;
  if (kind == "smalls") {
    if (a < 1 || b < 2) return usage();
    ok = writesmalls(a, b, path);
  } else {
    if (a < 2 || b < 0) return usage();
    const auto seed = static_cast<std::uint64_t>(b);
    if (kind == "nmr") {
      ok = writenmr(a, seed, path);
    } else if (kind == "nmrxyy") {
      ok = writenmrxyy(a, seed, path);
    } else if (kind == "ir") {
      ok = writeir(a, seed, path);
    } else {
      return usage();
    }
  }
  if (!ok) {
    std::fprintf(stderr, "makeinputs: writing %s failed\n", path.c_str());
    return 1;
  }
  return 0;
}
