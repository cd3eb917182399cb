// Checking a file before conversion, without a window: the line ends
// repaired, the header read, the block or data set chosen and the abscissa
// range proposed. The window shows what it finds in its controls
// (ui/filecheck.h); batch mode converts on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"

namespace tarnbeck {

// How far a check came.
enum class InputStage {
  Refused,     // not a JCAMP-DX file (reported): nothing was repaired or read
  Unread,      // its header could not be read (reported by the reader)
  Blocks,      // a compound file's link header: its blocks are offered
  BlockShown,  // a block without a data table of its own: shown, not read (reported)
  NoDatasets,  // NTUPLES without a data set (reported)
  Reread,      // NTUPLES whose first data set could not be read (reported)
  Ready,       // ready for conversion
};

struct InputCheck {
  InputStage stage = InputStage::Refused;
  bool ok = false;                    // checked and ready, or its blocks offered
  std::int16_t block = -1;            // the block checked (-1 a new file)
  std::optional<std::string> header;  // the information box's text; nullopt none
  bool compound = false;              // the file has blocks
  // A new compound file: its block list ("HEADER" first) and the block
  // chosen in it (its first with a data table; -1 none), checked in chosen.
  std::vector<std::string> blocklist;
  int selected = -1;
  std::shared_ptr<const InputCheck> chosen;
  std::vector<std::string> datasets;  // the data sets ("S: NAME", or the data type)
  bool readable = false;              // the table's form can be read
  // The option frame for the file's kind and what it proposes: for NMR the
  // integral (proton spectra only, as the defaults say), for IR whether the
  // ordinates are shown as transmittance.
  bool nmr = false, ir = false, proton = false;
  std::string framecaption;
  int integral = 0, transmittance = 0;
  // The range proposed, as the range boxes hold it (NMR in ppm, rounded
  // outwards to hundredths): its text, and the value read back from it.
  std::string lotext, hitext;
  double lo = 0, hi = 0;
};

// Checks sfile for block `block` (-1 a new file; en.sp.iblock becomes it).
// The messages (not a JCAMP-DX file, the reader's, "No valid N-TUPLE data
// were found", "Probably can't read file ...") are raised as the check goes.
// A new compound file's chosen block is checked as well (checkblock), its
// result in chosen. The first data set is selected (en.sp.ntuplesym,
// ntuplecol) and the last conversion marked out of date (en.sp.tempfile "").
InputCheck checkinput(Engine& en, const std::string& sfile, std::int16_t block);

// Checks block `block` of the compound file sfile: a block without a data
// table of its own is shown (its header) and not read, blockrefusal saying
// why (stage BlockShown); otherwise checkinput.
InputCheck checkblock(Engine& en, const std::string& sfile, std::int16_t block);

// The text for the information box: a file shorter than 10000 bytes checked
// as new entirely; otherwise its header (or block nblock's) up to the data
// table label, two data lines and "...". nullopt when the file cannot be
// opened (nothing is shown).
std::optional<std::string> headertext(Engine& en, const std::string& sfile, int nblock);

// True when the first record of the file (within its first 100 bytes,
// after anything before the first "##", such as blank lines or a byte-order
// mark) is ##TITLE=. A missing file gives false.
bool isjdxfile(const std::string& sfile);

// The NMR range boxes' values: lo rounded down and hi rounded up to
// hundredths, so the range holds every point; a value within 1e-9 of a
// hundredth counts as that hundredth.
double hundredthsdown(double v);
double hundredthsup(double v);

// True when an ##.OBSERVE NUCLEUS= value names the proton ("^1H", "1H",
// "H1"; blanks and "^" aside, any case), or names nothing.
bool isproton(const std::string& nucleus);

// The block list's entry for block n: its nucleus and data type, or "block
// n" when it names neither.
std::string blockentry(const Spectrum& sp, int n);

}  // namespace tarnbeck
