// Path text: the parts of a path as the program names them. Paths use the
// native separator "/" and keep their case.
#pragma once

#include <string>
#include <string_view>

namespace tarnbeck {

// The native folder separator.
inline constexpr char kSep = '/';

// Position (from 1) of the last occurrence of c in s; 0 when none.
int lastcharpos(std::string_view s, char c);
// The trimmed text after the last separator (all of it when there is none).
std::string namepart(std::string_view s);
// The trimmed text before the last separator; "" when there is none.
std::string dirpart(std::string_view s);
// True when the path is absolute.
bool isabsolute(std::string_view s);

// A file name for a file of the program's own derived from name: prefix
// and name, cut so that it stays within the 255 bytes a name may have, with
// room for a derived name's other extension (".csv" for ".jdx") to spare.
std::string privatename(std::string_view prefix, std::string_view name);

// The folder of an input file as the start of the paths beside it:
// dirpart(infile), or "." for a bare file name (which lies in the current
// folder, not the root).
std::string inputfolder(std::string_view infile);

// The trimmed path with the extension of its file name (from the name's last
// ".") replaced by ext, or ext appended to a name without one:
// "/data/h1.v2.jdx" with ".csv" gives "/data/h1.v2.csv". Only the last
// extension goes, so that "run.1.jdx" and "run.2.jdx" keep names of their
// own; only the file name is looked at: a "." in a folder name
// ("/home/j.doe/...") must not send a file into another folder.
std::string withextension(std::string_view path, std::string_view ext);

}  // namespace tarnbeck
