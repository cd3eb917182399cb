// The window's logic on the window model: start-up, options, commands, the
// file-name handling, menus, zoom and cursor. A view (the Qt window) calls
// only these and the controls' own handlers (Button::click,
// TextBox::settext, CheckBox::setvalue, ListBox::setlistindex, Label::click),
// which formload wires.
#pragma once

#include <string>
#include <vector>

#include "ui/program.h"

namespace tarnbeck {

// Window load: prepares the controls, wires every handler, starts the log,
// applies the defaults, and runs batch mode when cmdline is not empty.
// Batch mode may set pg.quit.
void formload(Program& pg, const std::string& cmdline);
// The same from program arguments, each taken as commandlinefromargs says;
// the arguments joined with blanks are the logged line. "--open FILE" starts
// an interactive session instead (its log in the state folder, as with no
// arguments) and opens FILE as if browsed: checked and, when small, shown,
// not converted.
void formload(Program& pg, const std::vector<std::string>& args);

// Window unload ("E&xit" or closing): sets pg.quit. Where the session log
// is has stood in the status line since the start.
void formunload(Program& pg);

// The command buttons by their index in command1, and the internal preview.
enum class Command {
  Preview = -1,  // a conversion into the temporary file only
  Convert = 0,   // "&Convert"
  ViewText = 1,  // "View &TXT"
  ViewHtml = 2,  // "&View HTML"
  Check = 3,     // "Chec&k"
  OpenCsv = 4,   // "&Open CSV"
  SaveAs = 5,    // "&Save as..."
};

// Runs a command, as its button does.
void command(Program& pg, Command cmd);

// Menus: "&File" entries 0 "&Open as text", 1 "&Translate to CSV" (no
// action), 2 "E&xit"; "&Help" entries 0..2 show the help texts.
void menufile(Program& pg, int index);
void menuhelp(Program& pg, int index);

// Mouse on the plot, in plot units (twips); button 1 is the left button,
// 2 the right one (0 none held). The status text on the plot takes no mouse
// of its own: a drag that starts on it zooms, and a left click on it (press
// and release there, no drag) is its click.
void plotmousedown(Program& pg, int button, double x, double y);
void plotmousemove(Program& pg, int button, double x, double y);
void plotmouseup(Program& pg, int button, double x, double y);
// The mouse moved over the window outside the plot.
void formmousemove(Program& pg);

// A file dropped on the window: taken into the file-name box as a whole
// name (ui/windowops.h openfilename).
void filedropped(Program& pg, const std::string& path);

}  // namespace tarnbeck
