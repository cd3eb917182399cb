// The window's option controls as an OptionPanel value and back: the window
// reads what its controls hold into the value that conversions and batch
// mode take, and shows a changed value in its controls.
#pragma once

#include "batch/optionpanel.h"
#include "ui/program.h"

namespace tarnbeck {

// What the controls hold.
OptionPanel panelof(const Form& f);

// Sets the option controls (keep list, integral boxes and percentages, "IR
// as Transmittance", output form, compound box) to p, each through its own
// handling, as setting it from code always does: the keep and output-form
// lists run their selection's handling even when it stays, and "IR as
// Transmittance" is set without its preview but marks the last conversion
// out of date when it changes. The range boxes and data sets are not
// touched.
void showpanel(Program& pg, const OptionPanel& p);

}  // namespace tarnbeck
