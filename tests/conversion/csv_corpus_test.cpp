// Every real-world file of the corpus is converted (a copy of it, the first
// block of a compound file, every point, no integral) and the converted file
// exported as CSV: the export must hold exactly the points written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "conversion/csv.h"
#include "input/lineends.h"
#include "input/reader.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::TestProgram;

using testing::corpusfiles;

TEST(CsvCorpus, ExportOfEveryConvertedFileHoldsItsPoints) {
  const auto files = corpusfiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNBECK_CORPUS;
  int exported = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    TestProgram t;
    Spectrum& sp = t.pg.sp;
    const std::string copy = t.dir.file(f.filename().string());
    fs::copy_file(f, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    fixlineends(t.pg, copy, "");
    ASSERT_TRUE(readspectrum(t.pg, copy, 0, Pass::Header));
    sp.iblock = sp.nblocks > 0 ? 1 : 0;
    sp.infile = copy;
    sp.ikeep = 1;
    sp.dointegral = kFalse;
    t.svc.messages.clear();
    if (!convertfile(t.pg, false, -1e30, 1e30) || sp.tempfile.empty()) continue;
    const int written = sp.nkept;
    const std::string tempfile = sp.tempfile;
    savecsv(t.pg, tempfile);
    const std::string csvfile = tempfile.substr(0, tempfile.rfind('.')) + ".csv";
    ASSERT_EQ(t.svc.opened, std::vector<std::string>{csvfile});
    const std::string csv = testing::readfile(csvfile);
    int lines = 0;
    for (std::size_t p = 0, q; (q = csv.find("\r\n", p)) != std::string::npos; p = q + 2) {
      if (lines > 0) {
        ASSERT_EQ(std::count(csv.begin() + p, csv.begin() + q, ','), 4) << csv.substr(p, q - p);
      }
      ++lines;
    }
    EXPECT_EQ(lines - 1, written);
    if (written > 0) ++exported;
  }
  EXPECT_GT(exported, static_cast<int>(files.size()) / 2);
}

}  // namespace
}  // namespace tarnbeck
