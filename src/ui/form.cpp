/*
 * Builds the window's starting state: each control gets its name and place, then its caption, text
 * or list entries. Texts are assigned directly and additem runs no handler, so construction
 * triggers nothing. No control records its container, so a view has to know which frame a place
 * such as Label8's counts from.
 */
#include "ui/form.h"

namespace tarnbeck {

namespace {

// Works for any control type, as it touches only the name and place they inherit; visible and
// enabled keep their default of true.
template <typename C>
void place(C& c, const char* name, int left, int top, int width, int height) {
  c.name = name;
  c.place = {left, top, width, height};
}

}  // namespace

Form::Form() {
  place(Label1, "Label1", 120, 280, 1095, 255);
  Label1.caption = "File Name:";
  place(txtFile, "txtFile", 1320, 240, 5175, 285);
  txtFile.text = "c:\\temp\\t.jdx";
  place(cmdBrowse, "cmdBrowse", 6600, 240, 975, 255);
  cmdBrowse.caption = "&Browse...";

  static const char* const names[6] = {"command1_0", "command1_1", "command1_2",
                                       "command1_3", "command1_4", "command1_5"};
  static const char* const captions[6] = {"&Convert", "View &TXT", "&View HTML",
                                          "Chec&k",   "&Open CSV", "&Save as..."};
  // Lefts go by button index, not by screen order: the bottom row runs 0, 4, 1, 2, 5 at 3240,
  // 4440, 5640, 6840 and 8040, so buttons 1100 wide stand 100 apart. Button 3 is placed by its own
  // branch, up in the file name row.
  static const int lefts[6] = {3240, 5640, 6840, 8160, 4440, 8040};
  for (int i = 0; i < 6; ++i) {
    auto& b = command1[static_cast<std::size_t>(i)];
    if (i == 3)
      place(b, names[i], 8160, 240, 975, 255);
    else
      place(b, names[i], lefts[i], 7500, 1100, 255);
    b.caption = captions[i];
  }

  place(txtInfo, "txtInfo", 120, 720, 9015, 2415);
  txtInfo.multiline = true;
  place(lblOutfile, "lblOutfile", 3000, 3120, 6135, 255);

  place(FraCompound, "FraCompound", 120, 3240, 2895, 3615);
  FraCompound.caption = "COMPOUND FILE";
  place(Label8, "Label8", 120, 285, 615, 255);
  Label8.caption = "Block";
  place(lstBlock, "lstBlock", 720, 240, 2055, 315);

  // An unused slot, hidden because visible starts as true. It keeps IR at 1 and NMR at 2, the
  // indexes showinputcheck uses.
  Frame1[0].name = "";
  Frame1[0].visible = false;
  place(Frame1[1], "Frame1_1", 120, 3840, 2895, 3015);
  Frame1[1].caption = "IR";
  // The IR and NMR frames share one place, inside the area of FraCompound. They start 600 twips
  // below its top, which clears the block list ending at 240 + 315 = 555, and all three end at
  // 6855.
  place(Frame1[2], "Frame1_2", 120, 3840, 2895, 3015);
  Frame1[2].caption = "NMR";

  place(Label2, "Label2", 120, 285, 615, 255);
  Label2.caption = "Keep";
  place(lstKeep, "lstKeep", 720, 240, 2055, 315);
  // The item data is the step between kept points. Adding entries leaves listindex at -1, so
  // nothing is selected yet.
  lstKeep.additem("every point", 1);
  lstKeep.additem("every other point", 2);
  lstKeep.additem("every third point", 3);
  place(Label7, "Label7", 120, 645, 615, 255);
  Label7.caption = "Data";
  place(lstData, "lstData", 720, 600, 2055, 315);
  place(chkInt, "chkInt", 120, 960, 1455, 255);
  chkInt.caption = "Integrate NMR";
  place(Label6, "Label6", 360, 1365, 1695, 210);
  Label6.caption = "minimum % of highest Y";
  place(txtCutOff, "txtCutOff", 2160, 1320, 615, 285);
  txtCutOff.text = "0.1";
  place(Label5, "Label5", 360, 1725, 1215, 255);
  Label5.caption = "integral factor (%)";
  place(txtIntFactor, "txtIntFactor", 2160, 1680, 615, 285);
  txtIntFactor.text = "50";
  place(Label3, "Label3", 360, 2085, 1215, 255);
  Label3.caption = "integral offset (%)";
  place(txtIntOffset, "txtIntOffset", 2160, 2040, 615, 285);
  txtIntOffset.text = "30";
  place(chkFixInt, "chkFixInt", 360, 2400, 2415, 255);
  chkFixInt.caption = "integrals fixed on expansion";
  place(chkSaveCmpd, "chkSaveCmpd", 360, 2640, 2000, 255);
  chkSaveCmpd.caption = "save as compound file";
  place(chkTrans, "chkTrans", 240, 360, 1935, 255);
  chkTrans.caption = "IR as Transmittance";

  place(Picture1, "Picture1", 3000, 3360, 6135, 3465);
  // The inner area excludes the sunken border, two pixels (30 twips) a side.
  Picture1.scalewidth = 6135 - 60;
  Picture1.scaleheight = 3465 - 60;
  place(Shape1, "Shape1", 3600, 960, 975, 615);
  place(lblStatus, "lblStatus", 720, 960, 4815, 735);
  lblStatus.caption = "Reading data...";

  // The upper limit stands at the left because plotpoint draws tox at 0 and fromx at the full
  // width.
  place(txtmaxx, "txtmaxx", 3000, 6840, 1000, 285);
  txtmaxx.text = "10";
  static const char* const presets[6] = {"13.0", "10.0", "6.0", "0.0", "6.0", "2.0"};
  // The last three presets are not in screen order: 7200, 7500 and 7785 show 6.0, 2.0 and 0.0,
  // falling to the right like the axis.
  static const int presetleft[6] = {4080, 4440, 4800, 7785, 7200, 7500};
  for (int i = 0; i < 6; ++i) {
    auto& l = lblmax[static_cast<std::size_t>(i)];
    place(l, (std::string("lblmax_") + std::to_string(i)).c_str(), presetleft[i], 6900, 315, 195);
    l.caption = presets[i];
  }
  place(txtCursor, "txtCursor", 5640, 6840, 1000, 285);
  txtCursor.text = "10";
  place(txtminx, "txtminx", 8115, 6840, 1000, 285);
  txtminx.text = "0";
  place(Label4, "Label4", 480, 7500, 975, 255);
  Label4.caption = "Compression:";
  place(lstCompress, "lstCompress", 1560, 7440, 1575, 315);
  // These entries carry no item data of their own (all 0), so only their position or text tells
  // them apart.
  lstCompress.additem("DIFDUP");
  lstCompress.additem("real X Y Y");
  lstCompress.additem("real X,Y");
}

}  // namespace tarnbeck
