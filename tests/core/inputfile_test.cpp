#include "core/inputfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TempDir;

// The reader's buffer holds this many bytes; the cases put line ends on
// either side of its edge.
constexpr std::size_t kBuffer = 1 << 16;

// Every line of the file, and the position after each.
std::vector<std::string> readall(InputFile& in, std::vector<std::int64_t>& positions) {
  std::vector<std::string> lines;
  while (!in.eof()) {
    lines.push_back(in.readline());
    positions.push_back(in.pos());
  }
  return lines;
}

// The same through readlineview, each view taken after the test for the end
// of the file (which must not move a view's bytes) and the positions after
// each line beside it.
std::vector<std::string> readallviews(InputFile& in, std::vector<std::int64_t>& positions) {
  std::vector<std::string> lines;
  std::string store;
  while (!in.eof()) {
    const std::string_view line = in.readlineview(store);
    positions.push_back(in.pos());
    (void)in.eof();
    lines.emplace_back(line);
  }
  return lines;
}

TEST(InputFile, LineEnds) {
  const std::string longline(kBuffer - 1, 'a');  // its CR is the buffer's last byte
  struct Row {
    std::string bytes;
    std::vector<std::string> lines;
    const char* why;
  } rows[] = {
      {"a\r\nb\r\n", {"a", "b"}, "CR LF ends a line"},
      {"a\rb\r", {"a", "b"}, "CR alone ends a line"},
      {"a\nb\nc", {"a", "b", "c"}, "LF alone ends a line; the last line needs no end"},
      {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}, "every kind of line end in one file"},
      {"a\n\nb", {"a", "", "b"}, "LF, LF: an empty line between"},
      {"a\n\rb", {"a", "", "b"}, "LF, then CR: two line ends, not one"},
      {"a\r\r\nb", {"a", "", "b"}, "CR, then CR LF: an empty line between"},
      {longline + "\r\nnext\r\n", {longline, "next"}, "CR at the buffer's edge, LF after it"},
      {longline + "\rnext", {longline, "next"}, "CR at the buffer's edge, no LF"},
      {longline + "x\r\nnext", {longline + "x", "next"}, "a line running over the edge"},
      {longline + "\r", {longline}, "CR as the file's last byte, at the edge"},
      {longline + "\nnext\n", {longline, "next"}, "LF as the buffer's last byte"},
      {longline + "x\nnext", {longline + "x", "next"}, "LF as the next buffer's first byte"},
      {longline.substr(1) + "\r\nnext\r\n",
       {longline.substr(1), "next"},
       "CR LF as the buffer's last two bytes"},
      {"a\r\n" + longline.substr(3) + "\r\n",
       {"a", longline.substr(3)},
       "the file's last line end as the buffer's last bytes"},
  };
  TempDir dir;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const std::string path = dir.write("f", r.bytes);
    InputFile in, views, text, textviews;
    ASSERT_TRUE(in.open(path));
    ASSERT_TRUE(views.open(path));
    // The same bytes held in memory read alike.
    text.opentext(std::make_shared<const std::string>(r.bytes));
    textviews.opentext(std::make_shared<const std::string>(r.bytes));
    std::vector<std::int64_t> positions, viewpositions, textpositions, textviewpositions;
    EXPECT_EQ(readall(in, positions), r.lines);
    EXPECT_EQ(readallviews(views, viewpositions), r.lines);
    EXPECT_EQ(readall(text, textpositions), r.lines);
    EXPECT_EQ(readallviews(textviews, textviewpositions), r.lines);
    EXPECT_EQ(viewpositions, positions);
    EXPECT_EQ(textpositions, positions);
    EXPECT_EQ(textviewpositions, positions);
  }
}

// Lines of every length and line end over several buffers, so that the
// buffer's edge falls on every part of a line and its end: viewed where
// they lie, they read as copied.
TEST(InputFile, ViewsReadAsCopies) {
  std::string text;
  const char* const ends[] = {"\r\n", "\r", "\n"};
  for (std::size_t i = 0; text.size() < 4 * kBuffer; ++i)
    text += std::string(i % 211, static_cast<char>('a' + i % 26)) + ends[i % 3];
  TempDir dir;
  const std::string path = dir.write("f", text);
  InputFile copies, views;
  ASSERT_TRUE(copies.open(path));
  ASSERT_TRUE(views.open(path));
  std::vector<std::int64_t> positions, viewpositions;
  EXPECT_EQ(readallviews(views, viewpositions), readall(copies, positions));
  EXPECT_EQ(viewpositions, positions);
}

// A line longer than a line may be is cut at that length and the rest of it
// skipped: the following lines read as they stand, and the cut is counted.
TEST(InputFile, OverlongLineIsCut) {
  const std::size_t max = InputFile::kMaxLine;
  const std::string text = "a\r\n" + std::string(max + 70000, 'x') + "\r\nb\r\n" +
                           std::string(max, 'y') + "\r\n" + std::string(max + 1, 'z');
  TempDir dir;
  const std::string path = dir.write("f", text);
  // From a file and from memory (one buffer of the whole text), copied and
  // viewed.
  for (const bool inmemory : {false, true}) {
    for (const bool viewed : {false, true}) {
      SCOPED_TRACE(std::string(inmemory ? "memory" : "file") + (viewed ? ", viewed" : ""));
      InputFile in;
      if (inmemory)
        in.opentext(std::make_shared<const std::string>(text));
      else
        ASSERT_TRUE(in.open(path));
      std::string store;
      const auto next = [&] {
        return viewed ? std::string(in.readlineview(store)) : in.readline();
      };
      EXPECT_EQ(next(), "a");
      EXPECT_EQ(next(), std::string(max, 'x'));
      EXPECT_EQ(in.cutlines(), 1);
      EXPECT_EQ(in.firstcut(), 4);
      EXPECT_EQ(next(), "b");
      EXPECT_EQ(next(), std::string(max, 'y'));  // exactly the length: whole
      EXPECT_EQ(in.cutlines(), 1);
      EXPECT_EQ(next(), std::string(max, 'z'));
      EXPECT_EQ(in.cutlines(), 2);
      EXPECT_EQ(in.firstcut(), 4);
      EXPECT_TRUE(in.eof());
    }
  }
}

TEST(InputFile, PositionsAndSeeking) {
  // Three lines; the second begins beyond the first buffer.
  const std::string first(kBuffer + 10, 'a');
  const std::string text = first + "\r\nsecond\r\nthird";
  TempDir dir;
  InputFile in;
  ASSERT_TRUE(in.open(dir.write("f", text)));
  EXPECT_EQ(in.length(), static_cast<std::int64_t>(text.size()));
  EXPECT_EQ(in.pos(), 1);
  EXPECT_EQ(in.readline(), first);
  const std::int64_t second = in.pos();
  EXPECT_EQ(second, static_cast<std::int64_t>(first.size()) + 3);  // 1-based, after CR LF
  EXPECT_EQ(in.readline(), "second");
  const std::int64_t third = in.pos();
  EXPECT_EQ(in.readline(), "third");
  EXPECT_TRUE(in.eof());

  in.seek(second);  // inside the current buffer
  EXPECT_EQ(in.readline(), "second");
  in.seek(1);  // outside it: back to the start
  EXPECT_EQ(in.readline(), first);
  in.seek(third);  // forward, outside the buffer again
  EXPECT_EQ(in.readline(), "third");
  in.seek(in.length() + 5);  // past the end: at the end
  EXPECT_TRUE(in.eof());
  EXPECT_EQ(in.readline(), "");
  in.seek(0);  // before the start: at the start
  EXPECT_EQ(in.readline(), first);
}

TEST(InputFile, OpenFailures) {
  TempDir dir;
  InputFile in;
  EXPECT_FALSE(in.open(dir.file("missing")));
  EXPECT_EQ(in.error(), "No such file or directory");
  EXPECT_FALSE(in.open(dir.path()));
  EXPECT_EQ(in.error(), "Is a directory");
}

}  // namespace
}  // namespace tarnbeck
