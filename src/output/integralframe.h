// The text between an NMR spectrum and its integral curve: the pen's way
// back and the full-height frame in the table of a plain output file, or the
// blocks of a compound one.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// The comment line that separates the spectrum from the integral curve in
// the table of a plain (not compound) output file.
inline constexpr const char* kIntegralMarker = "$$ TARNBECK INTEGRAL FOLLOWS";

// The text written after the spectrum's last data line, before the integral
// pass (begins with crlf).
std::string integralstart(Engine& en);

}  // namespace tarnbeck
