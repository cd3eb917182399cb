/*
 * Checks the HTML page made for a converted spectrum: the embed lines, the drawings that follow
 * them, the question about including the original, and the copy of the output kept beside the
 * page. The fixture lays out an input in spectra/ and its output in spectra/new/, where the page
 * is written too. The page tests set the scripted answer before they call makehtml, then read the
 * page back and look at the recorded questions, messages and opened files. The last test covers
 * the message given when no application can be started.
 */
#include "conversion/html.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/convert.h"
#include "conversion/outputpath.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::TestProgram;

// Ends both forms of an embed line, the real tag and the one shown as text through &lt;, so the
// two must carry the same attributes.
const char* kTail = " width=600 height=300 jcamp_grid=true jcamp_revplot=true>\r\n";

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

struct PageFixture : ::testing::Test {
  TestProgram t;
  // Initialized from t, so it has to be declared after it.
  std::string spectra = t.dir.path() + "/spectra";
  // Gives the two files different texts, so a test can tell which one ended up in new/. Neither
  // text is a spectrum; tests that need curves write their own input.
  void input(const std::string& name) {
    t.pg.sp.infile = t.dir.write("spectra/" + name, "original\r\n");
    t.pg.sp.outfile = t.dir.write("spectra/new/" + name, "converted\r\n");
  }
};

TEST_F(PageFixture, PageWithAndWithoutTheOriginal) {
  input("h1.jdx");
  const std::string top = std::string("<center>\r\n") + "<embed src=h1.jdx" + kTail + "<p>\r\n" +
                          "&lt;embed src=h1.jdx" + kTail + "</center>\r\n";
  // The page lies in new/, so the original is reached through ../ while the converted file needs
  // no folder.
  const std::string original = std::string("<hr><center>\r\n") + "<embed src=../h1.jdx" + kTail +
                               "<p>\r\n" + "&lt;embed src=../h1.jdx" + kTail + "</center>\r\n";
  struct Row {
    Answer answer;
    std::string lines;                  // the page for the plug-in, as it always was
    std::vector<std::string> captions;  // then one drawing for each file
  } rows[] = {
      {Answer::Yes, top + original + "\r\n", {"h1.jdx (converted)", "../h1.jdx (original)"}},
      {Answer::No, top + "\r\n", {"h1.jdx (converted)"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.answer == Answer::Yes ? "Yes" : "No");
    // The loop uses one program object for both answers. Questions and opened files pile up across
    // calls and are cleared here, so the checks below see a single run.
    t.svc.answers = {r.answer};
    t.svc.questions.clear();
    t.svc.opened.clear();
    makehtml(t.pg);
    ASSERT_EQ(t.svc.questions.size(), 1u);
    EXPECT_EQ(t.svc.questions[0], "Do you want to include the original file, h1.jdx?");
    const std::string page = readfile(spectra + "/new/h1.htm");
    // The embed part is compared as an exact prefix, and the drawings are then examined in what
    // remains.
    ASSERT_EQ(page.substr(0, r.lines.size()), r.lines);
    const std::string rest = page.substr(r.lines.size());
    EXPECT_EQ(occurrences(rest, "<p><center>\r\n<svg "), r.captions.size());
    EXPECT_EQ(occurrences(rest, "</svg>\r\n</center>\r\n"), r.captions.size());
    EXPECT_TRUE(rest.ends_with("</svg>\r\n</center>\r\n"));
    std::size_t at = 0;
    for (const std::string& c : r.captions) {
      // Each search starts at the caption found before, so captions in the wrong order are not
      // found.
      at = rest.find(">" + c + "</text>", at);
      EXPECT_NE(at, std::string::npos) << c;  // in this order
    }
    EXPECT_EQ(t.svc.opened, std::vector<std::string>{spectra + "/new/h1.htm"});
  }
  EXPECT_EQ(readfile(spectra + "/new/h1.jdx"), "converted\r\n");  // copy onto itself skipped
  EXPECT_TRUE(t.svc.messages.empty());
}

// The chosen name is used neither for the page nor for the embed line: both follow the input's
// name. The text of the chosen file must replace the "converted" text that the fixture put into
// new/.
TEST_F(PageFixture, SavedElsewhereThePageStaysBesideTheInputWithACopy) {
  input("H1.a.jdx");
  t.pg.sp.outfile = t.dir.write("elsewhere/chosen.jdx", "saved as\r\n");
  t.svc.answers = {Answer::No};
  makehtml(t.pg);
  std::string page = readfile(spectra + "/new/H1.a.htm");  // the last extension replaced, case kept
  EXPECT_NE(page.find("<embed src=H1.a.jdx" + std::string(kTail)), std::string::npos);
  EXPECT_EQ(readfile(spectra + "/new/H1.a.jdx"), "saved as\r\n");
  EXPECT_EQ(t.svc.opened, std::vector<std::string>{spectra + "/new/H1.a.htm"});
}

TEST_F(PageFixture, CancelWritesNoPageButKeepsTheCopy) {
  input("h1.jdx");
  // Removed first, so that finding the file afterwards proves that makehtml made the copy, before
  // or in spite of the cancelled question.
  fs::remove(spectra + "/new/h1.jdx");
  t.pg.sp.outfile = t.dir.write("elsewhere/h1.jdx", "saved as\r\n");
  t.svc.answers = {Answer::Cancel};
  makehtml(t.pg);
  EXPECT_FALSE(fs::exists(spectra + "/new/h1.htm"));
  EXPECT_TRUE(t.svc.opened.empty());
  EXPECT_EQ(readfile(spectra + "/new/h1.jdx"), "saved as\r\n");
}

TEST_F(PageFixture, HostileNamesCannotChangeThePage) {
  const std::string name = "a<b>&\"c d'#.jdx";
  input(name);
  t.svc.answers = {Answer::Yes};
  makehtml(t.pg);
  std::string page = readfile(spectra + "/new/a<b>&\"c d'#.htm");
  // The name as an attribute value: markup characters become entities, and # becomes %23, since a
  // plain # would start the fragment of the URL and cut the file name short. The value is quoted
  // because of the blank; plain names such as h1.jdx stand without quotes.
  const std::string src = "a&lt;b&gt;&amp;&quot;c d&#39;%23.jdx";
  const std::string expected = std::string("<center>\r\n") + "<embed src=\"" + src + "\"" + kTail +
                               "<p>\r\n" + "&lt;embed src=\"" + src + "\"" + kTail +
                               "</center>\r\n" + "<hr><center>\r\n" + "<embed src=\"../" + src +
                               "\"" + kTail + "<p>\r\n" + "&lt;embed src=\"../" + src + "\"" +
                               kTail + "</center>\r\n" + "\r\n";
  ASSERT_EQ(page.substr(0, expected.size()), expected);
  // The drawings name the files as text.
  const std::string rest = page.substr(expected.size());
  EXPECT_EQ(rest.find("<b>"), std::string::npos);
  // In a caption the name is text and not a URL, so # stays as it is and only the markup
  // characters are escaped.
  EXPECT_NE(rest.find(">a&lt;b&gt;&amp;&quot;c d&#39;#.jdx (converted)</text>"), std::string::npos);
  EXPECT_NE(rest.find(">../a&lt;b&gt;&amp;&quot;c d&#39;#.jdx (original)</text>"),
            std::string::npos);
  EXPECT_EQ(t.svc.questions[0], "Do you want to include the original file, " + name + "?");

  // A name that would read as a URL scheme or hold a line break stays one value.
  input("c:x\r\n<p>.jdx");
  t.svc.answers = {Answer::No};
  makehtml(t.pg);
  page = readfile(spectra + "/new/c:x\r\n<p>.htm");
  // Compares everything up to the first tag's attributes. The colon becomes %3A, so c: is not read
  // as a scheme, and the line break becomes %0D%0A.
  EXPECT_EQ(page.substr(0, page.find(kTail)),
            "<center>\r\n<embed src=\"c%3Ax%0D%0A&lt;p&gt;.jdx\"");
}

TEST_F(PageFixture, TheDrawingsShowTheConvertedAndTheOriginalSpectrum) {
  Spectrum& sp = t.pg.sp;
  sp.infile =
      t.dir.write("spectra/h1.jdx",
                  "##TITLE= h1\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
                  "##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
                  "##FIRSTX= 1000\r\n##LASTX= 0\r\n##NPOINTS= 11\r\n"
                  "##XYDATA= (X++(Y..Y))\r\n1000 1 2 3 40 5 6\r\n400 7 80 9 10 11\r\n"
                  "##END=\r\n");
  sp.ikeep = 1;
  // An empty wish sends the output to new/ beside the input, which is where the page is looked for
  // below.
  setoutfile(t.pg, "");
  ASSERT_TRUE(convertfile(t.pg, true, 0, 10));
  t.svc.answers = {Answer::Yes};
  makehtml(t.pg);
  const std::string page = readfile(spectra + "/new/h1.htm");
  // The converted file with its integral, then the original.
  const std::size_t converted = page.find("h1.jdx (converted)");
  const std::size_t original = page.find("../h1.jdx (original)");
  ASSERT_NE(converted, std::string::npos);
  ASSERT_NE(original, std::string::npos);
  // The text between the two captions holds the curves of the first drawing, because a caption
  // stands before its curves: one spectrum and one integral. The original has no integral, so its
  // part must hold a spectrum curve alone.
  EXPECT_EQ(occurrences(page.substr(converted, original - converted), "<polyline class="), 2u);
  EXPECT_EQ(occurrences(page.substr(converted, original - converted), "class=\"integral\""), 1u);
  EXPECT_EQ(occurrences(page.substr(original), "<polyline class=\"spectrum\""), 1u);
  EXPECT_EQ(occurrences(page.substr(original), "class=\"integral\""), 0u);
  EXPECT_TRUE(t.svc.messages.empty());
}

TEST(ShellOpen, SaysSoWhenNoApplicationCouldBeStarted) {
  TestProgram t;
  shellopen(t.pg, "/data/new/h1.txt", 3);
  EXPECT_TRUE(t.svc.messages.empty());
  t.svc.openresult = false;
  shellopen(t.pg, "/data/new/h1.txt", 3);
  EXPECT_EQ(t.svc.messages,
            std::vector<std::string>{"No application could be started to open /data/new/h1.txt."});
  // The failed attempt is recorded as well; the message comes on top of it and only for the second
  // call.
  EXPECT_EQ(t.svc.opened.size(), 2u);
}

}  // namespace
}  // namespace tarnbeck
