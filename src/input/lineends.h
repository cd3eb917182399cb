// Line-end repair and whole-file reading.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine.h"
#include "core/inputfile.h"

namespace tarnbeck {

// When any line end of the file is not CR LF (a lone CR or LF, wherever it
// lies), rewrites the file (or writes sout, when not "") with CR LF line
// ends, replacing it atomically, and shows "File <sfile> was treated for line terminations
// successfully." Only a file of the running user's, with one link and its
// owner's write bit, in a folder whose permission bits let the user write, on
// a writable file system, is replaced (root included). Any other file (another
// user's, write-protected, with a second name, in a read-only folder or
// mount) is left as it is: its repaired copy goes into the program's
// temporary folder, becomes the file readablepath() gives for sfile, and a
// message says so. When neither can be written, a message says that too.
void fixlineends(Engine& en, const std::string& sfile, const std::string& sout);

// The file to read for sfile: the private repaired copy fixlineends made for
// it, while sfile is unchanged since (identity, size, modification and
// change times), else sfile itself.
std::string readablepath(const Engine& en, const std::string& sfile);

// Opens what the engine reads for sfile: the text held in memory under that
// name (en.memory), else readablepath's file. False, with the reason in
// in.error(), when the file cannot be opened.
[[nodiscard]] bool openinput(const Engine& en, InputFile& in, const std::string& sfile);

// True when any line end of the file is not CR LF: a lone CR or LF anywhere,
// or a CR as its last byte. Such a file is repaired before it is read.
bool needsrepair(const std::string& sfile);
// The same for the engine, which reads a file it found clean again only once
// the file has changed (en.clean).
bool needsrepair(Engine& en, const std::string& sfile);

// The bytes of the file from offset start (0 or more) to its end, or, with a
// negative start, its first -start bytes; "" when it cannot be read.
std::string readfiletext(const std::string& sfile, std::int64_t start);

}  // namespace tarnbeck
