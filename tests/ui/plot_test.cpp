#include "ui/plot.h"

#include <gtest/gtest.h>

#include "conversion/convert.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

struct Plot : ::testing::Test {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  PlotArea& area = t.pg.form.Picture1;
  void SetUp() override {
    sp.fromx = 0;
    sp.tox = 100;
    sp.xfactor = 1;
    sp.plotymin = 0;
    sp.plotyrange = 10;
  }
  void at(int i, double x) { sp.pts[static_cast<std::size_t>(i)].x = x; }
};

TEST_F(Plot, MapsRangeRightToLeftWithBottomMarginAndHeadroom) {
  const int w = area.scalewidth, h = area.scaleheight;
  startcurve(t.pg, 255);
  at(1, 100);  // the upper limit is at the left edge
  plotpoint(t.pg, 1, 0);
  at(2, 0);  // the lower limit at the right edge; the top of the scale below the top edge
  plotpoint(t.pg, 2, 10);
  ASSERT_EQ(area.curves.size(), 1u);
  EXPECT_EQ(area.curves[0].color, 255);
  std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{0, h - 50}, {w, kPlotHeadroom}};
  EXPECT_EQ(area.curves[0].points, expected);
}

TEST_F(Plot, NewCurveLiftsThePen) {
  startcurve(t.pg, 0);
  at(1, 50);
  plotpoint(t.pg, 1, 5);
  startcurve(t.pg, 255);
  plotpoint(t.pg, 1, 5);
  ASSERT_EQ(area.curves.size(), 2u);
  EXPECT_EQ(area.curves[1].points.size(), 1u);
  clearplot(t.pg);
  EXPECT_TRUE(area.curves.empty());
}

TEST_F(Plot, ColumnsKeepTheirExtentWithBoundedMemory) {
  startcurve(t.pg, 0);
  at(1, 50);
  for (int k = 0; k < 1000; ++k) plotpoint(t.pg, 1, (k * 37) % 11);
  const auto& pts = area.curves[0].points;
  EXPECT_LE(pts.size(), 4u);
  std::int32_t lo = pts[0].second, hi = pts[0].second;
  for (auto& p : pts) {
    lo = std::min(lo, p.second);
    hi = std::max(hi, p.second);
  }
  const int h = area.scaleheight;
  EXPECT_EQ(hi, h - 50);         // value 0 drawn
  EXPECT_EQ(lo, kPlotHeadroom);  // value 10 drawn at the top of the scale
}

// The console program's form is never seen: its conversions draw nothing,
// while the status text its progress line shows still follows the reading.
TEST(PlotMode, AHiddenPlotKeepsTheStatusTextButDrawsNothing) {
  std::string text =
      "##TITLE= t\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
      "##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
      "##FIRSTX= 199\r\n##LASTX= 0\r\n##DELTAX= -1\r\n##NPOINTS= 200\r\n"
      "##XYDATA= (X++(Y..Y))\r\n";
  for (int i = 0; i < 200; i += 10) {
    text += std::to_string(199 - i);
    for (int k = 0; k < 10; ++k) (text += ' ') += std::to_string((i + k) % 17 + 1);
    text += "\r\n";
  }
  text += "##END=\r\n";
  for (PlotMode mode : {PlotMode::Drawn, PlotMode::Hidden}) {
    SCOPED_TRACE(mode == PlotMode::Drawn ? "drawn" : "hidden");
    testing::TempDir dir;
    RecordingServices svc;
    Program pg(svc, mode);
    pg.folders.temp = dir.path();
    pg.sp.infile = dir.write("in.jdx", text);
    pg.sp.ikeep = 1;
    pg.sp.dointegral = kFalse;
    ASSERT_TRUE(convertfile(pg, false, -1, 2));
    std::size_t drawn = 0;
    for (const auto& c : pg.form.Picture1.curves) drawn += c.points.size();
    if (mode == PlotMode::Drawn)
      EXPECT_GT(drawn, 0u);
    else
      EXPECT_EQ(drawn, 0u);
    EXPECT_EQ(pg.form.lblStatus.caption, "Reading Data... 200");
  }
}

}  // namespace
}  // namespace tarnbeck
