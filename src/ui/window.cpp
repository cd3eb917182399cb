#include "ui/window.h"

#include <filesystem>

#include "conversion/convert.h"
#include "conversion/csv.h"
#include "conversion/html.h"
#include "conversion/log.h"
#include "conversion/outputpath.h"
#include "core/numtext.h"
#include "input/lineends.h"
#include "input/records.h"
#include "input/signature.h"
#include "ui/filecheck.h"
#include "ui/filedialog.h"
#include "ui/findings.h"
#include "ui/help.h"
#include "ui/parameters.h"
#include "ui/windowops.h"
#include "ui/zoom.h"

namespace tarnbeck {

namespace {

constexpr const char* kClickToSee = "Click here to see data.";

bool contains(const std::string& s, const char* what) {
  return s.find(what) != std::string::npos;
}

void selectcompression(Program& pg) {
  Spectrum& sp = pg.sp;
  ListBox& l = pg.form.lstCompress;
  l.setlistindex(1);
  for (int i = 0; i < l.listcount(); ++i) {
    const std::string& t = l.items[static_cast<std::size_t>(i)];
    if ((sp.form == OutputForm::DifDup && contains(t, "DIFDUP")) ||
        (sp.form == OutputForm::XYY && contains(t, "X Y")) ||
        (sp.form == OutputForm::XY && contains(t, "X,Y")))
      l.setlistindex(i);
  }
}

// A convert or save-as conversion, or a preview with index -1.
void convertcommand(Program& pg, Command cmd) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  setparameters(pg);
  // Refused before the output's folder is made.
  if (const std::string why = notjcampreason(sp.infile); !why.empty()) {
    sp.tempfile.clear();
    pg.svc.message(notjcampmessage(sp.infile, why));
    return;
  }
  if (cmd == Command::SaveAs) {
    const std::string suggestion = sp.infile == sp.ui.saveasfrom ? sp.ui.saveasto : sp.infile;
    const std::string name = askfilename(pg, suggestion, false);
    if (name.empty()) return;
    sp.ui.saveasfrom = sp.infile;
    sp.ui.saveasto = name;
    setoutfile(pg, name);
  } else {
    setoutfile(pg, "");
  }
  const bool copy = cmd != Command::Preview;
  if (!convertfile(pg, copy, textvalue(f.txtminx.text), textvalue(f.txtmaxx.text))) return;
  if (!copy) return;
  const std::string report = convertreport(sp);
  writelog(pg, report);
  pg.svc.message(report);
  const std::string keep = sp.tempfile;
  if (auto h = headertext(pg, sp.outfile, sp.iblock)) f.txtInfo.settext(*h);
  sp.tempfile = keep;
}

}  // namespace

std::string convertreport(const Spectrum& sp) {
  std::error_code e1, e2;
  const auto outsize = std::filesystem::file_size(sp.outfile, e1);
  const auto insize = std::filesystem::file_size(sp.infile, e2);
  if (e1 || e2 || insize == 0) return "Error creating " + sp.outfile;
  const auto percent = roundeven(static_cast<double>(outsize) * 100 / static_cast<double>(insize));
  return "File " + sp.outfile + " was created (" + inttext(static_cast<std::int64_t>(outsize)) +
         " bytes; " + inttext(percent) + "% of the original file size)." + crlf + sp.notes;
}

void newpars(Program& pg) {
  pg.sp.tempfile.clear();
  pg.form.lblOutfile.caption.clear();
  pg.form.lblStatus.caption = kClickToSee;
  pg.form.lblStatus.visible = true;
}

void setframesvisible(Program& pg, bool tf) {
  Form& f = pg.form;
  f.Picture1.visible = tf;
  for (int i : {0, 1, 2, 4, 5}) f.command1[static_cast<std::size_t>(i)].visible = tf;
  f.txtminx.visible = tf;
  f.txtmaxx.visible = tf;
  f.txtCursor.visible = tf;
  f.Frame1[1].visible = false;
  f.Frame1[2].visible = false;
  for (auto& l : f.lblmax) l.visible = false;
}

void setparameters(Program& pg) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  const int k = f.lstKeep.listindex;
  if (k < 0 || k >= f.lstKeep.listcount()) return;
  sp.ikeep = static_cast<std::int16_t>(f.lstKeep.itemdata[static_cast<std::size_t>(k)]);
  sp.dointegral = asflag(f.chkInt.value != 0);
  sp.fixintegral = asflag(f.chkFixInt.value != 0);
  sp.intfactor = textvalue(f.txtIntFactor.text) / 100;
  sp.intoffset = textvalue(f.txtIntOffset.text) / 100;
  sp.intmin = textvalue(f.txtCutOff.text) / 100;
  sp.infile = trim(f.txtFile.text);
  sp.transwish = f.chkTrans.value ? IrForm::Transmittance : IrForm::Absorbance;
  const std::string form = f.lstCompress.text();
  sp.form = contains(form, "X Y")   ? OutputForm::XYY
            : contains(form, "X,Y") ? OutputForm::XY
                                    : OutputForm::DifDup;
  sp.savecompound = asflag(f.chkSaveCmpd.value != 0);
}

void setdefaults(Program& pg) {
  const std::string path = pg.folders.config + kSep + "autoconvert.txt";
  const std::string text = readfiletext(path, 0);
  writelog(pg, text);
  writelog(pg, "default parameters read from " + path);
  applyparameters(pg, text, false);
  showoptions(pg, false);
}

void showoptions(Program& pg, bool forfile) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  f.lstKeep.setlistindex(1);
  for (int i = 0; i < f.lstKeep.listcount(); ++i)
    if (f.lstKeep.itemdata[static_cast<std::size_t>(i)] == sp.ikeep) f.lstKeep.setlistindex(i);
  if (!forfile || sp.isnmr) {
    f.chkFixInt.setvalue(sp.fixintegral ? 1 : 0);
    f.chkInt.setvalue(sp.dointegral ? 1 : 0);
    f.txtIntFactor.settext(numtext(sp.intfactor * 100));
    f.txtIntOffset.settext(numtext(sp.intoffset * 100));
    f.txtCutOff.settext(numtext(sp.intmin * 100));
  }
  // The box is set without the preview its click runs: at start-up there is
  // no file yet, and a batch run converts next anyway. "As in the file"
  // shows the file's own kind, which a conversion from the window then keeps.
  if (!forfile || sp.isir) {
    int v = f.chkTrans.value;
    if (sp.transwish != IrForm::AsFile)
      v = sp.transwish == IrForm::Transmittance ? 1 : 0;
    else if (forfile)
      v = sp.istransdata ? 1 : 0;
    if (f.chkTrans.value != v) {
      f.chkTrans.value = v;
      newpars(pg);
    }
  }
  selectcompression(pg);
  if (!forfile || sp.isnmr) f.chkSaveCmpd.setvalue(sp.savecompound ? 1 : 0);
}

void viewastext(Program& pg, const std::string& sfile) {
  const std::string target = withextension(sfile, ".txt");
  std::string reason;
  if (!copyfileatomic(sfile, target, reason, LinkTarget::Replace)) return;
  shellopen(pg, target, 3);
}

void filenamechanged(Program& pg) {
  Form& f = pg.form;
  f.txtInfo.settext("");
  // Nothing of the previous file stays in view: its output path and the
  // abscissa last under the mouse belong to it.
  f.lblOutfile.caption.clear();
  f.txtCursor.settext("");
  const int caret = f.txtFile.selstart;
  setframesvisible(pg, false);
  if (isjdxfile(f.txtFile.text)) command(pg, Command::Check);
  f.txtFile.selstart = caret;
}

void browse(Program& pg) {
  const std::string name = askfilename(pg, pg.form.txtFile.text, true);
  if (name.empty()) return;
  pg.form.txtFile.settext("");
  pg.form.txtFile.settext(name);
}

void rangeboxfocus(TextBox& box) {
  box.selstart = 0;
  box.sellength = 1000;
}

bool filenamekeypress(int key) {
  return key != 13;
}

void wireform(Program& pg) {
  Form& f = pg.form;
  Program* p = &pg;
  for (int i = 0; i < 6; ++i)
    f.command1[static_cast<std::size_t>(i)].onclick = [p, i] {
      command(*p, static_cast<Command>(i));
    };
  // The button also lists what is wrong with the file, line by line; a file
  // named in the box is checked without that list, as before.
  f.command1[static_cast<std::size_t>(Command::Check)].onclick = [p] { checkbutton(*p); };
  f.cmdBrowse.onclick = [p] { browse(*p); };
  f.txtFile.onchange = [p] { filenamechanged(*p); };
  for (TextBox* t : {&f.txtminx, &f.txtmaxx, &f.txtCutOff, &f.txtIntFactor, &f.txtIntOffset})
    t->onchange = [p] { newpars(*p); };
  f.chkInt.onclick = [p] { newpars(*p); };
  f.chkSaveCmpd.onclick = [p] { newpars(*p); };
  f.chkTrans.onclick = [p] {
    newpars(*p);
    command(*p, Command::Preview);
  };
  f.chkFixInt.onclick = nullptr;
  f.lstKeep.onclick = [p] { newpars(*p); };
  f.lstCompress.onclick = [p] { newpars(*p); };
  f.lstData.onclick = [p] {
    const std::string t = p->form.lstData.text();
    p->sp.ntuplesym = t.substr(0, 1);
    p->sp.ntuplecol = static_cast<std::int16_t>(p->form.lstData.listindex);
    newpars(*p);
  };
  f.lstBlock.onclick = [p] { blocklistclick(*p); };
  f.FraCompound.onclick = [p] { setframesvisible(*p, false); };
  f.lblStatus.onclick = [p] {
    if (p->form.lblStatus.caption == kClickToSee) command(*p, Command::Preview);
  };
  for (int i = 0; i < 6; ++i)
    f.lblmax[static_cast<std::size_t>(i)].onclick = [p, i] { presetclick(*p, i); };
}

void startwindow(Program& pg, const std::string& cmdline) {
  Form& f = pg.form;
  if (!pg.folders.temp.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(pg.folders.temp, ec);
  }
  pg.sp.showplot = kTrue;
  f.lblStatus.visible = false;
  f.FraCompound.visible = false;
  f.Shape1.visible = false;
  initlogfile(pg, cmdline);
  setdefaults(pg);
}

void formunload(Program& pg) {
  pg.svc.message("Session log is saved as " + pg.sp.logfile);
  pg.quit = true;
}

void command(Program& pg, Command cmd) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  switch (cmd) {
    case Command::Preview:
    case Command::Convert:
    case Command::SaveAs:
      convertcommand(pg, cmd);
      break;
    case Command::ViewText:
      if (sp.tempfile.empty()) command(pg, Command::Preview);
      if (sp.tempfile.empty()) return;
      viewastext(pg, std::string(sp.tempfile));
      break;
    case Command::ViewHtml:
      setoutfile(pg, "");
      if (sp.tempfile.empty()) command(pg, Command::Convert);
      if (sp.tempfile.empty()) return;
      if (!copyoutput(pg)) return;
      makehtml(pg);
      break;
    case Command::Check:
      sp.iblock = -1;
      if (!checkfile(pg, f.txtFile.text)) return;
      if (sp.npoints == 0) return;
      if (sp.npoints < 10000) command(pg, Command::Preview);
      break;
    case Command::OpenCsv:
      if (sp.tempfile.empty()) command(pg, Command::Preview);
      if (sp.tempfile.empty()) return;
      // A copy: the export reads the file, and every read empties tempfile.
      (void)savecsv(pg, std::string(sp.tempfile));
      break;
  }
}

void menufile(Program& pg, int index) {
  switch (index) {
    case 0: {
      pg.svc.message("This will create a file with the .txt extension.");
      const std::string name = askfilename(pg, pg.form.txtFile.text, true);
      if (!name.empty()) viewastext(pg, name);
      break;
    }
    case 2:
      formunload(pg);
      break;
    default:  // "&Translate to CSV" carries no action
      break;
  }
}

void menuhelp(Program& pg, int index) {
  showhelp(pg, index);
}

void plotmousedown(Program& pg, int button, double x, double y) {
  if (button == 1) domousebox(pg, MouseBox::Down, x, y);
}

void plotmousemove(Program& pg, int button, double x, double y) {
  showcursor(pg, x);
  if (button == 1) domousebox(pg, MouseBox::Drag, x, y);
}

void plotmouseup(Program& pg, int button, double x, double y) {
  if (button == 1) domousebox(pg, MouseBox::Up, x, y);
}

void formmousemove(Program& pg) {
  pg.form.txtCursor.settext("");
  pg.form.Shape1.visible = false;
}

void filedropped(Program& pg, const std::string& path) {
  pg.form.txtFile.settext("");
  pg.form.txtFile.settext(path);
}

}  // namespace tarnbeck
