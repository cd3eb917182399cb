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
// Option bits of the platform dialog, as its callers pass them.
inline constexpr int kOverwritePrompt = 2;   // ask before replacing a file
inline constexpr int kHideReadOnly = 4;      // no "open read-only" box
inline constexpr int kPathMustExist = 2048;  // the folder must exist
inline constexpr int kFileMustExist = 4096;  // the file must exist
inline constexpr int kNoReadOnlyReturn = 16384;
inline constexpr int kOpenFlags =
    kHideReadOnly + kNoReadOnlyReturn + kPathMustExist + kFileMustExist;
inline constexpr int kCreateFlags =
    kHideReadOnly + kNoReadOnlyReturn + kPathMustExist + kOverwritePrompt;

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
