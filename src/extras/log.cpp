#include "extras/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "extras/paths.h"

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

void initlogfile(Program& pg, const std::string& s) {
  std::error_code ec;
  if (s.empty()) {
    // An interactive session starts a fresh log of its own. Without a state
    // folder there is no log: deleting "tarnbeck.log" of whatever folder is
    // current would destroy a batch history.
    if (pg.folders.state.empty()) {
      pg.sp.logfile.clear();
      return;
    }
    std::filesystem::create_directories(pg.folders.state, ec);
    pg.sp.logfile = joinpath(pg.folders.state, "tarnbeck.log");
    std::filesystem::remove(pg.sp.logfile, ec);
  } else {
    // Batch runs in one folder build one history there.
    pg.sp.logfile = joinpath(pg.folders.current, "tarnbeck.log");
  }
  writelog(pg, "INIT");
  if (!s.empty()) writelog(pg, "commandline=" + s);
}

void writelog(Program& pg, const std::string& s) {
  if (pg.sp.logfile.empty()) return;
  std::string entry =
      s == "INIT" ? std::string(crlf) + "-------------------" + pg.svc.now() + crlf : s;
  entry += crlf;
  // Opened and closed for every entry, so the log is complete on disk
  // whatever happens later; a lost entry is not worth disturbing the user.
  int fd = ::open(pg.sp.logfile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < entry.size()) {
    ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace tarnbeck
