// The session log.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// Starts the log: for an empty command line a fresh log in the per-user state
// folder, otherwise the current folder's log appended to; writes "INIT" and
// the command line.
void initlogfile(Engine& en, const std::string& s);

// Appends one entry and CR LF; "INIT" becomes the separator. Failures are
// silent, except that a log path holding a symbolic link, anything else but
// a regular file, a file with a second name or another user's file is never
// written to and is reported once per engine.
void writelog(Engine& en, const std::string& s);

}  // namespace tarnbeck
