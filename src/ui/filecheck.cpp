#include "ui/filecheck.h"

#include "core/spectrum.h"
#include "input/lineends.h"
#include "input/records.h"
#include "ui/windowops.h"

namespace tarnbeck {

void showinputcheck(Program& pg, const InputCheck& r) {
  Form& f = pg.form;
  switch (r.stage) {
    case InputStage::Refused:
      return;
    case InputStage::BlockShown:
      setframesvisible(pg, false);
      f.lblStatus.visible = false;
      if (r.header) f.txtInfo.settext(*r.header);
      return;
    default:
      break;
  }
  setframesvisible(pg, r.block > 0);
  if (r.header) f.txtInfo.settext(*r.header);
  if (r.stage == InputStage::Unread) return;
  f.FraCompound.visible = r.compound;

  if (r.stage == InputStage::Blocks) {
    // A block below 0 means a new file, so the list is refilled; otherwise its entries and
    // selection stay.
    if (r.block < 0) {
      f.lstBlock.clear();
      for (const auto& entry : r.blocklist) f.lstBlock.additem(entry);
      // The chosen block was checked already: selected without the list's
      // click handling, which would check it again.
      if (r.selected > 0) f.lstBlock.listindex = r.selected;
      if (r.chosen) showinputcheck(pg, *r.chosen);
    }
    return;
  }

  setframesvisible(pg, true);
  f.lstData.clear();
  for (const auto& set : r.datasets) f.lstData.additem(set);
  if (r.stage == InputStage::NoDatasets) return;
  if (r.stage == InputStage::Reread) {
    // What the list's click handling does, but the data set the failed
    // read left stays.
    f.lstData.listindex = 0;
    newpars(pg);
    return;
  }
  f.lstData.setlistindex(0);
  newpars(pg);

  if (r.nmr) {
    f.Frame1[2].caption = r.framecaption;
    f.Frame1[2].visible = true;
    for (auto& l : f.lblmax) l.visible = r.proton;
    f.chkInt.setvalue(r.integral);
  } else if (r.ir) {
    f.Frame1[1].caption = r.framecaption;
    f.Frame1[1].visible = true;
    // Set without the box's own preview: the check previews next.
    f.chkTrans.value = r.transmittance;
  }
  // The frames and option boxes are set by now, so a handler that settext runs here finds them
  // ready.
  f.txtminx.settext(r.lotext);
  f.txtmaxx.settext(r.hitext);
}

void blocklistclick(Program& pg) {
  const auto block = static_cast<std::int16_t>(pg.form.lstBlock.listindex);
  showinputcheck(pg, checkblock(pg, pg.form.txtFile.text, block));
}

}  // namespace tarnbeck
