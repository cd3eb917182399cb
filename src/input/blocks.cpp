#include "input/blocks.h"

#include <algorithm>
#include <string>

#include "core/numtext.h"
#include "core/text.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

// The block list shows these as fixed-width fields.
std::string fixedwidth(const std::string& value, std::size_t width) {
  std::string r = value.substr(0, width);
  r.resize(width, ' ');
  return r;
}

}  // namespace

int scanblocks(Engine& en, InputFile& file) {
  Spectrum& sp = en.sp;
  sp.blocks.assign(1, blockinfo{});  // entry 0 takes records before the first title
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
      current.nucleus = fixedwidth(recordvalue(line), 10);
    } else if (label == "DATATYPE") {
      current.datatype = fixedwidth(recordvalue(line), 100);
    } else if (label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE") {
      current.datapos = p;
    } else if (label == "PEAKTABLE" || label == "PEAKASSIGNMENTS") {
      // Named when the block is asked for: it looks like data but is no
      // spectrum to convert.
      if (current.othertable.empty())
        current.othertable = label == "PEAKTABLE" ? "##PEAK TABLE=" : "##PEAK ASSIGNMENTS=";
    }
    en.doevents();
  }
  return static_cast<int>(sp.blocks.size()) - 1;
}

std::string blockrefusal(const Spectrum& sp, const std::string& sfile, int block) {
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
  const std::string type = trim(b.datatype);
  return sfile + ": block " + inttext(block) + (type.empty() ? "" : " (" + type + ")") +
         " holds no data table this program reads" +
         (b.othertable.empty() ? "" : " (a " + b.othertable + ")") + "; " +
         (withtable.empty() ? "no block holds one." : "blocks with one: " + withtable + ".");
}

}  // namespace tarnbeck
