// Ordinate encoding: SQZ and DIF tokens, DUP counts, and DIFDUP lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/spectrum.h"

namespace tarnbeck {

// The SQZ (bdif false) or DIF (bdif true) token of n. Any 64-bit value is
// written with all its digits.
std::string sqzdif(std::int64_t n, bool bdif);

// The DUP text written right after the first occurrence of stoken for a run
// of n (at least 2) occurrences; counts beginning with 9 are split in two.
std::string duptext(std::string_view stoken, std::int64_t n);

// The DIFDUP line builder: imode -1 resets, 0 adds the point (x, y), 1
// finishes. Returns the completed lines, each ending with CR LF, or "".
std::string adddifdup(codecstate& st, double x, std::int64_t y, int imode);

}  // namespace tarnbeck
