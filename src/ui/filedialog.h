// Choosing file names: the open and create dialogs, with navigation into a
// folder or a wildcard pattern typed as the file name. The dialog itself is
// pg.svc.filedialog; "the current folder" is pg.folders.current, which the
// navigation moves.
#pragma once

#include <string>

#include "ui/program.h"

namespace tarnbeck {

inline constexpr const char* kFileFilter =
    "JCAMP-DX Files(*.jdx,*.dx)|*.jdx;*.dx|All Files(*.*)|*.*";
// Option bits of the platform dialog.
inline constexpr int kOpenFlags = 4 + 16384 + 2048 + 4096;
inline constexpr int kCreateFlags = 4 + 16384 + 2048 + 2;

// Asks for a file from the suggestion sfile ("" the current folder's
// "*.*", a bare name taken in the current folder): an "Open File" dialog
// when bopen, else "Create File". Returns the chosen path (case kept) or ""
// when cancelled.
std::string askfilename(Program& pg, const std::string& sfile, bool bopen);

// Shows the dialog at sfile's folder with its name, the filter entry that
// fits its extension preselected; a chosen folder or pattern shows the
// dialog again there. Returns the chosen path or "" (cancel, or a folder
// that does not exist).
std::string filedialog(Program& pg, const std::string& title, const std::string& sfile, int flags,
                       const std::string& filter);

}  // namespace tarnbeck
