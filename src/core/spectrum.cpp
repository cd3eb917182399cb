#include "core/spectrum.h"

namespace tarnbeck {

void NtupleRecords::append(std::string_view label, std::string_view value) {
  text_ += "##";
  text_ += label;
  text_ += '=';
  text_ += value;
  text_ += crlf;
}

void NtupleRecords::clear() {
  text_.clear();
  lookups_.clear();
}

std::size_t NtupleRecords::position(std::string_view key) const {
  std::string marker = "##";
  marker += key;
  marker += '=';
  auto it = lookups_.begin();
  while (it != lookups_.end() && it->marker != marker) ++it;
  if (it == lookups_.end()) {
    lookups_.push_back({marker, std::string::npos, 0});
    it = lookups_.end() - 1;
  }
  // A position once found stays right as text is added, and a failed search is repeated only after
  // the text has grown.
  if (it->found != std::string::npos || it->searched == text_.size()) return it->found;
  // Text is only ever appended: the part searched already holds no marker,
  // but one may begin just before its end.
  const std::size_t from = it->searched >= marker.size() ? it->searched - marker.size() + 1 : 0;
  it->found = text_.find(marker, from);
  it->searched = text_.size();
  return it->found;
}

void resetforread(Spectrum& sp) {
  static_cast<HeaderValues&>(sp) = HeaderValues{};
  static_cast<TableScan&>(sp) = TableScan{};
  // A new read makes the current conversion out of date.
  sp.tempfile.clear();
}

}  // namespace tarnbeck
