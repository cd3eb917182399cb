#include "input/lineends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/fileio.h"
#include "core/inputfile.h"
#include "core/paths.h"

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

// What one pass over a file shows of its line ends.
struct LineEndScan {
  bool outoforder = false;  // a CR without its LF, or an LF without its CR, somewhere
  bool samplecr = false;    // the first kPiece bytes hold a CR
  bool samplelf = false;    // and an LF
  char first = 0;           // the first CR or LF of the file; 0 none
};

// The CRs and the LFs among the 64 bytes at p, a bit each (byte i, bit i).
void lineendmasks(const char* p, std::uint64_t& cr, std::uint64_t& lf) {
#if defined(__x86_64__)
  const __m128i crs = _mm_set1_epi8(kCR);
  const __m128i lfs = _mm_set1_epi8(kLF);
  cr = lf = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    cr |= static_cast<std::uint64_t>(
              static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs))))
          << (16 * k);
    lf |= static_cast<std::uint64_t>(
              static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lfs))))
          << (16 * k);
  }
#else
  cr = lf = 0;
  for (int i = 0; i < 64; ++i) {
    cr |= static_cast<std::uint64_t>(p[i] == kCR) << i;
    lf |= static_cast<std::uint64_t>(p[i] == kLF) << i;
  }
#endif
}

// True when every CR of [data, data + n) is followed by an LF and every LF
// follows a CR, the byte before data being before (a CR of the piece's last
// byte is the next piece's to judge): an LF stands exactly where a CR stood
// one byte earlier, 64 bytes at a time.
bool piecelineendsinorder(const char* data, std::size_t n, char before) {
  std::uint64_t carry = before == kCR ? 1 : 0;  // a CR just before the next byte
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t cr, lf;
    lineendmasks(data + i, cr, lf);
    if (lf != ((cr << 1) | carry)) return false;
    carry = cr >> 63;
  }
  for (; i < n; ++i) {
    if ((data[i] == kLF) != (carry != 0)) return false;
    carry = data[i] == kCR ? 1 : 0;
  }
  return true;
}

// Reads the whole file once, in pieces, and stops as soon as the answer is
// known: a file is in order only when every CR is followed by an LF and every
// LF follows a CR, however far in the first exception lies. false when the
// file cannot be read.
bool scanlineends(int fd, LineEndScan& scan) {
  std::string chunk(std::size_t{1} << 16, '\0');
  std::int64_t offset = 0;  // of chunk[0] in the file
  char before = 0;          // the last byte of the previous piece
  for (;;) {
    std::size_t n = 0;
    if (!readall(fd, chunk.data(), chunk.size(), n)) return false;
    if (n == 0) break;
    const char* data = chunk.data();
    const char* end = data + n;
    // Past the sample and the first line end only the order is left to see.
    if (scan.first != 0 && offset >= static_cast<std::int64_t>(kPiece)) {
      if (!piecelineendsinorder(data, n, before)) scan.outoforder = true;
      before = end[-1];
      offset += static_cast<std::int64_t>(n);
      if (scan.outoforder) return true;
      continue;
    }
    // A CR that ended the previous piece needs this piece's first byte.
    if (before == kCR && data[0] != kLF) scan.outoforder = true;
    for (const char* p = findlineend(data, end); p != end; p = findlineend(p, end)) {
      if (scan.first == 0) scan.first = *p;
      if (offset + (p - data) < static_cast<std::int64_t>(kPiece))
        (*p == kCR ? scan.samplecr : scan.samplelf) = true;
      if (*p == kCR) {
        if (p + 1 < end && p[1] != kLF) scan.outoforder = true;
        // A CR LF pair is looked at once.
        p += p + 1 < end && p[1] == kLF ? 2 : 1;
      } else {
        if ((p > data ? p[-1] : before) != kCR) scan.outoforder = true;
        ++p;
      }
    }
    before = end[-1];
    offset += static_cast<std::int64_t>(n);
    if (scan.outoforder && offset >= static_cast<std::int64_t>(kPiece)) return true;
  }
  if (before == kCR) scan.outoforder = true;  // the file ends with a CR without its LF
  return true;
}

// The line end a repair converts (CR or LF), or 0 when the file needs no
// repair (or cannot be read). The file's first 1000 bytes choose it: CR when
// they hold one, otherwise LF when they hold one; a file whose first line is
// longer than that takes its first line end.
char repairterminator(const std::string& sfile) {
  Fd in(::open(sfile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.fd < 0) return 0;
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  LineEndScan scan;
  if (!scanlineends(in.fd, scan) || !scan.outoforder) return 0;
  if (scan.samplecr) return kCR;
  if (scan.samplelf) return kLF;
  return scan.first;
}

// The same, for the engine: a file it found clean and that has not changed
// since is not read again.
char repairterminator(Engine& en, const std::string& sfile) {
  FileStamp before;
  const bool stamped = stampfile(sfile, before);
  if (stamped && en.clean.path == sfile && en.clean.stamp == before) return 0;
  const char terminator = repairterminator(sfile);
  // Changed while it was read, it is read again the next time.
  FileStamp after;
  if (terminator == 0 && stamped && stampfile(sfile, after) && after == before)
    en.clean = {sfile, before};
  return terminator;
}

// "" when the file may be repaired in place; otherwise why not. Replacing a
// file makes a new one: it belongs to whoever runs the program and stands
// for only one of the file's names. So only a file of the running user's,
// with one link and its owner's write bit, in a folder whose permission bits
// let the user write, on a writable file system, is rewritten; the decision
// is taken from the bits themselves, so a read-only archive stays as it is
// also when root converts it.
std::string replaceproblem(const std::string& sfile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(sfile);
  if (fs::is_symlink(p, ec)) p = fs::weakly_canonical(p, ec);
  fs::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  struct stat file {
  }, dir{};
  if (::stat(p.c_str(), &file) != 0 || ::stat(folder.c_str(), &dir) != 0) return lasterrortext();
  if (file.st_uid != ::geteuid()) return "it belongs to another user";
  if (file.st_nlink != 1) return "it has " + std::to_string(file.st_nlink) + " hard links";
  if ((file.st_mode & S_IWUSR) == 0) return "it is write-protected";
  if (!modeallowswrite(dir.st_mode, dir.st_uid, dir.st_gid)) return "its folder is write-protected";
  // A read-only mount refuses root as well.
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
      en.folders.temp + kSep +
      privatename("lineends-", std::filesystem::path(sfile).filename().string());
  // The copy stands for the input only while the input's stamp is the one
  // it had before the copy was made.
  FileStamp before, after;
  if (!stampfile(sfile, before)) {
    reason = lasterrortext();
    return false;
  }
  if (!rewritefile(sfile, copy, terminator, LinkTarget::Replace, reason)) return false;
  if (!stampfile(sfile, after) || !(after == before)) {
    reason = "it changed while its copy was made";
    ::unlink(copy.c_str());
    return false;
  }
  r.stamp = before;
  r.original = sfile;
  r.copy = copy;
  return true;
}

}  // namespace

void fixlineends(Engine& en, const std::string& sfile, const std::string& sout) {
  const char terminator = repairterminator(en, sfile);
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
  FileStamp now;
  if (!stampfile(sfile, now) || !(now == r.stamp)) return sfile;
  return r.copy;
}

bool openinput(const Engine& en, InputFile& in, const std::string& sfile) {
  if (en.memory.text && sfile == en.memory.name) {
    in.opentext(en.memory.text);
    return true;
  }
  return in.open(readablepath(en, sfile));
}

bool needsrepair(const std::string& sfile) {
  return repairterminator(sfile) != 0;
}

bool needsrepair(Engine& en, const std::string& sfile) {
  return repairterminator(en, sfile) != 0;
}

std::string readfiletext(const std::string& sfile, std::int64_t start) {
  // Only a regular file is read, opened without waiting for a FIFO's writer.
  Fd in(::open(sfile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.fd < 0) return "";
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return "";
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
