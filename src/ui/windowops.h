// The window's own operations on the window model: wiring, start-up,
// defaults, option transfer and the file-name handling. The entry points a
// view calls are in ui/window.h.
#pragma once

#include <string>

#include "ui/program.h"

namespace tarnbeck {

// Connects every control's handler to the window logic. formload calls it;
// tests that drive single operations call it on a fresh program.
void wireform(Program& pg);

// Start-up steps before batch mode: status label, compound frame and zoom
// box hidden, then the session started (startsession: temporary folder,
// plot on, the log started with cmdline, the defaults applied), the log's
// place shown in the status line.
void startwindow(Program& pg, const std::string& cmdline);

// Sets the option controls from the settings as showoptions on an
// OptionPanel (batch/optionpanel.h) says, each through its change handling
// (so the last conversion is out of date), so that a "&Convert" after a
// batch run converts as the batch did.
void showoptions(Program& pg, bool forfile);

// The integral's own options (cut-off, factor, offset, fixed on expansion,
// compound file) are enabled exactly when "Integrate NMR" is checked.
void showintegraloptions(Program& pg);

// Reads the option controls into the settings (takeoptions), and the input
// path from the trimmed file-name box.
void setparameters(Program& pg);

// Marks the last conversion out of date: tempfile "", the output label
// cleared, "Click here to see data." shown.
void newpars(Program& pg);

// Shows or hides the plot, buttons 0, 1, 2, 4, 5 and the range and cursor
// boxes; always hides both option frames and the six preset labels.
void setframesvisible(Program& pg, bool tf);

// Copies sfile to the same path with its extension replaced by ".txt" (the
// file name cut at its first ".") and opens the copy.
void viewastext(Program& pg, const std::string& sfile);

// The file-name box's change handling: info cleared, spectrum controls
// hidden, and a check when the text names a JCAMP-DX file (first record
// ##TITLE=); when it names another file, the information box says why it is
// not one (no box: the name may still be being typed).
void filenamechanged(Program& pg);

// A whole file name given at once (browsed, dropped, opened from the command
// line): put into the box (cleared first, so the change handling runs), and
// checked when that did not check it, so that a file that is not JCAMP-DX, or
// is missing, is reported as the "Chec&k" button reports it.
void openfilename(Program& pg, const std::string& path);

// The "&Browse..." button: an open dialog from the file-name box; a chosen
// name is opened with openfilename.
void browse(Program& pg);

// Enter in the file-name box: the name is complete, and is checked as
// "Chec&k" does (nothing for an empty box).
void filenameenter(Program& pg);

// A range box got the focus: its whole text is selected.
void rangeboxfocus(TextBox& box);

// The file-name box's key press: false for Enter (swallowed), true to pass.
bool filenamekeypress(int key);

}  // namespace tarnbeck
