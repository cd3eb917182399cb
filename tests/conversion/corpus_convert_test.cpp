// Every real-world file of the corpus converts, and the written file reads
// back, with our own reader, to the input's kept points on the output scale.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "conversion/convert.h"
#include "core/inputfile.h"
#include "input/decode.h"
#include "input/lineends.h"
#include "input/reader.h"
#include "input/records.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;

struct Table {
  std::vector<xypoint> points;  // real units: x * xfactor, y * yfactor
  double xfactor = 1, yfactor = 1;
  bool fractional = false;  // a raw ordinate is not a whole number
};

// Reads the first data table of a file (or of block iblock) with the reader's
// own machinery: a full pass over everything, then the loading pass.
Table readtable(Program& pg, const std::string& file, int iblock) {
  Spectrum& sp = pg.sp;
  Table t;
  sp.rangelo = -1e300;
  sp.rangehi = 1e300;
  sp.ikeep = 1;
  if (iblock > 0) readspectrum(pg, file, 0, Pass::Header);  // learns the block table
  readspectrum(pg, file, iblock, Pass::Full);
  t.xfactor = sp.xfactor;
  t.yfactor = sp.yfactor;
  if (sp.datastart == 0) return t;
  InputFile in;
  if (!in.open(file)) return t;
  in.seek(sp.datastart);
  std::string label;
  dropheldpoint(sp);
  while (!in.eof()) {
    std::int64_t p = in.pos();
    std::string line = readjdxline(sp, &in, label, true);
    if (p >= sp.dataend || !label.empty()) break;
    int n = loaddataline(pg, line);
    for (int i = 1; i <= n; ++i) t.points.push_back(sp.pts[static_cast<std::size_t>(i)]);
  }
  if (sp.heldatend && loadheldpoint(pg) > 0) t.points.push_back(sp.pts[1]);
  for (auto& p : t.points) {
    if (p.y != std::floor(p.y)) t.fractional = true;
    p.x *= t.xfactor;
    p.y *= t.yfactor;
  }
  return t;
}

using testing::corpusfiles;

TEST(CorpusConversion, EveryFileConvertsAndReadsBack) {
  auto files = corpusfiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNBECK_CORPUS;
  for (const auto& src : files) {
    SCOPED_TRACE(src.string());
    testing::TestProgram t;
    Spectrum& sp = t.pg.sp;
    std::string copy = t.dir.file(src.filename().string());
    fs::copy_file(src, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    fixlineends(t.pg, copy, "");

    // Choose what the file check would: the first block with data, the
    // first variable of an NTUPLES table.
    sp.iblock = 0;
    ASSERT_TRUE(readspectrum(t.pg, copy, 0, Pass::Header));
    if (sp.nblocks > 0) {
      for (int i = 1; i <= sp.nblocks; ++i)
        if (sp.blocks[static_cast<std::size_t>(i)].datapos != 0) {
          sp.iblock = static_cast<std::int16_t>(i);
          break;
        }
      if (sp.iblock == 0) continue;
      readspectrum(t.pg, copy, sp.iblock, Pass::Header);
    }
    if (sp.isntuples) {
      std::string sym = ntuplesfield(sp, "SYMBOL", 1);
      if (!sym.empty()) sp.ntuplesym = sym.substr(0, 1);
      sp.ntuplecol = 0;
    }

    sp.infile = copy;
    sp.outfile = t.dir.file("new/" + src.filename().string());
    sp.ikeep = 1;
    sp.dointegral = kFalse;
    sp.form = OutputForm::DifDup;
    sp.transwish = IrForm::AsFile;
    const std::int16_t iblock = sp.iblock;
    ASSERT_TRUE(convertfile(t.pg, false, -1e12, 1e12));
    const std::string symbol = sp.ntuplesym;
    const bool isnmr = sp.isnmr, isir = sp.isir, totrans = sp.totrans != 0, toabs = sp.toabs != 0,
               istrans = sp.istransdata != 0;
    const double maxy = sp.maxy, miny = sp.miny, yfactor = sp.yfactor, xmult = sp.xmult;
    // Written lines carry the abscissa of their first point and space the
    // rest evenly, so where an input line's own abscissa jumps against the
    // spacing (some files skip a step between lines) the points up to the
    // next written line read back shifted by that jump.
    const double xtol = 2.5 * std::fabs(sp.deltax * xmult);
    const double step = sp.deltax;
    const std::int32_t nkept = sp.nkept;
    const std::string tempfile = sp.tempfile;

    testing::TestProgram in;
    in.pg.sp.ntuplesym = symbol;
    Table input = readtable(in.pg, copy, iblock);
    testing::TestProgram out;
    Table output = readtable(out.pg, tempfile, 0);

    ASSERT_EQ(static_cast<std::int32_t>(input.points.size()), nkept);
    ASSERT_EQ(output.points.size(), input.points.size());
    if (nkept == 0) continue;
    // Written data are evenly spaced. Input abscissas that are not (pairs
    // at uneven steps, lines starting at 0 or at a point index while the
    // step runs the other way) cannot be kept, and only the first abscissa
    // and the ordinates are compared.
    bool xscrambled = false;
    for (std::size_t i = 1; i < input.points.size(); ++i) {
      double d = input.points[i].x - input.points[i - 1].x;
      if (std::fabs(d - step) > 0.25 * std::fabs(step)) xscrambled = true;
    }
    const double raw = maxy * yfactor;  // the largest kept ordinate in real units
    // The real value written for an input ordinate (real units).
    const auto expected = [&](double y) {
      double r = y / raw;  // the ordinate relative to the largest one
      if (isnmr) return 10 * r;
      if (isir && totrans) return std::exp(-r);
      if (isir && toabs) return r > 0 ? -std::log(r) / 10 : y;
      if (isir && istrans) return 100 * r;
      if (isir) return r;
      return y;
    };
    // Where the written ordinates are the input's scaled, fractions of a raw
    // unit survive: with room in the span, the written unit is at most a
    // ten-thousandth of the raw one, so the comparison below holds them to
    // four decimals of it.
    if (input.fractional && !totrans && !toabs && maxy != 0 && maxy - miny < 10000) {
      const double rawunit = std::fabs(expected(yfactor) - expected(0));
      ASSERT_LE(output.yfactor, rawunit * 1.000001e-4);
    }
    for (std::size_t i = 0; i < input.points.size(); ++i) {
      const xypoint& a = input.points[i];
      const xypoint& b = output.points[i];
      double ex = a.x * xmult;
      if (!xscrambled) {
        ASSERT_NEAR(b.x, ex, 1e-6 * std::max(1.0, std::fabs(ex)) + (i == 0 ? 0 : xtol))
            << "point " << i;
      }
      const double ey = expected(a.y);
      if (maxy == 0) continue;  // unconverted on purpose
      double tol = 0.5 * output.yfactor + 1e-9 * std::fabs(ey) + 1e-12;
      ASSERT_NEAR(b.y, ey, tol) << "point " << i;
    }
  }
}

}  // namespace
}  // namespace tarnbeck
