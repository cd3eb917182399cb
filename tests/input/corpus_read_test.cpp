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

}  // namespace
}  // namespace tarnbeck
