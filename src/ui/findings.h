// The check of a file in the window: its findings shown in the message area.
#pragma once

#include "tarnbeck/tarnbeck.h"
#include "ui/program.h"

namespace tarnbeck {

// The "Chec&k" button: checks the file named in the file-name box as it is,
// before the file check repairs its line ends, and shows the findings; then
// the file check and preview run as they always did.
void checkbutton(Program& pg);

}  // namespace tarnbeck
