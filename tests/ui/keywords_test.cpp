/*
 * Holds the table of parameter words against everything else that has to agree with it: the
 * command line help, the keyword test of the console, the check for numeric values and the
 * fuzzers' dictionary. Each test walks parameterwords() and uses the kind of a word to decide what
 * to expect, so a word added to the table is covered without a change here, and fails until the
 * help text and the dictionary hold it too.
 */
#include "ui/keywords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ui/help.h"
#include "ui/parameters.h"

namespace tarnbeck {
namespace {

// Reads the bytes as they are, without line end translation. A file that cannot be opened gives an
// empty string, which the caller has to test for.
std::string fileholding(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ParameterWords, EachWordOnceWithAHelpLineThatNamesIt) {
  std::set<std::string_view> seen;
  for (const ParameterWord& w : parameterwords()) {
    SCOPED_TRACE(std::string(w.word));
    EXPECT_TRUE(seen.insert(w.word).second) << "listed twice";
    const bool parameter = w.kind != WordKind::Keyword;
    // A parameter is its key and "="; a keyword never holds one.
    EXPECT_EQ(w.word.back() == '=', parameter);
    // "keep=[1,2,3,...] (...)", "XYY (...)".
    const std::string lead = std::string(w.word) + (parameter ? "[" : " (");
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
  bool keywords = false;
  for (const ParameterWord& w : parameterwords()) {
    SCOPED_TRACE(std::string(w.word));
    // Parameters are listed first, keywords after the line that says so.
    if (w.kind == WordKind::Keyword && !keywords) {
      keywords = true;
      at = help.find("\r\nand one or more optional keywords:\r\n\r\n", at);
      ASSERT_NE(at, std::string::npos);
    }
    // The CR LF on both sides makes the match a whole line, so a help text that merely occurs
    // inside a longer line does not count.
    const std::size_t found = help.find("\r\n" + std::string(w.help) + "\r\n", at);
    ASSERT_NE(found, std::string::npos);
    // Moves on by one character, not past the match: the CR LF that ends this line is also the one
    // that has to precede the next.
    at = found + 1;
  }
}

TEST(ParameterWords, TheConsoleTakesEveryKeywordAndNothingElseAsOne) {
  for (const ParameterWord& w : parameterwords()) {
    SCOPED_TRACE(std::string(w.word));
    EXPECT_EQ(iskeyword(std::string(w.word)), w.kind == WordKind::Keyword);
  }
  // Case and spelling must match exactly: "xyy" is refused although "XYY" is a keyword.
  for (const char* other : {"xyy", "XY", "outname", "noautoconvert", "", "/?"})
    EXPECT_FALSE(iskeyword(other)) << other;
}

TEST(ParameterWords, EveryNumberParameterIsCheckedForANumber) {
  for (const ParameterWord& w : parameterwords()) {
    SCOPED_TRACE(std::string(w.word));
    // Drops the final "=" of a parameter. For a keyword it cuts a letter instead, but the key is
    // not used then.
    const std::string key(w.word.substr(0, w.word.size() - 1));
    const std::string scmd = std::string(w.word) + "x5";
    if (w.kind == WordKind::Number) {
      // For a word such as "from=" the input is "from=x5", and the whole parameter comes back as
      // the complaint; a text parameter with the same value gives an empty string.
      EXPECT_EQ(badnumberparameter(scmd), key + "=x5");
    } else if (w.kind == WordKind::Text) {
      EXPECT_EQ(badnumberparameter(scmd), "");
    }
  }
}

// The fuzzers' dictionary offers every word the program knows.
TEST(ParameterWords, TheFuzzDictionaryHoldsEveryWord) {
  const std::string dict = fileholding(TARNBECK_PARAMS_DICT);
  ASSERT_FALSE(dict.empty()) << TARNBECK_PARAMS_DICT;
  for (const ParameterWord& w : parameterwords())
    EXPECT_NE(dict.find("\n\"" + std::string(w.word) + "\"\n"), std::string::npos) << w.word;
}

}  // namespace
}  // namespace tarnbeck
