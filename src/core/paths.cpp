#include "core/paths.h"

#include "core/text.h"

namespace tarnbeck {

int lastcharpos(std::string_view s, char c) {
  std::size_t p = s.rfind(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string namepart(std::string_view s) {
  std::string_view t = trimview(s);
  int p = lastcharpos(t, kSep);
  return std::string(p > 0 ? t.substr(static_cast<std::size_t>(p)) : t);
}

std::string dirpart(std::string_view s) {
  std::string_view t = trimview(s);
  std::string n = namepart(t);
  if (t.size() > n.size()) return std::string(t.substr(0, t.size() - n.size() - 1));
  return "";
}

bool isabsolute(std::string_view s) {
  return !s.empty() && s.front() == kSep;
}

std::string privatename(std::string_view prefix, std::string_view name) {
  constexpr std::size_t kLongest = 240;
  std::string out(prefix);
  out += name.substr(0, kLongest > out.size() ? kLongest - out.size() : 0);
  return out;
}

std::string inputfolder(std::string_view infile) {
  // "/h1.jdx" has the folder "" (the root: "" + "/new" is "/new"), while a
  // bare "h1.jdx" lies in the current folder and must not send its output
  // to the root.
  if (lastcharpos(trimview(infile), kSep) == 0) return ".";
  return dirpart(infile);
}

std::string withextension(std::string_view path, std::string_view ext) {
  const std::string name = namepart(path);
  std::string stem = trim(std::string_view(name).substr(0, name.rfind('.')));
  stem += ext;
  if (lastcharpos(trimview(path), kSep) == 0) return stem;
  return dirpart(path) + kSep + stem;
}

}  // namespace tarnbeck
