/*
 * Splits a file into numbered lines, accepting LF, CR LF and a lone CR, even mixed. After a
 * successful open, next draws bytes through get, which can hand back one byte held over from the
 * previous line.
 */
#include "check/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/fileio.h"

namespace tarnbeck {

NumberedLines::~NumberedLines() {
  if (file_) std::fclose(file_);
}

bool NumberedLines::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = lasterrortext();
    return false;
  }
  struct stat st {};
  // A folder can be opened read-only, so it is turned away here. If fstat fails, st is still
  // zeroed and the error number decides the text.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? errortext(EISDIR) : lasterrortext();
    ::close(fd);
    return false;
  }
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    error_ = lasterrortext();
    ::close(fd);
    return false;
  }
  return true;
}

int NumberedLines::get() {
  // EOF - 1 means nothing is held, since EOF itself can be held after a final CR.
  if (pending_ != EOF - 1) {
    const int c = pending_;
    pending_ = EOF - 1;
    return c;
  }
  const int c = getc_unlocked(file_);
  if (c == EOF && std::ferror(file_) && !failed_) {
    failed_ = true;
    error_ = lasterrortext();
  }
  return c;
}

bool NumberedLines::next(std::string& line) {
  line.clear();
  cut_ = false;
  ending_ = LineEnd::None;
  if (!file_) return false;
  int c = get();
  if (c == EOF) return false;
  ++number_;
  for (; c != EOF; c = get()) {
    if (c == '\n') {
      ending_ = LineEnd::Lf;
      return true;
    }
    if (c == '\r') {
      const int after = get();
      if (after == '\n') {
        ending_ = LineEnd::CrLf;
      } else {
        ending_ = LineEnd::Cr;
        pending_ = after;
      }
      return true;
    }
    if (line.size() < kMaxLine) {
      line += static_cast<char>(c);
    } else {
      // Excess bytes are dropped but still read, which keeps the numbering right.
      cut_ = true;
    }
  }
  return true;
}

}  // namespace tarnbeck
