#include "input/lineends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/fileio.h"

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

// Writes the file at src to target through an AtomicFile, converting line
// ends on the way. An input repaired in place is reached through the user's
// link to it (links Follow); any other target replaces a link there. Returns
// false with the reason; target is then as it was.
bool rewritefile(const std::string& src, const std::string& target, char terminator,
                 LinkTarget links, std::string& reason) {
  Fd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) {
    reason = lasterrortext();
    return false;
  }
  AtomicFile out;
  if (!out.open(target, reason, links)) return false;
  std::string piece;
  std::string converted;
  char buf[kPiece];
  for (;;) {
    std::size_t got = 0;
    if (!readall(in.fd, buf, kPiece, got)) {
      reason = lasterrortext();
      return false;  // out removes its temporary file
    }
    const bool last = got < kPiece;
    piece.append(buf, got);
    converted.clear();
    const std::size_t used = convertpiece(piece, terminator, last, converted);
    piece.erase(0, used);
    out.write(converted);
    if (last) break;
  }
  return out.commit(reason);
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
  if (got < kPiece) return 0;
  // A first line longer than the sample: the file's line end is the first
  // one met, however far in (read piecewise, so memory stays small).
  std::string chunk(1 << 16, '\0');
  for (;;) {
    std::size_t n = 0;
    if (!readall(in.fd, chunk.data(), chunk.size(), n) || n == 0) return 0;
    const std::string_view c(chunk.data(), n);
    const std::size_t at = c.find_first_of("\r\n");
    if (at == std::string_view::npos) continue;
    if (c[at] == kLF) return kLF;
    char next = 0;
    if (at + 1 < n) {
      next = c[at + 1];
    } else {
      std::size_t one = 0;
      if (!readall(in.fd, &next, 1, one) || one == 0) next = 0;
    }
    return next == kLF ? 0 : kCR;
  }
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

// "" when the file may be replaced: both it and its folder are writable;
// otherwise why not (a read-only mount, a write-protected file or folder).
std::string replaceproblem(const std::string& sfile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(sfile);
  if (fs::is_symlink(p, ec)) p = fs::weakly_canonical(p, ec);
  fs::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(p.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0) return lasterrortext();
  return "";
}

// Repairs sfile into a private copy in the program's temporary folder and
// records it as the file to read for sfile.
bool repairprivately(Engine& en, const std::string& sfile, char terminator, std::string& reason) {
  RepairedInput& r = en.repaired;
  if (!r.copy.empty()) ::unlink(r.copy.c_str());
  r = {};
  if (en.folders.temp.empty()) {
    reason = errortext(ENOENT);
    return false;
  }
  const std::string copy =
      en.folders.temp + "/lineends-" + std::filesystem::path(sfile).filename().string();
  if (!rewritefile(sfile, copy, terminator, LinkTarget::Replace, reason)) return false;
  if (!filestamp(sfile, r.size, r.mtime)) {
    reason = lasterrortext();
    ::unlink(copy.c_str());
    return false;
  }
  r.original = sfile;
  r.copy = copy;
  return true;
}

}  // namespace

void fixlineends(Engine& en, const std::string& sfile, const std::string& sout) {
  const char terminator = repairterminator(sfile);
  const bool inplace = sout.empty() || sout == sfile || samefile(sout, sfile);
  std::string reason;
  if (terminator == 0) {
    if (!inplace) rewritefile(sfile, sout, 0, LinkTarget::Replace, reason);
    return;
  }
  if (!inplace) {
    if (rewritefile(sfile, sout, terminator, LinkTarget::Replace, reason))
      en.svc.message("File " + sfile + " was treated for line terminations successfully.");
    return;
  }
  // A private copy already made for this very file, still current.
  if (readablepath(en, sfile) != sfile) return;
  reason = replaceproblem(sfile);
  if (reason.empty() && rewritefile(sfile, sfile, terminator, LinkTarget::Follow, reason)) {
    en.svc.message("File " + sfile + " was treated for line terminations successfully.");
    return;
  }
  // The file cannot be replaced (a read-only folder or mount, say): its
  // repaired copy is read instead, and the file itself stays as it is.
  std::string copyreason;
  if (repairprivately(en, sfile, terminator, copyreason)) {
    en.svc.message("File " + sfile + " cannot be rewritten (" + reason +
                   "): its line terminations were treated in a private copy, which is read "
                   "instead.");
  } else {
    en.svc.message("File " + sfile +
                   " needs its line terminations treated, but neither the file (" + reason +
                   ") nor a private copy (" + copyreason + ") could be written.");
  }
}

std::string readablepath(const Engine& en, const std::string& sfile) {
  const RepairedInput& r = en.repaired;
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
