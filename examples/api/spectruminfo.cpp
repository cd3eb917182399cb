// spectruminfo FILE [PARAMETERS]: reads a JCAMP-DX spectrum through the
// Tarnbeck library, prints what it holds, then converts it with the
// parameters (as tarnbeck-cli FILE PARAMETERS would) and prints the files
// written. Exit status: that of the conversion.
#include <tarnbeck/tarnbeck.h>

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: spectruminfo FILE [PARAMETERS]\n");
    return 2;
  }
  std::string parameters;
  for (int i = 2; i < argc; ++i) parameters += std::string(i > 2 ? " " : "") + argv[i];
  const tarnbeck::Options options = tarnbeck::Options::parse(parameters);
  for (const auto& e : options.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!options.errors.empty()) return 2;

  const tarnbeck::SpectrumData s = tarnbeck::read(argv[1], options);
  for (const auto& m : s.messages)
    std::fprintf(stderr, "%s:%lld: %s\n", m.file.c_str(), static_cast<long long>(m.line),
                 m.text.c_str());
  if (s.status != 0) return s.status;
  const auto [lo, hi] = std::minmax_element(s.y.begin(), s.y.end());
  std::printf("%s\n%s, %zu points, x from %g to %g %s, y from %g to %g %s\n", s.title.c_str(),
              s.datatype.c_str(), s.x.size(), s.x.front(), s.x.back(), s.xunits.c_str(), *lo, *hi,
              s.yunits.c_str());

  const tarnbeck::Result r = tarnbeck::convert(argv[1], options);
  for (const auto& m : r.messages) std::fprintf(stderr, "%s\n", m.text.c_str());
  for (const auto& path : r.written) std::printf("%s\n", path.c_str());
  return r.status;
}
