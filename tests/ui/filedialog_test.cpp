/*
 * Exercises askfilename by letting a TestProgram stand in for the user. Each dialog the function
 * opens is recorded as a request in dialogs, and its answer is taken from dialogresults; with no
 * answer queued the dialog counts as cancelled. Answers therefore have to be queued before the
 * call, and the recorded requests and the returned name are compared afterwards.
 */
#include "ui/filedialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

TEST(FileDialog, FilterAndDefaultExtensionFromTheSuggestion) {
  struct Row {
    const char* name;
    int index;
    const char* ext;
  } rows[] = {
      {"x.jdx", 1, "jdx"},
      {"x.dx", 1, "dx"},  // found through ";*."
      {"x.txt", 2, ""},
      {"X.JDX", 1, "jdx"},  // the extension matches whatever its case
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestProgram t;
    // No answer is queued, so this dialog is cancelled; the request it left behind is what the row
    // checks.
    askfilename(t.pg, r.name, true);
    ASSERT_EQ(t.svc.dialogs.size(), 1u);
    const FileDialogRequest& rq = t.svc.dialogs[0];
    // Filter entries count from 1. A name like x.txt matches neither *.jdx nor *.dx, so it falls
    // to entry 2, All Files, and gets no default extension.
    EXPECT_EQ(rq.filterindex, r.index);
    EXPECT_EQ(rq.defaultext, r.ext);
    // A bare name opens in the current folder.
    EXPECT_EQ(rq.directory, t.dir.path());
    EXPECT_EQ(rq.filename, r.name);
    EXPECT_EQ(rq.filter, "JCAMP-DX Files(*.jdx,*.dx)|*.jdx;*.dx|All Files(*.*)|*.*");
    EXPECT_EQ(rq.title, "Open File");
    EXPECT_TRUE(rq.mustexist);
    EXPECT_FALSE(rq.confirmoverwrite);
  }
}

TEST(FileDialog, CreateAsksBeforeOverwriting) {
  TestProgram t;
  t.svc.dialogresults.push_back(t.dir.file("Out.JDX"));
  // The result is the queued answer with its case kept, not the suggested in.jdx.
  EXPECT_EQ(askfilename(t.pg, t.dir.file("in.jdx"), false), t.dir.file("Out.JDX"));
  ASSERT_EQ(t.svc.dialogs.size(), 1u);
  EXPECT_EQ(t.svc.dialogs[0].title, "Create File");
  EXPECT_TRUE(t.svc.dialogs[0].confirmoverwrite);
  EXPECT_FALSE(t.svc.dialogs[0].mustexist);
}

TEST(FileDialog, NavigatesIntoFoldersAndPatterns) {
  TestProgram t;
  std::filesystem::create_directories(t.dir.file("spectra"));
  // Taken in order: a folder and a pattern each reopen the dialog, and the plain name ends the
  // loop, hence three requests.
  t.svc.dialogresults = {t.dir.file("spectra"), "*.dx", "pick.jdx"};
  const std::string r = askfilename(t.pg, "", true);
  ASSERT_EQ(t.svc.dialogs.size(), 3u);
  EXPECT_EQ(t.svc.dialogs[0].directory, t.dir.path());
  EXPECT_EQ(t.svc.dialogs[0].filename, "*.*");
  EXPECT_EQ(t.svc.dialogs[0].filterindex, 2);
  // A folder typed as the name: shown again there with every file.
  EXPECT_EQ(t.svc.dialogs[1].directory, t.dir.file("spectra"));
  EXPECT_EQ(t.svc.dialogs[1].filename, "*.*");
  // A pattern: shown again with it, in the folder the dialog is in.
  EXPECT_EQ(t.svc.dialogs[2].directory, t.dir.file("spectra"));
  EXPECT_EQ(t.svc.dialogs[2].filename, "*.dx");
  EXPECT_EQ(t.svc.dialogs[2].filterindex, 1);
  EXPECT_EQ(t.svc.dialogs[2].defaultext, "dx");
  // The bare name is joined to the folder the dialog had moved into, not to the one it started in.
  EXPECT_EQ(r, t.dir.file("spectra/pick.jdx"));
}

TEST(FileDialog, MissingFolderOrCancelGivesNothing) {
  TestProgram t;
  // The suggestion's folder does not exist, so the call gives up before any dialog is shown.
  EXPECT_EQ(askfilename(t.pg, t.dir.file("nowhere/x.jdx"), true), "");
  EXPECT_TRUE(t.svc.dialogs.empty());
  // Here the folder exists, though x.jdx does not: the dialog does appear, and the empty answer
  // queue cancels it.
  EXPECT_EQ(askfilename(t.pg, t.dir.file("x.jdx"), true), "");
  EXPECT_EQ(t.svc.dialogs.size(), 1u);
}

}  // namespace
}  // namespace tarnbeck
