/*
 * Turns the record of a conversion into the sentences shown to the user. The report takes its
 * sizes from the files on disk, so both must still exist when it is built. The warning reads only
 * the record and its arguments, and holdsnotable decides whether it blames the file or the range.
 */
#include "conversion/report.h"

#include <filesystem>

#include "core/numtext.h"
#include "core/text.h"

namespace tarnbeck {

bool holdsnotable(const Spectrum& sp) {
  return sp.dataform.empty() || sp.dataform == "UNKNOWN";
}

std::string convertreport(const Spectrum& sp) {
  std::error_code e1, e2;
  const auto outsize = std::filesystem::file_size(sp.outfile, e1);
  const auto insize = std::filesystem::file_size(sp.infile, e2);
  // An empty input also ends here, which keeps the division below from dividing by zero.
  if (e1 || e2 || insize == 0) return "Error creating " + sp.outfile;
  // 500 bytes made from 2000 give 25.
  const auto percent = roundeven(static_cast<double>(outsize) * 100 / static_cast<double>(insize));
  return "File " + sp.outfile + " was created (" + inttext(static_cast<std::int64_t>(outsize)) +
         " bytes; " + inttext(percent) + "% of the original file size)." + crlf + sp.notes;
}

bool keptnopoint(const Spectrum& sp) {
  return sp.nkept == 0 || sp.datastart == 0;
}

std::string nopointreport(const Spectrum& sp, const std::string& sfile, double lo, double hi,
                          RangeLimits limits, const std::string& outfile) {
  const bool notable = holdsnotable(sp);
  std::string s = "No point of " + sfile + " was converted";
  if (notable) {
    s += ": it holds no table that is converted (##XYDATA=, ##XYPOINTS= or NTUPLES pages of "
         "spectrum data; peak tables are not)";
  } else {
    // Without a unit the range ends after its upper number, with no trailing blank.
    const std::string units = sp.isnmr && (sp.obsfreq != 0 || sp.xmult != 1) ? "ppm" : sp.xunits;
    s += " in the range " + numtext(lo) + " to " + numtext(hi) + (units.empty() ? "" : " " + units);
    // With lo 10 and hi 0 no abscissa can meet both limits, so the text adds which limit belongs
    // where.
    if (lo > hi) {
      s += limits == RangeLimits::Parameters
               ? " (from=" + numtext(lo) + " to=" + numtext(hi) +
                     " holds no point: from is the lower limit)"
               : " (the right-hand box under the plot holds the lower limit, the left-hand box "
                 "the upper)";
    }
  }
  if (!outfile.empty())
    s += ": " + outfile + (notable ? " was written without data." : " holds an empty data table.");
  else
    s += ".";
  return s;
}

}  // namespace tarnbeck
