// The words of the parameter language in one table: every parameter
// ("key=" followed by a value) and every keyword, with the kind of value it
// takes and the line the command-line help shows for it. The help text, the
// console program's test of an argument (iskeyword), the check of a number
// parameter and the fuzzers' dictionary (tested against it) all come from
// this one table, so a new word cannot be known to one of them and missing
// from another.
#pragma once

#include <span>
#include <string_view>

namespace tarnbeck {

// What follows a word of the parameter language.
enum class WordKind {
  Keyword,  // nothing: the word alone is the setting ("XYY")
  Number,   // a number after "=" ("keep=3")
  Text,     // a word after "=", up to the first blank ("outfile=a.jdx")
};

struct ParameterWord {
  std::string_view word;  // "keep=" for a parameter, "XYY" for a keyword
  WordKind kind;
  std::string_view help;  // the help line, beginning with the word
};

// The parameters, in the order the help lists them, then the keywords.
std::span<const ParameterWord> parameterwords();

}  // namespace tarnbeck
