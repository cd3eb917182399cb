#include "conversion/html.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/outputpath.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::TestProgram;

const char* kTail = " width=600 height=300 jcamp_grid=true jcamp_revplot=true>\r\n";

struct PageFixture : ::testing::Test {
  TestProgram t;
  std::string spectra = t.dir.path() + "/spectra";
  void input(const std::string& name) {
    t.pg.sp.infile = t.dir.write("spectra/" + name, "original\r\n");
    t.pg.sp.outfile = t.dir.write("spectra/new/" + name, "converted\r\n");
  }
};

TEST_F(PageFixture, PageWithAndWithoutTheOriginal) {
  input("h1.jdx");
  const std::string top = std::string("<center>\r\n") + "<embed src=h1.jdx" + kTail + "<p>\r\n" +
                          "&lt;embed src=h1.jdx" + kTail + "</center>\r\n";
  const std::string original = std::string("<hr><center>\r\n") + "<embed src=../h1.jdx" + kTail +
                               "<p>\r\n" + "&lt;embed src=../h1.jdx" + kTail + "</center>\r\n";
  struct Row {
    Answer answer;
    std::string page;
  } rows[] = {
      {Answer::Yes, top + original + "\r\n"},
      {Answer::No, top + "\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.answer == Answer::Yes ? "Yes" : "No");
    t.svc.answers = {r.answer};
    t.svc.questions.clear();
    t.svc.opened.clear();
    makehtml(t.pg);
    ASSERT_EQ(t.svc.questions.size(), 1u);
    EXPECT_EQ(t.svc.questions[0], "Do you want to include the original file, h1.jdx?");
    EXPECT_EQ(readfile(spectra + "/new/h1.htm"), r.page);
    EXPECT_EQ(t.svc.opened, std::vector<std::string>{spectra + "/new/h1.htm"});
  }
  EXPECT_EQ(readfile(spectra + "/new/h1.jdx"), "converted\r\n");  // copy onto itself skipped
  EXPECT_TRUE(t.svc.messages.empty());
}

TEST_F(PageFixture, SavedElsewhereThePageStaysBesideTheInputWithACopy) {
  input("H1.a.jdx");
  t.pg.sp.outfile = t.dir.write("elsewhere/chosen.jdx", "saved as\r\n");
  t.svc.answers = {Answer::No};
  makehtml(t.pg);
  std::string page = readfile(spectra + "/new/H1.htm");  // before the first ".", case kept
  EXPECT_NE(page.find("<embed src=H1.a.jdx" + std::string(kTail)), std::string::npos);
  EXPECT_EQ(readfile(spectra + "/new/H1.a.jdx"), "saved as\r\n");
  EXPECT_EQ(t.svc.opened, std::vector<std::string>{spectra + "/new/H1.htm"});
}

TEST_F(PageFixture, CancelWritesNoPageButKeepsTheCopy) {
  input("h1.jdx");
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
  const std::string src = "a&lt;b&gt;&amp;&quot;c d&#39;%23.jdx";
  const std::string expected = std::string("<center>\r\n") + "<embed src=\"" + src + "\"" + kTail +
                               "<p>\r\n" + "&lt;embed src=\"" + src + "\"" + kTail +
                               "</center>\r\n" + "<hr><center>\r\n" + "<embed src=\"../" + src +
                               "\"" + kTail + "<p>\r\n" + "&lt;embed src=\"../" + src + "\"" +
                               kTail + "</center>\r\n" + "\r\n";
  EXPECT_EQ(page, expected);
  EXPECT_EQ(t.svc.questions[0], "Do you want to include the original file, " + name + "?");

  // A name that would read as a URL scheme or hold a line break stays one value.
  input("c:x\r\n<p>.jdx");
  t.svc.answers = {Answer::No};
  makehtml(t.pg);
  page = readfile(spectra + "/new/c:x\r\n<p>.htm");
  EXPECT_EQ(page.substr(0, page.find(kTail)),
            "<center>\r\n<embed src=\"c%3Ax%0D%0A&lt;p&gt;.jdx\"");
}

}  // namespace
}  // namespace tarnbeck
