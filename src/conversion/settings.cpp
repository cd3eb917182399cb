/*
 * Moves parsed options into the form the conversion works with: fields of the record, an index
 * into the data sets, or an optional limit.
 */
#include "conversion/settings.h"

#include <algorithm>

#include "core/numtext.h"

namespace tarnbeck {

void applysettings(Spectrum& sp, const Options& o, bool named) {
  // One point in keep is written: below 1 there is nothing to thin.
  sp.ikeep = static_cast<std::int16_t>(std::max(1, o.keep.value_or(2)));
  // Without a file the kind is unknown, so both groups are filled; with one, the group of another
  // kind keeps its earlier values.
  if (!named || sp.isnmr) {
    sp.fixintegral = asflag(!o.nofixintegral);
    sp.dointegral = asflag(!o.nointegral);
    // Percent becomes a fraction: 50 is stored as 0.5.
    sp.intfactor = o.intfactorpercent() / 100;
    sp.intoffset = o.intoffsetpercent() / 100;
    sp.intmin = o.intminpercent() / 100;
    sp.savecompound = asflag(o.compound);
  }
  if (!named || sp.isir) {
    switch (o.iroutput()) {
      case IrOutput::Transmittance:
        sp.transwish = IrForm::Transmittance;
        break;
      case IrOutput::Absorbance:
        sp.transwish = IrForm::Absorbance;
        break;
      case IrOutput::AsFile:
        sp.transwish = IrForm::AsFile;
        break;
    }
  }
  sp.form = o.outputform();
}

int chosendataset(const std::vector<std::string>& datasets, const Options& o) {
  const std::string want = o.ntuplesymbol();
  // Entry 0 is skipped because it is the answer anyway when nothing matches.
  for (std::size_t i = 1; i < datasets.size(); ++i)
    if (datasets[i].substr(0, 1) == want) return static_cast<int>(i);
  return 0;
}

std::optional<double> rangelimit(const std::optional<double>& value) {
  // Only exactly -999 means no limit; -998 is a real one.
  if (!value || *value == -999) return std::nullopt;
  return value;
}

}  // namespace tarnbeck
