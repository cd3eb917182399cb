// Runs the built tarnbeck-cli on small files in a temporary folder, with its
// own temporary, config and state folders, and no input on standard input.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/fileio.h"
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

constexpr int kCannotPrepare = 77;

struct Outcome {
  int status = -1;  // the exit status; -1 when a signal ended the program
  int signal = 0;   // the signal that ended it; 0 when it exited
  std::string out, err;
};

struct Cli : ::testing::Test {
  Cli() {
    for (const char* d : {"work", "tmp", "config", "state"})
      std::filesystem::create_directories(dir.file(d));
  }

  // Starts the program in dir/work with the arguments, no shell involved;
  // finish() waits for it. prepare runs in the child before the program
  // starts; when it returns false the run ends with status kCannotPrepare.
  // streams runs in the child once the standard streams are the files
  // stdin (holding input), stdout and stderr of dir, and may change them.
  pid_t start(const std::vector<std::string>& args, const std::string& input = "",
              const std::function<bool()>& prepare = nullptr,
              const std::function<void()>& streams = nullptr) {
    const std::string outpath = dir.file("stdout"), errpath = dir.file("stderr");
    const std::string inpath = dir.write("stdin", input);
    pid_t pid = fork();
    if (pid == 0) {
      if (prepare && !prepare()) _exit(kCannotPrepare);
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
      if (streams) streams();
      std::vector<char*> argv;
      std::string prog = TARNBECK_CLI;
      argv.push_back(prog.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(prog.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  Outcome finish(pid_t pid) {
    Outcome r;
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    r.out = readfile(dir.file("stdout"));
    r.err = readfile(dir.file("stderr"));
    return r;
  }

  Outcome run(const std::vector<std::string>& args, const std::string& input = "",
              const std::function<bool()>& prepare = nullptr,
              const std::function<void()>& streams = nullptr) {
    return finish(start(args, input, prepare, streams));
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

// autoconvert.txt is read only when it is a regular file of at most 64 KiB;
// anything else is named and the run goes on without it. A FIFO there would
// hang the program, a sparse file of gigabytes fill its memory.
TEST_F(Cli, AParameterFileThatIsNoSmallFileIsNotRead) {
  put("a.jdx");
  struct Row {
    const char* why;
    std::function<void(const std::string& path)> make;
    const char* said;
  } rows[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); },
       "is not a regular file"},
      {"a sparse file of 3 GB",
       [](const std::string& path) {
         std::ofstream(path) << "XYY ";
         std::filesystem::resize_file(path, std::uintmax_t{3} << 30);
       },
       "holds 3221225472 bytes, more than the 65536 a parameter file may hold"},
      {"one byte too many",
       [](const std::string& path) { std::ofstream(path) << "XYY " << std::string(65533, ' '); },
       "holds 65537 bytes, more than the 65536 a parameter file may hold"},
  };
  for (const bool defaults : {false, true}) {
    const std::string path =
        defaults ? dir.file("config/tarnbeck/autoconvert.txt") : work() + "/autoconvert.txt";
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.why) +
                   (defaults ? " as the defaults" : " in the current folder"));
      std::filesystem::remove_all(path);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      row.make(path);
      const Outcome r = run({"a.jdx", "keep=1"});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.err.find("The parameter file " + path + " " + row.said + ": it is not read.\n"),
                std::string::npos)
          << r.err;
      // Its text is not taken: no XYY.
      EXPECT_NE(readfile(work() + "/new/a.jdx").find("##XYDATA= (X++(Y..Y))\r\n"),
                std::string::npos);
      std::filesystem::remove_all(path);
    }
  }
  // At the limit it is read.
  std::ofstream(work() + "/autoconvert.txt") << "XYY " << std::string(65532, ' ');
  const Outcome r = run({"a.jdx", "keep=1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("it is not read"), std::string::npos) << r.err;
}

// With its current folder deleted under it, a run reads no autoconvert.txt
// (not the root's) and still converts a file named by its full path.
TEST_F(Cli, ADeletedCurrentFolderHasNoParameterFile) {
  const std::string in = put("a.jdx");
  const std::string gone = dir.file("gone");
  const Outcome r = run({in, "keep=1"}, "", nullptr, [&gone] {
    if (mkdir(gone.c_str(), 0700) != 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
      _exit(kCannotPrepare);
  });
  ASSERT_NE(r.status, kCannotPrepare);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The current folder cannot be found (deleted?): its autoconvert.txt is "
                       "not read.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n");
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
  EXPECT_EQ(r.err, "missing: no such file\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(tmpempty());
  Outcome pattern = run({"*.jdx", "keep=1"});
  EXPECT_EQ(pattern.status, 2);
  EXPECT_EQ(pattern.err, "No files matching " + work() + "/*.jdx were found.\n");
  Outcome none = run({});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no file"), std::string::npos);
  Outcome params = run({"keep=1", "XYY"});
  EXPECT_EQ(params.status, 2);
  EXPECT_EQ(params.err, "No file was named on the command line.\n");
}

TEST_F(Cli, ArgumentsThatNameNothingAreReportedTheRestConverts) {
  put("a.jdx");
  std::filesystem::create_directories(work() + "/dir");
  struct Row {
    std::vector<std::string> args;
    const char* err;
  } rows[] = {
      {{"a.jdx", "nosuch.jdx"}, "nosuch.jdx: no such file\n"},
      {{"nosuch.jdx", "a.jdx", "keep=1"}, "nosuch.jdx: no such file\n"},
      {{"dir", "a.jdx"}, "dir: is a directory\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args[1]);
    std::filesystem::remove_all(work() + "/new");
    Outcome r = run(row.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(row.err, 0), 0u) << r.err;
    EXPECT_EQ(r.out, work() + "/new/a.jdx\n");
    // The reported argument is no parameter either.
    const std::size_t at = r.err.find("processed using");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_EQ(line.find(row.args[0] == "a.jdx" ? row.args[1] : row.args[0]), std::string::npos)
        << line;
  }
}

TEST_F(Cli, NumberParameterThatIsNoNumberStartsNothing) {
  const std::string in = put("a.jdx");
  // Read as the number reading takes them, "0x10" would be 0 and "1e400"
  // overflow: a value must be one finite number and nothing else.
  for (const char* bad : {"from=abc", "keep=x", "keep=0x10", "keep=1e400", "to=4000cm"}) {
    SCOPED_TRACE(bad);
    Outcome r = run({"a.jdx", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              std::string("The parameter ") + bad + " is not a number: nothing was converted.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(work() + "/new"));
  }
}

// An input that is not a regular file is refused by what it is, without
// opening it: a FIFO would wait for a writer, a device such as the kernel's
// message buffer never end.
TEST_F(Cli, InputsThatAreNoRegularFilesAreRefusedByWhatTheyAre) {
  put("a.jdx");
  ASSERT_EQ(mkfifo((work() + "/pipe.jdx").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", work() + "/null.jdx");
  std::vector<std::string> args = {"pipe.jdx", "null.jdx", "a.jdx"};
  std::string said = "pipe.jdx: is a FIFO\nnull.jdx: is a character device\n";
  if (std::filesystem::exists("/dev/kmsg")) {
    std::filesystem::create_symlink("/dev/kmsg", work() + "/kmsg.jdx");
    args.insert(args.begin() + 2, "kmsg.jdx");
    said += "kmsg.jdx: is a character device\n";
  }
  const Outcome r = run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind(said, 0), 0u) << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n");
}

// A message or question quoting text with a NUL byte in it (a parameter
// file, a damaged line) is shown whole.
TEST_F(Cli, MessagesAreShownWholeAcrossNulBytes) {
  put("a.jdx");
  const char file[] = "XYY \0 after the NUL\r\n";
  const char said[] = "processed using  XYY \0 after the NUL";
  put("autoconvert.txt", std::string(file, sizeof file - 1));
  const Outcome r = run({"a.jdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(std::string(said, sizeof said - 1)), std::string::npos) << r.err;
}

// A name as long as a file system allows (255 bytes) converts, with its
// exports: the program's own files beside it and in its private folder fit.
TEST_F(Cli, TheLongestNameConverts) {
  const std::string name = std::string(251, 'n') + ".jdx";
  put(name);
  const Outcome r = run({name, "keep=1", "csv", "htm"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string stem = work() + "/new/" + std::string(251, 'n');
  EXPECT_EQ(r.out, stem + ".htm\n" + stem + ".csv\n" + stem + ".jdx\n");
  EXPECT_NE(readfile(stem + ".jdx").find("##END="), std::string::npos);
  EXPECT_TRUE(tmpempty());
}

// Every file and folder under root, relative to it, sorted.
std::vector<std::string> tree(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    out.push_back(std::filesystem::relative(e.path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

// The IR spectrum with its second data line moved by one point.
std::string damagedir() {
  std::string text = kIr;
  const std::size_t at = text.find("440 350");
  text.replace(at, 3, "445");
  return text;
}

TEST_F(Cli, CheckNamesTheDamagedLineAndWritesNothing) {
  put("good.jdx");
  put("bad.jdx", damagedir());
  const std::vector<std::string> before = tree(dir.path());
  Outcome r = run({"good.jdx", "bad.jdx", "check"});
  EXPECT_EQ(r.status, 1) << r.err;
  // In line order: the header's LASTX that the moved line no longer meets,
  // then the line.
  EXPECT_EQ(r.out,
            "bad.jdx:9: error: the last point lies 80 from the first, ##LASTX= 475 puts it 75 from "
            "##FIRSTX= 400 [last-x]\n"
            "bad.jdx:14: error: the abscissa 445 does not follow from line 13: its 8 points from "
            "400 lead to 440 (a data line missing, repeated or damaged?) [abscissa]\n");
  EXPECT_EQ(r.err,
            "good.jdx: no errors or warnings\nbad.jdx: 2 errors, 0 warnings\n"
            "2 files checked, 1 with errors.\n");
  // No output, no new/, no log, no temporary folder: only the two streams.
  std::vector<std::string> after = before;
  for (const char* s : {"stderr", "stdin", "stdout"}) after.push_back(s);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(tree(dir.path()), after);

  Outcome good = run({"good.jdx", "check"});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, "");
  EXPECT_EQ(good.err, "good.jdx: no errors or warnings\n");
}

TEST_F(Cli, CheckReadsAFileWithOtherLineEndsAsItIs) {
  std::string lf = damagedir();
  std::string::size_type at;
  while ((at = lf.find("\r\n")) != std::string::npos) lf.replace(at, 2, 1, '\n');
  const std::string path = put("lf.jdx", lf);
  Outcome r = run({"lf.jdx", "check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\nlf.jdx:14: error: the abscissa 445"), std::string::npos) << r.out;
  EXPECT_EQ(readfile(path), lf);
}

TEST_F(Cli, CheckFromTheParameterFileUnlessNoauto) {
  put("bad.jdx", damagedir());
  put("autoconvert.txt", "keep=1\r\ncheck\r\n");
  Outcome r = run({"bad.jdx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\nbad.jdx:14: error:"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(work() + "/new"));
  EXPECT_FALSE(std::filesystem::exists(work() + "/tarnbeck.log"));
  Outcome converted = run({"bad.jdx", "noauto"});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(std::filesystem::exists(work() + "/new/bad.jdx"));
}

// A keyword stays one where a folder has its name: a check must not turn
// into a conversion because the current folder holds a folder "check".
TEST_F(Cli, AFolderNamedLikeAKeywordDoesNotHideIt) {
  put("bad.jdx", damagedir());
  std::filesystem::create_directories(work() + "/check");
  Outcome r = run({"bad.jdx", "check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("bad.jdx:14: error:"), std::string::npos) << r.out << r.err;
  EXPECT_FALSE(std::filesystem::exists(work() + "/new"));
}

TEST_F(Cli, CheckCommandLineErrors) {
  put("good.jdx");
  struct Row {
    std::vector<std::string> args;
    int status;
    const char* err;
  } rows[] = {
      {{"check"}, 2, "No file was named on the command line.\n"},
      {{"nosuch.jdx", "check"}, 2, "nosuch.jdx: no such file\n"},
      {{"good.jdx", "check", "keep=x"},
       2,
       "The parameter keep=x is not a number. Nothing was checked.\n"},
      {{"good.jdx", "nosuch.jdx", "check"},
       1,
       "nosuch.jdx: no such file\ngood.jdx: no errors or warnings\n"},
      {{"*.dx", "check"}, 2, "No files matching *.dx were found.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0]);
    Outcome r = run(row.args);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Cli, WhatIsNotJcampDxIsRefusedUntouched) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* why;
  } rows[] = {
      {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it holds binary data"},
      {"empty.jdx", "", "it is empty"},
      {"notes.txt", "Spectrum of ethanol\nmeasured on Monday\n",
       "it does not begin with a labelled record (##LABEL=)"},
      {"blank.jdx", "\r\n  \r\n$$ only a comment\r\n", "it holds no labelled record (##LABEL=)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string in = put(row.name, row.bytes);
    Outcome r = run({row.name, "keep=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(in + " is not a JCAMP-DX file: " + row.why + ".\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Probably can't read"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(work() + "/new/" + row.name));
    EXPECT_EQ(readfile(in), row.bytes) << "not repaired, not touched";
  }
}

TEST_F(Cli, WhatBeginsWithALabelledRecordConverts) {
  const std::string lf = [] {
    std::string t = kIr;
    for (std::size_t at; (at = t.find("\r\n")) != std::string::npos;) t.erase(at, 1);
    return t;
  }();
  struct Row {
    const char* why;
    std::string bytes;
  } rows[] = {
      {"blank lines first", std::string("\r\n\r\n") + kIr},
      {"a byte-order mark", std::string("\xEF\xBB\xBF") + kIr},
      {"comment lines first", std::string("$$ written by hand\r\n$$ second line\r\n") + kIr},
      {"another record first", std::string("##JCAMP-DX= 5.0\r\n") + kIr},
      {"line feeds only", lf},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    put("a.jdx", row.bytes);
    Outcome r = run({"a.jdx", "XYY"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readfile(work() + "/new/a.jdx").find("\r\n400 900 850 800"), std::string::npos);
  }
}

TEST_F(Cli, NoPointConvertedIsAFailureWithTheRange) {
  const std::string in = put("a.jdx");
  struct Row {
    std::vector<std::string> args;
    const char* range;
    const char* why;
  } rows[] = {
      {{"a.jdx", "from=500", "to=600"}, "500 to 600 1/CM", "beyond the data"},
      {{"a.jdx", "from=476"},
       "476 to 475 1/CM (from=476 to=475 holds no point: from is the lower limit)",
       "reversed: the data end below the lower limit"},
      {{"a.jdx", "from=450", "to=420"},
       "450 to 420 1/CM (from=450 to=420 holds no point: from is the lower limit)",
       "reversed by the user"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Outcome r = run(row.args);
    EXPECT_EQ(r.status, 1);
    const std::string out = work() + "/new/a.jdx";
    EXPECT_NE(r.err.find("No point of " + in + " was converted in the range " + row.range + ": " +
                         out + " holds an empty data table.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, out + "\n") << "the file is still written";
    const std::string text = readfile(out);
    EXPECT_NE(text.find("##NPOINTS= 0\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\n475"), std::string::npos) << "no point below the lower limit";
    // No first ordinate is named from a point that does not exist.
    EXPECT_EQ(text.find("##FIRSTY="), std::string::npos) << text;
  }
}

TEST_F(Cli, APeakTableIsNotConvertedAndSaysSo) {
  const std::string in =
      put("peaks.jdx",
          "##TITLE= peaks only\r\n##JCAMP-DX= 5\r\n##DATA TYPE= MASS SPECTRUM\r\n"
          "##DATA CLASS= PEAK TABLE\r\n##XUNITS= M/Z\r\n##YUNITS= "
          "RELATIVE ABUNDANCE\r\n##NPOINTS= 2\r\n##PEAK TABLE= (XY..XY)\r\n"
          "41,100\r\n43,50\r\n##END=\r\n");
  Outcome r = run({"peaks.jdx"});
  EXPECT_EQ(r.status, 1);
  const std::string out = work() + "/new/peaks.jdx";
  EXPECT_NE(r.err.find("No point of " + in +
                       " was converted: it holds no table that is converted (##XYDATA=, "
                       "##XYPOINTS= or NTUPLES pages of spectrum data; peak tables are not): " +
                       out + " was written without data.\n"),
            std::string::npos)
      << r.err;
}

// Two blocks: a link block and two spectra.
const char* const kCompound =
    "##TITLE= link\r\n##JCAMP-DX= 5.0\r\n##DATA TYPE= LINK\r\n##BLOCKS= 2\r\n"
    "##TITLE= one\r\n##JCAMP-DX= 5.0\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n##YUNITS= TRANSMITTANCE\r\n##FIRSTX= 400\r\n##LASTX= 430\r\n"
    "##NPOINTS= 4\r\n##XYDATA= (X++(Y..Y))\r\n400 1 2 3 4\r\n##END=\r\n"
    "##TITLE= two\r\n##JCAMP-DX= 5.0\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n##YUNITS= TRANSMITTANCE\r\n##FIRSTX= 400\r\n##LASTX= 430\r\n"
    "##NPOINTS= 4\r\n##XYDATA= (X++(Y..Y))\r\n400 5 6 7 8\r\n##END=\r\n##END=\r\n";

TEST_F(Cli, ABlockTheFileDoesNotHaveIsRefused) {
  const std::string in = put("c.jdx", kCompound);
  for (const char* block : {"block=5", "block=0", "block=-1"}) {
    SCOPED_TRACE(block);
    Outcome r = run({"c.jdx", block});
    EXPECT_EQ(r.status, 1);
    const std::string n = std::string(block).substr(6);
    EXPECT_NE(r.err.find(in + " has 2 blocks: block " + n +
                         " does not exist; blocks with a data table: 1, 2.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(work() + "/new/c.jdx"));
  }
  Outcome r = run({"c.jdx", "block=2", "XYY"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(readfile(work() + "/new/c.jdx").find("\r\n400 5 6 7 8\r\n"), std::string::npos);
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

// kIr under another title, so an output shows which input it came from.
std::string titled(const std::string& title) {
  std::string text = kIr;
  return text.replace(text.find("test IR"), 7, title);
}

TEST_F(Cli, NoOutputReplacesAnInputOfTheRun) {
  struct Row {
    const char* why;
    std::vector<std::string> args;
    const char* parameterfile;  // autoconvert.txt, "" none
  } rows[] = {
      {"outfile= on the command line", {"b.jdx", "a.jdx", "outfile=a.jdx"}, ""},
      {"outfile= in autoconvert.txt", {"b.jdx", "a.jdx"}, "outfile=a.jdx\r\n"},
      {"a pattern", {"*.jdx", "outfile=a.jdx"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    std::filesystem::remove_all(work());
    std::filesystem::create_directories(work());
    const std::string a = put("a.jdx", titled("file a")), b = put("b.jdx", titled("file b"));
    if (*row.parameterfile) put("autoconvert.txt", row.parameterfile);
    const Outcome r = run(row.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(b + " was not converted: its output " + a + " would replace " + a +
                         ", an input of this run; nothing was written for it.\n"),
              std::string::npos)
        << r.err;
    // a.jdx itself as its own output: the overwrite question, unanswered.
    EXPECT_NE(r.err.find("This will overwrite the original file, " + a), std::string::npos);
    EXPECT_EQ(readfile(a), titled("file a"));
    EXPECT_EQ(readfile(b), titled("file b"));
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Cli, OutputsThatWouldCollideFailTheLaterFile) {
  struct Row {
    const char* why;
    std::vector<std::string> inputs;
    std::vector<std::string> params;
    std::vector<std::string> written;  // in work/, in the order printed
    const char* refused;               // the input that fails; "" none
    const char* conflict;              // its message after "was not converted: its "
  } rows[] = {
      {"one name, two extensions, CSV and page",
       {"sample.jdx", "sample.dx"},
       {"csv", "htm"},
       {"new/sample.htm", "new/sample.csv", "new/sample.jdx"},
       "sample.dx",
       "HTML page W/new/sample.htm would replace the HTML page written for W/sample.jdx in this "
       "run"},
      {"one name, two extensions, CSV",
       {"sample.jdx", "sample.dx"},
       {"csv"},
       {"new/sample.csv", "new/sample.jdx"},
       "sample.dx",
       "CSV export W/new/sample.csv would replace the CSV export written for W/sample.jdx in this "
       "run"},
      {"names that differ before the last dot keep their own exports",
       {"run.1.jdx", "run.2.jdx"},
       {"csv", "htm"},
       {"new/run.1.htm", "new/run.1.csv", "new/run.2.htm", "new/run.2.csv", "new/run.1.jdx",
        "new/run.2.jdx"},
       "",
       ""},
      {"the CSV export at the output",
       {"a.jdx"},
       {"outfile=result.csv", "csv"},
       {},
       "a.jdx",
       "CSV export W/result.csv would replace its own output"},
      {"a name with a trailing blank",
       {"x.jdx", "x.jdx "},
       {},
       {"new/x.jdx"},
       "x.jdx ",
       "output W/new/x.jdx would replace the output written for W/x.jdx in this run"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    std::filesystem::remove_all(work());
    std::filesystem::create_directories(work());
    std::vector<std::string> args;
    for (const std::string& in : row.inputs) {
      put(in, titled("from " + in));
      args.push_back(in);
    }
    args.insert(args.end(), row.params.begin(), row.params.end());
    const Outcome r = run(args);
    std::string printed;
    for (const std::string& w : row.written) printed += work() + "/" + w + "\n";
    EXPECT_EQ(r.out, printed) << "each path once";
    if (!*row.refused) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    std::string conflict = row.conflict;
    for (std::size_t at; (at = conflict.find("W/")) != std::string::npos;)
      conflict.replace(at, 1, work());
    EXPECT_NE(r.err.find(work() + "/" + row.refused + " was not converted: its " + conflict +
                         "; nothing was written for it.\n"),
              std::string::npos)
        << r.err;
    // What was written is the first input's, whole.
    for (const std::string& w : row.written) {
      if (!w.ends_with(".jdx")) continue;
      EXPECT_NE(readfile(work() + "/" + w).find("from " + row.inputs[0]), std::string::npos);
    }
    for (const std::string& in : row.inputs) {
      EXPECT_EQ(readfile(work() + "/" + in), titled("from " + in));
    }
    EXPECT_FALSE(std::filesystem::exists(work() + "/result.csv"));
  }
}

TEST_F(Cli, AFileNamedTwiceIsConvertedOnce) {
  put("a.jdx");
  const Outcome r = run({"a.jdx", "./a.jdx", "*.jdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n");
}

// For a prepare hook of root: a mount namespace of the run's own whose /dev
// is a fresh folder holding null, stdout and fd as a system's /dev does, so
// that nothing the run does there reaches the machine's /dev.
bool privatedev() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") == 0 &&
         mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) == 0 &&
         symlink("/proc/self/fd/1", "/dev/stdout") == 0 && symlink("/proc/self/fd", "/dev/fd") == 0;
}

// outfile= naming a device, a FIFO or the standard output writes through to
// it; a folder or a block device there is refused; none is replaced by a file.
TEST_F(Cli, SpecialFilesAsOutputsAreWrittenThroughOrRefused) {
  put("a.jdx");
  const bool root = geteuid() == 0;
  // As root in a /dev of the run's own; as a user /dev cannot be changed.
  const std::function<bool()> dev = root ? std::function<bool()>(privatedev) : nullptr;
  for (const char* out : {"/dev/null", "/dev/stdout", "/dev/fd/1"}) {
    SCOPED_TRACE(out);
    const Outcome r = run({"a.jdx", std::string("outfile=") + out, "keep=1"}, "", dev);
    if (r.status == kCannotPrepare) GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string printed = std::string(out) + "\n";
    if (std::string(out) == "/dev/null") {
      EXPECT_EQ(r.out, printed);
    } else {
      EXPECT_EQ(r.out.rfind("##TITLE= test IR\r\n", 0), 0u) << r.out;
      EXPECT_TRUE(r.out.ends_with("##END=\r\n" + printed)) << r.out;
    }
  }
  struct stat st {};
  ASSERT_EQ(lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(lstat("/dev/stdout", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A device node of the test's own, which root can make and see afterwards.
  const std::string null = work() + "/null";
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const Outcome r = run({"a.jdx", "outfile=null", "keep=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, null + "\n");
    ASSERT_EQ(lstat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is not replaced by a file";
  }

  // A FIFO: its reader gets the conversion, and it stays a FIFO.
  const std::string fifo = work() + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = start({"a.jdx", "outfile=pipe", "keep=1"});
  const std::string got = readfile(fifo);
  const Outcome r = finish(pid);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, fifo + "\n");
  EXPECT_EQ(got.rfind("##TITLE= test IR\r\n", 0), 0u) << got;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // What is neither a file, a link, a device nor a FIFO is not written.
  std::filesystem::create_directories(work() + "/folder.jdx");
  struct Row {
    std::string out;
    const char* why;
  } rows[] = {{"folder.jdx", "Is a directory"}, {"block", "Is a block device"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    if (row.out == "block" &&
        mknod((work() + "/block").c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0)
      continue;  // only root makes device nodes
    const Outcome refused = run({"a.jdx", "outfile=" + row.out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(std::string(row.why) + " copying "), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  ASSERT_EQ(lstat((work() + "/folder.jdx").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // A FIFO planted at the default output is not written through: refused.
  std::filesystem::create_directories(work() + "/new");
  ASSERT_EQ(mkfifo((work() + "/new/a.jdx").c_str(), 0600), 0);
  const Outcome planted = run({"a.jdx", "keep=1"});
  EXPECT_EQ(planted.status, 1);
  EXPECT_NE(planted.err.find("Is a FIFO copying "), std::string::npos) << planted.err;
  ASSERT_EQ(lstat((work() + "/new/a.jdx").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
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

// block= and ntuple= name what only a compound or NTUPLES file has: given
// for a plain file, the file fails with a message instead of converting as
// if they had not been given. Their defaults ask for nothing.
TEST_F(Cli, BlockOrDataSetAPlainFileDoesNotHaveFailsIt) {
  const std::string in = put("a.jdx", kNmr);
  struct Row {
    const char* param;
    std::string said;  // "" converts
  } rows[] = {
      {"block=5", in + " is not a compound file: block=5 does not apply; nothing was converted.\n"},
      {"ntuple=Z",
       in + " holds no NTUPLES data sets: ntuple=Z does not apply; nothing was converted.\n"},
      {"block=1", ""},
      {"ntuple=R", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.param);
    std::filesystem::remove_all(work() + "/new");
    const Outcome r = run({"a.jdx", row.param, "nointegral"});
    if (row.said.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(work() + "/new/a.jdx"));
  }
}

TEST_F(Cli, LogHoldsTheConversionNotThePreviewOfTheCheck) {
  // Defaults keep one point in three; the window's controls take that, so
  // the preview that checking the small file triggers thins by 3, and is
  // not logged: it writes nothing beside the input. The command line's
  // keep=1 comes before the folder's parameter file and wins for the
  // conversion itself, which also takes XYY from that file.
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
  ASSERT_EQ(entries.size(), 2u) << log;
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
      {entries[1], "##NPOINTS= 15\r\n", "##MINX= 1200 $$ (3.00 ppm)\r\n", false, false,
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

// The output without its creation time, which differs from run to run.
std::string withoutdate(std::string text) {
  const std::size_t at = text.find("$$ created by TARNBECK ");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
  return text;
}

TEST_F(Cli, KeepBelowOneKeepsEveryPoint) {
  put("a.jdx", kNmr);
  ASSERT_EQ(run({"a.jdx", "keep=1", "nointegral"}).status, 0);
  const std::string every = withoutdate(readfile(work() + "/new/a.jdx"));
  ASSERT_NE(every.find("##DELTAX= -200\r\n"), std::string::npos) << every;
  for (const char* keep : {"keep=0", "keep=-3", "keep=0.4"}) {
    SCOPED_TRACE(keep);
    Outcome r = run({"a.jdx", keep, "nointegral"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withoutdate(readfile(work() + "/new/a.jdx")), every);
  }
}

// A LINK file whose block 1 is a structure, 2 assignments, 3 a peak table and
// 4 the spectrum: the spectrum is converted, on its own.
TEST_F(Cli, ACompoundFileConvertsTheBlockHoldingItsSpectrum) {
  const std::string corpus = std::string(TARNBECK_CORPUS) + "/compound/ethanol-nmr-acd.jdx";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus file " << corpus;
  const std::string in = work() + "/e.jdx";
  std::filesystem::copy_file(corpus, in);
  const std::string out = work() + "/new/e.jdx";

  Outcome r = run({"e.jdx", "keep=1", "nointegral"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = withoutdate(readfile(out));
  std::size_t titles = 0;
  for (std::size_t at = 0; (at = text.find("##TITLE=", at)) != std::string::npos; ++at) ++titles;
  EXPECT_EQ(titles, 1u) << "one block, not all four run together";
  EXPECT_EQ(text.find("PEAK"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("##DATA TYPE=NMR SPECTRUM\r\n"), std::string::npos);
  EXPECT_NE(text.find("##XYDATA= (X++(Y..Y))\r\n"), std::string::npos);
  EXPECT_NE(text.find("##NPOINTS= 16384\r\n"), std::string::npos);

  r = run({"e.jdx", "keep=1", "nointegral", "block=4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(withoutdate(readfile(out)), text) << "the block the check chose is block 4";

  std::filesystem::remove(out);
  r = run({"e.jdx", "block=3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(in + ": block 3 (NMR SPECTRUM) holds no data table this program reads (a "
                            "##PEAK TABLE=); blocks with one: 4.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Cli, KeywordsInsideAnOutputPathSwitchNothingOn) {
  // An absorbance spectrum written to "transformed.jdx" stays absorbance.
  std::string absorbance = kIr;
  absorbance.replace(absorbance.find("TRANSMITTANCE"), 13, "ABSORBANCE");
  put("ir.jdx", absorbance);
  Outcome r = run({"ir.jdx", "outfile=transformed.jdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = readfile(work() + "/transformed.jdx");
  EXPECT_NE(text.find("##YUNITS= ABSORBANCE\r\n"), std::string::npos) << text;

  // An NMR spectrum written to "tasks/compounds.jdx": no question before the
  // file, no compound file.
  put("n.jdx", kNmr);
  std::filesystem::create_directories(work() + "/tasks");
  r = run({"n.jdx", "outfile=tasks/compounds.jdx"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Convert "), std::string::npos) << r.err;
  text = readfile(work() + "/tasks/compounds.jdx");
  EXPECT_EQ(text.find("LINK"), std::string::npos) << text;
  EXPECT_NE(text.find("##DATA TYPE= NMR SPECTRUM\r\n"), std::string::npos) << text;

  // The keywords themselves, as words, still count.
  r = run({"n.jdx", "outfile=tasks/compounds.jdx", "compound", "ask"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Convert " + work() + "/n.jdx using "), std::string::npos) << r.err;
  EXPECT_NE(readfile(work() + "/tasks/compounds.jdx").find("##DATA TYPE= LINK"), std::string::npos);
}

// Makes folder read-only for the calling process and its children: as root
// (where permissions stop no write) through a read-only bind mount in a
// mount namespace of its own, otherwise by taking away the write permission.
bool makereadonly(const std::string& folder) {
  if (geteuid() != 0) return chmod(folder.c_str(), 0555) == 0;
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

TEST_F(Cli, ReadOnlyInputIsRepairedInAPrivateCopy) {
  std::string lf = kIr;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::string in = put("archive/a.jdx", lf);
  std::filesystem::create_directories(dir.file("out"));
  const std::string out = dir.file("out/a.jdx");
  const std::string archive = work() + "/archive";

  Outcome ro = run({"archive/a.jdx", "outfile=" + out, "keep=1"}, "",
                   [&archive] { return makereadonly(archive); });
  chmod(archive.c_str(), 0755);
  if (ro.status == kCannotPrepare) GTEST_SKIP() << "no read-only folder can be made here";
  EXPECT_EQ(ro.status, 0) << ro.err;
  EXPECT_EQ(readfile(in), lf) << "the input is left as it is";
  EXPECT_NE(ro.err.find("File " + in + " cannot be rewritten ("), std::string::npos) << ro.err;
  EXPECT_TRUE(tmpempty());
  const std::string fromcopy = withoutdate(readfile(out));
  EXPECT_NE(fromcopy.find("\r\n##XYDATA= (X++(Y..Y))\r\n400"), std::string::npos) << fromcopy;

  // The same file where it can be replaced: repaired in place, same output.
  Outcome rw = run({"archive/a.jdx", "outfile=" + out, "keep=1"});
  EXPECT_EQ(rw.status, 0) << rw.err;
  EXPECT_NE(rw.err.find("File " + in + " was treated for line terminations successfully."),
            std::string::npos)
      << rw.err;
  EXPECT_EQ(readfile(in), kIr);
  EXPECT_EQ(withoutdate(readfile(out)), fromcopy);
}

constexpr uid_t kNobody = 65534;

// For a prepare hook: the rest of the run goes on as the user nobody. false
// when this process cannot change its user (it is not root).
bool becomenobody() {
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Hands the test's folders to nobody, so a run as nobody can use them.
void givetonobody(const TempDir& dir) {
  chmod(dir.path().c_str(), 0755);
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    lchown(e.path().c_str(), kNobody, kNobody);
}

// An input the running user may not rewrite (another's, write-protected,
// with a second name, in a write-protected folder) keeps its bytes, owner,
// mode and links; its line ends are repaired in a private copy. Decided from
// the permission bits, so root leaves it alone as well.
TEST_F(Cli, ReadOnlyInputsAreRepairedPrivatelyAlsoForRoot) {
  std::string lf = kIr;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::string archive = work() + "/archive", in = archive + "/a.jdx";
  const std::string out = work() + "/out.jdx";
  struct Row {
    const char* why;
    std::function<void(uid_t other)> setup;
    const char* reason;  // "" repaired in place
  } rows[] = {
      {"the user's own file", [](uid_t) {}, ""},
      {"write-protected (444)", [&](uid_t) { chmod(in.c_str(), 0444); }, "it is write-protected"},
      {"in a write-protected folder (555)", [&](uid_t) { chmod(archive.c_str(), 0555); },
       "its folder is write-protected"},
      {"with a second hard link",
       [&](uid_t) { ASSERT_EQ(link(in.c_str(), (work() + "/second.jdx").c_str()), 0); },
       "it has 2 hard links"},
      {"another user's, writable by all",
       [&](uid_t other) {
         ASSERT_EQ(chown(in.c_str(), other, other), 0);
         chmod(in.c_str(), 0666);
       },
       "it belongs to another user"},
  };
  struct User {
    const char* who;
    bool nobody;
  } users[] = {{"as the user running the tests", false}, {"as another user (nobody)", true}};
  for (const User& user : users) {
    SCOPED_TRACE(user.who);
    if (user.nobody && geteuid() != 0) {
      std::printf("skipped %s: only root can run the program as another user\n", user.who);
      continue;
    }
    const uid_t me = user.nobody ? kNobody : geteuid();
    const uid_t other = me == 0 ? kNobody : 0;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.why);
      chmod(archive.c_str(), 0755);
      std::filesystem::remove_all(work());
      std::filesystem::create_directories(archive);
      put("archive/a.jdx", lf);
      if (user.nobody) givetonobody(dir);
      row.setup(other);
      struct stat before {};
      ASSERT_EQ(stat(in.c_str(), &before), 0);
      const Outcome r =
          run({in, "outfile=" + out, "keep=1"}, "", user.nobody ? becomenobody : nullptr);
      ASSERT_NE(r.status, kCannotPrepare);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(readfile(out).find("\r\n##XYDATA= (X++(Y..Y))\r\n400"), std::string::npos);
      struct stat after {};
      ASSERT_EQ(stat(in.c_str(), &after), 0);
      if (!*row.reason) {
        EXPECT_EQ(readfile(in), kIr) << "repaired in place";
        EXPECT_EQ(after.st_uid, me);
        continue;
      }
      EXPECT_NE(r.err.find("File " + in + " cannot be rewritten (" + row.reason + ")"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(readfile(in), lf);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_nlink, before.st_nlink);
      EXPECT_TRUE(tmpempty());
    }
  }
  chmod(archive.c_str(), 0755);
}

// A link at new/ sends every output of the folder elsewhere: it is followed
// only when it is the running user's own.
TEST_F(Cli, ALinkAtNewIsFollowedOnlyWhenItIsTheUsers) {
  struct User {
    const char* who;
    bool nobody;
  } users[] = {{"as the user running the tests", false}, {"as another user (nobody)", true}};
  for (const User& user : users) {
    SCOPED_TRACE(user.who);
    if (user.nobody && geteuid() != 0) {
      std::printf("skipped %s: only root can run the program as another user\n", user.who);
      continue;
    }
    const uid_t me = user.nobody ? kNobody : geteuid();
    for (const bool mine : {true, false}) {
      SCOPED_TRACE(mine ? "the user's own link" : "another user's link");
      if (!mine && geteuid() != 0 && !user.nobody) {
        std::printf("skipped another user's link: only root can give a link to another user\n");
        continue;
      }
      std::filesystem::remove_all(work());
      std::filesystem::remove_all(dir.file("elsewhere"));
      std::filesystem::create_directories(dir.file("elsewhere"));
      put("a.jdx");
      std::filesystem::create_directory_symlink(dir.file("elsewhere"), work() + "/new");
      if (user.nobody) givetonobody(dir);
      const uid_t owner = mine ? me : (me == 0 ? kNobody : 0);
      ASSERT_EQ(lchown((work() + "/new").c_str(), owner, owner), 0);
      const Outcome r =
          run({"a.jdx", "keep=1", "csv", "htm"}, "", user.nobody ? becomenobody : nullptr);
      ASSERT_NE(r.status, kCannotPrepare);
      if (mine) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::filesystem::exists(dir.file("elsewhere/a.jdx")));
        EXPECT_TRUE(std::filesystem::exists(dir.file("elsewhere/a.csv")));
        EXPECT_TRUE(std::filesystem::exists(dir.file("elsewhere/a.htm")));
        continue;
      }
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(work() + "/new is a symbolic link that belongs to another user: "
                                    "nothing is written through it.\n"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(std::filesystem::is_empty(dir.file("elsewhere")));
      EXPECT_TRUE(std::filesystem::is_symlink(work() + "/new"));
    }
  }
}

TEST_F(Cli, CsvBesideTheOutput) {
  put("a.jdx");
  Outcome r = run({"a.jdx", "keep=1", "csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string csv = work() + "/new/a.csv";
  EXPECT_EQ(r.out, csv + "\n" + work() + "/new/a.jdx\n");
  // The converted points: 16 on one compressed line, transmittance kept, so
  // the stored ordinates are the input's and YFACTOR is 100/950 written as
  // 0.105263157894737.
  const double ys[] = {900, 850, 800, 700, 600, 500, 400, 300,
                       350, 450, 550, 650, 750, 850, 900, 950};
  const char* const reals[] = {
      "94.7368421052633", "89.4736842105265", "84.2105263157896", "73.6842105263159",
      "63.1578947368422", "52.6315789473685", "42.1052631578948", "31.5789473684211",
      "36.842105263158",  "47.3684210526317", "57.8947368421054", "68.4210526315791",
      "78.9473684210528", "89.4736842105265", "94.7368421052633", "100"};
  std::string want = "XYDATA(X),XYDATA(Y),real(X),real(Y)\r\n";
  for (int i = 0; i < 16; ++i) {
    const std::string x = std::to_string(400 + 5 * i);
    want += " " + x + " , " + std::to_string(static_cast<int>(ys[i])) + " , " + x + " , " +
            reals[i] + " , " + std::to_string(i + 1) + " \r\n";
  }
  EXPECT_EQ(readfile(csv), want);
}

TEST_F(Cli, CsvWithOtherKeywordsAndForms) {
  put("n.jdx", kNmr);
  // A compound output exports its spectrum block: the same points as the
  // output without integral.
  ASSERT_EQ(run({"n.jdx", "keep=1", "nointegral", "csv"}).status, 0);
  const std::string plain = readfile(work() + "/new/n.csv");
  Outcome r = run({"n.jdx", "keep=1", "compound", "csv", "htm", "outfile=out.v2.jdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, work() + "/new/n.htm\n" + work() + "/out.v2.csv\n" + work() + "/out.v2.jdx\n");
  EXPECT_EQ(readfile(work() + "/out.v2.csv"), plain);
  EXPECT_NE(plain.find("\r\n 4000 , 10 , 4000 , 1.25 , 1 \r\n"), std::string::npos) << plain;

  // Each plain form: one line per stored point, the same points.
  for (const char* form : {"XYY", "X,Y"}) {
    SCOPED_TRACE(form);
    ASSERT_EQ(run({"n.jdx", "keep=1", "nointegral", "csv", form}).status, 0);
    const std::string text = readfile(work() + "/new/n.csv");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 17) << text;
  }
}

TEST_F(Cli, FailedCsvFailsTheFile) {
  put("a.jdx");
  std::filesystem::create_directories(work() + "/new/a.csv");
  Outcome r = run({"a.jdx", "keep=1", "csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Is a directory opening file " + work() + "/new/a.csv\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n") << "the conversion itself is written";
  EXPECT_TRUE(std::filesystem::is_directory(work() + "/new/a.csv"));
}

TEST_F(Cli, HelpOnStandardOutput) {
  Outcome r = run({"/?"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Command line options include the filename to process", 0), 0u);
  EXPECT_NE(r.out.find("\nask (ask before processing)\ncheck (check the files"), std::string::npos);
  EXPECT_NE(r.out.find("written)\n\nIf you wish"), std::string::npos);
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

TEST_F(Cli, OpenBelongsToTheWindow) {
  put("a.jdx");
  Outcome r = run({"--open", "a.jdx"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tarnbeck-cli: --open belongs to the window (tarnbeck --open FILE); tarnbeck-cli "
            "converts: tarnbeck-cli FILE-OR-PATTERN... [parameters]\n");
  EXPECT_FALSE(std::filesystem::exists(work() + "/new"));
}

TEST_F(Cli, AQuotedPatternFindsUpperCaseExtensions) {
  put("BRUKDIF.DX");
  put("b.dx");
  Outcome r = run({"*.dx", "noauto"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, work() + "/new/BRUKDIF.DX\n" + work() + "/new/b.dx\n");
}

// How often text occurs in s.
int occurrences(const std::string& s, const std::string& text) {
  int n = 0;
  for (std::size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
  return n;
}

TEST_F(Cli, LinksPlantedAtOutputPathsAreReplacedNotFollowed) {
  // In a shared folder another user may aim a link at a file of ours; every
  // output replaces such a link, and the file it points to stays as it was.
  struct Row {
    const char* link;  // in work/
    std::vector<std::string> args;
    const char* begins;  // the file written in the link's place
  } rows[] = {
      {"new/a.jdx", {"a.jdx"}, "##TITLE= test IR\r\n"},
      {"new/a.htm", {"a.jdx", "htm"}, "<center>\r\n"},
      {"new/a.csv", {"a.jdx", "csv"}, "XYDATA(X),XYDATA(Y),real(X),real(Y)\r\n"},
      {"new/a.jdx", {"a.jdx", "outfile=b.jdx", "htm"}, "##TITLE= test IR\r\n"},  // the page's copy
  };
  const std::string in = put("a.jdx");
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.link) + " " + row.args.back());
    const std::string victim = dir.write("victim.txt", "precious\n");
    chmod(victim.c_str(), 0600);
    std::filesystem::remove_all(work() + "/new");
    std::filesystem::create_directories(work() + "/new");
    const std::string link = work() + "/" + row.link;
    std::filesystem::create_symlink(victim, link);
    Outcome r = run(row.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readfile(victim), "precious\n");
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(st.st_mode & 0777, 0600u) << "nothing taken over from the link's destination";
    EXPECT_EQ(readfile(link).rfind(row.begins, 0), 0u);
  }
  EXPECT_EQ(readfile(in), kIr);
}

TEST_F(Cli, ALinkToTheInputAtTheOutputIsReplacedWithoutAQuestion) {
  // The link is replaced, the input is not: nothing to confirm.
  const std::string in = put("a.jdx");
  std::filesystem::create_directories(work() + "/new");
  std::filesystem::create_symlink("../a.jdx", work() + "/new/a.jdx");
  Outcome r = run({"a.jdx", "XYY"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("overwrite"), std::string::npos) << r.err;
  EXPECT_EQ(readfile(in), kIr);
  EXPECT_FALSE(std::filesystem::is_symlink(work() + "/new/a.jdx"));
  EXPECT_NE(readfile(work() + "/new/a.jdx").find("##XYDATA= (X++(Y..Y))"), std::string::npos);
}

TEST_F(Cli, ALinkAtTheLogIsReportedOnceAndNotWritten) {
  put("a.jdx");
  put("b.jdx");
  const std::string victim = dir.write("victim.txt", "precious\n");
  const std::string log = work() + "/tarnbeck.log";
  std::filesystem::create_symlink(victim, log);
  Outcome r = run({"a.jdx", "b.jdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readfile(victim), "precious\n");
  EXPECT_TRUE(std::filesystem::is_symlink(log));
  EXPECT_EQ(
      occurrences(r.err, log + " is a symbolic link: the session log is not written to it.\n"), 1)
      << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n" + work() + "/new/b.jdx\n");
}

// A hard link or another user's file at tarnbeck.log would put the log's
// entries into a file that is not the log: reported once, not written. A
// planted output of another user's (mode 6777) gives the new output none
// of its bits.
TEST_F(Cli, APlantedLogOrOutputIsNotTakenOver) {
  put("a.jdx");
  put("b.jdx");
  const std::string log = work() + "/tarnbeck.log";
  const std::string victim = dir.write("victim.txt", "precious\n");
  ASSERT_EQ(link(victim.c_str(), log.c_str()), 0);
  Outcome r = run({"a.jdx", "b.jdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readfile(victim), "precious\n");
  EXPECT_EQ(occurrences(r.err, log + " has 2 hard links: the session log is not written to it.\n"),
            1)
      << r.err;

  if (geteuid() != 0) {
    std::printf("skipped another user's log and output: only root can make them\n");
    return;
  }
  std::filesystem::remove(log);
  dir.write("work/tarnbeck.log", "theirs\n");
  ASSERT_EQ(chown(log.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(log.c_str(), 0666), 0);
  const std::string planted = dir.write("work/new/a.jdx", "planted\n");
  ASSERT_EQ(chown(planted.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(planted.c_str(), 06777), 0);
  r = run({"a.jdx"}, "", [] {
    umask(022);
    return true;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readfile(log), "theirs\n");
  EXPECT_NE(r.err.find(log + " belongs to another user: the session log is not written to it.\n"),
            std::string::npos)
      << r.err;
  struct stat st {};
  ASSERT_EQ(stat(planted.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_NE(readfile(planted).find("##TITLE= test IR"), std::string::npos);
}

// An NMR spectrum of lines of 10 ordinates, large enough that its copy is
// written for a while.
std::string largespectrum(int lines) {
  std::string text =
      "##TITLE= large\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n##XUNITS= HZ\r\n"
      "##YUNITS= ARBITRARY UNITS\r\n##.OBSERVE FREQUENCY= 100\r\n##XFACTOR= 1\r\n"
      "##YFACTOR= 1\r\n##FIRSTX= 0\r\n##LASTX= " +
      std::to_string(lines * 10 - 1) +
      "\r\n##DELTAX= 1\r\n##NPOINTS= " + std::to_string(lines * 10) +
      "\r\n##XYDATA= (X++(Y..Y))\r\n";
  for (int line = 0; line < lines; ++line) {
    text += std::to_string(line * 10);
    for (int i = 0; i < 10; ++i) (text += ' ') += std::to_string(100 + (line * 10 + i) % 37);
    text += "\r\n";
  }
  return text + "##END=\r\n";
}

// The text with each CR LF replaced by the line end endof gives for its
// line (counted from 0).
std::string withlineends(const std::string& crlftext,
                         const std::function<const char*(int)>& endof) {
  std::string out;
  int line = 0;
  std::size_t at = 0;
  for (std::size_t next; (next = crlftext.find("\r\n", at)) != std::string::npos; at = next + 2)
    out += crlftext.substr(at, next - at) + endof(line++);
  return out + crlftext.substr(at);
}

TEST_F(Cli, MixedLineEndsConvertToTheOutputOfTheCleanFile) {
  const std::string clean = largespectrum(100);
  put("a.jdx", clean);
  ASSERT_EQ(run({"a.jdx", "keep=1", "XYY"}).status, 0);
  const std::string want = withoutdate(readfile(work() + "/new/a.jdx"));
  ASSERT_NE(want.find("##NPOINTS= 1000\r\n"), std::string::npos) << want;
  struct Row {
    const char* why;
    std::string bytes;
  } rows[] = {
      {"40 lines CR LF, then LF",
       withlineends(clean, [](int i) { return i < 40 ? "\r\n" : "\n"; })},
      {"40 lines CR LF, then CR",
       withlineends(clean, [](int i) { return i < 40 ? "\r\n" : "\r"; })},
      {"40 lines CR LF, then CR LF, LF and CR in turn",
       withlineends(clean,
                    [](int i) {
                      return i < 40 ? "\r\n" : i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
                    })},
      {"40 lines LF, then CR LF",
       withlineends(clean, [](int i) { return i < 40 ? "\n" : "\r\n"; })},
      {"one lone LF, at the end of the last data line",
       withlineends(clean, [](int i) { return i == 112 ? "\n" : "\r\n"; })},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string in = put("a.jdx", row.bytes);
    ASSERT_NE(row.bytes, clean);
    const Outcome r = run({"a.jdx", "keep=1", "XYY"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("File " + in + " was treated for line terminations successfully.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readfile(in), clean) << "repaired in place";
    EXPECT_EQ(withoutdate(readfile(work() + "/new/a.jdx")), want);
  }
}

// The entries of the private folders of runs under folder.
std::vector<std::filesystem::path> privateentries(const std::string& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    for (const auto& f : std::filesystem::directory_iterator(e.path(), ec))
      found.push_back(f.path());
  return found;
}

TEST_F(Cli, ASignalRemovesThePrivateFolderAndEndsTheRunByThatSignal) {
  put("a.jdx", largespectrum(20000));
  put("b.jdx");
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // The list and a.jdx are confirmed on a pipe that stays open: the
    // question before b.jdx waits, so the program still runs whenever the
    // signal comes, during a.jdx's copy or after it.
    int answers[2];
    ASSERT_EQ(pipe(answers), 0);
    const std::string typed = "ok\nyes\n";
    ASSERT_EQ(write(answers[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const pid_t pid = start({"a.jdx", "b.jdx", "ask", "keep=1"}, "", nullptr, [&] {
      dup2(answers[0], 0);
      close(answers[0]);
      close(answers[1]);
      // As a terminal starts it: a test run in the background may have
      // been started with SIGINT ignored, which the program would keep.
      for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    close(answers[0]);
    // Until the copy of a.jdx is in the private folder (a bound, not a
    // measure: the program cannot end before it is answered).
    bool copying = false;
    for (int i = 0; i < 120000 && !copying; ++i) {
      copying = !privateentries(dir.file("tmp")).empty();
      if (!copying) usleep(1000);
    }
    EXPECT_TRUE(copying);
    kill(pid, sig);
    const Outcome r = finish(pid);
    close(answers[1]);
    EXPECT_EQ(r.signal, sig) << r.err;
    EXPECT_TRUE(tmpempty()) << privateentries(dir.file("tmp")).size() << " files left";
    EXPECT_FALSE(std::filesystem::exists(work() + "/new/b.jdx"));
  }
}

TEST_F(Cli, AnIgnoredHangupStaysIgnored) {
  put("a.jdx");
  int answers[2];
  ASSERT_EQ(pipe(answers), 0);
  const pid_t pid = start({"a.jdx"}, "", nullptr, [&] {
    dup2(answers[0], 0);
    close(answers[0]);
    close(answers[1]);
    signal(SIGHUP, SIG_IGN);  // as nohup starts it
  });
  close(answers[0]);
  bool started = false;
  for (int i = 0; i < 120000 && !started; ++i) {
    started = !tmpempty();
    if (!started) usleep(1000);
  }
  EXPECT_TRUE(started);
  kill(pid, SIGHUP);
  // The confirmation waits for its answer: the end of the input gives it.
  close(answers[1]);
  const Outcome r = finish(pid);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n");
  EXPECT_TRUE(tmpempty());
}

// The tag of a run that has ended: a child's, taken before it exits and is
// waited for.
std::string endedruntag() {
  int p[2];
  if (pipe(p) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    const std::string tag = thisruntag();
    if (write(p[1], tag.data(), tag.size()) < 0) _exit(1);
    _exit(0);
  }
  close(p[1]);
  char buf[256];
  const ssize_t n = read(p[0], buf, sizeof buf);
  close(p[0]);
  waitpid(child, nullptr, 0);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
}

// A tag with one of its fields ("tarnbeck-PID-START-BOOT-PIDNS", from 1)
// replaced.
std::string withfield(const std::string& tag, int field, const std::string& value) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t dash; (dash = tag.find('-', at)) != std::string::npos; at = dash + 1)
    parts.push_back(tag.substr(at, dash - at));
  parts.push_back(tag.substr(at));
  parts[static_cast<std::size_t>(field)] = value;
  std::string out = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) out += "-" + parts[i];
  return out;
}

TEST_F(Cli, FoldersLeftByEndedRunsAreRemovedAtStartUp) {
  namespace fs = std::filesystem;
  const std::string ended = endedruntag(), alive = thisruntag();
  ASSERT_FALSE(ended.empty());
  const std::string deadpid = ended.substr(9, ended.find('-', 9) - 9);  // after "tarnbeck-"
  const std::string livepid = std::to_string(getpid());
  const std::string tmp = dir.file("tmp");
  // A folder as a run makes it, with the marker given ("" none).
  const auto folder = [&tmp](const std::string& name, const std::string& marker,
                             fs::perms mode = fs::perms::owner_all) {
    const std::string path = tmp + "/" + name;
    fs::create_directories(path);
    std::ofstream(path + "/~a.jdx") << "a partial copy";
    if (!marker.empty()) std::ofstream(path + "/tarnbeck-run") << marker << "\n";
    fs::permissions(path, mode);
    return path;
  };
  const std::vector<std::string> removed = {
      folder("tarnbeck-" + deadpid + "-Ab12Cd", ended),
      // Process ids of an earlier boot are all free.
      folder("tarnbeck-" + livepid + "-Ab12Cd", withfield(alive, 3, "0badb007")),
      // The id is this test's, but the process that made the folder started earlier.
      folder("tarnbeck-" + livepid + "-Cd34Ef", withfield(alive, 2, "1")),
  };
  const fs::perms own = fs::perms::owner_all;
  const std::vector<std::string> kept = {
      folder("tarnbeck-" + livepid + "-Gh56Ij", alive),  // its run still runs
      folder("tarnbeck-2024-backup", ""),                // a user's folder: no marker
      folder("tarnbeck-" + deadpid + "-Kl78Mn", ""),     // no marker
      folder("tarnbeck-" + deadpid + "-Op90Qr", withfield(ended, 4, "1")),  // another pid namespace
      folder("tarnbeck-" + livepid + "-St12Uv", ended),  // the marker names another process
      folder("tarnbeck-" + deadpid + "-Ab12C", ended),   // not a name the program gives
      folder("tarnbeck-" + deadpid + "-Ef34Gh", ended,
             own | fs::perms::group_read | fs::perms::group_exec),
      dir.write("tmp/tarnbeck-" + deadpid + "-Ij56Kl", "a file, not a folder"),
  };
  const std::string target = folder("target", ended);
  const std::string link = tmp + "/tarnbeck-" + deadpid + "-Mn78Op";
  fs::create_directory_symlink(target, link);

  put("a.jdx");
  const Outcome r = run({"a.jdx"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& path : removed) EXPECT_FALSE(fs::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(target + "/~a.jdx"));
  // Its own folder went at its end: only what was there is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(kept.size() + 2));
}

// For a prepare hook of root: the run goes on in a pid namespace of its own,
// where the processes of the test's namespace cannot be seen. The hook's
// process waits for the run and ends as it ended.
bool ownpidnamespace() {
  if (unshare(CLONE_NEWPID) != 0) return false;
  const pid_t run = fork();
  if (run < 0) return false;
  if (run == 0) return true;
  int st = 0;
  waitpid(run, &st, 0);
  _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
}

// A run in another pid namespace sharing the temporary folder cannot see a
// live run's process there: it leaves that run's folder alone.
TEST_F(Cli, ARunInAnotherPidNamespaceLeavesALiveRunsFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a pid namespace here";
  put("a.jdx");
  put("b.jdx");
  int answers[2];
  ASSERT_EQ(pipe(answers), 0);
  const pid_t waiting = start({"a.jdx"}, "", nullptr, [&] {
    dup2(answers[0], 0);
    close(answers[0]);
    close(answers[1]);
  });
  close(answers[0]);
  bool started = false;
  for (int i = 0; i < 120000 && !started; ++i) {
    started = !tmpempty();
    if (!started) usleep(1000);
  }
  ASSERT_TRUE(started);
  const auto folders = [this] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("tmp")))
      names.push_back(e.path().string());
    return names;
  };
  const std::vector<std::string> live = folders();
  ASSERT_EQ(live.size(), 1u);

  // run() writes stdout and stderr anew: the waiting run keeps its own files.
  const Outcome other = run({dir.file("work/b.jdx"), "noauto"}, "", ownpidnamespace);
  if (other.status == kCannotPrepare) GTEST_SKIP() << "no pid namespace can be made here";
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(std::filesystem::exists(live[0]));

  close(answers[1]);
  const Outcome first = finish(waiting);
  EXPECT_EQ(first.signal, 0);
  EXPECT_TRUE(tmpempty());
}

// A run killed while it writes leaves its temporary file beside the input
// or the output: a later run that writes there removes it once its run has
// provably ended, and nothing else.
TEST_F(Cli, TemporaryFilesOfEndedRunsAreRemovedWhereTheProgramWrites) {
  namespace fs = std::filesystem;
  std::string lf = kIr;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  put("a.jdx", lf);  // repaired in place: written beside the input
  const std::string ended = endedruntag(), alive = thisruntag();
  const std::vector<std::string> removed = {
      dir.write("work/.~a.jdx." + ended + "-Ab12Cd", std::string(1000, 'x')),
      dir.write("work/new/.~a.csv." + ended + "-Ef34Gh", "partial"),
  };
  const std::vector<std::string> kept = {
      dir.write("work/.~b.jdx." + alive + "-Ab12Cd", "a live run's"),
      dir.write("work/new/.~a.jdx." + withfield(ended, 4, "1") + "-Ab12Cd", "another namespace's"),
      dir.write("work/.~notes.txt.tarnbeck-backup", "the user's"),
      dir.write("work/.~a.jdx." + ended + "-Ab12Cd.keep", "not a name the program gives"),
  };
  const Outcome r = run({"a.jdx", "csv", "keep=1"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& path : removed) EXPECT_FALSE(fs::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(Cli, OutputsThatCannotBeWrittenFailTheirFileAlone) {
  put("a.jdx");
  std::filesystem::create_directories(work() + "/new/a.htm");
  Outcome r = run({"a.jdx", "htm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Is a directory writing " + work() + "/new/a.htm\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, work() + "/new/a.jdx\n") << "the conversion itself is written";

  put("big.jdx", largespectrum(20000));
  put("b.jdx");
  r = run({"big.jdx", "b.jdx", "keep=1", "XYY"}, "", [] {
    const rlimit limit{64 << 10, 64 << 10};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(std::string(strerror(EFBIG)) + " writing "), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(work() + "/new/big.jdx"));
  EXPECT_EQ(r.out, work() + "/new/b.jdx\n");
  EXPECT_TRUE(tmpempty());
}

TEST_F(Cli, AnUnwritableStandardOutputFailsTheRunAfterEveryFile) {
  put("a.jdx");
  put("b.jdx");
  struct Row {
    const char* what;
    std::function<void()> streams;
    int err;
  } rows[] = {
      {"standard output closed", [] { close(1); }, EBADF},
      {"its reader gone",
       [] {
         int p[2];
         if (pipe(p) != 0) _exit(127);
         close(p[0]);
         dup2(p[1], 1);
         close(p[1]);
         signal(SIGPIPE, SIG_DFL);  // the program must ignore it itself
       },
       EPIPE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove_all(work() + "/new");
    const Outcome r = run({"a.jdx", "b.jdx"}, "", nullptr, row.streams);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(readfile(work() + "/new/a.jdx").find("##END="), std::string::npos);
    EXPECT_NE(readfile(work() + "/new/b.jdx").find("##END="), std::string::npos);
    EXPECT_NE(r.err.find(std::string("tarnbeck-cli: ") + strerror(row.err) +
                         " writing to the standard output\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(tmpempty());
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define TARNBECK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNBECK_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(Cli, AFileThatRunsOutOfMemoryFailsAloneWithAMessage) {
#ifdef TARNBECK_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // One line whose DUP count expands to a million points, all in the range
  // and all declared: the line's points need more memory than the limit
  // leaves, which a small file does not. Comment lines make the file large
  // enough (over 1000 bytes) to hold a million points at all.
  std::string comments;
  for (int i = 0; i < 30; ++i) comments += "$$ " + std::string(45, '.') + "\r\n";
  put("huge.jdx",
      "##TITLE= huge\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n" + comments +
          "##XUNITS= 1/CM\r\n##YUNITS= TRANSMITTANCE\r\n##XFACTOR= 1\r\n##YFACTOR= 1\r\n"
          "##FIRSTX= 100\r\n##LASTX= 1000099\r\n##DELTAX= 1\r\n##NPOINTS= 1000000\r\n"
          "##XYDATA= (X++(Y..Y))\r\n100A S000000\r\n##END=\r\n");
  put("b.jdx");
  const Outcome r = run({"huge.jdx", "b.jdx", "keep=1"}, "", [] {
    const rlimit limit{24 << 20, 24 << 20};
    return setrlimit(RLIMIT_AS, &limit) == 0;
  });
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(work() + "/huge.jdx could not be converted: not enough memory.\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(work() + "/new/huge.jdx"));
  EXPECT_EQ(r.out, work() + "/new/b.jdx\n");
  EXPECT_TRUE(tmpempty());
#endif
}

}  // namespace
}  // namespace tarnbeck
