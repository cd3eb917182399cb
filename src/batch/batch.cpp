#include "batch/batch.h"

#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <new>

#include "check/findings.h"
#include "check/validator.h"
#include "conversion/convert.h"
#include "conversion/csv.h"
#include "conversion/html.h"
#include "conversion/outputpath.h"
#include "conversion/report.h"
#include "core/help.h"
#include "core/numtext.h"
#include "core/parameterfile.h"
#include "core/parameterword.h"
#include "input/blocks.h"
#include "input/inputcheck.h"
#include "input/lineends.h"
#include "input/records.h"
#include "input/signature.h"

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

// The pattern with the extension of its file name matched in any case:
// "*.dx" becomes "*.[dD][xX]", since instruments write ".DX" as often as
// ".dx". An extension that holds a bracket expression of its own is left as
// it is.
std::string anycaseextension(const std::string& pattern) {
  const std::size_t slash = pattern.rfind(kSep);
  const std::size_t dot = pattern.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return pattern;
  if (pattern.find_first_of("[]", dot) != std::string::npos) return pattern;
  std::string out = pattern.substr(0, dot + 1);
  for (std::size_t i = dot + 1; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const char lowerc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const char upperc = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lowerc == upperc) {
      out += c;
    } else {
      out += '[';
      out += lowerc;
      out += upperc;
      out += ']';
    }
  }
  return out;
}

// What an existing path that is neither a regular file nor a folder is
// ("is a FIFO", "is a character device", through links too); "" otherwise.
std::string specialkind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return "";
  std::string kind = filekindtext(st.st_mode);
  kind[0] = 'i';
  return kind;
}

// The regular files matching a pattern with "*" and "?" (no shell), its
// extension in any case, sorted.
std::vector<std::string> expandpattern(const std::string& pattern) {
  std::vector<std::string> out;
  glob_t g{};
  if (::glob(anycaseextension(pattern).c_str(), GLOB_NOESCAPE, nullptr, &g) == 0) {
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
  if (!args.empty() && args[0] == "--open") {
    cl.open = true;
    if (args.size() > 1) cl.openfile = args[1];
    for (std::size_t i = 2; i < args.size(); ++i)
      cl.unknown.push_back(args[i] + ": not taken with --open, which opens one file");
    return cl;
  }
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
    } else if (const std::string kind = specialkind(path); !kind.empty()) {
      // Refused by what it is: a FIFO is no file list's member, and reading
      // a device such as the kernel's message buffer would never end.
      cl.unknown.push_back(a + ": " + kind);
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

std::vector<PlannedOutput> plannedoutputs(const std::string& sfile, const Options& o) {
  std::vector<PlannedOutput> planned;
  const std::string out = outputpath(sfile, o.outfile.value_or(""));
  planned.push_back({out, OutputKind::Output});
  if (o.htm) {
    planned.push_back({htmlpagepath(sfile), OutputKind::HtmlPage});
    // The page's copy of the output is not made when it is the output.
    const std::string copy = htmlcopypath(sfile);
    if (normalpath(copy) != normalpath(out)) planned.push_back({copy, OutputKind::HtmlCopy});
  }
  if (o.csv) planned.push_back({withextension(out, ".csv"), OutputKind::CsvExport});
  return planned;
}

FileResult autoconvertfile(Session& s, const std::string& sfile, const std::string& scmd,
                           RunFiles* run) {
  return autoconvertfile(s, sfile, Options::parse(scmd), scmd, run);
}

FileResult autoconvertfile(Session& s, const std::string& sfile, const Options& o,
                           const std::string& scmd, RunFiles* run) {
  Spectrum& sp = s.sp;
  const bool named = !sfile.empty();
  const std::string outwish = o.outfile.value_or("");

  // A check reads the file as it is and writes nothing, not even the
  // preview that naming it in the window would make.
  if (named && o.check) {
    const CheckResult r = checkjcamp(sfile);
    showfindings(s.svc, sfile, r);
    return r.status == 0 ? FileResult::Checked : FileResult::Failed;
  }

  if (named && run) {
    // Before anything is checked, repaired or written for the file.
    if (const std::string why = run->conflict(sfile, plannedoutputs(sfile, o)); !why.empty()) {
      s.svc.message(sfile + " was not converted: " + why + "; nothing was written for it.");
      return FileResult::Failed;
    }
  }

  if (named && o.csv) {
    const std::string out = outputpath(sfile, outwish);
    if (writesthrough(out)) {
      s.svc.message(sfile + " was not converted: its output " + out +
                    " is written through to a device, a FIFO or a descriptor, and its CSV "
                    "export, made from the output beside it, cannot be; nothing was written "
                    "for it.");
      return FileResult::Failed;
    }
  }

  if (named) {
    // As typing the name into the window would: the file may be checked and
    // previewed.
    s.file = sfile;
    s.view->name(s, sfile);
    sp.infile = sfile;
    sp.iblock = -1;
    // Anything else is refused before it is repaired, read or copied.
    if (const std::string why = notjcampreason(sfile); !why.empty()) {
      s.svc.message(notjcampmessage(sfile, why));
      return FileResult::Failed;
    }
    checkfile(s, sfile);
    if (sp.nblocks > 0) {
      // The check chose the first block with a data table; when none has
      // one, nothing was chosen and block 1 is taken.
      std::int16_t block = sp.iblock > 0 ? sp.iblock : std::int16_t{1};
      if (o.block) {
        block = static_cast<std::int16_t>(*o.block);
        // Block 0 is the link header, which holds no spectrum; a block
        // without a table of its own would be read into the next one's.
        if (const std::string why = blockrefusal(sp, sfile, block); !why.empty()) {
          s.svc.message(why);
          return FileResult::Failed;
        }
      }
      sp.iblock = block;
      checkfile(s, sfile);
    } else if (o.block.value_or(1) != 1) {
      // A plain file is its only block: asked for another, it has nothing
      // to give, and converting it anyway would pass the wish over.
      s.svc.message(sfile + " is not a compound file: block=" + parameterword(scmd, "block") +
                    " does not apply; nothing was converted.");
      return FileResult::Failed;
    }
    if (const std::string set = o.ntuplesymbol(); set != "R" && !sp.isntuples) {
      s.svc.message(sfile + " holds no NTUPLES data sets: ntuple=" + set +
                    " does not apply; nothing was converted.");
      return FileResult::Failed;
    }
    if (o.ask) {
      if (s.svc.ask("Convert " + sfile + " using " + scmd + "?", Buttons::YesNo) != Answer::Yes)
        return FileResult::Declined;
    }
  }

  applyparameters(s, o, named);

  if (!named) return FileResult::Settings;

  // The window shows the options the file is converted with.
  s.view->showoptions(s, true);
  setoutfile(s, outwish);
  const auto [lo, hi] = s.view->range();
  if (!convertfile(s, true, lo, hi)) return FileResult::Failed;
  if (run) run->written(sp.outfile, OutputKind::Output, sfile);
  // Written as asked, but a script must be able to tell it from a result.
  // Told before the exports, which come after it.
  const bool empty = keptnopoint(sp);
  if (empty) s.svc.warning(nopointreport(sp, sfile, lo, hi, RangeLimits::Parameters, sp.outfile));
  if (o.htm) {
    const PageResult page = makehtml(s);
    if (page == PageResult::Failed) return FileResult::ExportFailed;
    if (page == PageResult::Written && run) {
      run->written(htmlcopypath(sfile), OutputKind::HtmlCopy, sfile);
      run->written(htmlpagepath(sfile), OutputKind::HtmlPage, sfile);
    }
  }
  if (o.csv) {
    // As the window's CSV button, on the output file: the converted points.
    if (!savecsv(s, sp.outfile)) return FileResult::ExportFailed;
    if (run) run->written(withextension(sp.outfile, ".csv"), OutputKind::CsvExport, sfile);
  }
  return empty ? FileResult::Empty : FileResult::Converted;
}

std::vector<std::string> namedfiles(const CommandLine& cl, const std::string& current,
                                    std::vector<std::string>& unmatched) {
  // A file named twice (a.jdx and ./a.jdx, or a name and a pattern) is
  // named once.
  std::vector<std::string> files;
  std::vector<std::string> normalfiles;
  const auto addfiles = [&files, &normalfiles](const std::vector<std::string>& found) {
    for (const auto& name : found) {
      std::string normal = normalpath(name);
      if (std::find(normalfiles.begin(), normalfiles.end(), normal) != normalfiles.end()) continue;
      normalfiles.push_back(std::move(normal));
      files.push_back(name);
    }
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

void autoconvert(Session& s, const std::string& scmd) {
  autoconvert(s, commandlinefromtext(scmd));
}

void autoconvert(Session& s, const CommandLine& cl, BatchOutcome* outcome) {
  if (cl.files.empty() && cl.pattern == "/?") {
    s.svc.message(helptext(0));
    s.exitcode = 0;
    s.quit = true;
    return;
  }

  // What a batch has to say (arguments that name nothing, a repaired line
  // end, a table without a point) is collected, not shown in a box each;
  // only questions wait for the user. A window that ends keeps the notes
  // until they have been read.
  struct Collecting {
    Services& svc;
    explicit Collecting(Services& s) : svc(s) { svc.collectmessages(true); }
    ~Collecting() { svc.collectmessages(false); }
    Collecting(const Collecting&) = delete;
    Collecting& operator=(const Collecting&) = delete;
  } collecting(s.svc);

  // Every argument that names nothing is reported, and so is every pattern
  // that matches nothing; the files that are there are still converted.
  bool named = cl.unknown.empty();
  for (const auto& why : cl.unknown) s.svc.message(why);

  std::vector<std::string> unmatched;
  const std::vector<std::string> files = namedfiles(cl, s.folders.current, unmatched);

  std::string scmd = cl.params;
  if (!Options::parse(scmd).noauto) {
    // Without a current folder (deleted under the run) there is none to read
    // from: "" + "/autoconvert.txt" would be the root's.
    std::string text, why;
    const std::string path = s.folders.current + kSep + "autoconvert.txt";
    if (s.folders.current.empty()) {
      s.svc.message(
          "The current folder cannot be found (deleted?): its autoconvert.txt is not read.");
    } else if (!readparameterfile(path, text, why)) {
      s.svc.message("The parameter file " + path + " " + why + ": it is not read.");
    }
    scmd += " " + text;
  }

  for (const auto& infile : unmatched) {
    s.svc.message("No files matching " + infile + " were found.");
    named = false;
  }
  if (files.empty()) {
    if (cl.unknown.empty() && unmatched.empty())
      s.svc.message("No file was named on the command line.");
    s.exitcode = 2;
    s.quit = true;
    return;
  }
  // The parameter text, read once for every file. A value read as 0 would
  // convert with settings nobody asked for.
  const Options o = Options::parse(scmd);
  if (!o.errors.empty()) {
    // "The parameter keep=x is not a number." said with its consequence.
    const std::string& e = o.errors.front();
    s.svc.message(e.substr(0, e.size() - 1) + ": nothing was converted.");
    s.exitcode = 2;
    s.quit = true;
    return;
  }

  std::string list;
  for (const auto& name : files) list += name + crlf;
  if (s.svc.ask("The following files will be processed using " + scmd + crlf + crlf + list,
                Buttons::OkCancel) != Answer::Ok) {
    s.exitcode = 1;
    return;
  }

  bool anyfailed = !named;
  RunFiles run(files);
  for (const auto& name : files) {
    FileResult r = FileResult::Failed;
    try {
      r = autoconvertfile(s, name, o, scmd, &run);
    } catch (const std::exception& e) {
      // One file that cannot be converted (a table too large for the memory,
      // say) fails alone; what it left half done is cleaned up as the stack
      // unwinds (temporary files are discarded) or by the next file's check.
      s.svc.setbusy(false);
      s.svc.message(name + " could not be converted: " + failuretext(e) + ".");
    }
    const bool written =
        r == FileResult::Converted || r == FileResult::Empty || r == FileResult::ExportFailed;
    const bool failed =
        r == FileResult::Failed || r == FileResult::Empty || r == FileResult::ExportFailed;
    if (failed) anyfailed = true;
    if (!outcome) continue;
    if (written) outcome->converted.push_back(s.sp.outfile);
    if (failed) outcome->failed.push_back(name);
    if (r == FileResult::Declined) outcome->skipped.push_back(name);
  }
  s.exitcode = anyfailed ? 1 : 0;
  if (files.size() > 1) s.quit = true;
}

}  // namespace tarnbeck
