// Small text helpers used on every floor: trimming and case.
#pragma once

#include <string>
#include <string_view>

namespace tarnbeck {

// Blanks and tabs removed at both ends (exporters write tabs after "=").
std::string trim(std::string_view s);
std::string_view trimview(std::string_view s);
std::string upper(std::string_view s);
std::string lower(std::string_view s);

}  // namespace tarnbeck
