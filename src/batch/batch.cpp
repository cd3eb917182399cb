#include "batch/batch.h"

#include <glob.h>

#include <algorithm>
#include <filesystem>

#include "core/convert.h"
#include "core/numtext.h"
#include "extras/html.h"
#include "extras/paths.h"
#include "input/filecheck.h"
#include "input/lineends.h"
#include "input/records.h"
#include "ui/help.h"
#include "ui/windowops.h"

namespace tarnbeck {

namespace {

bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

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
  std::size_t i = 0;
  while (i < args.size() && !args[i].empty() && isregularfile(infolder(args[i], current)))
    cl.files.push_back(args[i++]);
  if (cl.files.empty() && i < args.size()) cl.pattern = trim(args[i++]);
  for (; i < args.size(); ++i) {
    if (!cl.params.empty()) cl.params += ' ';
    cl.params += args[i];
  }
  cl.params = trim(cl.params);
  return cl;
}

std::string getparstring(const std::string& scmd, const std::string& key,
                         const std::string& sdefault) {
  std::string s = scmd;
  replaceall(s, crlf, " ");
  splitatkey(s, key + "=");
  if (s.empty()) return sdefault;
  // A value ends at the first blank; tabs and bare line ends (a parameter
  // file written on Linux) end it as well.
  auto end = std::find_if(s.begin(), s.end(), isblank);
  return trim(std::string(s.begin(), end));
}

double getparvalue(const std::string& scmd, const std::string& key, double def) {
  std::string s = scmd;
  splitatkey(s, key + "=");
  if (s.empty()) return def;
  return textvalue(s);
}

bool haskeyword(const std::string& scmd, const std::string& keyword) {
  return scmd.find(keyword) != std::string::npos;
}

bool autoconvertfile(Program& pg, const std::string& sfile, const std::string& scmd,
                     bool* skipped) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  if (skipped) *skipped = false;
  const bool named = !sfile.empty();

  if (named) {
    // As typing the name would: the box's change handling may check the file
    // and preview it.
    f.txtFile.settext(sfile);
    sp.infile = sfile;
    sp.iblock = -1;
    checkfile(pg, sfile);
    if (sp.nblocks > 0) {
      sp.iblock = roundeven16(getparvalue(scmd, "block", 1));
      checkfile(pg, sfile);
    }
    if (haskeyword(scmd, "ask")) {
      if (pg.svc.ask("Convert " + sfile + " using " + scmd + "?", Buttons::YesNo) != Answer::Yes) {
        if (skipped) *skipped = true;
        return false;
      }
    }
  }

  sp.ikeep = roundeven16(getparvalue(scmd, "keep", 2));

  if (!named || sp.isnmr) {
    sp.fixintegral = asflag(!haskeyword(scmd, "nofixintegral"));
    sp.dointegral = asflag(!haskeyword(scmd, "nointegral"));
    sp.intfactor = getparvalue(scmd, "intfactor", 50) / 100;
    sp.intoffset = getparvalue(scmd, "intoffset", 30) / 100;
    sp.intmin = getparvalue(scmd, "intmin", 0.1) / 100;
    sp.savecompound = asflag(haskeyword(scmd, "compound"));
    if (sp.isntuples) {
      const std::string want = getparstring(scmd, "ntuple", "R");
      for (int i = 1; i < f.lstData.listcount(); ++i) {
        if (f.lstData.items[static_cast<std::size_t>(i)].substr(0, 1) == want) {
          f.lstData.setlistindex(i);
          break;
        }
      }
    }
  }

  if (!named || sp.isir) {
    sp.totrans = 2;
    if (haskeyword(scmd, "trans")) sp.totrans = -1;
    if (haskeyword(scmd, "abs")) sp.totrans = 0;
  }

  const double from = getparvalue(scmd, "from", -999);
  if (from != -999) f.txtminx.settext(numtext(from));
  const double to = getparvalue(scmd, "to", -999);
  if (to != -999) f.txtmaxx.settext(numtext(to));

  const bool xyy = haskeyword(scmd, "XYY");
  const bool xy = !xyy && haskeyword(scmd, "X,Y");
  sp.xyyout = asflag(xyy);
  sp.xyout = asflag(xy);
  sp.difdup = asflag(!xyy && !xy);

  if (!named) return false;

  // The window shows the options the file is converted with.
  showoptions(pg, true);
  setoutfile(pg, getparstring(scmd, "outfile", ""));
  if (!convertfile(pg, true, textvalue(f.txtminx.text), textvalue(f.txtmaxx.text))) return false;
  if (haskeyword(scmd, "htm")) makehtml(pg);
  return true;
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

  std::vector<std::string> files;
  std::string infile;
  if (!cl.files.empty()) {
    for (const auto& name : cl.files) files.push_back(infolder(name, pg.folders.current));
  } else {
    infile = infolder(cl.pattern, pg.folders.current);
    if (infile.find('.') == std::string::npos) infile += ".jdx";
    files = expandpattern(infile);
  }

  std::string scmd = cl.params;
  if (!haskeyword(scmd, "noauto"))
    scmd += " " + readfiletext(pg.folders.current + kSep + "autoconvert.txt", 0);

  if (files.empty()) {
    pg.svc.message("No files matching " + infile + " were found.");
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

  bool anyfailed = false;
  for (const auto& name : files) {
    bool skipped = false;
    const bool ok = autoconvertfile(pg, name, scmd, &skipped);
    if (!ok && !skipped) anyfailed = true;
    if (outcome) {
      if (ok)
        outcome->converted.push_back(pg.sp.outfile);
      else if (skipped)
        outcome->skipped.push_back(name);
      else
        outcome->failed.push_back(name);
    }
  }
  pg.exitcode = anyfailed ? 1 : 0;
  if (files.size() > 1) pg.quit = true;
}

}  // namespace tarnbeck
