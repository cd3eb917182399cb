// The data lines of one table checked as they are read, and the table
// against the header records that describe it. The lines are decoded by the
// program's own decoder, so the check sees the points a conversion reads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "check/findings.h"

namespace tarnbeck {

// What a table's variable list says its lines hold.
enum class TableKind {
  Ordinates,  // (X++(Y..Y)): an abscissa, then ordinates (plain or compressed)
  Pairs,      // (XY..XY): abscissa and ordinate pairs
  Peaks,      // a peak table: pairs or groups of numbers, only the characters checked
  Unchecked,  // anything else (assignments, text): not checked here
};

// A number of the header as written, with the line of its record and the
// record's name for the texts ("NPOINTS", or "VAR_DIM" of an NTUPLES table).
struct Given {
  double value = 0;
  std::int64_t line = 0;
  std::string name;
  std::string text;  // the number as written, which tells its precision
};

// What the header says about a table, in file units.
struct TableHeader {
  TableKind kind = TableKind::Unchecked;
  std::int64_t line = 0;  // the line of the table's record
  std::string record;     // its label as written ("XYDATA", "DATA TABLE")
  std::optional<Given> npoints, firstx, lastx, deltax, xfactor, yfactor, firsty, miny, maxy;
  // The reader moves the abscissas of an NMR table whose first abscissa
  // disagrees with FIRSTX (compressed lines, no Bruker offset): such a
  // disagreement is then a warning, not an error.
  bool nmr = false;
  bool brukeroffset = false;
};

// The half of the last written digit of a number ("4000" 0.5, "1.25" 0.005,
// "1.5E3" 50): how far the value it stands for may lie from it.
double halfunit(std::string_view number);

class TableCheck {
 public:
  TableCheck(FindingList& out, TableHeader header);
  ~TableCheck();
  TableCheck(const TableCheck&) = delete;
  TableCheck& operator=(const TableCheck&) = delete;

  // One line inside the table that is no record: n is its number, raw its
  // text as read, text the part without its "$$" comment, trimmed (a view
  // into raw). Empty lines are passed over.
  void dataline(std::int64_t n, std::string_view raw, std::string_view text);
  // The table has ended (a record follows, or the file ends).
  void finish();
  // The table's lines are numbers whose characters are checked here.
  bool checkscharacters() const { return h_.kind != TableKind::Unchecked; }

 private:
  struct Decoding;
  void characters(std::int64_t n, std::string_view raw, std::string_view text);
  void firstline(std::string_view text);
  void abscissa(std::int64_t n, std::string_view text, double x, int points);
  void againstheader();

  FindingList& out_;
  TableHeader h_;
  std::unique_ptr<Decoding> d_;
};

}  // namespace tarnbeck
