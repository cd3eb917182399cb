// Every real-world file of the corpus is repaired, then read by a header
// pass and a full pass; compound files block by block. The corpus is
// read-only and the repair writes, so copies are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input/lineends.h"
#include "input/reader.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::TestProgram;

using testing::corpusfiles;

bool finite(double v) {
  return std::isfinite(v);
}

// A header pass and a full pass over everything; checks what any read of
// any file must leave.
void readandcheck(Program& pg, const std::string& path, int iblock) {
  Spectrum& sp = pg.sp;
  ASSERT_TRUE(readspectrum(pg, path, iblock, Pass::Header));
  if (sp.datatype == "LINK") return;
  const bool hasdata = sp.isxypairs != TableLayout::Unknown;  // the header pass met a data line
  sp.rangelo = -1e99;
  sp.rangehi = 1e99;
  ASSERT_TRUE(readspectrum(pg, path, iblock, Pass::Full));
  if (hasdata) {
    EXPECT_GT(sp.nkept, 0);
    EXPECT_GT(sp.datastart, 0);
    EXPECT_GT(sp.dataend, sp.datastart);
    EXPECT_LE(sp.miny, sp.maxy);
  }
  EXPECT_TRUE(finite(sp.deltax)) << sp.deltax;
  EXPECT_TRUE(finite(sp.lastx)) << sp.lastx;
  EXPECT_EQ(std::string::npos, sp.notes.find("inf")) << sp.notes;
  EXPECT_EQ(std::string::npos, sp.notes.find("nan")) << sp.notes;
  EXPECT_FALSE(pg.form.lblStatus.visible);
}

TEST(CorpusRead, EveryFileReadsWithoutCrashOrHang) {
  const auto files = corpusfiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNBECK_CORPUS;
  int withdata = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    TestProgram t;
    const std::string copy = t.dir.file(f.filename().string());
    fs::copy_file(f, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    fixlineends(t.pg, copy, "");
    // A repaired file ends every line with CR LF; any other is left as it was.
    const std::string text = testing::readfile(copy);
    if (t.svc.messages.empty()) {
      EXPECT_EQ(testing::readfile(f.string()), text);
    } else {
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
          ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "LF at byte " << i;
        }
        if (text[i] == '\r') {
          ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "CR at byte " << i;
        }
      }
    }

    t.pg.sp.ikeep = 1;
    readandcheck(t.pg, copy, 0);
    if (t.pg.sp.isxypairs != TableLayout::Unknown) ++withdata;
    if (t.pg.sp.datatype == "LINK") {
      EXPECT_GT(t.pg.sp.nblocks, 0);
      const int n = t.pg.sp.nblocks;
      for (int b = 1; b <= n; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        readandcheck(t.pg, copy, b);
        EXPECT_EQ(n, t.pg.sp.nblocks);
      }
    }
  }
  EXPECT_GT(withdata, static_cast<int>(files.size()) / 2);
}

// The y-check values of every compressed table agree with the lines after
// them: no intact file is reported as damaged.
TEST(CorpusRead, NoFileHasADamagedCompressedLine) {
  const auto files = corpusfiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNBECK_CORPUS;
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    TestProgram t;
    const std::string copy = t.dir.file(f.filename().string());
    fs::copy_file(f, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    fixlineends(t.pg, copy, "");
    t.pg.sp.ikeep = 1;
    readandcheck(t.pg, copy, 0);
    for (int b = 1; b <= t.pg.sp.nblocks; ++b) readandcheck(t.pg, copy, b);
    for (const std::string& m : t.svc.messages)
      EXPECT_EQ(m.find("the check value at the end of line"), std::string::npos) << m;
  }
}

// Files whose .SHIFT REFERENCE puts point 1 elsewhere than FIRSTX are moved
// so that it lands there; files that agree with their reference, or name
// point 0, or are no spectrum in Hz are read as they are.
TEST(CorpusRead, ShiftReferenceMovesOnlyTheAxesThatDisagree) {
  struct Row {
    const char* file;
    int block;
    double shift;  // ppm of point 1 after the move; 0: no move
  } rows[] = {
      {"nmr-ntuples/aspirin-1h.dx", 0, 15.47866},
      {"nmr-ntuples/naphtoicAcid-1h.dx", 0, 32.47797},
      {"compound/multipleBlockNMR.dx", 2, 14.00914},
      {"compound/multipleBlockNMR.dx", 1, 0},      // the FID: seconds
      {"compound/ethanol-nmr-acd.jdx", 4, 0},      // point 16384 agrees
      {"nmr/indometacin-1h.dx", 0, 0},             // point 0
      {"nmr/o01.jdx", 0, 0},                       // point 0
      {"nmr-ntuples/nanalysis-fid-1h.jdx", 0, 0},  // a FID
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " block " + std::to_string(r.block));
    const fs::path src = fs::path(TARNBECK_CORPUS) / r.file;
    if (!fs::exists(src)) GTEST_SKIP() << "no corpus file " << src;
    TestProgram t;
    const std::string copy = t.dir.file(src.filename().string());
    fs::copy_file(src, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    fixlineends(t.pg, copy, "");
    Spectrum& sp = t.pg.sp;
    ASSERT_TRUE(readspectrum(t.pg, copy, 0, Pass::Header));
    if (r.block > 0) {
      ASSERT_TRUE(readspectrum(t.pg, copy, r.block, Pass::Header));
    }
    const std::size_t note = sp.notes.find("$$ Correcting x-axis to the shift reference of ");
    if (r.shift == 0) {
      EXPECT_EQ(note, std::string::npos) << sp.notes;
      EXPECT_EQ(sp.brukeroffset, 0);
      continue;
    }
    ASSERT_NE(note, std::string::npos) << sp.notes;
    EXPECT_NE(sp.notes.find(" ppm at point 1 by "), std::string::npos) << sp.notes;
    EXPECT_NEAR(sp.firstx / sp.obsfreq, r.shift, 1e-9 * r.shift);
  }
}

}  // namespace
}  // namespace tarnbeck
