// Output location, path parts, and copying files safely.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace tarnbeck {

// The native folder separator.
inline constexpr char kSep = '/';

// Position (from 1) of the last occurrence of c in s; 0 when none.
int lastcharpos(std::string_view s, char c);
// The trimmed text after the last separator (all of it when there is none).
std::string namepart(std::string_view s);
// The trimmed text before the last separator; "" when there is none.
std::string dirpart(std::string_view s);
// True when the path is absolute.
bool isabsolute(std::string_view s);

// Sets sp.outfile from a wish ("" for new/<name> beside the input; a relative
// wish is taken beside the input), shows it in lblOutfile, creates its folder.
void setoutfile(Program& pg, const std::string& sfile);

// Copies sp.tempfile to sp.outfile, asking first when that is the input file
// itself. False when refused or failed (failure reported).
bool copyoutput(Program& pg);

// Copies src to dst through a temporary file in dst's folder and a rename, so
// a failure leaves dst as it was. On failure returns false with the reason.
bool copyfileatomic(const std::string& src, const std::string& dst, std::string& reason);

// Writes text to path atomically (temporary file in the same folder, rename).
bool writefileatomic(const std::string& path, std::string_view text, std::string& reason);

// True when both paths name the same existing file.
bool samefile(const std::string& a, const std::string& b);

}  // namespace tarnbeck
