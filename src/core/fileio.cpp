#include "core/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <vector>

namespace tarnbeck {

namespace fs = std::filesystem;

std::string errortext(int err) {
  return std::strerror(err);
}

std::string lasterrortext() {
  return errortext(errno);
}

namespace {

// Who a run is, so that a later run can tell whether it has ended: process
// ids are reused, across boots and within one, and a process in another pid
// namespace cannot be seen at all. A run is its process id, the boot of the
// machine (the kernel's boot id, as a short hash), its pid namespace (the
// inode of /proc/self/ns/pid) and its process's start time (clock ticks
// since boot), which a later process of the same id has not.
struct RunIdentity {
  long pid = 0;
  std::string boot;         // 8 hex digits of the boot id; "" unknown
  std::uint64_t pidns = 0;  // 0 unknown
  std::uint64_t start = 0;
};

// Up to 4 KiB of a small system file; "" when it cannot be read.
std::string readsmall(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buf[4096];
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// FNV-1a of the text, as 8 hex digits.
std::string shorthash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 15];
  return out;
}

// The start time of process pid (field 22 of /proc/<pid>/stat); false when
// there is no such process to read.
bool processstart(long pid, std::uint64_t& start) {
  const std::string stat = readsmall("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may hold blanks: fields count from its end.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::size_t at = close + 1;
  for (int field = 3; field <= 22; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    if (field == 22) {
      char* end = nullptr;
      start = std::strtoull(stat.c_str() + at, &end, 10);
      return end != stat.c_str() + at;
    }
    while (at < stat.size() && stat[at] != ' ') ++at;
  }
  return false;
}

const RunIdentity& thisrun() {
  static RunIdentity me;
  // Worked out once per process (a forked child is another run).
  if (me.pid != ::getpid()) {
    RunIdentity r;
    r.pid = ::getpid();
    std::string boot = readsmall("/proc/sys/kernel/random/boot_id");
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' ')) boot.pop_back();
    if (!boot.empty()) r.boot = shorthash(boot);
    struct stat st {};
    if (::stat("/proc/self/ns/pid", &st) == 0) r.pidns = st.st_ino;
    if (!processstart(r.pid, r.start)) r.start = 0;
    me = r;
  }
  return me;
}

// True only when the run is certainly over: it ran in an earlier boot, or in
// this boot and pid namespace and its process is gone or another process
// has its id now. A run of another namespace, or one whose facts cannot be
// read, may still run.
bool runended(const RunIdentity& run) {
  const RunIdentity& me = thisrun();
  if (me.boot.empty() || run.boot.empty()) return false;
  if (run.boot != me.boot) return true;
  if (me.pidns == 0 || run.pidns != me.pidns || me.start == 0) return false;
  if (run.pid == me.pid) return run.start != me.start;
  if (::kill(static_cast<pid_t>(run.pid), 0) != 0 && errno == ESRCH) return true;
  std::uint64_t start = 0;
  return processstart(run.pid, start) && start != run.start;
}

// The tag of a run as the names of its temporary files and the marker of its
// private folder carry it: "tarnbeck-PID-START-BOOT-PIDNS".
std::string tagof(const RunIdentity& r) {
  return "tarnbeck-" + std::to_string(r.pid) + "-" + std::to_string(r.start) + "-" + r.boot + "-" +
         std::to_string(r.pidns);
}

// Reads a number of at most 20 digits from the front of text.
bool takenumber(std::string_view& text, std::uint64_t& value) {
  std::size_t n = 0;
  value = 0;
  while (n < text.size() && n < 20 && text[n] >= '0' && text[n] <= '9')
    value = value * 10 + static_cast<std::uint64_t>(text[n++] - '0');
  text.remove_prefix(n);
  return n > 0;
}

// The run a tag names; rest gets what follows the tag. false for a text
// that does not begin with a tag.
bool parsetag(std::string_view text, RunIdentity& r, std::string_view& rest) {
  constexpr std::string_view kTag = "tarnbeck-";
  if (!text.starts_with(kTag)) return false;
  text.remove_prefix(kTag.size());
  std::uint64_t pid = 0;
  if (!takenumber(text, pid) || pid == 0 || !text.starts_with('-')) return false;
  text.remove_prefix(1);
  if (!takenumber(text, r.start) || !text.starts_with('-')) return false;
  text.remove_prefix(1);
  if (text.size() < 9 || text[8] != '-') return false;
  for (char c : text.substr(0, 8))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  r.boot = std::string(text.substr(0, 8));
  text.remove_prefix(9);
  if (!takenumber(text, r.pidns)) return false;
  r.pid = static_cast<long>(pid);
  rest = text;
  return true;
}

constexpr std::size_t kTempRandom = 6;  // random characters at the end of a temporary name

// A new temporary file beside the target, named ".~NAME.TAG-XXXXXX" with this
// run's tag, so that a later run can tell a file left by a run that ended
// (see removeleftfiles): created exclusively with mode 0666, so the kernel
// applies the user's umask (no process-wide umask is read or changed for it).
int createtemp(const fs::path& folder, const std::string& name, std::string& path) {
  static thread_local std::mt19937_64 rng{std::random_device{}() ^
                                          static_cast<std::uint64_t>(::getpid())};
  const std::string base = (folder.empty() ? std::string(".") : folder.string()) + "/.~" + name +
                           "." + tagof(thisrun()) + "-";
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = base;
    for (std::size_t i = 0; i < kTempRandom; ++i) candidate += kChars[rng() % (sizeof kChars - 1)];
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Removes the leftovers of ended runs from each folder the first time this
// process writes a file there.
void sweeponce(const fs::path& folder) {
  static std::mutex lock;
  static std::set<std::pair<std::uint64_t, std::uint64_t>> swept;
  struct stat st {};
  const std::string path = folder.empty() ? std::string(".") : folder.string();
  if (::stat(path.c_str(), &st) != 0) return;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (!swept.insert({static_cast<std::uint64_t>(st.st_dev), st.st_ino}).second) return;
  }
  removeleftfiles(path);
}

// What a terminating signal removes. Its handler may only make
// async-signal-safe calls, so the paths wait in fixed arrays, and a slot is
// marked in use only once its path is complete. Slots are claimed and
// released by the main flow alone.
struct SignalSlot {
  volatile std::sig_atomic_t used = 0;  // read by the handler
  bool claimed = false;
  char path[PATH_MAX] = {};
};

SignalSlot foldertoremove;
int folderfd = -1;  // the private folder, opened to read its entries
constexpr int kFileSlots = 8;
SignalSlot filestoremove[kFileSlots];

bool fillslot(SignalSlot& slot, const std::string& path) {
  if (path.size() >= sizeof slot.path) return false;
  slot.used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.used = 1;
  slot.claimed = true;
  return true;
}

void clearslot(SignalSlot& slot) {
  slot.used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.claimed = false;
}

int watchfile(const std::string& path) {
  for (int i = 0; i < kFileSlots; ++i)
    if (!filestoremove[i].claimed) return fillslot(filestoremove[i], path) ? i : -1;
  return -1;  // more files at once than slots: left to the folder's removal
}

void unwatchfile(int& slot) {
  if (slot >= 0) clearslot(filestoremove[slot]);
  slot = -1;
}

void watchfolder(const std::string& path) {
  clearslot(foldertoremove);
  if (folderfd >= 0) ::close(folderfd);
  folderfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (folderfd >= 0) fillslot(foldertoremove, path);
}

void unwatchfolder() {
  clearslot(foldertoremove);
  if (folderfd >= 0) ::close(folderfd);
  folderfd = -1;
}

// Unlinks every entry of the watched folder, then the folder. The folder
// holds plain files only; its entries are read again after each round of
// unlinking, since removing entries while reading them may skip some.
void removewatchedfolder() {
  if (!foldertoremove.used) return;
  if (folderfd >= 0) {
    alignas(alignof(dirent64)) static char buf[8192];
    for (int round = 0; round < 8; ++round) {
      if (::lseek(folderfd, 0, SEEK_SET) != 0) break;
      bool removed = false;
      ssize_t n;
      while ((n = ::getdents64(folderfd, buf, sizeof buf)) > 0) {
        for (ssize_t off = 0; off < n;) {
          const auto* entry = reinterpret_cast<const dirent64*>(buf + off);
          off += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
          if (::unlinkat(folderfd, name, 0) == 0) removed = true;
        }
      }
      if (!removed) break;
    }
  }
  ::rmdir(foldertoremove.path);
}

extern "C" void removeandend(int sig) {
  for (SignalSlot& slot : filestoremove)
    if (slot.used) ::unlink(slot.path);
  removewatchedfolder();
  // The handler was reset to the default action on entry (SA_RESETHAND) and
  // the signal is blocked while it runs: raised again, it ends the process
  // as soon as the handler returns.
  ::raise(sig);
}

bool writefd(int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

AtomicFile::~AtomicFile() {
  discard();
}

bool AtomicFile::open(const std::string& target, std::string& reason, LinkTarget links) {
  discard();
  error_ = 0;
  buf_.clear();
  target_ = target;
  std::error_code ec;
  if (links == LinkTarget::Follow && fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target_ = resolved.string();
  }
  // Only a regular file (or a link, which is replaced) gives way to the new
  // file: a folder, a device, a FIFO or a socket at the target is not
  // replaced by a file of that name.
  struct stat there {};
  const int present = links == LinkTarget::Follow ? ::stat(target_.c_str(), &there)
                                                  : ::lstat(target_.c_str(), &there);
  if (present == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
    reason = filekindtext(there.st_mode);
    return false;
  }
  fs::path tp(target_);
  sweeponce(tp.parent_path());
  // The temporary name, with the run's tag, must stay within the file
  // system's limit of 255 bytes on names.
  const int fd = createtemp(tp.parent_path(), tp.filename().string().substr(0, 160), temp_);
  if (fd < 0) {
    reason = lasterrortext();
    temp_.clear();
    return false;
  }
  signalslot_ = watchfile(temp_);
  // A replaced file keeps its permissions; a replaced link passes on nothing
  // of the file it points to.
  struct stat st {};
  const int found =
      links == LinkTarget::Follow ? ::stat(target_.c_str(), &st) : ::lstat(target_.c_str(), &st);
  // Only the user's own file passes on its permission bits, and never the
  // set-id or sticky bits: a file planted by another user (mode 6777, say)
  // must not turn into a set-id program of the user's.
  if (found == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    (void)::fchmod(fd, st.st_mode & 0777);
  fd_ = fd;
  return true;
}

bool AtomicFile::writeall(const char* data, std::size_t size) {
  int err = 0;
  if (writefd(fd_, std::string_view(data, size), err)) return true;
  if (error_ == 0) error_ = err;
  return false;
}

bool AtomicFile::flush() {
  const bool ok = writeall(buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

void AtomicFile::write(std::string_view bytes) {
  if (fd_ < 0 || error_ != 0) return;
  // Small pieces (CSV fields, lines) are gathered; large ones go straight out.
  if (buf_.size() + bytes.size() < kBufSize) {
    buf_.append(bytes);
    return;
  }
  if (flush()) writeall(bytes.data(), bytes.size());
}

bool AtomicFile::commit(std::string& reason) {
  if (fd_ < 0) {
    reason = errortext(EBADF);
    return false;
  }
  flush();
  // Some file systems cannot sync; that loses nothing that a rename would keep.
  if (error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
    error_ = errno;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    reason = errortext(error_);
    ::unlink(temp_.c_str());
    unwatchfile(signalslot_);
    temp_.clear();
    return false;
  }
  unwatchfile(signalslot_);
  temp_.clear();
  return true;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  unwatchfile(signalslot_);
  temp_.clear();
  buf_.clear();
}

std::string filekindtext(unsigned mode) {
  if (S_ISDIR(mode)) return errortext(EISDIR);
  if (S_ISCHR(mode)) return "Is a character device";
  if (S_ISBLK(mode)) return "Is a block device";
  if (S_ISFIFO(mode)) return "Is a FIFO";
  if (S_ISSOCK(mode)) return "Is a socket";
  if (S_ISLNK(mode)) return "Is a symbolic link";
  return "Is not a regular file";
}

namespace {

// Writes the whole of src to the open descriptor fd.
bool copytodescriptor(const std::string& src, int fd, std::string& reason) {
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    reason = lasterrortext();
    return false;
  }
  std::string chunk(1 << 16, '\0');
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(in, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    if (!writefd(fd, std::string_view(chunk.data(), static_cast<std::size_t>(n)), err)) break;
  }
  ::close(in);
  if (err != 0) reason = errortext(err);
  return err == 0;
}

// The descriptor of this process that path names through /dev/stdout,
// /dev/stderr, /dev/fd/N or /proc/self/fd/N, directly or through links to
// one of them; -1 for any other path.
int namesdescriptor(std::string path) {
  const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (int hop = 0; hop < 40; ++hop) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const std::string& folder :
         {std::string("/dev/fd/"), std::string("/proc/self/fd/"), self}) {
      if (!path.starts_with(folder) || path.size() == folder.size()) continue;
      const std::string digits = path.substr(folder.size());
      if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
      return std::stoi(digits);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return -1;
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : (fs::path(path).parent_path() / target).string();
  }
  return -1;
}

}  // namespace

bool writesthrough(const std::string& path) {
  struct stat st {};
  return namesdescriptor(path) >= 0 ||
         (::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)));
}

bool copytooutput(const std::string& src, const std::string& dst, std::string& reason) {
  if (const int fd = namesdescriptor(dst); fd >= 0) return copytodescriptor(src, fd, reason);
  struct stat st {};
  if (::stat(dst.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    // Opened as the user named it: a FIFO waits for its reader, as a shell's
    // redirection would; no terminal becomes the controlling one.
    const int fd = ::open(dst.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      reason = lasterrortext();
      return false;
    }
    const bool ok = copytodescriptor(src, fd, reason);
    if (::close(fd) != 0 && ok) {
      reason = lasterrortext();
      return false;
    }
    return ok;
  }
  return copyfileatomic(src, dst, reason, LinkTarget::Replace);
}

bool copyfileatomic(const std::string& src, const std::string& dst, std::string& reason,
                    LinkTarget links) {
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    reason = lasterrortext();
    return false;
  }
  AtomicFile out;
  if (!out.open(dst, reason, links)) {
    ::close(in);
    return false;
  }
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const ssize_t n = ::read(in, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = lasterrortext();
      ::close(in);
      return false;  // out removes its temporary file
    }
    if (n == 0) break;
    out.write(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
  }
  ::close(in);
  return out.commit(reason);
}

bool writefileatomic(const std::string& path, std::string_view text, std::string& reason,
                     LinkTarget links) {
  AtomicFile out;
  if (!out.open(path, reason, links)) return false;
  out.write(text);
  return out.commit(reason);
}

namespace {

// Why a file may not be appended to, or "".
std::string appendrefusal(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_nlink != 1) return "has " + std::to_string(st.st_nlink) + " hard links";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  return "";
}

}  // namespace

AppendResult appendtofile(const std::string& path, std::string_view bytes, std::string& reason) {
  // Not through a link (O_NOFOLLOW), and without waiting for a reader of a
  // FIFO (O_NONBLOCK).
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;
    if (::lstat(path.c_str(), &st) == 0 && !(reason = appendrefusal(st)).empty())
      return AppendResult::Refused;
    reason = errortext(err);
    return AppendResult::Failed;
  }
  if (::fstat(fd, &st) != 0) {
    reason = lasterrortext();
    ::close(fd);
    return AppendResult::Failed;
  }
  if (reason = appendrefusal(st); !reason.empty()) {
    ::close(fd);
    return AppendResult::Refused;
  }
  int err = 0;
  bool ok = writefd(fd, bytes, err);
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok) return AppendResult::Appended;
  reason = errortext(err);
  return AppendResult::Failed;
}

bool modeallowswrite(unsigned mode, unsigned uid, unsigned gid) {
  if (uid == ::geteuid()) return (mode & S_IWUSR) != 0;
  bool ingroup = gid == ::getegid();
  if (!ingroup) {
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0 && ::getgroups(n, groups.data()) == n)
      ingroup = std::find(groups.begin(), groups.end(), gid) != groups.end();
  }
  return (mode & (ingroup ? S_IWGRP : S_IWOTH)) != 0;
}

bool samefile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

bool replacesfile(const std::string& target, const std::string& file) {
  struct stat t {
  }, f{};
  if (::lstat(target.c_str(), &t) != 0 || S_ISLNK(t.st_mode)) return false;
  if (::stat(file.c_str(), &f) != 0) return false;
  return t.st_dev == f.st_dev && t.st_ino == f.st_ino;
}

bool stampfile(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::int64_t>(st.st_size);
  stamp.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.ctime = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

namespace {

constexpr std::string_view kFolderPrefix = "tarnbeck-";
constexpr std::string_view kRunMarker = "tarnbeck-run";  // in a private folder: whose it is
constexpr std::size_t kFolderRandom = 6;  // the characters mkdtemp puts in for XXXXXX

// The process id in a name that makeprivatefolder gives, "tarnbeck-PID-XXXXXX";
// 0 for any other name.
pid_t folderpid(std::string_view name) {
  if (!name.starts_with(kFolderPrefix)) return 0;
  name.remove_prefix(kFolderPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
  if (name.size() != dash + 1 + kFolderRandom) return 0;
  pid_t pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : name.substr(dash + 1)) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return 0;
  }
  return pid;
}

}  // namespace

std::string makeprivatefolder(const std::string& parent, std::string& reason) {
  std::string pattern =
      parent + "/" + std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    reason = lasterrortext();
    return "";
  }
  watchfolder(pattern);
  // The marker tells a later run whose folder this is; without it the folder
  // is never taken for a left one.
  const int fd = ::open((pattern + "/" + std::string(kRunMarker)).c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    int err = 0;
    (void)writefd(fd, tagof(thisrun()) + "\n", err);
    ::close(fd);
  }
  return pattern;
}

void removeprivatefolder(const std::string& folder) {
  if (foldertoremove.claimed && folder == foldertoremove.path) unwatchfolder();
  std::error_code ec;
  fs::remove_all(folder, ec);
}

void removeonsignals() {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = removeandend;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &sa, nullptr);
  }
}

void failwritespastsizelimit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

int removeleftfolders(const std::string& parent) {
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return 0;
  int removed = 0;
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = folderpid(entry->d_name);
    if (pid <= 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != me || (st.st_mode & 077) != 0) continue;
    // Only a folder that carries the marker of the run that made it, and
    // whose run has provably ended, is the program's to remove: a user's
    // own folder named alike has no marker, and a run of another pid
    // namespace sharing the folder may still be alive.
    const int folder =
        ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) continue;
    std::string marker;
    const int fd = ::openat(folder, std::string(kRunMarker).c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    ::close(folder);
    if (fd < 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0) continue;
    RunIdentity run;
    std::string_view rest;
    if (!parsetag(std::string_view(buf, static_cast<std::size_t>(n)), run, rest) || rest != "\n")
      continue;
    if (run.pid != pid || !runended(run)) continue;
    std::error_code ec;
    if (fs::remove_all(fs::path(parent) / entry->d_name, ec) > 0 && !ec) ++removed;
  }
  ::closedir(dir);
  return removed;
}

int removeleftfiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(".~")) continue;
    const std::size_t at = name.rfind(".tarnbeck-");
    if (at == std::string_view::npos) continue;
    RunIdentity run;
    std::string_view rest;
    if (!parsetag(name.substr(at + 1), run, rest)) continue;
    // What follows the tag: "-" and the random characters, nothing else.
    if (rest.size() != kTempRandom + 1 || rest[0] != '-') continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || !runended(run)) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

std::string thisruntag() {
  return tagof(thisrun());
}

void keepstandarddescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0) return;
    if (null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

}  // namespace tarnbeck
