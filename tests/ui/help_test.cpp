/*
 * Pins the wording and line layout of the three help texts, and checks that the help menu shows
 * them unchanged. The texts come from helptext by index: 0 for the command line options, 1 for how
 * the program works, 2 for the version and acknowledgements. They are cut into lines at CR LF so
 * that single lines can be compared by position, which means that adding or removing a help line
 * shifts the indices used here. The menu test then passes the same indices to menuhelp and
 * compares the recorded message with the whole text.
 */
#include "core/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "ui/window.h"

namespace tarnbeck {
namespace {

// Cuts at each CR LF and keeps empty lines: "a\r\n\r\nb" gives "a", "" and "b". The result always
// has at least one element, so a text without CR LF comes back as a single line and an empty text
// as one empty line.
std::vector<std::string> splitcrlf(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each round stores the text before the next CR LF and moves start past its two characters; a
  // lone CR or LF does not split.
  for (std::size_t p; (p = s.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(s.substr(start, p - start));
  lines.push_back(s.substr(start));  // after the last CR LF
  return lines;
}

TEST(HelpText, CommandLineOptionsLineByLine) {
  const std::vector<std::string> lines = splitcrlf(helptext(0));
  // An assertion rather than an expectation, because the checks below index up to lines[33] and
  // would read past the end of a shorter text.
  ASSERT_EQ(lines.size(), 34u);  // 33 lines, each ending with CR LF
  EXPECT_EQ(lines[33], "");
  EXPECT_EQ(lines[0],
            "Command line options include the filename to process (which may contain wildcard "
            "characters) followed by one or more optional parameters: (default value in "
            "parentheses)");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2],
            "block=[1,2,3,...] (the first block with a data table; the block of a compound file to "
            "open)");
  EXPECT_EQ(lines[3], "ntuple=[R,I] (R; the ntuple data set to use: R=real, I=imaginary)");
  EXPECT_EQ(lines[5],
            "from=[some number] (original; the lower limit of the range, in ppm for NMR)");
  EXPECT_EQ(lines[10],
            "outfile=[a filename] (new/ and the input's name; a relative name is taken beside "
            "the input)");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[12], "and one or more optional keywords:");
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "trans (force IR transmittance)");
  EXPECT_EQ(lines[19], "XYY (\"real X Y Y\" XYDATA format)");
  EXPECT_EQ(lines[20], "X,Y (\"real X,Y\" XYPOINTS format)");
  EXPECT_EQ(lines[22], "csv (also export the converted points as CSV beside the output)");
  EXPECT_EQ(lines[24], "ask (ask before processing)");
  EXPECT_EQ(lines[25],
            "check (check the files and list what is wrong, line by line; nothing is written)");
  EXPECT_EQ(lines[26],
            "verify (read each output back and compare it with what was meant to be written)");
  EXPECT_EQ(lines[27], "");
  EXPECT_EQ(lines[28],
            "If you wish, you can put these optional parameters in a file \"autoconvert.txt\" in "
            "the current directory from which TARNBECK was executed. In that case, use "
            "\"noauto\" as a parameter on the command line to NOT load this file. Its "
            "parameters come after those of the command line; where a parameter is given twice, "
            "or both XYY and X,Y, the first one counts, so the command line wins.");
  EXPECT_EQ(lines[30], "Patterns match extensions in any case: *.dx also finds BRUKDIF.DX.");
  EXPECT_EQ(lines[32], "tarnbeck --open FILE opens FILE in the window without converting it.");
}

TEST(HelpText, HowItWorksIsTwoParagraphsWithoutTrailingLineEnd) {
  const std::string t = helptext(1);
  const std::vector<std::string> lines = splitcrlf(t);
  // Paragraph, blank line, paragraph. A CR LF at the end of the text would add a fourth, empty
  // element.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "");
  // 57 is the length of the expected opening, including its final blank.
  EXPECT_EQ(lines[0].substr(0, 57), "JCAMP-DX files are read and decoded line-by-line. In the ");
  EXPECT_NE(lines[0].find("either additional \"nonstandard\" points"), std::string::npos);
  EXPECT_EQ(lines[2],
            "Three output formats are available: \"DIFDUP,\" which is most compact but "
            "impossible to read by eye, \"real X Y Y Y,\" which is somewhat easier to read, and "
            "\"real X,Y,\" which is just a list of X,Y pairs, one pair per line. \"real X,Y\" is "
            "recommended only for debugging purposes or for exporting the data to a "
            "spreadsheet.");
}

TEST(HelpText, AboutNamesVersionMakersAndAcknowledgements) {
  const std::vector<std::string> lines = splitcrlf(helptext(2));
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(lines[0].rfind("TARNBECK version 1.0a9 10/3/02 ", 0), 0u);
  EXPECT_NE(lines[0].find("the Tarnbeck developers"), std::string::npos);
  const std::string tail =
      " It can be used to create compact NMR and IR spectrum files based on the JCAMP-DX "
      "protocol. A standard JCAMP-DX NMR or IR file is used as input. Output is to the same "
      "filename in the subdirectory \"new\" in the directory containing the original file.";
  // Guards the subtraction below: with a first line shorter than the tail, the unsigned difference
  // would wrap round and substr would throw.
  ASSERT_GE(lines[0].size(), tail.size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail);
  EXPECT_EQ(lines[1], "");
  EXPECT_FALSE(lines[2].empty());
}

TEST(HelpMenu, EachEntryShowsItsTextInOneMessage) {
  testing::TestProgram t;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Emptied for each entry, so that the count of one belongs to this entry alone.
    t.svc.messages.clear();
    menuhelp(t.pg, i);
    ASSERT_EQ(t.svc.messages.size(), 1u);
    EXPECT_EQ(t.svc.messages[0], helptext(i));
  }
}

}  // namespace
}  // namespace tarnbeck
