/*
 * One pass over the file builds a table of blocks, and the second function reads that table to
 * explain why a chosen block cannot be converted. Each title line opens a new entry, and the
 * records after it fill the newest one. Positions are kept instead of data, with zero meaning that
 * no table was found.
 */
#include "input/blocks.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/numtext.h"
#include "core/text.h"
#include "input/records.h"

namespace tarnbeck {

int scanblocks(Engine& en, InputFile& file) {
  Spectrum& sp = en.sp;
  sp.blocks.assign(1, blockinfo{});  // entry 0 takes records before the first title
  sp.blocktexts.assign(1, std::string());
  // Blocks share their few data types and nuclei: each text is kept once.
  std::unordered_map<std::string, std::uint32_t> known{{std::string(), 0}};
  // Cutting comes before the lookup, so texts that differ only beyond width share one index. The
  // index is the table's size before the push, which is where the new text lands; index 0 is the
  // empty text.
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
    // Taken before the read, so the stored position is the start of the record's own line.
    const std::int64_t p = file.pos();
    const std::string line = readjdxline(sp, &file, label, true);
    label = comments.apply(label, file);
    // Fetched anew for every line, since the push_back below can move the entries.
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
      // A later data record in the same block replaces this position, whereas othertable keeps the
      // first one found.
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

std::string blockrefusal(const Spectrum& sp, const std::string& sfile, int block) {
  // The smaller count keeps the indexing inside the list. An empty list gives n = -1, so every
  // block number is refused below.
  const int n = std::min<int>(sp.nblocks, static_cast<int>(sp.blocks.size()) - 1);
  std::string withtable;
  for (int i = 1; i <= n; ++i) {
    if (sp.blocks[static_cast<std::size_t>(i)].datapos == 0) continue;
    if (!withtable.empty()) withtable += ", ";
    withtable += inttext(i);
  }
  if (block < 1 || block > n) {
    return sfile + " has " + inttext(sp.nblocks) + " blocks: block " + inttext(block) +
           " does not exist; " +
           (withtable.empty() ? "no block holds a data table this program reads."
                              : "blocks with a data table: " + withtable + ".");
  }
  const blockinfo& b = sp.blocks[static_cast<std::size_t>(block)];
  if (b.datapos != 0) return "";
  const std::string type = trim(blocktext(sp, b.datatype));
  const char* other = b.othertable == PeakTable         ? "##PEAK TABLE="
                      : b.othertable == PeakAssignments ? "##PEAK ASSIGNMENTS="
                                                        : "";
  return sfile + ": block " + inttext(block) + (type.empty() ? "" : " (" + type + ")") +
         " holds no data table this program reads" +
         (*other == 0 ? "" : std::string(" (a ") + other + ")") + "; " +
         (withtable.empty() ? "no block holds one." : "blocks with one: " + withtable + ".");
}

}  // namespace tarnbeck
