/*
 * Small JCAMP-DX files are built in memory, damaged in known ways, written to a temporary
 * directory and passed to checkjcamp, whose findings, counts and status are then compared with
 * exact expectations. Three clean fixtures serve as the base: build applies a list of Edits to a
 * copy of one and joins its lines, and summary shrinks the result to short strings that can be
 * compared as a whole. Because each fixture is clean by itself, every finding in a damaged copy
 * comes from the edit. The last test needs no fixtures and runs the checker over a corpus
 * directory, if there is one.
 */
#include "check/validator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/findings.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TempDir;

// A clean NMR spectrum in compressed form: each line but the last ends in
// DIF form, so its last value is a check that repeats the next line's first
// ordinate. 12 points, 100 to 111 Hz.
const std::vector<std::string> kDifDup = {
    "##TITLE= clean difdup",      // 1
    "##JCAMP-DX= 4.24",           // 2
    "##DATA TYPE= NMR SPECTRUM",  // 3
    "##.OBSERVE FREQUENCY= 100",  // 4
    "##.OBSERVE NUCLEUS= ^1H",    // 5
    "##XUNITS= HZ",               // 6
    "##YUNITS= ARBITRARY UNITS",  // 7
    "##XFACTOR= 1",               // 8
    "##YFACTOR= 1",               // 9
    "##FIRSTX= 100",              // 10
    "##LASTX= 111",               // 11
    "##DELTAX= 1",                // 12
    "##NPOINTS= 12",              // 13
    "##FIRSTY= 10",               // 14
    "##MINY= 10",                 // 15
    "##MAXY= 25",                 // 16
    "##XYDATA= (X++(Y..Y))",      // 17
    "100A0JJJJ",                  // 18: 10 11 12 13, check 14
    "104A4JJJJ",                  // 19: 14 15 16 17, check 18
    "108A8JJB5",                  // 20: 18 19 20 25
    "##END=",                     // 21
};

// A clean IR spectrum in plain numbers with abscissas written to a tenth.
const std::vector<std::string> kPlain = {
    "##TITLE= clean plain",            // 1
    "##JCAMP-DX= 4.24",                // 2
    "##DATA TYPE= INFRARED SPECTRUM",  // 3
    "##XUNITS= 1/CM",                  // 4
    "##YUNITS= TRANSMITTANCE",         // 5
    "##XFACTOR= 1",                    // 6
    "##YFACTOR= 0.01",                 // 7
    "##FIRSTX= 400.0",                 // 8
    "##LASTX= 411.0",                  // 9
    "##DELTAX= 1.0",                   // 10
    "##NPOINTS= 12",                   // 11
    "##FIRSTY= 0.5",                   // 12
    "##MINY= 0.1",                     // 13
    "##MAXY= 0.95",                    // 14
    "##XYDATA= (X++(Y..Y))",           // 15
    "400.0 50 40 30 20",               // 16
    "404.0 10 20 30 40",               // 17
    "408.0 50 60 70 95",               // 18
    "##END=",                          // 19
};

// A clean compound file of two blocks, X,Y pairs in each.
const std::vector<std::string> kLink = {
    "##TITLE= two spectra",          // 1
    "##JCAMP-DX= 5.01",              // 2
    "##DATA TYPE= LINK",             // 3
    "##BLOCKS= 2",                   // 4
    "##TITLE= first",                // 5
    "##JCAMP-DX= 5.01",              // 6
    "##DATA TYPE= MASS SPECTRUM",    // 7
    "##BLOCK_ID= 1",                 // 8
    "##XUNITS= M/Z",                 // 9
    "##YUNITS= RELATIVE ABUNDANCE",  // 10
    "##NPOINTS= 3",                  // 11
    "##XYPOINTS= (XY..XY)",          // 12
    "10.5, 100; 11.5, 20",           // 13
    "12.5, 30",                      // 14
    "##END=",                        // 15
    "##TITLE= second",               // 16
    "##JCAMP-DX= 5.01",              // 17
    "##DATA TYPE= MASS SPECTRUM",    // 18
    "##BLOCK_ID= 2",                 // 19
    "##XUNITS= M/Z",                 // 20
    "##YUNITS= RELATIVE ABUNDANCE",  // 21
    "##NPOINTS= 2",                  // 22
    "##XYPOINTS= (XY..XY)",          // 23
    "20.5, 5; 21.5, 7",              // 24
    "##END=",                        // 25
    "##END=",                        // 26
};

// One change to a fixture, addressed by the number in that fixture's trailing comments. Delete
// does not use text, so the cases pass an empty string for it.
struct Edit {
  enum Kind { Replace, Insert, Delete } kind;
  int line;          // 1-based line of the clean file
  std::string text;  // the new line (Replace, Insert before line)
};

// Applies the edits to a copy, so the shared fixture stays as it is, and puts the line end after
// every line, the last one included. Line numbers are not checked: Replace and Delete need 1 to
// the number of lines, while Insert may also take one more, which appends. Inserting at 20 in the
// 19 lines of kPlain, for instance, puts text after its ##END=.
std::string build(const std::vector<std::string>& base, const std::vector<Edit>& edits,
                  const std::string& end = "\r\n") {
  std::vector<std::string> lines = base;
  // From the last line back, so that the numbers of the clean file hold.
  std::vector<Edit> sorted = edits;
  // The sort is not stable, so edits that share a line number may be applied in either order. Give
  // two edits the same line only if their order makes no difference.
  std::sort(sorted.begin(), sorted.end(),
            [](const Edit& a, const Edit& b) { return a.line > b.line; });
  for (const Edit& e : sorted) {
    // The iterator is computed afresh for each edit because an insert or erase invalidates earlier
    // ones. Within one pass just one of the three kinds matches, so it is not used again after the
    // vector has changed.
    const auto at = lines.begin() + (e.line - 1);
    if (e.kind == Edit::Replace) *at = e.text;
    if (e.kind == Edit::Insert) lines.insert(at, e.text);
    if (e.kind == Edit::Delete) lines.erase(at);
  }
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

// The findings as "E rule line" / "W rule line", in the order given.
std::vector<std::string> summary(const CheckResult& r) {
  std::vector<std::string> out;
  // The order of the findings is kept, so a comparison with this list also fixes the order in
  // which the checker reports. The expected lists here run by ascending line.
  for (const Finding& f : r.findings)
    out.push_back(std::string(f.severity == Severity::Error ? "E " : "W ") + f.rule + " " +
                  std::to_string(f.line));
  return out;
}

// The complete message lines, shown when an expectation fails; no test compares this text.
std::string listing(const CheckResult& r) {
  std::string s;
  for (const Finding& f : r.findings) s += findingline(f) + "\n";
  return s;
}

TEST(Validator, CleanFilesHaveNoFindingWhateverTheirLineEnds) {
  TempDir dir;
  for (const auto* base : {&kDifDup, &kPlain, &kLink}) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
      // The second character tells CR LF from a lone CR: for "\r" it is the terminating null.
      SCOPED_TRACE(base->front() + " with line ends " +
                   (end[0] == '\n' ? "LF"
                    : end[1]       ? "CR LF"
                                   : "CR"));
      const CheckResult r = checkjcamp(dir.write("clean.jdx", build(*base, {}, end)));
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(r.findings.empty()) << listing(r);
      // The counts are checked besides the list because they can differ from its length: findings
      // beyond the limit per rule are counted but not listed singly.
      EXPECT_EQ(r.errors + r.warnings, 0);
    }
  }
}

// Each case: one fault put into a clean file, and every finding it brings
// (a fault in the data often shows at more than one place: a missing line
// also leaves the count short and the check value of the line before it
// unmatched).
TEST(Validator, EachFaultIsNamedAtItsLine) {
  struct Case {
    const char* fault;
    const std::vector<std::string>* base;
    std::vector<Edit> edits;
    std::vector<std::string> expected;
  };
  // Some edits disturb a second record. With NPOINTS= 13 the span from 400 to 411 gives a step of
  // 11/12, which no longer agrees with DELTAX= 1.0, hence the added deltax warning. A record that
  // is absent has no line of its own: NPOINTS and XUNITS are reported at the ##XYDATA= line, which
  // moves from 15 to 14 through the deletion, and a missing JCAMP-DX at the TITLE line.
  const Case cases[] = {
      // Data lines.
      {"one DIF digit changed: the check value disagrees",
       &kDifDup,
       {{Edit::Replace, 18, "100A0JJJK"}},
       {"E ycheck 18"}},
      {"a data line missing",
       &kDifDup,
       {{Edit::Delete, 19, ""}},
       {"E npoints 13", "E ycheck 18", "E abscissa 19"}},
      {"a data line repeated",
       &kDifDup,
       {{Edit::Insert, 19, "104A4JJJJ"}},
       {"E npoints 13", "E ycheck 19", "E abscissa 20"}},
      {"a DUP count with nothing before it",
       &kDifDup,
       {{Edit::Replace, 20, "108TA8JJB5"}},
       // The decoder takes the lone count for an ordinate 0.
       {"E npoints 13", "W min-y 15", "E ycheck 19", "E dup 20"}},
      {"a character of no form",
       &kDifDup,
       {{Edit::Replace, 20, "108A8JJB5#"}},
       // The decoder takes it for an ordinate 0.
       {"E npoints 13", "W min-y 15", "E character 20"}},
      {"a line with an abscissa only",
       &kDifDup,
       {{Edit::Insert, 21, "112"}},
       {"E no-ordinates 21"}},
      {"a plain number run into compressed values",
       &kDifDup,
       {{Edit::Replace, 20, "108 18JJB5"}},
       {"W plain-number 20"}},
      {"a decimal comma in a plain table",
       &kPlain,
       {{Edit::Replace, 17, "404.0 10 20,5 30 40"}},
       {"E decimal-comma 17"}},
      {"a lower-case exponent",
       &kPlain,
       {{Edit::Replace, 16, "400.0 5.0e+01 40 30 20"}},
       {"W exponent-e 16"}},
      // The table against its header.
      {"NPOINTS one too many",
       &kPlain,
       {{Edit::Replace, 11, "##NPOINTS= 13"}},
       {"W deltax 10", "E npoints 11"}},
      {"FIRSTX off by a point",
       &kPlain,
       {{Edit::Replace, 8, "##FIRSTX= 401.0"}},
       {"E first-x 8", "E last-x 9", "W deltax 10"}},
      {"an NMR axis the reader moves to FIRSTX",
       &kDifDup,
       {{Edit::Replace, 10, "##FIRSTX= 90"}, {Edit::Replace, 11, "##LASTX= 101"}},
       {"W first-x 10"}},
      {"DELTAX disagrees", &kPlain, {{Edit::Replace, 10, "##DELTAX= 2.0"}}, {"W deltax 10"}},
      {"FIRSTY disagrees", &kPlain, {{Edit::Replace, 12, "##FIRSTY= 0.7"}}, {"W first-y 12"}},
      {"MINY and MAXY disagree",
       &kPlain,
       {{Edit::Replace, 13, "##MINY= 0.2"}, {Edit::Replace, 14, "##MAXY= 0.8"}},
       {"W min-y 13", "W max-y 14"}},
      // Records.
      {"NPOINTS missing", &kPlain, {{Edit::Delete, 11, ""}}, {"E required 14"}},
      {"XUNITS missing", &kPlain, {{Edit::Delete, 4, ""}}, {"W required 14"}},
      {"JCAMP-DX missing", &kPlain, {{Edit::Delete, 2, ""}}, {"W required 1"}},
      {"a number that is no number", &kPlain, {{Edit::Replace, 9, "##LASTX= abc"}}, {"E number 9"}},
      {"a number with a decimal comma",
       &kPlain,
       {{Edit::Replace, 8, "##FIRSTX= 400,0"}},
       {"E decimal-comma 8"}},
      {"text after a number", &kPlain, {{Edit::Replace, 6, "##XFACTOR= 1 cm"}}, {"W number 6"}},
      {"a factor of 0", &kPlain, {{Edit::Replace, 6, "##XFACTOR= 0"}}, {"E factor 6"}},
      // Structure.
      {"the first record is no TITLE",
       &kPlain,
       {{Edit::Replace, 1, "##JCAMP-DX= 4.24"}, {Edit::Replace, 2, "##TITLE= late"}},
       {"E first-title 1", "W required 2"}},
      {"no END", &kPlain, {{Edit::Delete, 19, ""}}, {"E missing-end 18"}},
      {"text after the last END", &kPlain, {{Edit::Insert, 20, "more"}}, {"W after-end 20"}},
      {"an END too many",
       &kPlain,
       {{Edit::Insert, 20, "##END="}},
       {"W after-end 20", "E stray-end 20"}},
      {"BLOCKS counts one block too many",
       &kLink,
       {{Edit::Replace, 4, "##BLOCKS= 3"}},
       {"E blocks 4"}},
      {"a BLOCK_ID given twice", &kLink, {{Edit::Replace, 19, "##BLOCK_ID= 1"}}, {"E block-id 19"}},
      {"a block without its END", &kLink, {{Edit::Delete, 15, ""}}, {"E missing-end 15"}},
      // Text.
      {"a line longer than 80",
       &kPlain,
       {{Edit::Replace, 1, "##TITLE= " + std::string(80, 'x')}},
       {"W long-line 1"}},
      {"a byte outside printable ASCII",
       &kPlain,
       {{Edit::Replace, 1,
         "##TITLE= 20 \xB0"
         "C"}},
       {"W ascii 1"}},
      {"a tab", &kPlain, {{Edit::Replace, 4, "##XUNITS=\t1/CM"}}, {"W ascii 4"}},
      // NMR.
      {"no observe frequency", &kDifDup, {{Edit::Delete, 4, ""}}, {"E observe-frequency 16"}},
      {"an observe frequency of 0",
       &kDifDup,
       {{Edit::Replace, 4, "##.OBSERVE FREQUENCY= 0"}},
       {"E observe-frequency 4"}},
      {"a shift reference the axis does not meet",
       &kDifDup,
       {{Edit::Insert, 5, "##.SHIFT REFERENCE= (INTERNAL, CDCl3, 1, 0.5)"}},
       {"W shift-reference 5"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const CheckResult r = checkjcamp(dir.write("fault.jdx", build(*c.base, c.edits)));
    EXPECT_EQ(summary(r), c.expected) << listing(r);
    // The expected status follows from the expected list: one entry starting with E makes it 1,
    // while warnings alone leave it at 0. A new case therefore needs no status of its own.
    const bool error = std::any_of(c.expected.begin(), c.expected.end(),
                                   [](const std::string& e) { return e[0] == 'E'; });
    EXPECT_EQ(r.status, error ? 1 : 0);
  }
}

// At 100 MHz, 1.00 ppm is 100 Hz, which is the FIRSTX of kDifDup, so the first reference agrees
// with the axis. The second gives 0.5 ppm, or 50 Hz, the value that brings a warning when it is
// tied to point 1; tied to point 0 it must bring none.
TEST(Validator, AShiftReferenceThatAgreesAndAPointZeroAreNoFinding) {
  TempDir dir;
  for (const char* ref : {"##.SHIFT REFERENCE= (INTERNAL, CDCl3, 1, 1.00)",
                          "##.SHIFT REFERENCE= (INTERNAL, CDCl3, 0, 0.5)"}) {
    SCOPED_TRACE(ref);
    const CheckResult r =
        checkjcamp(dir.write("ref.jdx", build(kDifDup, {{Edit::Insert, 5, ref}})));
    EXPECT_TRUE(r.findings.empty()) << listing(r);
  }
}

TEST(Validator, FindingsReadAsAnEditorWantsThem) {
  TempDir dir;
  const std::string path =
      dir.write("damaged.jdx", build(kDifDup, {{Edit::Replace, 18, "100A0JJJK"}}));
  const CheckResult r = checkjcamp(path);
  // This has to stop the test on failure, since the next check reads the first finding.
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(findingline(r.findings[0]),
            path +
                ":18: error: the check value 15 at the end of this line does not match 14, the "
                "first ordinate of line 19: the data there are probably damaged [ycheck]");
  // Singular and plural are chosen for each count separately, zero takes the plural, and two zeros
  // have a wording of their own.
  EXPECT_EQ(findingcounts(r.errors, r.warnings), "1 error, 0 warnings");
  EXPECT_EQ(findingcounts(0, 0), "no errors or warnings");
  EXPECT_EQ(findingcounts(2, 1), "2 errors, 1 warning");
}

TEST(Validator, LineNumbersCountEveryKindOfLineEnd) {
  TempDir dir;
  // CR LF, LF and CR mixed: each ends one line.
  std::string text = build(kDifDup, {{Edit::Replace, 18, "100A0JJJK"}});
  std::string mixed;
  int line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each CR here starts one of the CR LF pairs that build wrote, so counting them counts the
    // lines.
    if (text[i] == '\r') {
      ++line;
      mixed += line % 3 == 0 ? "\r" : line % 3 == 1 ? "\n" : "\r\n";
      ++i;  // its LF
      continue;
    }
    mixed += text[i];
  }
  const CheckResult r = checkjcamp(dir.write("mixed.jdx", mixed));
  EXPECT_EQ(summary(r), (std::vector<std::string>{"W line-ends 2", "E ycheck 18"})) << listing(r);
}

TEST(Validator, ARuleMetOnManyLinesListsTheFirstAndCountsTheRest) {
  TempDir dir;
  std::vector<Edit> edits;
  for (int i = 0; i < 15; ++i) edits.push_back({Edit::Insert, 2, "$$ " + std::string(90, 'c')});
  const CheckResult r = checkjcamp(dir.write("long.jdx", build(kPlain, edits)));
  // The listed findings plus one closing entry that stands for the rest. The warning count still
  // covers all 15 lines.
  ASSERT_EQ(r.findings.size(), static_cast<std::size_t>(FindingList::kListedPerRule) + 1);
  EXPECT_EQ(r.warnings, 15);
  const Finding& rest = r.findings.back();
  EXPECT_EQ(rest.rule, "long-line");
  EXPECT_EQ(rest.line, 12);
  EXPECT_EQ(rest.text, "5 more lines like this, from line 12 to line 16, not listed");
}

TEST(Validator, WhatCannotBeReadIsAFindingOfTheWholeFile) {
  TempDir dir;
  struct Case {
    std::string path;
    const char* rule;
    const char* says;
  };
  const Case cases[] = {
      {dir.file("nosuch.jdx"), "unreadable", "No such file or directory"},
      {dir.write("text.jdx", "just text\n"), "not-jcamp", "not a JCAMP-DX file"},
      {dir.write("empty.jdx", ""), "not-jcamp", "it is empty"},
      {dir.path(), "not-jcamp", "it is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const CheckResult r = checkjcamp(c.path);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].line, 0);
    EXPECT_EQ(r.findings[0].rule, c.rule);
    // Only a characteristic part of the text is required, so the wording around it may change.
    EXPECT_NE(r.findings[0].text.find(c.says), std::string::npos) << r.findings[0].text;
  }
}

// The corpus files that break a rule that makes their data wrong, and the
// rule: faults their sources name (see the corpus's SOURCES.md).
TEST(Validator, EveryCorpusFileIsCheckedAndOnlyTheFaultyOnesHaveErrors) {
  const auto files = testing::corpusfiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNBECK_CORPUS;
  // Keys are paths relative to the corpus root, and each value is the full set of rules that must
  // report an error in that file. A corpus file without an entry must have no errors, though it
  // may have warnings.
  const std::map<std::string, std::set<std::string>> faulty = {
      // A test snippet without NPOINTS and LASTX: its points cannot be placed.
      {"nmr/jcamp-difdup-small.dx", {"required"}},
      // NPOINTS=16385 for 16384 values; line abscissas are point indices
      // while FIRSTX, LASTX are in ppm.
      {"nmr/varian.jdx", {"npoints", "first-x", "last-x", "abscissa"}},
      // No ##END=.
      {"odd/noend.jdx", {"missing-end"}},
      // Foreign compressed lines spliced into a plain table.
      {"odd/xyinc2.jdx", {"npoints", "character", "no-ordinates", "abscissa"}},
  };
  for (const auto& path : files) {
    // Cuts off the corpus root and the one separator after it, which requires the listed paths to
    // begin with TARNBECK_CORPUS exactly as it is defined, without a trailing slash.
    const std::string rel = path.string().substr(std::string(TARNBECK_CORPUS).size() + 1);
    SCOPED_TRACE(rel);
    const CheckResult r = checkjcamp(path.string());
    // A set, because one rule may fail on many lines of a file and only the kinds of error matter
    // here. Warnings are left out.
    std::set<std::string> errorrules;
    for (const Finding& f : r.findings)
      if (f.severity == Severity::Error) errorrules.insert(f.rule);
    const auto it = faulty.find(rel);
    if (it == faulty.end()) {
      EXPECT_EQ(r.status, 0) << listing(r);
      EXPECT_TRUE(errorrules.empty());
    } else {
      EXPECT_EQ(r.status, 1);
      // Equality works both ways: a rule that stops reporting a known fault fails here, and so
      // does one that starts to report something new.
      EXPECT_EQ(errorrules, it->second) << listing(r);
    }
  }
}

}  // namespace
}  // namespace tarnbeck
