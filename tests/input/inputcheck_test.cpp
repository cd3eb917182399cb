/*
 * Tests input checking on an engine with no window, using small JCAMP-DX texts written to a
 * temporary folder. Each test passes a path to checkinput, and one goes on to checkblock with the
 * same engine. Results are read from three places: the returned InputCheck, the engine's en.sp
 * state, and the messages collected by the recording services. Those messages accumulate within a
 * test, so their count shows whether a finding was reported once, or not at all.
 */
#include "input/inputcheck.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/fixtures.h"
#include "support/recordingservices.h"

namespace tarnbeck {
namespace {

// Every line gets a CRLF, the last included, so text compared with this helper's output must keep
// those endings.
std::string jdx(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// An engine alone, with no window: what batch mode and the library check on.
struct EngineCheck : ::testing::Test {
  EngineCheck() { en.folders.temp = dir.path(); }
  testing::TempDir dir;
  RecordingServices svc;
  // Must stay below svc: members are built in declaration order, and the engine is constructed
  // from svc.
  Engine en{svc};
};

// The outer LINK block wraps a peak table without data and a spectrum with six points. The tests
// address these two as blocks 1 and 2.
const std::string kCompound =
    jdx({"##TITLE= compound", "##JCAMP-DX= 5.00", "##DATA TYPE= LINK", "##BLOCKS= 2",
         "##TITLE= no data here", "##DATA TYPE= INFRARED PEAK TABLE", "##END=", "##TITLE= spectrum",
         "##DATA TYPE= NMR SPECTRUM", "##.OBSERVE FREQUENCY= 100", "##.OBSERVE NUCLEUS= ^13C",
         "##FIRSTX= 1234.5", "##LASTX= 0.5", "##NPOINTS= 6", "##XYDATA= (X++(Y..Y))",
         "1234.5 1 2 3", "617.5 4 5 6", "##END=", "##END="});

TEST_F(EngineCheck, ACompoundFileChoosesAndChecksItsFirstBlockWithData) {
  const std::string path = dir.write("c.jdx", kCompound);
  const InputCheck r = checkinput(en, path, -1);
  EXPECT_EQ(r.stage, InputStage::Blocks);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.blocklist.size(), 3u);
  EXPECT_EQ(r.blocklist[2], "^13C NMR SPECTRUM");
  EXPECT_EQ(r.selected, 2);
  // ASSERT leaves the test here if no block was chosen, before the dereference below.
  ASSERT_TRUE(r.chosen);
  const InputCheck& b = *r.chosen;
  EXPECT_EQ(b.stage, InputStage::Ready);
  EXPECT_EQ(en.sp.iblock, 2);
  EXPECT_TRUE(b.nmr);
  EXPECT_FALSE(b.proton);
  EXPECT_EQ(b.integral, 0);
  // 0.5 Hz and 1234.5 Hz at 100 MHz, rounded outwards to hundredths of a
  // ppm, as the range boxes hold them.
  EXPECT_EQ(b.lotext, "0");
  // 1234.5 / 100 = 12.345 goes up to 12.35, while 0.5 / 100 = 0.005 goes down to 0.
  EXPECT_EQ(b.hitext, "12.35");
  EXPECT_EQ(b.lo, 0);
  EXPECT_DOUBLE_EQ(b.hi, 12.35);
  ASSERT_EQ(b.datasets.size(), 1u);
  EXPECT_EQ(en.sp.ntuplesym, "N") << "the first data set (the data type) is selected";
  EXPECT_TRUE(svc.messages.empty());
}

TEST_F(EngineCheck, ABlockWithoutATableIsShownNotRead) {
  const std::string path = dir.write("c.jdx", kCompound);
  ASSERT_TRUE(checkinput(en, path, -1).ok);
  // A planted value, so the empty name expected below shows that checkblock cleared it.
  en.sp.tempfile = "stale";
  const InputCheck r = checkblock(en, path, 1);
  EXPECT_EQ(r.stage, InputStage::BlockShown);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(en.sp.tempfile, "");
  ASSERT_TRUE(r.header);
  EXPECT_EQ(*r.header,
            jdx({"##TITLE= no data here", "##DATA TYPE= INFRARED PEAK TABLE", "##END="}));
  // Messages are not cleared after checkinput, so a count of one also shows that the first call
  // reported nothing.
  ASSERT_EQ(svc.messages.size(), 1u);
  EXPECT_NE(svc.messages[0].find("block 1 (INFRARED PEAK TABLE) holds no data table"),
            std::string::npos);
}

TEST_F(EngineCheck, EachFindingIsReportedOnce) {
  struct Row {
    const char* why;
    std::string bytes;
    InputStage stage;
    const char* message;  // "" none
  } rows[] = {
      {"not JCAMP-DX", "PK\x03\x04 an archive", InputStage::Refused, "is not a JCAMP-DX file"},
      {"pairs in the wrong form",
       jdx({"##TITLE= t", "##JCAMP-DX= 4.24", "##DATA TYPE= INFRARED SPECTRUM", "##XUNITS= 1/CM",
            "##FIRSTX= 400", "##LASTX= 500", "##NPOINTS= 2", "##XYPOINTS= (XY..XY)", "400,1",
            "500,2", "##END="}),
       InputStage::Ready, ""},
      {"no valid data set",
       jdx({"##TITLE= empty ntuples", "##DATA TYPE= NMR SPECTRUM", "##NTUPLES= NMR",
            "##VAR_NAME= PAGE NUMBER", "##END NTUPLES=", "##END="}),
       InputStage::NoDatasets, "No valid N-TUPLE data were found"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // The rows share one recorder; without this, the first row's message would fail the second
    // row, which expects none.
    svc.messages.clear();
    const std::string path = dir.write("f.jdx", row.bytes);
    const InputCheck r = checkinput(en, path, -1);
    EXPECT_EQ(r.stage, row.stage);
    if (*row.message == '\0') {
      EXPECT_TRUE(svc.messages.empty());
    } else {
      // A failed ASSERT ends the whole test, so later rows would not run.
      ASSERT_EQ(svc.messages.size(), 1u);
      EXPECT_NE(svc.messages[0].find(row.message), std::string::npos) << svc.messages[0];
    }
  }
}

TEST_F(EngineCheck, AnUnreadableTableFormIsSaidOnce) {
  const std::string path =
      dir.write("u.jdx", jdx({"##TITLE= t", "##JCAMP-DX= 4.24", "##DATA TYPE= INFRARED SPECTRUM",
                              "##FIRSTX= 400", "##LASTX= 500", "##NPOINTS= 2",
                              "##XYPOINTS= (XYW..XYW)", "400,1,1", "500,2,1", "##END="}));
  const InputCheck r = checkinput(en, path, -1);
  EXPECT_FALSE(r.readable);
  EXPECT_TRUE(r.ir);
  ASSERT_EQ(svc.messages.size(), 1u);
  // Compares the whole text, path and table form included, where the other tests look only for a
  // fragment.
  EXPECT_EQ(svc.messages[0], "Probably can't read file " + path + " of type (XYW..XYW)");
}

}  // namespace
}  // namespace tarnbeck
