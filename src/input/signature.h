// Telling a JCAMP-DX file from anything else before it is touched: a file
// that is refused here is neither repaired, read nor converted.
#pragma once

#include <string>
#include <string_view>

namespace tarnbeck {

// Why the file at path cannot be a JCAMP-DX file, or "" when it begins like
// one: after blank lines, a UTF-8 byte-order mark and "$$" comment lines, its
// first line begins with "##" (blanks before it allowed). The text says what
// the file is instead ("it is a directory", "it is empty", "it holds binary
// data", "it does not begin with a labelled record (##LABEL=)", and for what
// is not a regular file "it is a FIFO", "it is a character device", ...,
// told without opening it). A file that cannot be opened gives "": its
// reader reports why.
std::string notjcampreason(const std::string& path);

// The same for bytes held in memory: the whole text, or (complete false)
// the first part of a longer one.
std::string notjcamptext(std::string_view sample, bool complete);

// The message for a refused file: "<path> is not a JCAMP-DX file: <reason>."
std::string notjcampmessage(const std::string& path, const std::string& reason);

}  // namespace tarnbeck
