#include "input/lineends.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TestProgram;

// A count of zero or less gives an empty string. Filler built this way puts a line end at an exact
// byte: after 999 characters it starts at offset 999, the last byte of a 1000-byte piece.
std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Counts direct entries, subfolders included, without descending into them, so one forgotten
// temporary file raises the result by one.
std::size_t filesin(const std::string& folder) {
  std::size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
}

struct RepairCase {
  const char* why;
  std::string before;
  std::string after;  // equal to before: left untouched, no message
};

TEST(FixLineEnds, RepairsOrLeavesFilesByTheirLineEnds) {
  // Filler lengths are chosen around 1000 bytes and 64 KiB. With 1000 + 65535 characters the CR
  // sits at offset 66535, the last byte of a 65536-byte read starting at 1000, and its LF opens
  // the next read. With 998 the two CRs take offsets 998 and 999 and the LF falls at 1000; with
  // 999 the split lies between the two CRs.
  const std::vector<RepairCase> cases = {
      {"LF line ends, five lines", "a\nb\nc\nd\ne\n", "a\r\nb\r\nc\r\nd\r\ne\r\n"},
      {"CR line ends", "##TITLE=x\r##END=\r", "##TITLE=x\r\n##END=\r\n"},
      {"CR CR LF: converted twice", "a\r\r\nb\r\r\n", "a\r\nb\r\n"},
      {"CR LF already", "a\r\nb\r\n", "a\r\nb\r\n"},
      // Any line end other than CR LF, however far in, is repaired: the
      // first lines do not vouch for the rest.
      {"CR LF with a lone CR after the sample", "a\r\n" + repeat("x", 1200) + "\ry\r\n",
       "a\r\n" + repeat("x", 1200) + "\r\ny\r\n"},
      {"40 lines of CR LF, then LF", repeat("line\r\n", 40) + repeat("more\n", 40),
       repeat("line\r\n", 40) + repeat("more\r\n", 40)},
      {"one LF line beyond the first 64 KiB", repeat("x\r\n", 40000) + "y\nz\r\n",
       repeat("x\r\n", 40000) + "y\r\nz\r\n"},
      {"CR CR LF after CR LF lines", repeat("x\r\n", 400) + "y\r\r\nz\r\n",
       repeat("x\r\n", 400) + "y\r\nz\r\n"},
      {"CR LF lines, a lone CR as the last byte", "a\r\nb\r", "a\r\nb\r\n"},
      {"CR LF only, the last line without a line end", "a\r\nb", "a\r\nb"},
      // A first line longer than the sample: its own line end decides,
      // wherever it lies (also beyond the 64 KiB the search reads at a time).
      {"LF after a first line of 1500 bytes", repeat("x", 1500) + "\ny\n",
       repeat("x", 1500) + "\r\ny\r\n"},
      {"LF after a first line of 70000 bytes", repeat("x", 70000) + "\ny\n",
       repeat("x", 70000) + "\r\ny\r\n"},
      {"CR LF after a first line of 1500 bytes", repeat("x", 1500) + "\r\ny\r\n",
       repeat("x", 1500) + "\r\ny\r\n"},
      {"CR LF split by the search's read", repeat("x", 1000 + 65535) + "\r\ny\r\n",
       repeat("x", 1000 + 65535) + "\r\ny\r\n"},
      {"CR after a first line of 1500 bytes", repeat("x", 1500) + "\ry\r",
       repeat("x", 1500) + "\r\ny\r\n"},
      {"no line end at all", repeat("x", 1500), repeat("x", 1500)},
      {"CR LF with the first CR as the sample's last byte", repeat("x", 999) + "\r\ny\r\n",
       repeat("x", 999) + "\r\ny\r\n"},
      {"LF first, CR LF later: no LF added to CR LF lines", "a\nb\r\n\r\nc\n",
       "a\r\nb\r\n\r\nc\r\n"},
      {"LF only in the sample, CR LF lines later", "a\n" + repeat("x", 1000) + "\r\nb\r\n",
       "a\r\n" + repeat("x", 1000) + "\r\nb\r\n"},
      {"CR first, CR LF later: no LF added", "a\rb\r\nc\r", "a\r\nb\r\nc\r\n"},
      {"LF file converted twice (LF CR LF) after the sample",
       "a\n" + repeat("x", 1000) + "\n\r\nb\n", "a\r\n" + repeat("x", 1000) + "\r\nb\r\n"},
      {"LF at the very end of a 1000-byte piece", repeat("x", 999) + "\n" + "y\n",
       repeat("x", 999) + "\r\ny\r\n"},
      {"CR CR LF split across pieces", repeat("x", 998) + "\r\r\ny\r\r\n",
       repeat("x", 998) + "\r\ny\r\n"},
      {"CR CR | LF split across pieces", repeat("x", 997) + "a\r\r\ny\r",
       repeat("x", 997) + "a\r\ny\r\n"},
      {"CR | CR LF split across pieces", repeat("x", 999) + "\r\r\ny\r",
       repeat("x", 999) + "\r\ny\r\n"},
      {"file of exactly 1000 bytes ending with a terminator", repeat("x", 999) + "\n",
       repeat("x", 999) + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A new program for each row keeps the message count and the folder count free of earlier
    // rows.
    TestProgram t;
    std::string path = t.dir.write("f.jdx", c.before);
    // An empty target name means repair in place: the result is read back from the same path.
    fixlineends(t.pg, path, "");
    EXPECT_EQ(c.after, readfile(path));
    if (c.after == c.before) {
      EXPECT_TRUE(t.svc.messages.empty());
    } else {
      // ASSERT rather than EXPECT, because the next check indexes the first message and must not
      // run on an empty list.
      ASSERT_EQ(1u, t.svc.messages.size());
      EXPECT_EQ("File " + path + " was treated for line terminations successfully.",
                t.svc.messages[0]);
    }
    // Nothing is left behind in the file's folder (f.jdx and the program's folders).
    EXPECT_EQ(4u, filesin(t.dir.path()));
  }
}

// Beyond the first piece the search reads, line ends are judged 64 bytes at
// a time: one wrong line end (a lone CR or LF in place of a letter) is found
// wherever it lies against those 64 bytes and the pieces, and a file of CR
// LF alone needs no repair.
TEST(NeedsRepair, FindsOneWrongLineEndAnywhere) {
  TestProgram t;
  const std::string line = "abcdefghijklmnopqrstuvwxyz0123456789\r\n";
  const std::string clean = repeat(line, 3700);  // 140,600 bytes: three pieces
  EXPECT_FALSE(needsrepair(t.dir.write("clean.jdx", clean)));
  std::vector<std::size_t> at;
  for (std::size_t p = 100000; p < 100064; ++p) at.push_back(p);
  for (const std::size_t edge : {65536, 131072})
    for (std::size_t p = edge - 3; p <= edge + 3; ++p) at.push_back(p);
  // A CR as the last byte of a piece, its LF the next piece's first.
  const std::string across = repeat(line, 3000) + repeat("x", 131071 - 3000 * line.size());
  EXPECT_FALSE(needsrepair(t.dir.write("across.jdx", across + "\r\n" + line)));
  EXPECT_TRUE(needsrepair(t.dir.write("across.jdx", across + "\rz" + line)));
  for (const std::size_t p : at) {
    if (clean[p] == '\r' || clean[p] == '\n') continue;
    for (const char fault : {'\r', '\n'}) {
      SCOPED_TRACE(::testing::Message() << "byte " << p << (fault == '\r' ? " CR" : " LF"));
      std::string text = clean;
      text[p] = fault;
      EXPECT_TRUE(needsrepair(t.dir.write("f.jdx", text)));
    }
  }
}

// The engine reads a file it found clean again only once the file has
// changed: a same-size rewrite with its modification time put back still
// changes its stamp (the change time), and is found.
TEST(NeedsRepair, AFileFoundCleanIsReadAgainOnceItChanged) {
  TestProgram t;
  const std::string clean = "##TITLE= t\r\n##END=\r\n";
  const std::string path = t.dir.write("c.jdx", clean);
  EXPECT_FALSE(needsrepair(t.pg, path));
  EXPECT_EQ(t.pg.clean.path, path);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // File times may advance a few milliseconds at a time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string damaged = clean;
  damaged[10] = '\n';  // the first CR LF becomes LF LF: same size
  t.dir.write("c.jdx", damaged);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_TRUE(needsrepair(t.pg, path));
  EXPECT_TRUE(needsrepair(path));
}

TEST(FixLineEnds, WritesToAnotherFileWhenAsked) {
  TestProgram t;
  std::string src = t.dir.write("in.jdx", "a\nb\n");
  std::string out = t.dir.file("out.jdx");
  fixlineends(t.pg, src, out);
  // With a separate target the source must keep its LF line ends.
  EXPECT_EQ("a\nb\n", readfile(src));
  EXPECT_EQ("a\r\nb\r\n", readfile(out));
  ASSERT_EQ(1u, t.svc.messages.size());

  // A file in order is copied there without a message.
  std::string good = t.dir.write("good.jdx", "a\r\nb\r\n");
  std::string out2 = t.dir.file("out2.jdx");
  fixlineends(t.pg, good, out2);
  EXPECT_EQ("a\r\nb\r\n", readfile(out2));
  // The list still holds the one message of the first call, so the copy added none.
  EXPECT_EQ(1u, t.svc.messages.size());
}

TEST(FixLineEnds, LeavesMissingEmptyAndUnwritableFilesAloneSilently) {
  TestProgram t;
  fixlineends(t.pg, t.dir.file("missing.jdx"), "");
  // The repair must not create the file it was asked to treat.
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("missing.jdx")));

  std::string empty = t.dir.write("empty.jdx", "");
  fixlineends(t.pg, empty, "");
  EXPECT_EQ("", readfile(empty));

  // A folder where the temporary file cannot be created.
  std::string ro = t.dir.path() + "/ro";
  // The folder has to exist before the file is written into it, and it loses its write permission
  // only after that. The permission is given back before the checks, so that the folder can be
  // removed again.
  std::filesystem::create_directories(ro);
  std::string path = t.dir.write("ro/f.jdx", "a\nb\n");
  ::chmod(ro.c_str(), 0555);
  fixlineends(t.pg, path, "");
  ::chmod(ro.c_str(), 0755);
  if (::geteuid() != 0) {  // root may write anywhere
    EXPECT_EQ("a\nb\n", readfile(path));
    // The same program served the missing and the empty file too, so an empty list here covers
    // those calls as well.
    EXPECT_TRUE(t.svc.messages.empty());
  }
}

TEST(FixLineEnds, KeepsTheFileModeAndReplacesTheFileALinkPointsTo) {
  TestProgram t;
  std::string path = t.dir.write("f.jdx", "a\nb\n");
  ::chmod(path.c_str(), 0640);
  std::string link = t.dir.file("link.jdx");
  std::filesystem::create_symlink(path, link);
  fixlineends(t.pg, link, "");
  // Replacing the file by renaming over the given path would turn the link into a plain file; the
  // link must survive and its target carry the repaired text.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ("a\r\nb\r\n", readfile(path));
  struct stat st {};
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  // The mask drops the file-type bits of st_mode and leaves the permission bits, which must still
  // be 0640 after the replacement.
  EXPECT_EQ(0640u, st.st_mode & 07777u);
}

TEST(ReadFileText, ReadsFromAnOffsetOrTheFirstBytes) {
  TestProgram t;
  std::string forty;
  // The letters wrap after Z, so bytes 1 to 26 are A to Z and bytes 27 to 40 are A to N.
  for (int i = 0; i < 40; ++i) forty += static_cast<char>('A' + i % 26);
  std::string path = t.dir.write("forty.txt", forty);
  struct Row {
    // Zero or more is an offset to read from; a negative value asks for that many bytes from the
    // start of the file.
    std::int64_t start;
    std::string want;
  };
  const std::vector<Row> rows = {
      {-100, forty},               // more asked than there is: all of it
      {-10, forty.substr(0, 10)},  // the first ten bytes
      {0, forty},                  // the whole file
      {10, forty.substr(10)},      // bytes 11 to 40
      {40, ""},                    // from the end: nothing
      {99, ""},                    // past the end: nothing
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.start);
    EXPECT_EQ(r.want, readfiletext(path, r.start));
  }
  EXPECT_EQ("", readfiletext(t.dir.file("missing.txt"), 0));
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("missing.txt")));
  // A folder's path gives an empty text, just as a missing file does.
  EXPECT_EQ("", readfiletext(t.dir.path(), 0));
  // The explicit length is needed: without it the string would end at the NUL byte. The text must
  // come back with NUL, CR and the high byte unchanged.
  std::string bytes("a\0\r\xff", 4);
  EXPECT_EQ(bytes, readfiletext(t.dir.write("bin", bytes), 0));
}

}  // namespace
}  // namespace tarnbeck
