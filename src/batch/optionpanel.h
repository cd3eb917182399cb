// The options as the window's controls hold them: the keep list, the NMR
// integral boxes, "IR as Transmittance", the output form, the compound box,
// the range boxes and the data sets. A conversion started from the window
// takes its settings from them; batch mode without a window keeps this value
// in their place, so that the preview a named file gets (as naming it in the
// window would give it) converts with what the window would have shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"
#include "input/inputcheck.h"

namespace tarnbeck {

// The thinning steps the keep list offers, by their index.
inline constexpr std::int16_t kKeepSteps[] = {1, 2, 3};

struct OptionPanel {
  int keep = -1;  // index into kKeepSteps; -1 none selected
  int integral = 0;
  int fixintegral = 0;
  int savecompound = 0;
  int transmittance = 0;  // "IR as Transmittance"
  // The percent boxes, as they hold their text.
  std::string cutoff = "0.1";
  std::string intfactor = "50";
  std::string intoffset = "30";
  OutputForm form = OutputForm::DifDup;
  // The range boxes: the lower limit (txtminx) and the upper one (txtmaxx).
  std::string lo = "0";
  std::string hi = "10";
  // The data-set list and its selection (-1 none).
  std::vector<std::string> datasets;
  int dataset = -1;

  bool operator==(const OptionPanel&) const = default;
};

// Sets the option controls from the settings: the keep list (its second
// entry when no entry has the step), the integral boxes and percentages,
// "IR as Transmittance", the output form and the compound box. forfile false
// (the start-up defaults): every control; the IR box keeps its state when
// the settings keep the file's own ordinates. forfile true (a batch run's
// file, checked): only the options batch mode applies to the file's kind;
// for an IR file kept as it is, the box shows the file's own kind.
void showoptions(OptionPanel& p, const Spectrum& sp, bool forfile);

// What a check shows in the option controls: the data sets (the first
// selected), the integral of an NMR file and the IR box of an IR file as the
// check proposes them, and the range it proposes.
void showcheck(OptionPanel& p, Spectrum& sp, const InputCheck& r);

// Selects data set i of the list (as a click on it): the record takes its
// symbol and position, and the last conversion is out of date.
void selectdataset(OptionPanel& p, Spectrum& sp, int i);

// Reads the option controls into the settings. False, and nothing read,
// when the keep list has no selection.
bool takeoptions(Spectrum& sp, const OptionPanel& p);

// Why a conversion with these controls cannot start: a box it reads holds no
// number (the integral boxes only for an NMR integral); "" when each holds
// one. A value read as 0 would convert with settings nobody chose.
std::string notanumber(const OptionPanel& p, const Spectrum& sp);

// The options taken for a conversion started from the controls (the input
// is the trimmed file-name box): false, reported and the last conversion
// dropped, when the input is no JCAMP-DX file or a box holds no number.
bool takeconversion(Engine& en, const OptionPanel& p, const std::string& filebox);

// The range of the boxes as a conversion reads it: the leading number of
// each text.
double lowerlimit(const OptionPanel& p);
double upperlimit(const OptionPanel& p);

}  // namespace tarnbeck
