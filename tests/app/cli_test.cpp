// Runs the built tarnbeck-cli on small files in a temporary folder, with its
// own temporary, config and state folders, and no input on standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TempDir;

// A small IR spectrum: plain ordinates, 16 points.
const char* const kIr =
    "##TITLE= test IR\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n"
    "##YUNITS= TRANSMITTANCE\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 0.001\r\n"
    "##FIRSTX= 400\r\n"
    "##LASTX= 475\r\n"
    "##DELTAX= 5\r\n"
    "##NPOINTS= 16\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "400 900 850 800 700 600 500 400 300\r\n"
    "440 350 450 550 650 750 850 900 950\r\n"
    "##END=\r\n";

struct Outcome {
  int status = -1;
  std::string out, err;
};

struct Cli : ::testing::Test {
  Cli() {
    for (const char* d : {"work", "tmp", "config", "state"})
      std::filesystem::create_directories(dir.file(d));
  }

  // Runs the program in dir/work with the arguments, no shell involved.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string outpath = dir.file("stdout"), errpath = dir.file("stderr");
    const std::string inpath = dir.write("stdin", input);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work().c_str()) != 0) _exit(127);
      setenv("TMPDIR", dir.file("tmp").c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
      setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
      int in = open(inpath.c_str(), O_RDONLY);
      int out = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv;
      std::string prog = TARNBECK_CLI;
      argv.push_back(prog.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(prog.c_str(), argv.data());
      _exit(127);
    }
    Outcome r;
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = readfile(outpath);
    r.err = readfile(errpath);
    return r;
  }

  std::string work() const { return dir.file("work"); }
  std::string put(const std::string& name, const std::string& text = kIr) {
    return dir.write("work/" + name, text);
  }
  bool tmpempty() const { return std::filesystem::is_empty(dir.file("tmp")); }

  TempDir dir;
};

TEST_F(Cli, SingleFileConverts) {
  put("a.jdx");
  Outcome r = run({"a.jdx", "XYY"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string out = work() + "/new/a.jdx";
  EXPECT_EQ(r.out, out + "\n");
  const std::string text = readfile(out);
  EXPECT_EQ(text.rfind("##TITLE= test IR\r\n", 0), 0u);
  EXPECT_NE(text.find("##XYDATA= (X++(Y..Y))"), std::string::npos) << text;
  EXPECT_NE(text.find("##END="), std::string::npos);
  // The file list was confirmed at the end of the input.
  EXPECT_NE(r.err.find("The following files will be processed using XYY \n\n" + work() +
                       "/a.jdx\n[ok/cancel] (end of input: ok)\n"),
            std::string::npos)
      << r.err;
  // The batch log lies in the current folder; the private folder is gone.
  EXPECT_NE(readfile(work() + "/tarnbeck.log").find("commandline=a.jdx XYY\r\n"),
            std::string::npos);
  EXPECT_TRUE(tmpempty());
}

TEST_F(Cli, PatternExpandedByTheProgram) {
  put("a.jdx");
  put("b.jdx");
  put("c.dx");
  Outcome r = run({"*.jdx", "keep=1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n" + work() + "/new/b.jdx\n");
  EXPECT_FALSE(std::filesystem::exists(work() + "/new/c.dx"));
}

TEST_F(Cli, ShellExpandedNamesAreTheFileList) {
  put("a.jdx");
  put("b c.jdx");  // a blank in a name survives as one argument
  Outcome r = run({"a.jdx", "b c.jdx", "X,Y"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n" + work() + "/new/b c.jdx\n");
  EXPECT_NE(readfile(work() + "/new/b c.jdx").find("##XYPOINTS= (XY..XY)"), std::string::npos);
}

TEST_F(Cli, ParameterFileUnlessNoauto) {
  put("a.jdx");
  put("autoconvert.txt", "X,Y\r\n");
  ASSERT_EQ(run({"a.jdx"}).status, 0);
  EXPECT_NE(readfile(work() + "/new/a.jdx").find("##XYPOINTS="), std::string::npos);
  Outcome r = run({"a.jdx", "noauto"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readfile(work() + "/new/a.jdx");
  EXPECT_EQ(text.find("##XYPOINTS="), std::string::npos);
  EXPECT_NE(text.find("##XYDATA= (X++(Y..Y))"), std::string::npos);
}

TEST_F(Cli, HtmWritesThePageWithoutTheOriginal) {
  put("a.jdx");
  Outcome r = run({"a.jdx", "htm"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string page = work() + "/new/a.htm";
  EXPECT_EQ(r.out, page + "\n" + work() + "/new/a.jdx\n");
  const std::string html = readfile(page);
  EXPECT_NE(html.find("<embed src=a.jdx "), std::string::npos);
  EXPECT_EQ(html.find("../a.jdx"), std::string::npos);
  EXPECT_NE(r.err.find("Do you want to include the original file, a.jdx?\n[yes/no/cancel] "
                       "(end of input: no)"),
            std::string::npos);
}

TEST_F(Cli, MissingFileOrNoFile) {
  Outcome r = run({"missing", "keep=1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "No files matching " + work() + "/missing.jdx were found.\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(tmpempty());
  Outcome none = run({});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no file"), std::string::npos);
}

TEST_F(Cli, OverwritingTheInputIsRefusedWithoutAnswer) {
  const std::string in = put("a.jdx");
  Outcome r = run({"a.jdx", "outfile=a.jdx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("This will overwrite the original file, " + in +
                       "\n[ok/cancel] (end of input: cancel)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readfile(in), kIr);
  EXPECT_EQ(r.out, "");
}

TEST_F(Cli, AnswersAreReadFromStandardInput) {
  put("a.jdx");
  Outcome r = run({"a.jdx"}, "maybe\ncancel\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("[ok/cancel] maybe?\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(work() + "/new/a.jdx"));
}

// A small NMR spectrum, 16 points from 10 to 2.5 ppm at 400 MHz.
const char* const kNmr =
    "##TITLE= test H1\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= NMR SPECTRUM\r\n"
    "##XUNITS= HZ\r\n"
    "##YUNITS= ARBITRARY UNITS\r\n"
    "##.OBSERVE FREQUENCY= 400\r\n"
    "##.OBSERVE NUCLEUS= ^1H\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 1\r\n"
    "##FIRSTX= 4000\r\n"
    "##LASTX= 1000\r\n"
    "##DELTAX= -200\r\n"
    "##NPOINTS= 16\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "4000 10 10 12 30 80 30 12 10\r\n"
    "2400 10 10 11 20 50 20 11 10\r\n"
    "##END=\r\n";

TEST_F(Cli, LogHoldsThePreviewOfTheCheckThenTheConversion) {
  // Defaults keep one point in three; the window's controls take that, so
  // the preview that checking the small file triggers thins by 3. The
  // command line's keep=1 comes before the folder's parameter file and wins
  // for the conversion itself, which also takes XYY from that file.
  put("a.jdx", kNmr);
  put("autoconvert.txt", "keep=2 XYY\r\n");
  dir.write("config/tarnbeck/autoconvert.txt", "keep=3\r\n");
  Outcome r = run({"a.jdx", "keep=1", "from=3", "nointegral"});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string log = readfile(work() + "/tarnbeck.log");
  std::vector<std::string> entries;  // the text after each separator
  const std::string sep = "\r\n-------------------";
  for (std::size_t at = log.find(sep); at != std::string::npos;) {
    const std::size_t next = log.find(sep, at + 1);
    entries.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  ASSERT_EQ(entries.size(), 3u) << log;
  const std::string start = entries[0].substr(entries[0].find("\r\n\r\n") + 4);
  EXPECT_EQ(start,
            "commandline=a.jdx keep=1 from=3 nointegral\r\nkeep=3\r\n\r\n"
            "default parameters read from " +
                dir.file("config") + "/tarnbeck/autoconvert.txt\r\n");

  struct Row {
    const std::string& entry;
    const char* npoints;
    const char* minx;
    bool thinned, integral;
    const char* why;
  } rows[] = {
      {entries[1], "##NPOINTS= 6\r\n", "##MINX= 1000 $$ (2.50 ppm)\r\n", true, true,
       "preview: the controls' defaults and the checked range"},
      {entries[2], "##NPOINTS= 15\r\n", "##MINX= 1200 $$ (3.00 ppm)\r\n", false, false,
       "conversion: the parameters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_NE(row.entry.find("$$ " + work() + "/new/a.jdx\r\n"), std::string::npos);
    EXPECT_EQ(row.entry.find("$$ only 1 in 3 points were used") != std::string::npos, row.thinned)
        << row.entry;
    EXPECT_EQ(row.entry.find("$$ integrals are approximations") != std::string::npos, row.integral);
    EXPECT_NE(row.entry.find(row.npoints), std::string::npos) << row.entry;
    EXPECT_NE(row.entry.find(row.minx), std::string::npos) << row.entry;
    // The header records close the entry.
    const std::string tail = "##XYDATA= (X++(Y..Y))\r\n";
    EXPECT_EQ(row.entry.substr(row.entry.size() - tail.size()), tail);
  }

  // The output is the conversion's: every point from 3 ppm up, plain ordinates.
  const std::string text = readfile(work() + "/new/a.jdx");
  EXPECT_NE(text.find("##NPOINTS= 15\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("only 1 in"), std::string::npos);
  EXPECT_NE(text.find("##XYDATA= (X++(Y..Y))\r\n4000 "), std::string::npos) << text;
}

TEST_F(Cli, HelpOnStandardOutput) {
  Outcome r = run({"/?"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Command line options include the filename to process", 0), 0u);
  EXPECT_NE(r.out.find("\nask (ask before processing)\n\nIf you wish"), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_TRUE(tmpempty());
  // Started with a command line, the run logs it in the current folder
  // before the help ends it: separator, command line, the (missing)
  // defaults as an empty entry, where they were looked for.
  const std::string log = readfile(work() + "/tarnbeck.log");
  const std::string tail = "\r\n\r\ncommandline=/?\r\n\r\ndefault parameters read from " +
                           dir.file("config") + "/tarnbeck/autoconvert.txt\r\n";
  EXPECT_EQ(log.rfind("\r\n-------------------", 0), 0u) << log;
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
}

}  // namespace
}  // namespace tarnbeck
