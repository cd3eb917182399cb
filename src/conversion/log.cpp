#include "conversion/log.h"

#include <filesystem>

#include "core/fileio.h"
#include "core/paths.h"

namespace tarnbeck {

namespace {

// folder + "/" + name, without a doubled separator for the root folder; an
// empty folder means the current one.
std::string joinpath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == kSep) return folder + name;
  return folder + kSep + name;
}

}  // namespace

void initlogfile(Engine& en, const std::string& s) {
  std::error_code ec;
  if (s.empty()) {
    // An interactive session starts a fresh log of its own. Without a state
    // folder there is no log: deleting "tarnbeck.log" of whatever folder is
    // current would destroy a batch history.
    if (en.folders.state.empty()) {
      en.sp.logfile.clear();
      return;
    }
    std::filesystem::create_directories(en.folders.state, ec);
    en.sp.logfile = joinpath(en.folders.state, "tarnbeck.log");
    std::filesystem::remove(en.sp.logfile, ec);
  } else {
    // Batch runs in one folder build one history there.
    en.sp.logfile = joinpath(en.folders.current, "tarnbeck.log");
  }
  writelog(en, "INIT");
  if (!s.empty()) writelog(en, "commandline=" + s);
}

void writelog(Engine& en, const std::string& s) {
  if (en.sp.logfile.empty()) return;
  std::string entry =
      s == "INIT" ? std::string(crlf) + "-------------------" + en.svc.now() + crlf : s;
  entry += crlf;
  // Opened and closed for every entry, so the log is complete on disk
  // whatever happens later; a lost entry is not worth disturbing the user.
  std::string reason;
  if (appendtofile(en.sp.logfile, entry, reason) != AppendResult::Refused || en.logrefused) return;
  // But a link, a hard link or another user's file planted at the log's path
  // (in a shared folder, aimed at a file of the user's) is refused, and that
  // is said once.
  en.logrefused = true;
  en.svc.message(en.sp.logfile + " " + reason + ": the session log is not written to it.");
}

}  // namespace tarnbeck
