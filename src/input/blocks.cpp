#include "input/blocks.h"

#include <string>
#include <unordered_map>

#include "input/records.h"

namespace tarnbeck {

int scanblocks(Engine& en, InputFile& file) {
  Spectrum& sp = en.sp;
  sp.blocks.assign(1, blockinfo{});  // entry 0 takes records before the first title
  sp.blocktexts.assign(1, std::string());
  // Blocks share their few data types and nuclei: each text is kept once.
  std::unordered_map<std::string, std::uint32_t> known{{std::string(), 0}};
  const auto textindex = [&sp, &known](std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    const auto [at, added] =
        known.try_emplace(text, static_cast<std::uint32_t>(sp.blocktexts.size()));
    if (added) sp.blocktexts.push_back(std::move(text));
    return at->second;
  };
  CommentRegions comments;
  std::string label;
  while (!file.eof()) {
    const std::int64_t p = file.pos();
    const std::string line = readjdxline(sp, &file, label, true);
    label = comments.apply(label, file);
    blockinfo& current = sp.blocks.back();
    if (label == "TITLE") {
      blockinfo b;
      b.pos = p;
      sp.blocks.push_back(std::move(b));
    } else if (label == ".OBSERVENUCLEUS") {
      current.nucleus = textindex(recordvalue(line), 10);
    } else if (label == "DATATYPE") {
      current.datatype = textindex(recordvalue(line), 100);
    } else if (label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE") {
      current.datapos = p;
    } else if (label == "PEAKTABLE" || label == "PEAKASSIGNMENTS") {
      // Named when the block is asked for: it looks like data but is no
      // spectrum to convert.
      if (current.othertable == NoOtherTable)
        current.othertable = label == "PEAKTABLE" ? PeakTable : PeakAssignments;
    }
    en.doevents();
  }
  sp.blocks.shrink_to_fit();
  return static_cast<int>(sp.blocks.size()) - 1;
}

}  // namespace tarnbeck
