/*
 * Checks the console's replies to questions and its message output. Table rows drive nolossanswer
 * directly, then ConsoleServices::ask through temporary files standing in for the terminal; the
 * last test reads back what message wrote.
 */
#include "batch/console.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tarnbeck {
namespace {

// The wording matters as well as the buttons: both OkCancel rows differ only in their question,
// yet one expects Ok and the overwrite one Cancel.
TEST(NoLossAnswer, NothingIsLostWhenNobodyAnswers) {
  struct Row {
    const char* question;
    Buttons buttons;
    Answer want;
  } rows[] = {
      {"The following files will be processed using keep=1\r\n\r\n/a.jdx\r\n", Buttons::OkCancel,
       Answer::Ok},
      {"Convert /a.jdx using ask?", Buttons::YesNo, Answer::Yes},
      {"This will overwrite the original file, /a.jdx", Buttons::OkCancel, Answer::Cancel},
      {"Do you want to include the original file, a.jdx?", Buttons::YesNoCancel, Answer::No},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.question);
    EXPECT_EQ(nolossanswer(r.question, r.buttons), r.want);
  }
}

TEST(ConsoleServices, TypedAnswersAndTheirButtons) {
  struct Row {
    const char* typed;
    Buttons buttons;
    Answer want;
  } rows[] = {
      {"y\n", Buttons::YesNo, Answer::Yes},
      {"No\n", Buttons::YesNo, Answer::No},
      {"ok\n", Buttons::OkCancel, Answer::Ok},
      {"n\n", Buttons::OkCancel, Answer::Cancel},
      {"what\nc\n", Buttons::YesNoCancel, Answer::Cancel},  // asked again
      {"\n", Buttons::OkCancel, Answer::Ok},                // an empty line: no loss
      {"", Buttons::YesNo, Answer::Yes},                    // end of input: no loss
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    std::FILE* in = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(in && err);
    std::fputs(r.typed, in);
    // Writing left the position at the end of the text; without the rewind, "No\n" could look like
    // end of input and give Yes.
    std::rewind(in);
    ConsoleServices svc(in, stdout, err, false);
    // EXPECT rather than ASSERT, so a wrong answer still reaches the fclose calls and the
    // remaining rows.
    EXPECT_EQ(svc.ask("Go?", r.buttons), r.want);
    std::fclose(in);
    std::fclose(err);
  }
}

TEST(ConsoleServices, MessagesOnTheErrorStreamWithLineFeeds) {
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(err);
  // The input stream is null, so the calls below must work without reading one.
  ConsoleServices svc(nullptr, stdout, err, false);
  svc.message("File x was created.\r\n$$ note\r\n");
  svc.message("No files matching y were found.");
  std::rewind(err);
  char buf[200] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, err);
  // Each CR LF becomes a single LF, and the second message, passed without a line end, gains one.
  EXPECT_EQ(std::string(buf, n), "File x was created.\n$$ note\nNo files matching y were found.\n");
  std::fclose(err);
  EXPECT_EQ(svc.filedialog(FileDialogRequest{}), "");
  EXPECT_EQ(svc.now().size(), 19u);
}

}  // namespace
}  // namespace tarnbeck
