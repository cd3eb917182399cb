/*
 * Trimming narrows a view without copying, and the case changes work byte by byte on an owned
 * copy.
 */
#include "core/text.h"

#include <cctype>

namespace tarnbeck {

namespace {

bool isblank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string_view trimview(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isblank(s[b])) ++b;
  while (e > b && isblank(s[e - 1])) --e;
  // The view still points into the caller's characters and must not outlive them; blanks alone
  // give an empty view.
  return s.substr(b, e - b);
}

std::string trim(std::string_view s) {
  return std::string(trimview(s));
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace tarnbeck
