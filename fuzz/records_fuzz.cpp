// Fuzzes the labelled-record utilities: replacement with any find and
// replacement text, one-line reading with label normalisation, and splitting
// at a key.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/spectrum.h"
#include "input/records.h"

using namespace tarnbeck;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Splits the input at the first two bytes 0 into three texts.
void threeparts(std::string_view s, std::string_view& p1, std::string_view& p2,
                std::string_view& p3) {
  const std::size_t a = s.find('\0');
  p1 = s.substr(0, a);
  s = a == std::string_view::npos ? std::string_view() : s.substr(a + 1);
  const std::size_t b = s.find('\0');
  p2 = s.substr(0, b);
  p3 = b == std::string_view::npos ? std::string_view() : s.substr(b + 1);
}

// One left-to-right pass, for the placeholder path's reference.
std::string replacedonce(std::string_view text, std::string_view find, std::string_view repl) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find(find, start)) != std::string_view::npos;
       start = p + find.size()) {
    out.append(text.substr(start, p - start));
    out.append(repl);
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string_view find, repl, text;
  threeparts(all, find, repl, text);

  // Replacement. A replacement no shorter than what it replaces and not
  // containing it can rewrite forever ("ab" by "bbaa" doubles "aaab" for
  // every "a"); the callers only shorten, so only shortening and containing
  // replacements are promised to end.
  const bool contains = !find.empty() && repl.find(find) != std::string_view::npos;
  if (!find.empty() && (repl.size() < find.size() || contains)) {
    std::string t(text);
    replaceall(t, find, repl);
    if (contains) {
      if (text.find('\x1f') == std::string_view::npos &&
          repl.find('\x1f') == std::string_view::npos)
        check(t == replacedonce(text, find, repl));
    } else {
      check(t.find(find) == std::string::npos);
      check(t.size() <= text.size());
    }
  }

  // One record for all runs, made fresh by a copy into its own buffers.
  static const Spectrum fresh;
  static Spectrum sp;
  sp = fresh;

  // One line read as a label, with and without the comment cut.
  for (bool strip : {false, true}) {
    std::string label(text);
    const std::string line = readjdxline(sp, nullptr, label, strip);
    check(line.find(" =") == std::string::npos && line.find("\t=") == std::string::npos);
    if (strip) check(line.find("$$") == std::string::npos);
    if (line.size() >= 2 && line[0] == '#' && line[1] == '#') {
      check(!label.empty());
      check(label.find_first_of(" \t-/_") == std::string::npos);
    } else {
      check(label.empty());
    }
  }
  normlabel(text);
  recordvalue(text);
  findrecord(text, find);

  // Splitting at a key.
  std::string rest(text);
  const std::string before = splitatkey(rest, find);
  check(before == trim(before) && rest == trim(rest));
  check(before.size() + rest.size() <= text.size());
  return 0;
}
