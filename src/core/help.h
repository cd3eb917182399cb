// The built-in help texts of the "&Help" menu.
#pragma once

#include <string>

namespace tarnbeck {

// The text of help entry 0 ("&Command Line Options"), 1 ("&How It Works")
// or 2 ("&about TARNBECK"); lines joined with CR LF. The command-line text
// ends with CR LF, the other two do not. Any other index gives "".
std::string helptext(int index);

}  // namespace tarnbeck
