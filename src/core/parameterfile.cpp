/*
 * Opens the file first and makes every check on the open descriptor, so type and size belong to
 * the very file that is read. A failed check skips the read loop, and all paths after the open
 * meet at one close, where a partly read text is dropped.
 */
#include "core/parameterfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/fileio.h"

namespace tarnbeck {

bool readparameterfile(const std::string& path, std::string& text, std::string& why) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    why = lasterrortext();
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    // Taken before the close below, which could change errno.
    why = lasterrortext();
  } else if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
    ok = false;
  } else if (st.st_size > kMaxParameterFile) {
    why = "holds " + std::to_string(st.st_size) + " bytes, more than the " +
          std::to_string(kMaxParameterFile) + " a parameter file may hold";
    ok = false;
  }
  // Read to its end, but never past the bound: the file may grow meanwhile.
  char buf[4096];
  // Goes on at exactly 65536 bytes, which is still allowed, because only another read shows
  // whether more follows. The text can pass the bound by one buffer at most.
  while (ok && text.size() <= static_cast<std::size_t>(kMaxParameterFile)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = lasterrortext();
      ok = false;
    }
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  if (text.size() > static_cast<std::size_t>(kMaxParameterFile)) {
    why =
        "grew beyond the " + std::to_string(kMaxParameterFile) + " bytes a parameter file may hold";
    ok = false;
  }
  ::close(fd);
  if (!ok) text.clear();
  return ok;
}

}  // namespace tarnbeck
