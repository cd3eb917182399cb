#include "ui/window.h"

#include <filesystem>
#include <initializer_list>

#include "batch/batch.h"
#include "conversion/convert.h"
#include "conversion/csv.h"
#include "conversion/html.h"
#include "conversion/log.h"
#include "conversion/outputpath.h"
#include "conversion/report.h"
#include "core/help.h"
#include "core/numtext.h"
#include "core/parameterfile.h"
#include "input/lineends.h"
#include "input/records.h"
#include "input/signature.h"
#include "ui/filecheck.h"
#include "ui/filedialog.h"
#include "ui/findings.h"
#include "ui/panel.h"
#include "ui/windowops.h"
#include "ui/zoom.h"

namespace tarnbeck {

namespace {

constexpr const char* kClickToSee = "Click here to see data.";

bool isregularfile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The boxes that hold a number: a box that holds none is marked.
constexpr TextBox Form::*kNumberBoxes[] = {&Form::txtminx, &Form::txtmaxx, &Form::txtCutOff,
                                           &Form::txtIntFactor, &Form::txtIntOffset};

// A convert or save-as conversion, or a preview with index -1.
void convertcommand(Program& pg, Command cmd) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  if (!takeconversion(pg, panelof(f), f.txtFile.text)) return;
  if (cmd == Command::SaveAs) {
    const std::string suggestion = sp.infile == pg.ui.saveasfrom ? pg.ui.saveasto : sp.infile;
    const std::string name = askfilename(pg, suggestion, false);
    if (name.empty()) return;
    pg.ui.saveasfrom = sp.infile;
    pg.ui.saveasto = name;
    setoutfile(pg, name);
  } else {
    setoutfile(pg, "");
  }
  const bool copy = cmd != Command::Preview;
  const double lo = textvalue(f.txtminx.text), hi = textvalue(f.txtmaxx.text);
  if (!convertfile(pg, copy, lo, hi)) {
    // Nothing was written there (an overwrite declined, a failed copy): the
    // label names no output.
    f.lblOutfile.caption.clear();
    return;
  }
  // An empty plot says why it is empty.
  const bool nopoint = keptnopoint(sp);
  if (nopoint) {
    f.lblStatus.caption = holdsnotable(sp) ? "No table to show." : "No point in this range.";
    f.lblStatus.visible = true;
  }
  if (!copy) return;
  if (nopoint) {
    // Written as asked, but no result: said as a warning, not as a success.
    const std::string warning =
        nopointreport(sp, sp.infile, lo, hi, RangeLimits::Boxes, sp.outfile);
    writelog(pg, warning);
    pg.svc.warning(warning);
  } else {
    const std::string report = convertreport(sp);
    writelog(pg, report);
    pg.svc.message(report);
  }
  if (auto h = headertext(pg, sp.outfile, sp.iblock)) f.txtInfo.settext(*h);
}

}  // namespace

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

void showintegraloptions(Program& pg) {
  Form& f = pg.form;
  const bool on = f.chkInt.value != 0;
  for (Control* c :
       std::initializer_list<Control*>{&f.Label6, &f.txtCutOff, &f.Label5, &f.txtIntFactor,
                                       &f.Label3, &f.txtIntOffset, &f.chkFixInt, &f.chkSaveCmpd})
    c->enabled = on;
}

void setparameters(Program& pg) {
  if (takeoptions(pg.sp, panelof(pg.form))) pg.sp.infile = trim(pg.form.txtFile.text);
}

void showoptions(Program& pg, bool forfile) {
  OptionPanel p = panelof(pg.form);
  showoptions(p, pg.sp, forfile);
  showpanel(pg, p);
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
  if (isjdxfile(f.txtFile.text)) {
    command(pg, Command::Check);
  } else if (isregularfile(f.txtFile.text)) {
    // Typed letter by letter, a name passes other files on its way: said in
    // the information box, not in a box that stops the typing.
    if (const std::string why = notjcampreason(f.txtFile.text); !why.empty())
      f.txtInfo.settext(notjcampmessage(f.txtFile.text, why));
  }
  f.txtFile.selstart = caret;
}

void openfilename(Program& pg, const std::string& path) {
  Form& f = pg.form;
  f.txtFile.settext("");
  f.txtFile.settext(path);
  // The name is complete: a file the box's handling did not check is
  // checked, and the check says what it finds.
  if (!isjdxfile(path)) command(pg, Command::Check);
}

void browse(Program& pg) {
  const std::string name = askfilename(pg, pg.form.txtFile.text, true);
  if (name.empty()) return;
  openfilename(pg, name);
}

void filenameenter(Program& pg) {
  if (!trim(pg.form.txtFile.text).empty()) command(pg, Command::Check);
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
  for (TextBox Form::*box : kNumberBoxes) {
    TextBox* t = &(f.*box);
    t->onchange = [p, t] {
      t->marked = !beginswithnumber(t->text);
      newpars(*p);
    };
  }
  f.chkInt.onclick = [p] {
    showintegraloptions(*p);
    newpars(*p);
  };
  showintegraloptions(pg);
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
  f.lblStatus.visible = false;
  f.FraCompound.visible = false;
  f.Shape1.visible = false;
  startsession(pg, cmdline);
  // Said once where it stays in view, rather than in a box at every exit.
  f.statusline =
      pg.sp.logfile.empty() ? "No session log is kept." : "Session log: " + pg.sp.logfile;
}

void formload(Program& pg, const std::string& cmdline) {
  wireform(pg);
  startwindow(pg, cmdline);
  // The empty window also while batch mode confirms its file list: the
  // option frames, which share one place, and the controls of a loaded
  // spectrum wait for a file.
  pg.form.txtFile.settext("");
  if (!cmdline.empty()) autoconvert(pg, commandlinefromtext(cmdline));
}

void formload(Program& pg, const std::vector<std::string>& args) {
  CommandLine cl = commandlinefromargs(args, pg.folders.current);
  wireform(pg);
  if (cl.open) {
    // A file opened from the desktop: an interactive session like any other.
    startwindow(pg, "");
    pg.form.txtFile.settext("");
    for (const auto& why : cl.unknown) pg.svc.message(why);
    if (!cl.openfile.empty())
      openfilename(pg, isabsolute(cl.openfile) || pg.folders.current.empty()
                           ? cl.openfile
                           : pg.folders.current + kSep + cl.openfile);
    return;
  }
  startwindow(pg, cl.text);
  pg.form.txtFile.settext("");
  if (!cl.text.empty()) autoconvert(pg, cl);
}

void formunload(Program& pg) {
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
      (void)makehtml(pg);  // a page not written is reported there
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
      // Written beside the output, as the "csv" keyword writes it: the
      // private temporary folder goes at exit, and with it whatever a
      // spreadsheet saved there.
      (void)savecsv(pg, sp.tempfile, withextension(sp.outfile, ".csv"));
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
  if (const std::string t = helptext(index); !t.empty()) pg.svc.message(t);
}

namespace {

// The status text lies on the plot: a press there starts a zoom as anywhere
// else, and only a click (released there without a drag) is its own click.
bool onstatustext(const Program& pg, double x, double y) {
  const Label& l = pg.form.lblStatus;
  return l.visible && x >= l.place.left && x < l.place.left + l.place.width && y >= l.place.top &&
         y < l.place.top + l.place.height;
}

}  // namespace

void plotmousedown(Program& pg, int button, double x, double y) {
  if (button != 1) return;
  pg.ui.downonstatus = onstatustext(pg, x, y);
  domousebox(pg, MouseBox::Down, x, y);
}

void plotmousemove(Program& pg, int button, double x, double y) {
  showcursor(pg, x);
  if (button == 1) domousebox(pg, MouseBox::Drag, x, y);
}

void plotmouseup(Program& pg, int button, double x, double y) {
  if (button != 1) return;
  const bool dragged = pg.form.Shape1.visible;
  const bool click = pg.ui.downonstatus && onstatustext(pg, x, y);
  pg.ui.downonstatus = false;
  domousebox(pg, MouseBox::Up, x, y);
  if (click && !dragged) pg.form.lblStatus.click();
}

void formmousemove(Program& pg) {
  pg.form.txtCursor.settext("");
  pg.form.Shape1.visible = false;
}

void filedropped(Program& pg, const std::string& path) {
  openfilename(pg, path);
}

}  // namespace tarnbeck
