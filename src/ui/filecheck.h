// A file check shown in the window: the header in the information box,
// compound blocks and NTUPLES variables offered in the window's lists, the
// option frame for the spectrum's kind shown and the range boxes filled with
// the file's abscissa range. The check itself is checkinput
// (input/inputcheck.h); checkfile (batch/session.h) runs it and shows it
// through the session's view, which for the window's program is this.
#pragma once

#include <string>

#include "input/blocks.h"  // blockrefusal
#include "input/inputcheck.h"
#include "ui/program.h"

namespace tarnbeck {

// The block list's click handling: iblock becomes the selected entry's
// index (0 "HEADER") and the file named in txtFile is checked again. A block
// without a data table of its own is not read: its header is shown, the
// controls of a loaded spectrum are hidden (nothing is previewed) and
// blockrefusal says why.
void blocklistclick(Program& pg);

// Shows a check's findings in the controls: the information box, the
// block list (its chosen block shown as well), the data sets, the option
// frame of the file's kind with what it proposes, and the range boxes.
void showinputcheck(Program& pg, const InputCheck& r);

}  // namespace tarnbeck
