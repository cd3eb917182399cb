#include "ui/filedialog.h"

#include <algorithm>
#include <filesystem>

#include "conversion/outputpath.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

bool isdirectory(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::string askfilename(Program& pg, const std::string& sfile, bool bopen) {
  std::string name = sfile;
  if (name.empty()) name = pg.folders.current + kSep + "*.*";
  if (name.find(kSep) == std::string::npos) name = pg.folders.current + kSep + name;
  if (bopen) return filedialog(pg, "Open File", name, kOpenFlags, kFileFilter);
  return filedialog(pg, "Create File", name, kCreateFlags, kFileFilter);
}

std::string filedialog(Program& pg, const std::string& title, const std::string& sfile, int flags,
                       const std::string& filter) {
  std::string work = sfile;
  // Each round shows the dialog once; a chosen folder or pattern starts the
  // next round there. The bound only guards against a dialog that keeps
  // answering with patterns.
  for (int round = 0; round < 1000; ++round) {
    std::string dir = dirpart(work);
    if (dir.find(kSep) == std::string::npos) dir += kSep;
    if (!isdirectory(dir)) return "";
    pg.folders.current = dir;

    const std::string name = namepart(work);
    std::string ext = name;
    splitatkey(ext, ".");
    ext = lower(ext);  // the filter lists its extensions in lower case

    std::size_t pos = filter.find("(*." + ext);
    if (pos == std::string::npos) pos = filter.find(";*." + ext);
    FileDialogRequest rq;
    if (pos == std::string::npos || work.empty()) {
      pos = filter.find("(*.*)");
      rq.defaultext = "";
    } else {
      // The extension runs to the end of its pattern: ")" or "," inside a
      // description, ";" or "|" in the pattern list.
      const std::string t = filter.substr(pos + 3);
      rq.defaultext = trim(t.substr(0, t.find_first_of("),;|")));
    }
    int bars = 0;
    if (pos != std::string::npos)
      bars = static_cast<int>(
          std::count(filter.begin(), filter.begin() + static_cast<long>(pos) + 1, '|'));
    rq.filterindex = bars / 2 + 1;
    rq.title = title;
    rq.directory = dir;
    rq.filename = name;
    rq.filter = filter;
    rq.mustexist = (flags & kFileMustExist) != 0;
    rq.confirmoverwrite = (flags & kOverwritePrompt) != 0;

    std::string chosen = pg.svc.filedialog(rq);
    if (chosen.empty()) return "";
    if (chosen.find(kSep) == std::string::npos) chosen = pg.folders.current + kSep + chosen;
    replaceall(chosen, "//", "/");
    work = chosen;

    const bool wildcard = chosen.find_first_of("*?") != std::string::npos;
    bool isdir = false;
    if (!wildcard && isdirectory(chosen)) {
      work += "/*.*";
      replaceall(work, "//", "/");
      isdir = true;
    }
    if (!wildcard && !isdir) return work;
  }
  return "";
}

}  // namespace tarnbeck
