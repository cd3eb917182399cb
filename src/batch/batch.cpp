#include "batch/batch.h"

#include <glob.h>

#include <algorithm>
#include <filesystem>
#include <new>

#include "check/validator.h"
#include "conversion/convert.h"
#include "conversion/csv.h"
#include "conversion/html.h"
#include "conversion/outputpath.h"
#include "core/numtext.h"
#include "input/lineends.h"
#include "input/records.h"
#include "input/signature.h"
#include "ui/filecheck.h"
#include "ui/findings.h"
#include "ui/help.h"
#include "ui/parameters.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {

namespace {

std::string infolder(const std::string& name, const std::string& current) {
  if (isabsolute(name) || current.empty()) return name;
  return current + kSep + name;
}

bool isregularfile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The regular files matching a pattern with "*" and "?" (no shell), sorted.
std::vector<std::string> expandpattern(const std::string& pattern) {
  std::vector<std::string> out;
  glob_t g{};
  if (::glob(pattern.c_str(), GLOB_NOESCAPE, nullptr, &g) == 0) {
    for (std::size_t i = 0; i < g.gl_pathc; ++i)
      if (isregularfile(g.gl_pathv[i])) out.emplace_back(g.gl_pathv[i]);
  }
  globfree(&g);
  return out;
}

}  // namespace

std::string failuretext(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "not enough memory";
  return e.what();
}

CommandLine commandlinefromtext(const std::string& text) {
  CommandLine cl;
  cl.text = text;
  std::string rest = text;
  cl.pattern = splitatkey(rest, " ");
  cl.params = rest;
  return cl;
}

CommandLine commandlinefromargs(const std::vector<std::string>& args, const std::string& current) {
  CommandLine cl;
  for (const auto& a : args) {
    if (!cl.text.empty()) cl.text += ' ';
    cl.text += a;
  }
  const auto addparam = [&cl](const std::string& a) {
    if (!cl.params.empty()) cl.params += ' ';
    cl.params += a;
  };
  const auto addfile = [&cl](const std::string& name) {
    if (std::find(cl.files.begin(), cl.files.end(), name) == cl.files.end())
      cl.files.push_back(name);
  };
  bool valuenext = false;  // the argument before was "key=": this is its value
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool isvalue = valuenext;
    valuenext = false;
    if (i == 0 && a == "/?") {
      cl.pattern = a;
      continue;
    }
    if (trim(a).empty()) continue;
    const std::string path = infolder(a, current);
    std::error_code ec;
    if (isvalue) {
      addparam(a);
    } else if (isregularfile(path)) {
      addfile(a);
    } else if (iskeyword(a)) {
      // Before folders: a folder cannot be converted, and a folder that
      // happens to be called "check" must not turn a check into a conversion.
      addparam(a);
    } else if (std::filesystem::is_directory(path, ec)) {
      cl.unknown.push_back(a + ": is a directory");
    } else if (a.find('=') != std::string::npos) {
      addparam(a);
      valuenext = a.back() == '=';
    } else if (a.find_first_of("*?") != std::string::npos) {
      cl.patterns.push_back(a);
    } else if (a.find('.') == std::string::npos && isregularfile(path + ".jdx")) {
      addfile(a + ".jdx");
    } else {
      cl.unknown.push_back(a + ": no such file");
    }
  }
  cl.params = trim(cl.params);
  return cl;
}

FileResult autoconvertfile(Program& pg, const std::string& sfile, const std::string& scmd) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  const bool named = !sfile.empty();

  // A check reads the file as it is and writes nothing, not even the
  // preview that naming it in the window would make.
  if (named && Options::parse(scmd).check) {
    const CheckResult r = checkjcamp(sfile);
    showfindings(pg, sfile, r);
    return r.status == 0 ? FileResult::Checked : FileResult::Failed;
  }

  if (named) {
    // As typing the name would: the box's change handling may check the file
    // and preview it.
    f.txtFile.settext(sfile);
    sp.infile = sfile;
    sp.iblock = -1;
    // Anything else is refused before it is repaired, read or copied.
    if (const std::string why = notjcampreason(sfile); !why.empty()) {
      pg.svc.message(notjcampmessage(sfile, why));
      return FileResult::Failed;
    }
    checkfile(pg, sfile);
    if (sp.nblocks > 0) {
      const std::int16_t block = roundeven16(getparvalue(scmd, "block", 1));
      // Block 0 is the link header, which holds no spectrum.
      if (block < 1 || block > sp.nblocks) {
        pg.svc.message(sfile + " has " + inttext(sp.nblocks) + " blocks: block " + inttext(block) +
                       " does not exist.");
        return FileResult::Failed;
      }
      sp.iblock = block;
      checkfile(pg, sfile);
    }
    if (haskeyword(scmd, "ask")) {
      if (pg.svc.ask("Convert " + sfile + " using " + scmd + "?", Buttons::YesNo) != Answer::Yes)
        return FileResult::Declined;
    }
  }

  applyparameters(pg, scmd, named);

  if (!named) return FileResult::Settings;

  // The window shows the options the file is converted with.
  showoptions(pg, true);
  setoutfile(pg, getparstring(scmd, "outfile", ""));
  const double lo = textvalue(f.txtminx.text), hi = textvalue(f.txtmaxx.text);
  if (!convertfile(pg, true, lo, hi)) return FileResult::Failed;
  // Written as asked, but a script must be able to tell it from a result.
  // Told before the exports, which read the output into the record.
  const bool empty = sp.nkept == 0 || sp.datastart == 0;
  if (empty) {
    const std::string units = sp.isnmr && (sp.obsfreq != 0 || sp.xmult != 1) ? "ppm" : sp.xunits;
    pg.svc.message("No point of " + sfile + " was converted in the range " + numtext(lo) + " to " +
                   numtext(hi) + (units.empty() ? "" : " " + units) + ": " + sp.outfile +
                   " holds an empty data table.");
  }
  if (haskeyword(scmd, "htm")) makehtml(pg);
  if (haskeyword(scmd, "csv")) {
    // As the window's CSV button, on the output file: the converted points.
    const std::string current = sp.tempfile;
    const bool exported = savecsv(pg, sp.outfile);
    sp.tempfile = current;
    if (!exported) return FileResult::ExportFailed;
  }
  return empty ? FileResult::Empty : FileResult::Converted;
}

std::vector<std::string> namedfiles(const CommandLine& cl, const std::string& current,
                                    std::vector<std::string>& unmatched) {
  std::vector<std::string> files;
  const auto addfiles = [&files](const std::vector<std::string>& found) {
    for (const auto& name : found)
      if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
  };
  std::vector<std::string> given;
  for (const auto& name : cl.files) given.push_back(infolder(name, current));
  addfiles(given);
  std::vector<std::string> patterns = cl.patterns;
  if (!cl.pattern.empty()) patterns.push_back(cl.pattern);
  for (const auto& pattern : patterns) {
    std::string infile = infolder(pattern, current);
    if (infile.find('.') == std::string::npos) infile += ".jdx";
    const std::vector<std::string> found = expandpattern(infile);
    if (found.empty()) unmatched.push_back(infile);
    addfiles(found);
  }
  return files;
}

void autoconvert(Program& pg, const std::string& scmd) {
  autoconvert(pg, commandlinefromtext(scmd));
}

void autoconvert(Program& pg, const CommandLine& cl, BatchOutcome* outcome) {
  if (cl.files.empty() && cl.pattern == "/?") {
    showhelp(pg, 0);
    pg.exitcode = 0;
    pg.quit = true;
    return;
  }

  // Every argument that names nothing is reported, and so is every pattern
  // that matches nothing; the files that are there are still converted.
  bool named = cl.unknown.empty();
  for (const auto& why : cl.unknown) pg.svc.message(why);

  std::vector<std::string> unmatched;
  const std::vector<std::string> files = namedfiles(cl, pg.folders.current, unmatched);

  std::string scmd = cl.params;
  if (!haskeyword(scmd, "noauto"))
    scmd += " " + readfiletext(pg.folders.current + kSep + "autoconvert.txt", 0);

  for (const auto& infile : unmatched) {
    pg.svc.message("No files matching " + infile + " were found.");
    named = false;
  }
  if (files.empty()) {
    if (cl.unknown.empty() && unmatched.empty())
      pg.svc.message("No file was named on the command line.");
    pg.exitcode = 2;
    pg.quit = true;
    return;
  }
  // A value read as 0 would convert with settings nobody asked for.
  if (const std::string bad = badnumberparameter(scmd); !bad.empty()) {
    pg.svc.message("The parameter " + bad + " is not a number: nothing was converted.");
    pg.exitcode = 2;
    pg.quit = true;
    return;
  }

  std::string list;
  for (const auto& name : files) list += name + crlf;
  if (pg.svc.ask("The following files will be processed using " + scmd + crlf + crlf + list,
                 Buttons::OkCancel) != Answer::Ok) {
    pg.exitcode = 1;
    return;
  }

  bool anyfailed = !named;
  for (const auto& name : files) {
    FileResult r = FileResult::Failed;
    try {
      r = autoconvertfile(pg, name, scmd);
    } catch (const std::exception& e) {
      // One file that cannot be converted (a table too large for the memory,
      // say) fails alone; what it left half done is cleaned up as the stack
      // unwinds (temporary files are discarded) or by the next file's check.
      pg.svc.setbusy(false);
      pg.svc.message(name + " could not be converted: " + failuretext(e) + ".");
    }
    const bool written =
        r == FileResult::Converted || r == FileResult::Empty || r == FileResult::ExportFailed;
    const bool failed =
        r == FileResult::Failed || r == FileResult::Empty || r == FileResult::ExportFailed;
    if (failed) anyfailed = true;
    if (!outcome) continue;
    if (written) outcome->converted.push_back(pg.sp.outfile);
    if (failed) outcome->failed.push_back(name);
    if (r == FileResult::Declined) outcome->skipped.push_back(name);
  }
  pg.exitcode = anyfailed ? 1 : 0;
  if (files.size() > 1) pg.quit = true;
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
  startwindow(pg, cl.text);
  pg.form.txtFile.settext("");
  if (!cl.text.empty()) autoconvert(pg, cl);
}

}  // namespace tarnbeck
