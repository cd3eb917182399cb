// The parameter language, read once into Options.
#include "tarnbeck/options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/numtext.h"
#include "core/parameterword.h"

namespace tarnbeck {

namespace {

// The blanks are these four characters whatever the locale; a form feed or a no-break space counts
// as part of a word.
bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The table of the language: the parameters in the order of the help, then
// the keywords. Each help line begins with its word.
const std::vector<Keyword> kKeywords = {
    {"block", KeywordKind::Number,
     "block=[1,2,3,...] (the first block with a data table; the block of a compound file to "
     "open)"},
    {"ntuple", KeywordKind::Text,
     "ntuple=[R,I] (R; the ntuple data set to use: R=real, I=imaginary)"},
    {"keep", KeywordKind::Number, "keep=[1,2,3,...] (2; 1 in this number of points kept)"},
    {"from", KeywordKind::Number,
     "from=[some number] (original; the lower limit of the range, in ppm for NMR)"},
    {"to", KeywordKind::Number,
     "to=[some number] (original; the upper limit of the range, in ppm for NMR)"},
    {"intfactor", KeywordKind::Number, "intfactor=[a percentage] (50)"},
    {"intoffset", KeywordKind::Number, "intoffset=[a percentage] (30)"},
    {"intmin", KeywordKind::Number, "intmin=[a percentage] (0.1)"},
    {"outfile", KeywordKind::Text,
     "outfile=[a filename] (new/ and the input's name; a relative name is taken beside the "
     "input)"},
    {"trans", KeywordKind::Keyword, "trans (force IR transmittance)"},
    {"abs", KeywordKind::Keyword, "abs (force IR absorbance; wins over trans)"},
    {"nointegral", KeywordKind::Keyword, "nointegral (for NMR only; default is to integrate)"},
    {"nofixintegral", KeywordKind::Keyword,
     "nofixintegral (for NMR only; default is to have integrals fixed on expansion)"},
    {"compound", KeywordKind::Keyword,
     "compound (for NMR integration only; to create a compound file)"},
    {"XYY", KeywordKind::Keyword, "XYY (\"real X Y Y\" XYDATA format)"},
    {"X,Y", KeywordKind::Keyword, "X,Y (\"real X,Y\" XYPOINTS format)"},
    {"htm", KeywordKind::Keyword, "htm (create and display an HTML file)"},
    {"csv", KeywordKind::Keyword,
     "csv (also export the converted points as CSV beside the output)"},
    {"noauto", KeywordKind::Keyword, "noauto (don't use autoconvert.txt--see below)"},
    {"ask", KeywordKind::Keyword, "ask (ask before processing)"},
    {"check", KeywordKind::Keyword,
     "check (check the files and list what is wrong, line by line; nothing is written)"},
    {"verify", KeywordKind::Keyword,
     "verify (read each output back and compare it with what was meant to be written)"},
};

// Where word w stands on its own in text: at the text's start or after a
// blank, and (unless it ends in "=") followed by a blank or the text's end.
// npos when it does not.
std::size_t findword(std::string_view text, std::string_view w) {
  // A key ending in "=" may have its value right behind it, so what follows the match is checked
  // for plain keywords only.
  const bool iskey = !w.empty() && w.back() == '=';
  // A rejected match moves the search on by one character instead of ending it. With "to=" in
  // "auto=1 to=5" the match at 2 fails, because "u" stands before it, and the one at 7 is
  // returned.
  for (std::size_t p = text.find(w); p != std::string_view::npos; p = text.find(w, p + 1)) {
    if (p > 0 && !isblank(text[p - 1])) continue;
    const std::size_t end = p + w.size();
    // Without this test "abs" would be found at the start of "absent".
    if (!iskey && end < text.size() && !isblank(text[end])) continue;
    return p;
  }
  return std::string_view::npos;
}

// The text after the first "key=" that begins a word; nullopt when there is
// none or nothing follows it.
std::optional<std::string_view> rest(std::string_view text, std::string_view key) {
  const std::string k = std::string(key) + "=";
  const std::size_t p = findword(text, k);
  // A key at the very end of the text, as in "block=", counts as not given. Otherwise the result
  // is a view into text, so text must outlive it.
  if (p == std::string_view::npos || p + k.size() >= text.size()) return std::nullopt;
  return text.substr(p + k.size());
}

// The word a value is: up to the first blank.
std::string_view valueword(std::string_view r) {
  // A view that begins with a blank would give an empty word, which is why callers take their view
  // from valuetext, where leading blanks are already gone.
  const auto end = std::find_if(r.begin(), r.end(), isblank);
  return r.substr(0, static_cast<std::size_t>(end - r.begin()));
}

// The text after the first "key=" that begins a word, from its first
// character that is not a blank; nullopt when nothing but blanks follows.
std::optional<std::string_view> valuetext(std::string_view text, std::string_view key) {
  auto r = rest(text, key);
  if (!r) return std::nullopt;
  while (!r->empty() && isblank(r->front())) r->remove_prefix(1);
  if (r->empty()) return std::nullopt;
  return r;
}

// Gives nullopt only when valuetext finds nothing for the key. A word that is not one number adds
// a message to errors but still yields a value, the one textvalue makes of the text, so a caller
// must look at errors and not only at whether a value came back.
std::optional<double> number(std::string_view text, std::string_view key,
                             std::vector<std::string>& errors) {
  const auto r = valuetext(text, key);
  if (!r) return std::nullopt;
  const std::string_view value = valueword(*r);
  if (!isonenumber(value))
    errors.push_back("The parameter " + std::string(key) + "=" + std::string(value) +
                     " is not a number.");
  return textvalue(*r);
}

// Shares the check and the message of number, then leaves the step from double to int to
// roundeven16. A missing key stays nullopt and is not turned into 0.
std::optional<int> whole(std::string_view text, std::string_view key,
                         std::vector<std::string>& errors) {
  const auto v = number(text, key, errors);
  if (!v) return std::nullopt;
  return roundeven16(*v);
}

// The value ends at the first blank and there is no quoting: "outfile=my file.jdx" gives "my". The
// result is a copy, so unlike the views above it may outlive text.
std::optional<std::string> word(std::string_view text, std::string_view key) {
  const auto r = valuetext(text, key);
  if (!r) return std::nullopt;
  const std::string_view w = valueword(*r);
  if (w.empty()) return std::nullopt;
  return std::string(w);
}

// Case counts, and the keyword must be a word of its own: "outfile=abs" does not switch on abs,
// since the character before it is "=" and not a blank.
bool has(std::string_view text, std::string_view keyword) {
  return findword(text, keyword) != std::string_view::npos;
}

// Of two keywords that exclude each other, the one given first.
template <typename T>
std::optional<T> firstof(std::string_view text, std::string_view a, T va, std::string_view b,
                         T vb) {
  const std::size_t pa = findword(text, a), pb = findword(text, b);
  if (pa == std::string_view::npos && pb == std::string_view::npos) return std::nullopt;
  // npos is the largest size_t, so a missing keyword loses to a present one without a test of its
  // own. For "X,Y XYY" with a = "XYY", pa is 4 and pb is 0, which gives vb.
  return pa < pb ? va : vb;
}

// Puts the blank before a word and only when something precedes it, so the text has no blank at
// either end.
void appendword(std::string& s, std::string_view w) {
  if (!s.empty()) s += ' ';
  s += w;
}

}  // namespace

// Uses the same word() as the parse, so a message quotes what was typed: "block=2.0" gives "2.0",
// before any rounding.
std::string parameterword(std::string_view text, std::string_view key) {
  return word(text, key).value_or("");
}

// The table is filled while the program's globals are initialized, so the initializer of a global
// in another source file must not rely on it.
const std::vector<Keyword>& keywords() {
  return kKeywords;
}

// Parameters that take a value are in the table too, but give false here: "csv" is a keyword,
// "block" is not.
bool iskeyword(std::string_view w) {
  return std::any_of(kKeywords.begin(), kKeywords.end(), [w](const Keyword& k) {
    return k.kind == KeywordKind::Keyword && k.name == w;
  });
}

// Each option searches the whole text for itself, so the order of different options does not
// matter and the first of a repeated key wins. When two texts are joined, the earlier one
// therefore has precedence for its keys. Unknown words are passed over without an error. The words
// are spelled out here and in totext, so a new one needs a line in both besides its entry in
// kKeywords.
Options Options::parse(std::string_view text) {
  Options o;
  o.block = whole(text, "block", o.errors);
  o.ntuple = word(text, "ntuple");
  o.keep = whole(text, "keep", o.errors);
  o.from = number(text, "from", o.errors);
  o.to = number(text, "to", o.errors);
  o.intfactor = number(text, "intfactor", o.errors);
  o.intoffset = number(text, "intoffset", o.errors);
  o.intmin = number(text, "intmin", o.errors);
  o.outfile = word(text, "outfile");
  // Stays without a value when neither word is given, which keeps "not asked for" apart from
  // either form.
  o.form = firstof(text, "XYY", OutputForm::XYY, "X,Y", OutputForm::XY);
  // abs wins over trans wherever the two stand.
  if (has(text, "trans")) o.ir = IrOutput::Transmittance;
  // Has to stay below the trans line, since it works by overwriting what that line set.
  if (has(text, "abs")) o.ir = IrOutput::Absorbance;
  // From here on a keyword can only switch something on; no word in the text switches it off
  // again.
  o.nointegral = has(text, "nointegral");
  o.nofixintegral = has(text, "nofixintegral");
  o.compound = has(text, "compound");
  o.htm = has(text, "htm");
  o.csv = has(text, "csv");
  o.noauto = has(text, "noauto");
  o.ask = has(text, "ask");
  o.check = has(text, "check");
  o.verify = has(text, "verify");
  return o;
}

// Writes the options in a fixed order, whatever order they were typed in: "abs block=2" comes back
// as "block=2 abs". Options that were not given are left out, and errors are not written.
std::string Options::totext() const {
  std::string s;
  // Tests whether there is a value, not whether it is zero, so a limit of 0 is still written.
  const auto num = [&s](std::string_view key, const std::optional<double>& v) {
    if (v) appendword(s, std::string(key) + "=" + numtext(*v));
  };
  // Texts go out unquoted. One set other than by parse must hold no blank, or only its first word
  // is read back, and must not be empty, or the next word is taken as its value.
  const auto txt = [&s](std::string_view key, const std::optional<std::string>& v) {
    if (v) appendword(s, std::string(key) + "=" + *v);
  };
  if (block) appendword(s, "block=" + inttext(*block));
  txt("ntuple", ntuple);
  if (keep) appendword(s, "keep=" + inttext(*keep));
  num("from", from);
  num("to", to);
  num("intfactor", intfactor);
  num("intoffset", intoffset);
  num("intmin", intmin);
  txt("outfile", outfile);
  if (form == OutputForm::XYY) appendword(s, "XYY");
  if (form == OutputForm::XY) appendword(s, "X,Y");
  if (ir == IrOutput::Transmittance) appendword(s, "trans");
  if (ir == IrOutput::Absorbance) appendword(s, "abs");
  if (nointegral) appendword(s, "nointegral");
  if (nofixintegral) appendword(s, "nofixintegral");
  if (compound) appendword(s, "compound");
  if (htm) appendword(s, "htm");
  if (csv) appendword(s, "csv");
  if (noauto) appendword(s, "noauto");
  if (ask) appendword(s, "ask");
  if (check) appendword(s, "check");
  if (verify) appendword(s, "verify");
  return s;
}

// Without keep the step is 2, and keep=0 or a negative value gives 1, so a caller can divide by
// the result.
int Options::keepstep() const {
  return std::max(1, keep.value_or(2));
}

}  // namespace tarnbeck
