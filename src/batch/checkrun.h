// The console program's check: tarnbeck-cli FILES... check reads each file
// and writes nothing at all (no output, no new/, no log, no temporary
// folder, no line-end repair).
#pragma once

#include <cstdio>
#include <string>

#include "batch/batch.h"

namespace tarnbeck {

// True when the command line's parameters, followed by the current folder's
// autoconvert.txt unless they hold noauto, hold the keyword check.
bool ischeckrun(const CommandLine& cl, const std::string& current);

// Checks every file the command line names: each finding is a line on out
// ("<path>:<line>: <error|warning>: <text> [<rule>]"), then one summary line
// per file on err. Returns 0 when no file has an error (warnings allowed), 1
// when one has or cannot be read, an argument names nothing or out cannot be
// written, 2 when no file is named or found or a number parameter is no
// number.
int runcheck(const CommandLine& cl, const std::string& current, std::FILE* out, std::FILE* err);

}  // namespace tarnbeck
