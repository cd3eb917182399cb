#include "input/records.h"

#include <algorithm>
#include <cctype>

namespace tarnbeck {

bool startsupper(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != static_cast<unsigned char>(prefix[i]))
      return false;
  return true;
}

std::string splitatkey(std::string& text, std::string_view key) {
  std::size_t p = text.find(key);
  if (p == std::string::npos) {
    std::string r = trim(text);
    text.clear();
    return r;
  }
  std::string before = trim(std::string_view(text).substr(0, p));
  text = trim(std::string_view(text).substr(p + key.size()));
  return before;
}

std::string recordvalue(std::string_view line) {
  std::size_t p = line.find('=');
  if (p == std::string_view::npos) return "";
  return trim(line.substr(p + 1));
}

namespace {

// The value of the record whose "##" + key + "=" (keylength bytes) begins at
// position p of block: the rest of its line, trimmed.
std::string valueat(std::string_view block, std::size_t p, std::size_t keylength) {
  std::string_view rest = trimview(block.substr(p + keylength));
  std::size_t e = rest.find(crlf);
  return trim(rest.substr(0, e));
}

}  // namespace

std::string findrecord(std::string_view block, std::string_view key) {
  std::string k = "##";
  k += key;
  k += '=';
  std::size_t p = block.find(k);
  if (p == std::string_view::npos) return "";
  return valueat(block, p, k.size());
}

std::string ntuplesfield(const Spectrum& sp, std::string_view key, int n) {
  // As findrecord on the records' text, with the search kept from call to call.
  const std::size_t at = sp.ntuplerecs.position(key);
  const std::string v =
      at == std::string::npos ? std::string() : valueat(sp.ntuplerecs.text(), at, key.size() + 3);
  // Walks the fields in place: copying the rest of the value at every comma
  // made a long damaged record take seconds.
  std::string_view rest = v;
  std::string_view field;
  for (int i = 0; i <= n; ++i) {
    const std::size_t p = rest.find(',');
    field = rest.substr(0, p);
    rest = p == std::string_view::npos ? std::string_view() : rest.substr(p + 1);
  }
  return trim(field);
}

namespace {

// One left-to-right pass replacing every occurrence present in the text.
void replaceonce(std::string& text, std::string_view find, std::string_view repl) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    std::size_t p = text.find(find, start);
    if (p == std::string::npos) break;
    out.append(text, start, p - start);
    out.append(repl);
    start = p + find.size();
  }
  if (start == 0) return;
  out.append(text, start, std::string::npos);
  text.swap(out);
}

}  // namespace

void replaceall(std::string& text, std::string_view find, std::string_view repl) {
  if (find.empty()) return;
  if (repl.find(find) != std::string_view::npos) {
    const std::string placeholder(1, '\x1f');
    replaceonce(text, find, placeholder);
    replaceonce(text, placeholder, repl);
    return;
  }
  if (text.find(find) == std::string::npos) return;
  // Every search restarts at the beginning, so an occurrence that a
  // replacement forms is replaced too. The result is built in one pass: out
  // never holds an occurrence, so one that ends with the character just
  // appended is the first one of the whole text; it is dropped and the
  // replacement is read again in front of the rest, where it may form new
  // ones. Replacing in place would move the rest of the text each time,
  // which on a long line of many occurrences takes minutes.
  std::string out;
  out.reserve(text.size());
  std::string pending;  // replacement text still to be read, last character first
  const std::size_t n = find.size();
  const char last = find.back();
  std::size_t i = 0;
  while (i < text.size() || !pending.empty()) {
    char c;
    if (pending.empty()) {
      c = text[i++];
    } else {
      c = pending.back();
      pending.pop_back();
    }
    out += c;
    if (c == last && out.size() >= n && std::string_view(out).substr(out.size() - n) == find) {
      out.resize(out.size() - n);
      pending.append(repl.rbegin(), repl.rend());
    }
  }
  text.swap(out);
}

std::string normlabel(std::string_view line) {
  std::string_view s = line;
  if (s.size() >= 2 && s[0] == '#' && s[1] == '#') s.remove_prefix(2);
  std::size_t eq = s.find('=');
  if (eq != std::string_view::npos) s = s.substr(0, eq);
  s = trimview(s);
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '-' || c == '/' || c == '_') continue;
    r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (r.empty()) r = "comment";
  return r;
}

void dropblanksbeforeequals(std::string& line) {
  // A mixed run (" \t=") goes entirely, which two separate replacements would
  // not do. Most lines hold no "=" at all: one search tells.
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  if (line.find(" =", eq - (eq > 0 ? 1 : 0)) == std::string::npos &&
      line.find("\t=", eq - (eq > 0 ? 1 : 0)) == std::string::npos)
    return;
  std::string kept;
  kept.reserve(line.size());
  for (char c : line) {
    if (c == '=')
      while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
    kept += c;
  }
  line.swap(kept);
}

std::string_view readjdxline(Spectrum& sp, InputFile& file, std::string& store, std::string& label,
                             bool stripcomment) {
  std::string_view line = file.readlineview(store);
  if (line.find('=') != std::string_view::npos) {
    keepline(line, store);
    dropblanksbeforeequals(store);
    line = store;
  }
  if (stripcomment) {
    if (startsupper(line, "$$ BRUKER SPECIFIC")) sp.isbruker = kTrue;
    line = withoutcomment(line);
  }
  label = linelabel(line);
  return line;
}

void keepline(std::string_view& line, std::string& store) {
  if (line.data() == store.data() && line.size() == store.size()) return;
  std::string kept(line);
  store.swap(kept);
  line = store;
}

std::string readjdxline(Spectrum& sp, InputFile* file, std::string& label, bool stripcomment) {
  std::string line;
  if (file) return std::string(readjdxline(sp, *file, line, label, stripcomment));
  line = label;
  dropblanksbeforeequals(line);
  if (stripcomment) {
    if (startsupper(line, "$$ BRUKER SPECIFIC")) sp.isbruker = kTrue;
    line = std::string(withoutcomment(line));
  }
  label = linelabel(line);
  return line;
}

std::string_view withoutcomment(std::string_view line) {
  const std::size_t p = line.find("$$");
  return trimview(p == std::string_view::npos ? line : line.substr(0, p));
}

std::string linelabel(std::string_view line) {
  if (line.size() < 2 || line[0] != '#' || line[1] != '#') return "";
  return normlabel(line);
}

}  // namespace tarnbeck

namespace tarnbeck {

bool commentopensregion(InputFile& file) {
  const std::int64_t back = file.pos();
  bool opens = false;
  std::string line;
  // Headers are short; a bounded look-ahead keeps a file of nothing but
  // comment records from costing quadratic time.
  for (int n = 0; n < 20000 && !file.eof(); ++n) {
    file.readline(line);
    const std::string label = linelabel(withoutcomment(line));
    if (label.empty()) continue;
    if (label == "comment") {
      opens = true;
      break;
    }
    if (label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE" || label == "END") break;
  }
  file.seek(back);
  return opens;
}

std::string CommentRegions::apply(const std::string& label, InputFile& file) {
  if (label == "comment") {
    if (inregion_) {
      inregion_ = false;
      return label;  // the closing line keeps its label
    }
    if (commentopensregion(file)) {
      inregion_ = true;
      return "";
    }
    return label;  // a comment line of its own
  }
  return inregion_ ? "" : label;
}

}  // namespace tarnbeck
