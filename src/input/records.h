// Labelled-record text utilities: splitting at a key, record values, NTUPLES
// fields, replacement, and reading one line with its normalised label.
// Positions count from 1; searches are exact and case-sensitive; trimming
// removes blanks (and tabs, which exporters write after "=") at both ends.
#pragma once

#include <string>
#include <string_view>

#include "core/inputfile.h"
#include "core/spectrum.h"
#include "core/text.h"

namespace tarnbeck {

// Returns the text before the first occurrence of key, trimmed, and leaves
// the text after the key, trimmed, in text. Without an occurrence: returns
// the whole text trimmed and text becomes "".
std::string splitatkey(std::string& text, std::string_view key);

// The text after the first "=", trimmed; "" when there is none.
std::string recordvalue(std::string_view line);

// The value of the record "##" + key + "=" in a multi-line block: the rest of
// its line, trimmed; "" when absent.
std::string findrecord(std::string_view block, std::string_view key);

// Field n + 1 of the comma-separated value of the NTUPLES attribute key in
// sp.ntuplerecs, trimmed; "" when the record or the field is absent.
std::string ntuplesfield(const Spectrum& sp, std::string_view key, int n);

// Replaces every occurrence of find (not empty) by repl. When repl contains
// find, every occurrence present before the call is replaced exactly once
// (through the placeholder character 31, which the text may already hold);
// otherwise the search restarts from the beginning after each replacement,
// so occurrences formed by a replacement are replaced as well.
void replaceall(std::string& text, std::string_view find, std::string_view repl);

// The normalised label of a "##" line: the text between "##" and the first
// "=", trimmed, upper case, without blanks, tabs, "-", "/" and "_";
// "comment" when that is empty.
std::string normlabel(std::string_view line);

// The line without its "$$" comment, trimmed.
std::string_view withoutcomment(std::string_view line);

// The normalised label of a line that begins with "##" (as given: a caller
// wanting indented records passes withoutcomment(line)); "" for any other.
std::string linelabel(std::string_view line);

// Reads the next line of file (or, with file null, takes label as the line),
// removes blanks before "=", and with stripcomment notes the Bruker marker
// in sp.isbruker and cuts the "$$" comment (trimming the line). label gets
// the normalised label, "comment", or "" for a line not beginning with "##".
std::string readjdxline(Spectrum& sp, InputFile* file, std::string& label, bool stripcomment);

// The same without a copy where the line lies whole in the file's read
// buffer (see InputFile::readlineview): the line returned views it there, or
// store, which holds any other line and one whose blanks before "=" go; it
// holds until the file is next read, sought or closed. A loop over a long
// file makes no text per line.
std::string_view readjdxline(Spectrum& sp, InputFile& file, std::string& store, std::string& label,
                             bool stripcomment);

// Makes line, as readjdxline returns it, a view of store alone, which no
// read of the file changes (before a look ahead in the file, say).
void keepline(std::string_view& line, std::string& store);

// Removes blanks and tabs in front of every "=", as in "##TITLE = x".
void dropblanksbeforeequals(std::string& line);

// True when the line, upper-cased, begins with prefix.
bool startsupper(std::string_view line, std::string_view prefix);

}  // namespace tarnbeck

namespace tarnbeck {

// A comment record ("##=") opens a comment region only when another comment
// record follows before the next data-table record (##XYDATA=, ##XYPOINTS=,
// ##DATA TABLE=) or ##END=; otherwise it is a comment line of its own (files
// use "##=" for one-line remarks). Looks ahead from the file's current
// position, the line after the comment record, and returns there.
bool commentopensregion(InputFile& file);

// Tracks comment regions the same way for every pass over a file. Call it
// with each line's label, right after the line was read; it returns the
// label to use ("" inside a region, including its opening line).
class CommentRegions {
 public:
  std::string apply(const std::string& label, InputFile& file);

 private:
  bool inregion_ = false;
};

}  // namespace tarnbeck
