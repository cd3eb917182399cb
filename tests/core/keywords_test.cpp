/*
 * Holds the word table that keywords() returns against the places that repeat or use it: its own
 * help lines, the command line help, the console's keyword check, the number check in
 * Options::parse and the fuzz dictionary. The tests walk the table itself and spell its words with
 * wordof, so a new entry is covered without a change here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/help.h"
#include "tarnbeck/options.h"

namespace tarnbeck {
namespace {

// The word as it is written: "keep=" for a parameter, "XYY" for a keyword.
std::string wordof(const Keyword& w) {
  return std::string(w.name) + (w.kind == KeywordKind::Keyword ? "" : "=");
}

// Read in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string, which the caller has to check for.
std::string fileholding(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ParameterWords, EachWordOnceWithAHelpLineThatNamesIt) {
  std::set<std::string> seen;
  for (const Keyword& w : keywords()) {
    SCOPED_TRACE(wordof(w));
    EXPECT_TRUE(seen.insert(wordof(w)).second) << "listed twice";
    const bool parameter = w.kind != KeywordKind::Keyword;
    // A parameter is its key and "="; a keyword never holds one.
    EXPECT_EQ(w.name.find('='), std::string_view::npos);
    // "keep=[1,2,3,...] (...)", "XYY (...)".
    const std::string lead = wordof(w) + (parameter ? "[" : " (");
    EXPECT_EQ(w.help.substr(0, lead.size()), lead);
    EXPECT_EQ(w.help.back(), ')');
  }
  for (const char* known : {"outfile=", "csv", "X,Y", "XYY", "from=", "to="})
    EXPECT_EQ(seen.count(known), 1u) << known;
  EXPECT_EQ(seen.count("outname="), 0u);  // never a parameter of the program
}

TEST(ParameterWords, TheCommandLineHelpShowsEveryLineInTableOrder) {
  const std::string help = helptext(0);
  std::size_t at = 0;
  bool inkeywords = false;
  for (const Keyword& w : keywords()) {
    SCOPED_TRACE(wordof(w));
    // Parameters are listed first, keywords after the line that says so.
    if (w.kind == KeywordKind::Keyword && !inkeywords) {
      inkeywords = true;
      // The search starts at the last parameter found, so a parameter listed after this heading
      // fails. The heading's closing CR LF also serves as the one the first keyword's line must
      // follow.
      at = help.find("\r\nand one or more optional keywords:\r\n\r\n", at);
      ASSERT_NE(at, std::string::npos);
    }
    const std::size_t found = help.find("\r\n" + std::string(w.help) + "\r\n", at);
    ASSERT_NE(found, std::string::npos);
    // Step only past the CR: the CR LF that ends this line is also the one that starts the next,
    // and skipping the whole match would miss an adjacent line.
    at = found + 1;
  }
}

TEST(ParameterWords, TheConsoleTakesEveryKeywordAndNothingElseAsOne) {
  for (const Keyword& w : keywords()) {
    SCOPED_TRACE(wordof(w));
    EXPECT_EQ(iskeyword(wordof(w)), w.kind == KeywordKind::Keyword);
  }
  for (const char* other : {"xyy", "XY", "outname", "noautoconvert", "", "/?"})
    EXPECT_FALSE(iskeyword(other)) << other;
}

TEST(ParameterWords, EveryNumberParameterIsCheckedForANumber) {
  for (const Keyword& w : keywords()) {
    SCOPED_TRACE(wordof(w));
    const std::string key(w.name);
    const std::string scmd = wordof(w) + "x5";
    if (w.kind == KeywordKind::Number) {
      // The whole list is compared, so a bad number must give exactly one error. Text parameters
      // take the same "x5" without complaint.
      EXPECT_EQ(Options::parse(scmd).errors,
                std::vector<std::string>{"The parameter " + key + "=x5 is not a number."});
    } else if (w.kind == KeywordKind::Text) {
      EXPECT_TRUE(Options::parse(scmd).errors.empty());
    }
  }
}

// The fuzzers' dictionary offers every word the program knows.
TEST(ParameterWords, TheFuzzDictionaryHoldsEveryWord) {
  // A word counts only when quoted and alone on its line between two line feeds, so "to=" inside a
  // longer entry does not pass.
  const std::string dict = fileholding(TARNBECK_PARAMS_DICT);
  ASSERT_FALSE(dict.empty()) << TARNBECK_PARAMS_DICT;
  for (const Keyword& w : keywords())
    EXPECT_NE(dict.find("\n\"" + wordof(w) + "\"\n"), std::string::npos) << wordof(w);
}

}  // namespace
}  // namespace tarnbeck
