#include "conversion/log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::TestProgram;

const std::string kSeparator = "\r\n-------------------2002-10-03 12:00:00\r\n\r\n";

TEST(SessionLog, InteractiveStartBeginsAFreshLogInTheStateFolder) {
  TestProgram t;
  t.pg.folders.state = t.dir.path() + "/state/tarnbeck";  // not there yet
  initlogfile(t.pg, "");
  EXPECT_EQ(t.pg.sp.logfile, t.dir.path() + "/state/tarnbeck/tarnbeck.log");
  writelog(t.pg, "first session");

  t.svc.clock = "2002-10-04 08:30:05";
  initlogfile(t.pg, "");  // a second window start forgets the first session
  EXPECT_EQ(readfile(t.pg.sp.logfile), "\r\n-------------------2002-10-04 08:30:05\r\n\r\n");
  EXPECT_TRUE(t.svc.messages.empty());
}

TEST(SessionLog, BatchRunsAppendToTheCurrentFolderLog) {
  TestProgram t;
  initlogfile(t.pg, "*.jdx keep=1");
  EXPECT_EQ(t.pg.sp.logfile, t.dir.path() + "/tarnbeck.log");
  initlogfile(t.pg, "h1.jdx htm");
  EXPECT_EQ(readfile(t.pg.sp.logfile), kSeparator + "commandline=*.jdx keep=1\r\n" + kSeparator +
                                           "commandline=h1.jdx htm\r\n");
}

TEST(SessionLog, EntriesAreAppendedWithCrLf) {
  TestProgram t;
  initlogfile(t.pg, "");
  writelog(t.pg, "");          // a missing defaults file: an empty line
  writelog(t.pg, "ends\r\n");  // its own line end gives an empty line after it
  writelog(t.pg, "INIT ");     // only "INIT" exactly is the separator
  writelog(t.pg, "INIT");
  EXPECT_EQ(readfile(t.pg.sp.logfile),
            kSeparator + "\r\n" + "ends\r\n\r\n" + "INIT \r\n" + kSeparator);
}

TEST(SessionLog, FailuresAreSilent) {
  TestProgram t;
  t.pg.sp.logfile = t.dir.path() + "/missing/tarnbeck.log";
  writelog(t.pg, "lost");
  EXPECT_FALSE(fs::exists(t.pg.sp.logfile));
  t.pg.sp.logfile.clear();
  writelog(t.pg, "lost too");  // no log path at all
  EXPECT_TRUE(t.svc.messages.empty());

  // Without a state folder an interactive start keeps no log (rather than
  // deleting a "tarnbeck.log" of whatever folder is current).
  t.pg.folders.state.clear();
  initlogfile(t.pg, "");
  EXPECT_EQ(t.pg.sp.logfile, "");
}

}  // namespace
}  // namespace tarnbeck
