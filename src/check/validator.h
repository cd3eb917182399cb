// The check of a JCAMP-DX file: what is wrong with it, and on which line.
//
// The file is read once, as it is (CR LF, LF and CR each end a line), with
// the program's own record rules and decoder, and nothing is written. The
// rules, each with its short name:
//   structure      first-title, missing-end, stray-end, outside-block,
//                  after-end, blocks, block-id
//   records        required, number, decimal-comma, factor
//   table/header   npoints, first-x, last-x, deltax, first-y, min-y, max-y,
//                  empty-table
//   data lines     abscissa, ycheck, dup, character, no-ordinates,
//                  line-points, plain-number, exponent-e
//   text           long-line, ascii, line-ends
//   NMR            observe-frequency, shift-reference
// Errors are what makes the data wrong or unreadable; warnings what a
// careful writer would fix.
#pragma once

#include <string>

#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

// Checks the file at path. The findings name the file as path gives it;
// status 0 when no finding is an error, 1 when one is or the file cannot be
// read (that is a finding at line 0 too).
CheckResult checkjcamp(const std::string& path);

}  // namespace tarnbeck
