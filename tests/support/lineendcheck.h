// What the line-end repair may do to a file, as the damaged-input tests and
// the line-end fuzzer check it: nothing but its line ends change.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnbeck::testing {

// True when every CR of text is followed by LF and every LF follows a CR.
inline bool onlycrlf(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

// True when after is before with its line ends rewritten: the bytes between
// line ends are the same, and every run of CR and LF bytes in before became
// a run of CR LF pairs, at least one and no more pairs than the run had
// bytes (a line end written twice, CR CR LF, collapses into one).
inline bool repairedfrom(std::string_view before, std::string_view after) {
  const auto iseol = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t i = 0, j = 0;
  while (i < before.size()) {
    if (!iseol(before[i])) {
      if (j == after.size() || after[j] != before[i]) return false;
      ++i;
      ++j;
      continue;
    }
    std::size_t run = 0;
    for (; i < before.size() && iseol(before[i]); ++i) ++run;
    std::size_t pairs = 0;
    for (; j + 1 < after.size() && after[j] == '\r' && after[j + 1] == '\n'; j += 2) ++pairs;
    if (pairs == 0 || pairs > run) return false;
    if (j < after.size() && iseol(after[j])) return false;
  }
  return j == after.size();
}

// The input after a run: as it was, or repaired.
inline bool unchangedapartfromlineends(std::string_view before, std::string_view after) {
  return after == before || (onlycrlf(after) && repairedfrom(before, after));
}

}  // namespace tarnbeck::testing
