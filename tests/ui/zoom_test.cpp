/*
 * Drives the plot's mouse handlers with synthetic press, move and release events and checks what
 * they leave in the form: range boxes, cursor text, selection box and status text clicks. The
 * fixture loads the form with an empty name and keeps the plot width, so positions can be given as
 * fractions of it. Tests that need an axis set the range first, and set it again after a completed
 * zoom, because the preview that follows replaces it.
 */
#include "ui/zoom.h"

#include <gtest/gtest.h>

#include <utility>

#include "batch/batch.h"
#include "support/fixtures.h"
#include "ui/window.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

// An NMR spectrum plotted from 12 ppm (left) to 0 ppm (right) at 400 MHz.
void nmrrange(Program& pg) {
  pg.sp.isnmr = kTrue;
  pg.sp.obsfreq = 400;
  pg.sp.fromx = 0;
  // The range is held in Hz, so 12 ppm at 400 MHz is 4800; dividing by obsfreq gives back the ppm
  // that the tests expect.
  pg.sp.tox = 12 * 400;
}

struct Zoom : ::testing::Test {
  Zoom() {
    formload(t.pg, "");
    w = t.pg.form.Picture1.scalewidth;
  }
  // Sends the press, a move to the midpoint, a move to the end and the release, all with button 1.
  // The default y values differ by 500, which alone exceeds the drag threshold, so callers need
  // not care how far apart x0 and x1 are.
  void drag(double x0, double x1, double y0 = 100, double y1 = 600) {
    plotmousedown(t.pg, 1, x0, y0);
    plotmousemove(t.pg, 1, (x0 + x1) / 2, (y0 + y1) / 2);
    plotmousemove(t.pg, 1, x1, y1);
    plotmouseup(t.pg, 1, x1, y1);
  }
  TestProgram t;
  double w = 0;
};

TEST_F(Zoom, UserXAtPlotPositions) {
  nmrrange(t.pg);
  EXPECT_EQ(cvttouserx(t.pg, 0), "12.00");
  EXPECT_EQ(cvttouserx(t.pg, w / 2), "6.00");
  EXPECT_EQ(cvttouserx(t.pg, w), "0.00");
  // A new spectrum drops the NMR settings, so the axis now rises from left to right: halfway
  // between 400 and 800 is 600. The cursor box shows the same position with two decimals.
  Spectrum fresh;
  t.pg.sp = std::move(fresh);
  t.pg.sp.fromx = 400;
  t.pg.sp.tox = 800;
  EXPECT_EQ(cvttouserx(t.pg, w / 2), "600");
  plotmousemove(t.pg, 0, w / 2, 10);
  EXPECT_EQ(t.pg.form.txtCursor.text, "600.00");
}

TEST_F(Zoom, TheStatusTextOnThePlotZoomsLikeThePlotAndTakesOnlyClicks) {
  nmrrange(t.pg);
  Form& f = t.pg.form;
  f.lblStatus.caption = "Click here to see data.";
  f.lblStatus.visible = true;
  int clicks = 0;
  f.lblStatus.onclick = [&] { ++clicks; };
  // Taken as a copy, so the coordinates used below stay fixed whatever the handlers do to the
  // label.
  const Geometry g = f.lblStatus.place;  // 720, 960, 4815, 735
  const double left = g.left;
  const double y = g.top + g.height / 2.0;

  // A drag that starts on the text zooms, and is no click.
  const std::string upper = cvttouserx(t.pg, g.left + 300);  // before the preview reads anew
  drag(g.left + 300, w / 2, y, y + 300);
  EXPECT_EQ(f.txtmaxx.text, upper);
  EXPECT_EQ(f.txtminx.text, "6.00");
  EXPECT_FALSE(f.Shape1.visible);
  EXPECT_EQ(clicks, 0);

  struct Row {
    double down, up;  // x of the press and of the release, at the text's height
    int clicks;
    const char* why;
  } rows[] = {
      {left + 100, left + 110, 1, "pressed and released on the text"},
      {left - 200, left + 100, 0, "pressed beside the text"},
      {left + 100, left - 20, 0, "released beside the text"},
  };
  // No move is sent here, so the box never shows and only the press and release points decide.
  // Range and visibility are restored per row because the earlier zoom changed the state.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    nmrrange(t.pg);
    f.lblStatus.visible = true;
    clicks = 0;
    plotmousedown(t.pg, 1, r.down, y);
    plotmouseup(t.pg, 1, r.up, y);
    EXPECT_EQ(clicks, r.clicks);
  }
  // A hidden text takes nothing.
  f.lblStatus.visible = false;
  clicks = 0;
  plotmousedown(t.pg, 1, g.left + 100, y);
  plotmouseup(t.pg, 1, g.left + 100, y);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Zoom, DragSetsTheRangeEitherDirection) {
  nmrrange(t.pg);
  Form& f = t.pg.form;
  // A quarter of the way across 12 ppm is 12 - 3 = 9, and halfway is 6; the larger value belongs
  // in the maximum box.
  drag(w / 4, w / 2);
  EXPECT_EQ(f.txtmaxx.text, "9.00");
  EXPECT_EQ(f.txtminx.text, "6.00");
  EXPECT_FALSE(f.Shape1.visible);
  // Emptied so that the second drag can't pass on values left by the first.
  f.txtmaxx.text = f.txtminx.text = "";
  nmrrange(t.pg);  // the preview after the first zoom read the (empty) file name
  drag(w / 2, w / 4);
  EXPECT_EQ(f.txtmaxx.text, "9.00");
  EXPECT_EQ(f.txtminx.text, "6.00");
}

TEST_F(Zoom, BoxFollowsTheDragAboveTheThreshold) {
  nmrrange(t.pg);
  Shape& box = t.pg.form.Shape1;
  plotmousedown(t.pg, 1, 2000, 900);
  EXPECT_EQ(box.place.left, 2000);
  EXPECT_EQ(box.place.top, 900);
  EXPECT_FALSE(box.visible);
  plotmousemove(t.pg, 1, 2030, 900);  // 30 units: 900 < 1000
  EXPECT_FALSE(box.visible);
  // Moving up and left of the press point makes the pointer the box's top left corner; the size is
  // the absolute distance, 2000 - 1500 = 500 by 900 - 500 = 400.
  plotmousemove(t.pg, 1, 1500, 500);
  EXPECT_TRUE(box.visible);
  EXPECT_EQ(box.place.left, 1500);
  EXPECT_EQ(box.place.top, 500);
  EXPECT_EQ(box.place.width, 500);
  EXPECT_EQ(box.place.height, 400);
}

TEST_F(Zoom, SmallDragOrClickChangesNothing) {
  nmrrange(t.pg);
  Form& f = t.pg.form;
  f.txtminx.text = "1";
  f.txtmaxx.text = "2";
  // The squared distance is 20 * 20 + 10 * 10 = 500, below the limit of 1000.
  drag(1000, 1020, 100, 110);  // never beyond about 31.6 units
  EXPECT_EQ(f.txtminx.text, "1");
  EXPECT_EQ(f.txtmaxx.text, "2");
  plotmousedown(t.pg, 1, 1000, 100);
  plotmouseup(t.pg, 1, 1000, 100);
  EXPECT_EQ(f.txtminx.text, "1");
}

TEST_F(Zoom, ReleaseUsesTheReleasePoint) {
  nmrrange(t.pg);
  Form& f = t.pg.form;
  const std::string right = cvttouserx(t.pg, w / 2 + 10);
  ASSERT_EQ(right, "5.98");
  plotmousedown(t.pg, 1, w / 2, 100);
  plotmousemove(t.pg, 1, w / 2 + 500, 600);  // the box shows
  // Only 10 units from the press, yet it still zooms: once the box is showing, the threshold no
  // longer applies.
  plotmouseup(t.pg, 1, w / 2 + 10, 100);     // back within the threshold
  EXPECT_EQ(f.txtmaxx.text, "6.00");
  EXPECT_EQ(f.txtminx.text, right);
}

TEST_F(Zoom, NothingBeforeARangeIsSet) {
  Form& f = t.pg.form;
  f.txtminx.text = "1";
  // Long enough to count as a drag, so only the unset range can hold the zoom back.
  drag(100, 3000);
  EXPECT_FALSE(f.Shape1.visible);
  EXPECT_EQ(f.txtminx.text, "1");
}

TEST_F(Zoom, RightButtonOnlyMovesTheCursor) {
  nmrrange(t.pg);
  Form& f = t.pg.form;
  plotmousedown(t.pg, 2, 100, 100);
  plotmousemove(t.pg, 2, w / 2, 900);
  EXPECT_FALSE(f.Shape1.visible);
  EXPECT_EQ(f.txtCursor.text, "6.00");
  plotmouseup(t.pg, 2, w / 2, 900);
  // A zoom ending at mid-plot would have written 6.00 here.
  EXPECT_NE(f.txtminx.text, "6.00");
}

TEST_F(Zoom, LeavingThePlotClearsCursorAndBox) {
  nmrrange(t.pg);
  plotmousedown(t.pg, 1, 100, 100);
  plotmousemove(t.pg, 1, 900, 900);
  ASSERT_TRUE(t.pg.form.Shape1.visible);
  formmousemove(t.pg);
  EXPECT_EQ(t.pg.form.txtCursor.text, "");
  EXPECT_FALSE(t.pg.form.Shape1.visible);
}

TEST_F(Zoom, PresetLabelsFillTheRangeBoxes) {
  Form& f = t.pg.form;
  const char* want[6] = {"13.0", "10.0", "6.0", "0.0", "6.0", "2.0"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Given a name before each click so that its clearing can be seen.
    t.pg.sp.tempfile = "/tmp/~x.jdx";
    f.txtminx.text = f.txtmaxx.text = "";
    f.lblmax[i].click();
    // Labels 0 to 2 fill the maximum and 3 to 5 the minimum; the opposite box must stay empty.
    EXPECT_EQ(i <= 2 ? f.txtmaxx.text : f.txtminx.text, want[i]);
    EXPECT_EQ(i <= 2 ? f.txtminx.text : f.txtmaxx.text, "");
    EXPECT_EQ(t.pg.sp.tempfile, "");  // out of date, nothing converted
  }
}

}  // namespace
}  // namespace tarnbeck
