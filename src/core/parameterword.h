// The value of one parameter as the parameter language reads it, for the
// messages that quote what was typed ("block=2.0 does not apply").
#pragma once

#include <string>
#include <string_view>

namespace tarnbeck {

// The word after the first "key=" that begins a word of text (blanks after
// "=" skipped), as Options::parse reads it; "" when the key is not given or
// nothing follows it.
std::string parameterword(std::string_view text, std::string_view key);

}  // namespace tarnbeck
