// Where a conversion goes, and the final copy there.
#pragma once

#include <string>

#include "core/engine.h"
#include "core/fileio.h"
#include "core/paths.h"

namespace tarnbeck {

// The output path for an input and a wish: "" gives new/<name> beside the
// input, a relative wish is taken beside the input, an absolute one as it is.
std::string outputpath(const std::string& infile, const std::string& wish);

// "" when outputs may go into the folder new/ beside the input; otherwise
// the message why not. A symbolic link at new/ is followed only when it
// belongs to the running user: in a shared folder another user could plant
// one and send every output, CSV export and page there.
std::string newfolderproblem(const std::string& infile);

// Sets sp.outfile from a wish ("" for new/<name> beside the input; a relative
// wish is taken beside the input), shows it on the display, creates its
// folder.
void setoutfile(Engine& en, const std::string& sfile);

// Copies sp.tempfile to sp.outfile, asking first when that is the input file
// itself. An outfile the user named is written through when it is a device,
// a FIFO or a descriptor (copytooutput). False when refused or failed
// (failure reported).
bool copyoutput(Engine& en);

}  // namespace tarnbeck
