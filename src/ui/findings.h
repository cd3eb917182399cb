// The check of a file in the window: its findings shown in the message area.
#pragma once

#include "tarnbeck/tarnbeck.h"
#include "ui/program.h"

namespace tarnbeck {

// Shows the findings of a check, one message each as the console program
// prints them, then the file's summary ("<file>: 1 error, 2 warnings"). They
// are raised while the window is busy, where a window collects messages in
// its message list instead of a box each.
void showfindings(Program& pg, const std::string& file, const CheckResult& result);

// The "Chec&k" button: checks the file named in the file-name box as it is,
// before the file check repairs its line ends, and shows the findings; then
// the file check and preview run as they always did.
void checkbutton(Program& pg);

}  // namespace tarnbeck
