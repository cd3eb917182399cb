#include "input/records.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

TEST(SplitAtKey, SplitsAndTrims) {
  std::string t = "##TITLE= abc";
  EXPECT_EQ(splitatkey(t, "="), "##TITLE");
  EXPECT_EQ(t, "abc");

  t = "  abc  ";
  EXPECT_EQ(splitatkey(t, "#"), "abc");  // no occurrence: all of it, text emptied
  EXPECT_EQ(t, "");

  t = "a,b";
  EXPECT_EQ(splitatkey(t, ","), "a");
  EXPECT_EQ(t, "b");
  EXPECT_EQ(splitatkey(t, ","), "b");
  EXPECT_EQ(t, "");
  EXPECT_EQ(splitatkey(t, ","), "");
  EXPECT_EQ(t, "");

  t = "\tLINK\t";  // exporters write tabs after "="; they trim like blanks
  EXPECT_EQ(splitatkey(t, "x"), "LINK");
}

TEST(RecordValue, TakesTextAfterFirstEquals) {
  EXPECT_EQ(recordvalue("##TITLE="), "");
  EXPECT_EQ(recordvalue("##XUNITS= HZ"), "HZ");
  EXPECT_EQ(recordvalue("##TITLE= a=b"), "a=b");
  EXPECT_EQ(recordvalue("no equals"), "");
  EXPECT_EQ(recordvalue("##DATA TYPE=\tLINK"), "LINK");
}

TEST(FindRecord, AndNtuplesField) {
  Spectrum sp;
  sp.ntuplerecs = NtupleRecords("##VARNAME= FREQ, R\r\n##UNITS= HZ, ARBITRARY UNITS\r\n");
  EXPECT_EQ(findrecord(sp.ntuplerecs.text(), "UNITS"), "HZ, ARBITRARY UNITS");
  EXPECT_EQ(findrecord(sp.ntuplerecs.text(), "FACTOR"), "");
  EXPECT_EQ(ntuplesfield(sp, "UNITS", 0), "HZ");
  EXPECT_EQ(ntuplesfield(sp, "UNITS", 1), "ARBITRARY UNITS");
  EXPECT_EQ(ntuplesfield(sp, "UNITS", 2), "");
  EXPECT_EQ(ntuplesfield(sp, "SYMBOL", 0), "");
}

// Lookups between appends find what a search of the whole text finds: a
// record that comes only later, the first of several, a marker inside an
// earlier value.
TEST(NtuplesField, LookupsKeptFromCallToCallAgreeWithAWholeSearch) {
  Spectrum sp;
  const std::pair<const char*, const char*> records[] = {
      {"SYMBOL", "X, R, I"},  {"VARNAME", "FREQ, REAL"},
      {"SYMBOL", "Q, W"},     {"UNITS", "HZ, ##FIRST=9, 8"},
      {"FIRST", "400, 1, 2"}, {"FACTOR", "1, 0.5"},
      {"FIRST", "7"},         {"LAST", "50, 4, 6"},
  };
  for (const auto& [label, value] : records) {
    sp.ntuplerecs.append(label, value);
    SCOPED_TRACE(std::string("after ") + label);
    for (const char* key : {"SYMBOL", "VARNAME", "UNITS", "FIRST", "FACTOR", "LAST", "VARDIM"}) {
      for (int n = 0; n < 3; ++n) {
        std::string whole = findrecord(sp.ntuplerecs.text(), key);
        for (int i = 0; i < n; ++i) splitatkey(whole, ",");
        EXPECT_EQ(ntuplesfield(sp, key, n), splitatkey(whole, ",")) << key << " " << n;
      }
    }
  }
  EXPECT_EQ(ntuplesfield(sp, "FIRST", 0), "9");  // the marker inside the UNITS value
  sp.ntuplerecs.clear();
  EXPECT_EQ(ntuplesfield(sp, "SYMBOL", 0), "");
}

TEST(NtuplesField, FieldsOfDamagedRecords) {
  Spectrum sp;
  std::string many;
  for (int i = 0; i < 100000; ++i) ((many += 'V') += std::to_string(i)) += ", ";
  sp.ntuplerecs =
      NtupleRecords("##SYMBOL= X,,\t Y\t ,\r\n##VARDIM= 8,\r\n##VARNAME= " + many + "\r\n");
  struct Row {
    const char* key;
    int n;
    const char* field;
  } rows[] = {
      {"SYMBOL", 0, "X"},      {"SYMBOL", 1, ""},    {"SYMBOL", 2, "Y"},
      {"SYMBOL", 3, ""},       {"SYMBOL", 9, ""},    {"VARDIM", 1, ""},
      {"VARNAME", 99, "V99"},  {"VARNAME", 0, "V0"}, {"VARNAME", 99999, "V99999"},
      {"VARNAME", 100000, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.n));
    EXPECT_EQ(ntuplesfield(sp, row.key, row.n), row.field);
  }
}

TEST(ReplaceAll, RescansOrReplacesOnce) {
  struct Row {
    const char* text;
    const char* find;
    const char* repl;
    const char* result;
  } rows[] = {
      {"1-2--3", "-", " -", "1 -2 - -3"},  // repl holds find: each original once
      {"a     b", "  ", " ", "a b"},       // a run of any length collapses
      {"aab", "ab", "ba", "baa"},          // an occurrence formed by a replacement
      {"x =  =y", " =", "=", "x==y"},
      {"a\x1f"
       "b-",
       "-", " -", "a -b -"},  // a placeholder already present turns into repl
      {"\r\n\r\n\r\nx", "\r\n\r\n", "\r\n", "\r\nx"},
      {"abc", "z", "y", "abc"},
      {"aaab", "ab", "b", "b"},    // each replacement forms one further left
      {"abbb", "ab", "a", "a"},    // ... or further right
      {"xaabby", "ab", "", "xy"},  // an empty replacement joins the neighbours
      {"ba\r\n", "\r\n", "a", "baa"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string t = row.text;
    replaceall(t, row.find, row.repl);
    EXPECT_EQ(t, row.result);
  }
}

TEST(ReplaceAll, LongLineOfOccurrences) {
  // Many occurrences on one line, each removal joining the next: the result
  // must be the same as replacing them one at a time.
  std::string t = "##A";
  for (int i = 0; i < 50000; ++i) t += " \t =";
  std::string want = "##A";
  for (int i = 0; i < 50000; ++i) want += " \t=";
  replaceall(t, " =", "=");
  EXPECT_EQ(t, want);
  std::string crs(40000, '\n');
  replaceall(crs, "\n\n", "\n");
  EXPECT_EQ(crs, "\n");
}

TEST(ReadJdxLine, NormalisesLabels) {
  Spectrum sp;
  struct Row {
    const char* line;
    bool strip;
    const char* text;
    const char* label;
  } rows[] = {
      {"##TITLE = Spectrum 1 $$ remark", true, "##TITLE= Spectrum 1", "TITLE"},
      {"##Data Type= NMR SPECTRUM", true, "##Data Type= NMR SPECTRUM", "DATATYPE"},
      {"##.OBSERVE NUCLEUS= ^1H", true, "##.OBSERVE NUCLEUS= ^1H", ".OBSERVENUCLEUS"},
      {"##$OFFSET= 12", true, "##$OFFSET= 12", "$OFFSET"},
      {"##VAR_DIM= 1,2", true, "##VAR_DIM= 1,2", "VARDIM"},
      {"##= remark", true, "##= remark", "comment"},
      {"##$$ remark", true, "##", "comment"},
      {"1234 A12 $$ end", true, "1234 A12", ""},
      {"  ##TITLE= x", false, "  ##TITLE= x", ""},  // untrimmed: no label
      {"##TITLE= x $$ c", false, "##TITLE= x $$ c", "TITLE"},
      {"##NO EQUALS", true, "##NO EQUALS", "NOEQUALS"},
      {"##TITLE \t= a\t \t=b", false, "##TITLE= a=b", "TITLE"},  // mixed blanks and tabs
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    std::string label = row.line;
    EXPECT_EQ(readjdxline(sp, nullptr, label, row.strip), row.text);
    EXPECT_EQ(label, row.label);
  }
  EXPECT_EQ(sp.isbruker, kFalse);
}

TEST(ReadJdxLine, NoticesBrukerMarker) {
  Spectrum sp;
  std::string label = "$$ Bruker specific parameters";
  EXPECT_EQ(readjdxline(sp, nullptr, label, true), "");
  EXPECT_EQ(label, "");
  EXPECT_EQ(sp.isbruker, kTrue);
}

TEST(ReadJdxLine, ReadsLinesEndingAtEveryLineEnd) {
  testing::TempDir dir;
  std::string path = dir.write("f.jdx", "##TITLE= a\r\n##X= b\nc\r\r\n##END=");
  InputFile f;
  ASSERT_TRUE(f.open(path));
  Spectrum sp;
  std::string label;
  EXPECT_EQ(f.pos(), 1);
  EXPECT_EQ(readjdxline(sp, &f, label, true), "##TITLE= a");
  std::int64_t second = f.pos();
  EXPECT_EQ(second, 13);
  EXPECT_EQ(readjdxline(sp, &f, label, false), "##X= b");  // a lone LF ends a line
  EXPECT_EQ(readjdxline(sp, &f, label, false), "c");       // as does a lone CR
  EXPECT_EQ(readjdxline(sp, &f, label, false), "");        // CR LF after it: an empty line
  EXPECT_EQ(readjdxline(sp, &f, label, true), "##END=");
  EXPECT_TRUE(f.eof());
  f.seek(second);
  EXPECT_EQ(readjdxline(sp, &f, label, true), "##X= b");
  EXPECT_EQ(label, "X");
}

TEST(CommentRegions, OpenOnlyWithAPartnerBeforeTheTable) {
  testing::TempDir dir;
  std::string path =
      dir.write("f.jdx",
                "##TITLE= a\r\n##=one-line remark\r\n##XUNITS= HZ\r\n"
                "##=\r\n##YUNITS= X\r\n##=\r\n##XYDATA=(X++(Y..Y))\r\n1 2\r\n##END=\r\n");
  InputFile f;
  ASSERT_TRUE(f.open(path));
  Spectrum sp;
  CommentRegions regions;
  std::vector<std::string> labels;
  std::string label;
  while (!f.eof()) {
    readjdxline(sp, &f, label, true);
    labels.push_back(regions.apply(label, f));
  }
  // The first "##=" has a partner before the data table and opens a region
  // that the second closes; the third has none and stands alone.
  std::vector<std::string> expected = {"TITLE",   "",       "", "comment", "YUNITS",
                                       "comment", "XYDATA", "", "END"};
  EXPECT_EQ(labels, expected);
}

}  // namespace
}  // namespace tarnbeck
