/*
 * Checks how output paths are built from the input path and a wish, and how files are then written
 * under them. The first tests take paths apart as plain text. The fixture tests follow the order
 * of a real run: setoutfile chooses the path and makes its folder, then copyoutput puts the
 * temporary file there and asks before it overwrites the input. The remaining tests work on the
 * file functions themselves, with real links, modes and owners in a temporary folder: what
 * replaces a file, what is kept of the old one, and which files are refused for appending.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "conversion/outputpath.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::TestProgram;

TEST(PathParts, SplitAtLastSeparatorKeepingCase) {
  struct Row {
    const char* path;
    const char* dir;
    const char* name;
  } rows[] = {
      {"/data/Spectra/H1.jdx", "/data/Spectra", "H1.jdx"},  // case kept in both parts
      {"  /data/h1.jdx  ", "/data", "h1.jdx"},              // trimmed
      {"/h1.jdx", "", "h1.jdx"},                            // root: folder text is empty
      {"h1.jdx", "", "h1.jdx"},                             // no separator: all of it
      {"\th1.jdx ", "", "h1.jdx"},                          // tabs trim like blanks
      {"/data/new/", "/data/new", ""},                      // trailing separator: no name
      {"a/b.c/d", "a/b.c", "d"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(dirpart(r.path), r.dir);
    EXPECT_EQ(namepart(r.path), r.name);
  }
  // Positions count from 1, which leaves 0 free to mean that the character does not occur: in
  // "a/b/c" the last slash is the fourth character.
  EXPECT_EQ(lastcharpos("a/b/c", '/'), 4);
  EXPECT_EQ(lastcharpos("/", '/'), 1);
  EXPECT_EQ(lastcharpos("abc", '/'), 0);
  EXPECT_EQ(lastcharpos("", '/'), 0);
  EXPECT_TRUE(isabsolute("/x"));
  EXPECT_FALSE(isabsolute("x/y"));
  EXPECT_FALSE(isabsolute(""));
  // dirpart gives an empty text both for a bare name and for a file in the root, but inputfolder
  // tells them apart. With a slash and a name added, "." leads to the current folder and the empty
  // text to the root.
  EXPECT_EQ(inputfolder("h1.jdx"), ".");
  EXPECT_EQ(inputfolder("/h1.jdx"), "");
  EXPECT_EQ(inputfolder("/a/h1.jdx"), "/a");
}

// Only a dot in the name part counts. Cutting /home/j.doe/h1 at the last dot of the whole path
// would give /home/j.csv.
TEST(PathParts, DerivedNamesReplaceOnlyTheLastExtension) {
  struct Row {
    const char* path;
    const char* csv;
    const char* why;
  } rows[] = {
      {"/data/h1.jdx", "/data/h1.csv", "the extension replaced"},
      {"/data/run.1.jdx", "/data/run.1.csv", "run.1 and run.2 keep names of their own"},
      {"/data/h1", "/data/h1.csv", "no extension: appended"},
      {"/home/j.doe/h1", "/home/j.doe/h1.csv", "a dot in a folder name stays"},
      {"h1.v2.jdx", "h1.v2.csv", "no folder"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(withextension(r.path, ".csv"), r.csv);
  }
}

// Sets up an input and a converted temporary file with different texts, so reading a file back
// tells which of the two it holds.
struct OutputFixture : ::testing::Test {
  TestProgram t;
  std::string spectra = t.dir.path() + "/Spectra";
  void SetUp() override {
    fs::create_directories(spectra);
    t.pg.sp.infile = t.dir.write("Spectra/H1.jdx", "original\r\n");
    t.pg.sp.tempfile = t.dir.write("tmp/~H1.jdx", "converted\r\n");
  }
};

TEST_F(OutputFixture, DefaultOutputGoesToNewBesideTheInput) {
  // A leftover from an earlier choice; an empty wish must clear it.
  t.pg.form.lblOutfile.caption = "/old/choice.jdx";
  setoutfile(t.pg, "");
  EXPECT_EQ(t.pg.sp.outfile, spectra + "/new/H1.jdx");
  EXPECT_EQ(t.pg.form.lblOutfile.caption, "");
  // The folder already exists before anything is copied: setoutfile makes it, not copyoutput.
  EXPECT_TRUE(fs::is_directory(spectra + "/new"));

  ASSERT_TRUE(copyoutput(t.pg));
  EXPECT_EQ(readfile(spectra + "/new/H1.jdx"), "converted\r\n");
  EXPECT_EQ(readfile(t.pg.sp.infile), "original\r\n");
  EXPECT_TRUE(t.svc.questions.empty());
  EXPECT_TRUE(t.svc.messages.empty());

  // An existing output is replaced, and no temporary file is left beside it.
  t.dir.write("tmp/~H1.jdx", "second\r\n");
  ASSERT_TRUE(copyoutput(t.pg));
  EXPECT_EQ(readfile(spectra + "/new/H1.jdx"), "second\r\n");
  // Counts what is in new/. The one entry is H1.jdx, so the second copy left nothing beside it.
  int entries = 0;
  for (auto& e : fs::directory_iterator(spectra + "/new")) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST_F(OutputFixture, WishesRelativeToTheInputOrAbsolute) {
  setoutfile(t.pg, "Out.jdx");
  // A relative wish starts from the input's folder and not from the current one, and the form
  // shows the completed path.
  EXPECT_EQ(t.pg.sp.outfile, spectra + "/Out.jdx");
  EXPECT_EQ(t.pg.form.lblOutfile.caption, spectra + "/Out.jdx");

  setoutfile(t.pg, "sub/Out.jdx");  // the wish's own folder is made
  EXPECT_EQ(t.pg.sp.outfile, spectra + "/sub/Out.jdx");
  EXPECT_TRUE(fs::is_directory(spectra + "/sub"));

  std::string abs = t.dir.path() + "/results/x.jdx";
  setoutfile(t.pg, abs);
  EXPECT_EQ(t.pg.sp.outfile, abs);
  EXPECT_EQ(t.pg.form.lblOutfile.caption, abs);
  EXPECT_TRUE(fs::is_directory(t.dir.path() + "/results"));
  ASSERT_TRUE(copyoutput(t.pg));
  EXPECT_EQ(readfile(abs), "converted\r\n");
}

// Two levels are missing here, a and a/b, and neither is made. setoutfile still accepts the path,
// and the failure comes to light in copyoutput, as a single message with the system's reason and
// both paths.
TEST_F(OutputFixture, MissingParentFolderMakesTheCopyFailWithItsReason) {
  std::string out = t.dir.path() + "/a/b/out.jdx";
  setoutfile(t.pg, out);
  EXPECT_FALSE(fs::exists(t.dir.path() + "/a"));  // only the last level would be made
  EXPECT_FALSE(copyoutput(t.pg));
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0],
            "No such file or directory copying " + t.pg.sp.tempfile + " to " + out);
}

TEST_F(OutputFixture, MissingTemporaryFileIsReported) {
  t.pg.sp.tempfile = t.dir.path() + "/tmp/~gone.jdx";
  setoutfile(t.pg, "");
  EXPECT_FALSE(copyoutput(t.pg));
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0],
            "No such file or directory copying " + t.pg.sp.tempfile + " to " + t.pg.sp.outfile);
  // A missing source must not leave an empty output behind.
  EXPECT_FALSE(fs::exists(t.pg.sp.outfile));
}

// The output counts as the input when both lead to the same file, which a comparison of the path
// texts would miss for three of these four spellings. The question names the input as it was given
// and not the spelling of the wish.
TEST_F(OutputFixture, OverwritingTheInputAsksHoweverItIsSpelt) {
  fs::create_directory_symlink(spectra, t.dir.path() + "/linked");
  const std::string spellings[] = {
      t.pg.sp.infile,                   // the very name
      spectra + "/./H1.jdx",            // another spelling
      spectra + "/../Spectra//H1.jdx",  // and another
      t.dir.path() + "/linked/H1.jdx",  // through a linked folder
  };
  for (const std::string& wish : spellings) {
    SCOPED_TRACE(wish);
    // Emptied in each round, so exactly one question belongs to each spelling.
    t.svc.questions.clear();
    t.svc.answers = {Answer::Cancel};
    setoutfile(t.pg, wish);
    EXPECT_FALSE(copyoutput(t.pg));
    ASSERT_EQ(t.svc.questions.size(), 1u);
    EXPECT_EQ(t.svc.questions[0], "This will overwrite the original file, " + t.pg.sp.infile);
    EXPECT_EQ(readfile(t.pg.sp.infile), "original\r\n");
    EXPECT_TRUE(t.svc.messages.empty());
  }

  // Confirmed: the input itself is replaced.
  t.svc.answers = {Answer::Ok};
  // The link is the folder here, not the file, so the write goes through it and reaches the real
  // input. A link in place of the output file itself is treated differently, as the next test
  // shows.
  setoutfile(t.pg, t.dir.path() + "/linked/H1.jdx");
  EXPECT_TRUE(copyoutput(t.pg));
  EXPECT_EQ(readfile(t.pg.sp.infile), "converted\r\n");
}

// Replacing the link removes only the name in new/, so neither the outside file nor the input
// changes, and no question is needed even where the link leads to the input.
TEST_F(OutputFixture, ALinkAtTheOutputIsReplacedNotWhatItPointsTo) {
  const std::string victim = t.dir.write("elsewhere/victim.jdx", "precious\r\n");
  struct Row {
    std::string aim;
    const char* why;
  } rows[] = {
      {victim, "a file outside new/, planted by someone else"},
      {t.pg.sp.infile, "the input itself: nothing to ask, the input is not touched"},
      {"../H1.jdx", "the input, by a relative link"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    setoutfile(t.pg, "");
    // Clears away the result of the row before, because a link cannot be created under a name that
    // exists. In the first row there is nothing to remove, which is no error.
    fs::remove(t.pg.sp.outfile);
    // The relative aim is resolved from the folder of the link, so ../H1.jdx in new/ means the
    // input in Spectra.
    fs::create_symlink(row.aim, t.pg.sp.outfile);
    t.svc.questions.clear();
    ASSERT_TRUE(copyoutput(t.pg));
    EXPECT_TRUE(t.svc.questions.empty());
    EXPECT_FALSE(fs::is_symlink(t.pg.sp.outfile));
    EXPECT_EQ(readfile(t.pg.sp.outfile), "converted\r\n");
    EXPECT_EQ(readfile(victim), "precious\r\n");
    EXPECT_EQ(readfile(t.pg.sp.infile), "original\r\n");
  }
}

TEST(AtomicWrite, KeepsPermissionsAndLeavesNothingBehindOnFailure) {
  testing::TempDir dir;
  std::string target = dir.write("t.txt", "old");
  // A mode that differs from the usual 0644, so a new file with default permissions would be
  // noticed.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::string reason;
  ASSERT_TRUE(writefileatomic(target, "new text", reason, LinkTarget::Replace)) << reason;
  EXPECT_EQ(readfile(target), "new text");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A large text in one piece arrives whole.
  std::string big(300000, 'x');
  // A different last byte, so that a tail lost or filled up wrongly would show in the comparison.
  big[299999] = 'y';
  ASSERT_TRUE(writefileatomic(target, big, reason, LinkTarget::Replace));
  EXPECT_EQ(readfile(target), big);

  // A name as long as the file system allows still gets its temporary file.
  std::string longname = dir.path() + "/" + std::string(250, 'n');
  // The name takes 250 of the 255 bytes that Linux file systems commonly allow. A temporary name
  // formed by adding more than five characters to it would be too long.
  ASSERT_TRUE(writefileatomic(longname, "long", reason, LinkTarget::Replace)) << reason;
  EXPECT_EQ(readfile(longname), "long");
  // Taken away so that the count at the end expects just the target.
  fs::remove(longname);

  EXPECT_FALSE(writefileatomic(dir.path() + "/missing/t.txt", "x", reason, LinkTarget::Replace));
  EXPECT_EQ(reason, "No such file or directory");

  // Abandoned before commit: the target keeps its contents, no temporary stays.
  {
    AtomicFile f;
    // Left without a commit: the end of the block destroys the object, which has to discard the
    // partial text and its temporary file.
    ASSERT_TRUE(f.open(target, reason, LinkTarget::Replace));
    f.write("partial");
  }
  EXPECT_EQ(readfile(target), big);
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir.path())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

// With Replace the link becomes a regular file and dest.txt keeps "old"; with Follow the link
// stays and dest.txt gets "new". The mode shows which file the permissions were taken from.
TEST(AtomicWrite, ALinkAtTheTargetIsReplacedOrFollowedAsAsked) {
  struct Row {
    LinkTarget links;
    bool linkstays;  // the link is still there afterwards, the file it points to replaced
    mode_t mode;     // of the file written
  } rows[] = {
      {LinkTarget::Replace, false, 0644},  // a new file's mode, nothing of the destination
      {LinkTarget::Follow, true, 0750},    // the destination keeps its mode
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.linkstays ? "Follow" : "Replace");
    testing::TempDir dir;
    const std::string dest = dir.write("dest.txt", "old");
    ASSERT_EQ(::chmod(dest.c_str(), 0750), 0);
    const std::string link = dir.file("link.txt");
    fs::create_symlink(dest, link);
    // Fixes the mode of a new file whatever the environment has set: 0666 without 022 is 0644. The
    // write below uses EXPECT and not ASSERT, so the old mask is restored even when it fails.
    const mode_t mask = ::umask(022);
    std::string reason;
    EXPECT_TRUE(writefileatomic(link, "new", reason, row.links)) << reason;
    ::umask(mask);
    EXPECT_EQ(fs::is_symlink(link), row.linkstays);
    EXPECT_EQ(readfile(link), "new");
    EXPECT_EQ(readfile(dest), row.linkstays ? "new" : "old");
    struct stat st {};
    // lstat looks at the name itself. For Replace that proves the mode belongs to the new file and
    // not to a file behind a link.
    ASSERT_EQ(::lstat(row.linkstays ? dest.c_str() : link.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, row.mode);
  }
}

TEST(AppendToFile, WritesOnlyARegularFileOfTheUsersOwnWithOneName) {
  testing::TempDir dir;
  const std::string victim = dir.write("victim.txt", "precious\n");
  fs::create_symlink(victim, dir.file("link.log"));
  // A plain blocking open of a fifo for writing waits for a reader, and there is none here, so the
  // refusal has to come without hanging.
  ASSERT_EQ(::mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
  // A second name for the victim. Nothing about hard.log looks like a link, and only the link
  // count of 2 gives it away.
  ASSERT_EQ(::link(victim.c_str(), dir.file("hard.log").c_str()), 0);
  struct Row {
    const char* name;
    const char* reason;
  } rows[] = {
      {"link.log", "is a symbolic link"},
      {"fifo.log", "is not a regular file"},
      {"hard.log", "has 2 hard links"},
      {"others.log", "belongs to another user"},
  };
  // Only root can give a file to another user.
  const bool others =
      ::geteuid() == 0 && ::chown(dir.write("others.log", "").c_str(), 65534, 65534) == 0;
  std::string reason;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Where the owner could not be changed, the file may be the user's own or may not exist at
    // all, so the row would expect the wrong reason.
    if (std::string(row.name) == "others.log" && !others) continue;
    EXPECT_EQ(appendtofile(dir.file(row.name), "entry\r\n", reason), AppendResult::Refused);
    EXPECT_EQ(reason, row.reason);
  }
  // Covers link.log and hard.log together, since text appended through either would show up here.
  EXPECT_EQ(readfile(victim), "precious\n");
  EXPECT_TRUE(fs::is_symlink(dir.file("link.log")));
  if (others) {
    EXPECT_EQ(readfile(dir.file("others.log")), "");
  }
  // The file does not exist yet, so the first call creates it and the second adds to it.
  EXPECT_EQ(appendtofile(dir.file("plain.log"), "one\r\n", reason), AppendResult::Appended)
      << reason;
  EXPECT_EQ(appendtofile(dir.file("plain.log"), "two\r\n", reason), AppendResult::Appended)
      << reason;
  EXPECT_EQ(readfile(dir.file("plain.log")), "one\r\ntwo\r\n");
  // Failed stands for an error of the system and carries its text, while Refused means that the
  // file was found but may not be written to.
  EXPECT_EQ(appendtofile(dir.file("missing/x.log"), "x", reason), AppendResult::Failed);
  EXPECT_EQ(reason, "No such file or directory");
}

// A replaced file passes on its read, write and execute bits only when it
// is the user's own, and never a set-id or sticky bit.
TEST(AtomicWrite, NoSetIdBitsAndNoOtherUsersMode) {
  testing::TempDir dir;
  // Makes the third row predictable: a file that takes nothing from the old one gets 0666 without
  // 022, which is 0644.
  const mode_t mask = ::umask(022);
  struct Row {
    const char* why;
    mode_t before;
    bool others;  // the replaced file belongs to another user
    mode_t after;
  } rows[] = {
      {"the user's own file keeps its bits", 0640, false, 0640},
      {"but not its set-id and sticky bits", 06755, false, 0755},
      {"another user's file passes on nothing", 06777, true, 0644},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string target = dir.write("out.jdx", "old");
    if (row.others && (::geteuid() != 0 || ::chown(target.c_str(), 65534, 65534) != 0)) {
      std::printf("skipped %s: only root can give a file to another user\n", row.why);
      // Skips only this row. The rows already checked still count, and the loop ends normally, so
      // the mask is restored after it.
      continue;
    }
    // Comes after the change of owner, because chown can clear set-id bits and the row would then
    // no longer test them.
    ASSERT_EQ(::chmod(target.c_str(), row.before), 0);
    std::string reason;
    ASSERT_TRUE(writefileatomic(target, "new", reason, LinkTarget::Replace)) << reason;
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    // For 06755 only the lower nine bits pass over, which gives 0755; the set-id bits 06000 are
    // dropped.
    EXPECT_EQ(st.st_mode & 07777, row.after);
    // The result is a new file under the old name, so it belongs to the user even where the
    // replaced one belonged to somebody else.
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
  ::umask(mask);
}

}  // namespace
}  // namespace tarnbeck
