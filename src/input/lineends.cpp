#include "input/lineends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/inputfile.h"

namespace tarnbeck {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr std::size_t kPiece = 1000;

// A file descriptor that closes itself.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

bool readall(int fd, char* buf, std::size_t want, std::size_t& got) {
  got = 0;
  while (got < want) {
    ssize_t n = ::read(fd, buf + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeall(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Rewrites the line ends of one piece: CR, LF and CR LF all become CR LF,
// and the file's own terminator followed by CR LF (a file converted twice)
// becomes a single CR LF. terminator 0 copies the piece unchanged. Returns how many bytes of piece
// were used; a terminator too close to the end to see what follows it is left for the next piece
// unless last is set, so a line end split between two pieces still becomes a single CR LF.
std::size_t convertpiece(std::string_view piece, char terminator, bool last, std::string& out) {
  std::size_t i = 0;
  const std::size_t n = piece.size();
  if (terminator == 0) {
    out.append(piece);
    return n;
  }
  while (i < n) {
    char c = piece[i];
    if (c != kCR && c != kLF) {
      out += c;
      ++i;
      continue;
    }
    if (!last && i + 2 >= n) break;  // need up to two bytes of look-ahead
    const bool nextlf = i + 1 < n && piece[i + 1] == kLF;
    if (c == kCR && nextlf) {
      // A line that already ends with CR LF keeps that line end.
      out += crlf;
      i += 2;
    } else if (c == terminator) {
      // A terminator followed by CR LF is one line end converted twice.
      const bool twice = i + 2 < n && piece[i + 1] == kCR && piece[i + 2] == kLF;
      out += crlf;
      i += twice ? 3 : 1;
    } else {
      // A file that mixes its line ends: every line end becomes CR LF, so
      // that the repaired file reads line by line as its writer meant.
      out += crlf;
      ++i;
    }
  }
  return i;
}

// Writes the file at src to target through a temporary file in target's
// folder and a rename, converting line ends on the way. Returns false with
// the errno of the first failure; target is then as it was.
bool rewritefile(const std::string& src, const std::string& target, char terminator, int& err) {
  err = 0;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Replace the file a link points to, not the link.
  fs::path dest = fs::path(target);
  if (fs::is_symlink(dest, ec)) {
    fs::path resolved = fs::weakly_canonical(dest, ec);
    if (ec) {
      err = ec.value();
      return false;
    }
    dest = resolved;
  }
  fs::path folder = dest.parent_path();
  if (folder.empty()) folder = ".";
  std::string tmpl = (folder / ".~tarnbeck-XXXXXX").string();

  Fd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) {
    err = errno;
    return false;
  }
  struct stat srcstat {};
  if (::fstat(in.fd, &srcstat) != 0) {
    err = errno;
    return false;
  }

  Fd out(::mkostemp(tmpl.data(), O_CLOEXEC));
  if (out.fd < 0) {
    err = errno;
    return false;
  }
  bool ok = true;

  // The new file gets the mode of the file it replaces, or the usual mode of
  // a new file.
  struct stat deststat {};
  mode_t mode;
  if (::stat(dest.c_str(), &deststat) == 0) {
    mode = deststat.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(out.fd, mode) != 0) {
    err = errno;
    ok = false;
  }

  std::string piece;
  std::string converted;
  char buf[kPiece];
  while (ok) {
    std::size_t got = 0;
    if (!readall(in.fd, buf, kPiece, got)) {
      err = errno;
      ok = false;
      break;
    }
    const bool last = got < kPiece;
    piece.append(buf, got);
    converted.clear();
    std::size_t used = convertpiece(piece, terminator, last, converted);
    piece.erase(0, used);
    if (!writeall(out.fd, converted)) {
      err = errno != 0 ? errno : ENOSPC;
      ok = false;
    }
    if (last) break;
  }
  if (ok && ::fsync(out.fd) != 0 && errno != EINVAL && errno != EROFS) {
    err = errno;
    ok = false;
  }
  if (::close(out.fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  out.fd = -1;
  if (ok && std::rename(tmpl.c_str(), dest.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

bool samepath(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// The line end the file's first 1000 bytes show when they are not all
// CR LF: CR or LF; 0 when the file needs no repair (or cannot be read).
char repairterminator(const std::string& sfile) {
  Fd in(::open(sfile.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return 0;
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || S_ISDIR(st.st_mode) || st.st_size == 0) return 0;

  char buf[kPiece];
  std::size_t got = 0;
  if (!readall(in.fd, buf, kPiece, got)) return 0;
  std::string_view sample(buf, got);

  const std::size_t firstlf = sample.find(kLF);
  const std::size_t firstcr = sample.find(kCR);
  const std::size_t firstcrlf = sample.find(crlf);
  bool inorder = firstlf != std::string_view::npos && firstlf > 0 && firstcrlf == firstlf - 1 &&
                 firstcr == firstcrlf;
  // A sample that ends between the CR and the LF of its first line end: the
  // file's next byte decides, or a CR LF file would be rewritten, unchanged,
  // at every check.
  if (!inorder && firstlf == std::string_view::npos && got == kPiece && firstcr == got - 1) {
    char next = 0;
    std::size_t more = 0;
    inorder = readall(in.fd, &next, 1, more) && more == 1 && next == kLF;
  }
  if (inorder) return 0;
  if (firstcr != std::string_view::npos) return kCR;
  if (firstlf != std::string_view::npos) return kLF;
  return 0;
}

// Size and modification time: a private copy stands for its original only
// while these are unchanged.
bool filestamp(const std::string& path, std::int64_t& size, std::int64_t& mtime) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  size = st.st_size;
  mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// 0 when the file may be replaced: both it and its folder are writable;
// otherwise why not (a read-only mount, a write-protected file or folder).
int replaceerror(const std::string& sfile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(sfile);
  if (fs::is_symlink(p, ec)) p = fs::weakly_canonical(p, ec);
  fs::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(p.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0) return errno;
  return 0;
}

// Repairs sfile into a private copy in the program's temporary folder and
// records it as the file to read for sfile.
bool repairprivately(Program& pg, const std::string& sfile, char terminator, int& err) {
  RepairedInput& r = pg.repaired;
  if (!r.copy.empty()) ::unlink(r.copy.c_str());
  r = {};
  if (pg.folders.temp.empty()) {
    err = ENOENT;
    return false;
  }
  const std::string copy =
      pg.folders.temp + "/lineends-" + std::filesystem::path(sfile).filename().string();
  if (!rewritefile(sfile, copy, terminator, err)) return false;
  if (!filestamp(sfile, r.size, r.mtime)) {
    ::unlink(copy.c_str());
    err = errno;
    return false;
  }
  r.original = sfile;
  r.copy = copy;
  return true;
}

}  // namespace

void fixlineends(Program& pg, const std::string& sfile, const std::string& sout) {
  const char terminator = repairterminator(sfile);
  const bool inplace = sout.empty() || samepath(sout, sfile);
  int err = 0;
  if (terminator == 0) {
    if (!inplace) rewritefile(sfile, sout, 0, err);
    return;
  }
  if (!inplace) {
    if (rewritefile(sfile, sout, terminator, err))
      pg.svc.message("File " + sfile + " was treated for line terminations successfully.");
    return;
  }
  // A private copy already made for this very file, still current.
  if (readablepath(pg, sfile) != sfile) return;
  err = replaceerror(sfile);
  if (err == 0 && rewritefile(sfile, sfile, terminator, err)) {
    pg.svc.message("File " + sfile + " was treated for line terminations successfully.");
    return;
  }
  // The file cannot be replaced (a read-only folder or mount, say): its
  // repaired copy is read instead, and the file itself stays as it is.
  const std::string why = errortext(err != 0 ? err : EACCES);
  int copyerr = 0;
  if (repairprivately(pg, sfile, terminator, copyerr)) {
    pg.svc.message("File " + sfile + " cannot be rewritten (" + why +
                   "): its line terminations were treated in a private copy, which is read "
                   "instead.");
  } else {
    pg.svc.message("File " + sfile +
                   " needs its line terminations treated, but neither the file (" + why +
                   ") nor a private copy (" + errortext(copyerr) + ") could be written.");
  }
}

std::string readablepath(const Program& pg, const std::string& sfile) {
  const RepairedInput& r = pg.repaired;
  if (r.copy.empty() || r.original != sfile) return sfile;
  std::int64_t size = 0, mtime = 0;
  if (!filestamp(sfile, size, mtime) || size != r.size || mtime != r.mtime) return sfile;
  return r.copy;
}

bool needsrepair(const std::string& sfile) {
  return repairterminator(sfile) != 0;
}

std::string readfiletext(const std::string& sfile, std::int64_t start) {
  Fd in(::open(sfile.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return "";
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || S_ISDIR(st.st_mode)) return "";
  std::int64_t n = st.st_size;
  std::int64_t offset = 0;
  if (start < 0) {
    // -start bytes from the beginning; guard the negation of the smallest value.
    if (start > -n) n = -start;
  } else {
    offset = start;
  }
  if (offset >= n) return "";
  std::string text(static_cast<std::size_t>(n - offset), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    ssize_t r = ::pread(in.fd, text.data() + got, text.size() - got,
                        static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  text.resize(got);
  return text;
}

}  // namespace tarnbeck
