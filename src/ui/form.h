// The main window as a model: every control with its name, initial caption,
// text or list contents, place in twips (relative to its container) and
// visibility. Handlers are wired by the window logic (ui/window.h).
#pragma once

#include <array>
#include <string>

#include "ui/controls.h"

namespace tarnbeck {

struct Form {
  Form();

  std::string caption = "Tarnbeck";
  std::string statusline;  // the status line under the window's controls
  int clientwidth = 9300, clientheight = 7815;

  Label Label1;
  TextBox txtFile;
  Button cmdBrowse;
  std::array<Button, 6>
      command1;  // 0 Convert, 1 View TXT, 2 View HTML, 3 Check, 4 Open CSV, 5 Save as
  TextBox txtInfo;
  Label lblOutfile;
  Frame FraCompound;
  Label Label8;
  ListBox lstBlock;
  std::array<Frame, 3> Frame1;  // 1 IR, 2 NMR; entry 0 unused
  Label Label2;
  ListBox lstKeep;
  Label Label7;
  ListBox lstData;
  CheckBox chkInt;
  Label Label6;
  TextBox txtCutOff;
  Label Label5;
  TextBox txtIntFactor;
  Label Label3;
  TextBox txtIntOffset;
  CheckBox chkFixInt;
  CheckBox chkSaveCmpd;
  CheckBox chkTrans;
  PlotArea Picture1;
  Shape Shape1;
  Label lblStatus;
  TextBox txtmaxx;
  std::array<Label, 6> lblmax;
  TextBox txtCursor;
  TextBox txtminx;
  Label Label4;
  ListBox lstCompress;

  // Menus: "&File" with "&Open as text", "&Translate to CSV", "E&xit";
  // "&Help" with mnuH 0..2.
  std::array<std::string, 3> filemenu = {"&Open as text", "&Translate to CSV", "E&xit"};
  std::array<std::string, 3> mnuH = {"&Command Line Options", "&How It Works", "&about TARNBECK"};
};

}  // namespace tarnbeck
