// The one way this program writes files, and the few file-system questions
// it asks. Every file it writes (output, temporary output, line-end repair,
// CSV, HTML page, text copy) goes through AtomicFile, so the rules for
// names, permissions, syncing and failure hold everywhere alike; the log
// appends through appendtofile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnbeck {

// The platform's description of an error number, and of the last one (errno).
std::string errortext(int err);
std::string lasterrortext();

// What a target that is a symbolic link means to a writer. Outputs replace
// the link: in a shared folder anyone may have planted it, aimed at a file of
// the user's. Only a file the user named, such as an input whose line ends
// are repaired, is reached through its link.
enum class LinkTarget {
  Follow,   // the file the link points to is replaced (a link the user made to an input)
  Replace,  // the link itself is replaced by the new file
};

// A file written under a temporary name in its target's folder
// (".~NAME.TAG-XXXXXX", see removeleftfiles) and renamed onto the target by
// commit(), so readers never see half a file and a
// failure leaves an existing target whole. The temporary file is opened
// close-on-exec; the new file gets the read, write and execute bits of the
// file it replaces when that is the user's own (never those of a replaced
// link's destination, another user's file, nor any set-id or sticky bit),
// otherwise those of any new file under the user's umask. Destroying it uncommitted removes the
// temporary file.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false with the reason (strerror) on failure,
  // also when the target exists and is neither a regular file nor a link
  // (a folder, a device, a FIFO, a socket: filekindtext says which).
  [[nodiscard]] bool open(const std::string& target, std::string& reason, LinkTarget links);
  // Appends bytes; a failure is remembered and reported by commit().
  void write(std::string_view bytes);
  // Writes what is buffered, syncs (a file system that cannot sync is no
  // failure), closes and renames onto the target; false with the reason.
  [[nodiscard]] bool commit(std::string& reason);
  // Closes and removes the temporary file, leaving the target untouched.
  void discard();

 private:
  bool writeall(const char* data, std::size_t size);
  bool flush();
  static constexpr std::size_t kBufSize = 1 << 16;
  int fd_ = -1;
  int error_ = 0;  // first errno of a failed write
  std::string target_, temp_;
  std::string buf_;
  int signalslot_ = -1;  // where a terminating signal finds temp_
};

// What an existing file that is not a regular one is, in the words of the
// platform's error texts: "Is a directory", "Is a character device", "Is a
// FIFO", ...; mode as stat gives it.
std::string filekindtext(unsigned mode);

// Copies src to an output path the user named (outfile=, "Save as..."): a
// descriptor of this process named through /dev/stdout, /dev/stderr,
// /dev/fd/N or /proc/self/fd/N is written to (so /dev/stdout prints, also
// into a file the shell redirected it to), a character device or FIFO is
// written through (so /dev/null discards and a FIFO's reader gets the
// bytes), and any other path is written as copyfileatomic does, a link there
// replaced. False with the reason on failure.
bool copytooutput(const std::string& src, const std::string& dst, std::string& reason);

// True when copytooutput writes through to what path names (a descriptor, a
// character device or a FIFO) instead of writing a file there.
bool writesthrough(const std::string& path);

// Copies src to dst through an AtomicFile, so a failure leaves dst as it
// was. On failure returns false with the reason.
bool copyfileatomic(const std::string& src, const std::string& dst, std::string& reason,
                    LinkTarget links);

// Writes text to path through an AtomicFile.
bool writefileatomic(const std::string& path, std::string_view text, std::string& reason,
                     LinkTarget links);

// What appendtofile did.
enum class AppendResult {
  Appended,
  Refused,  // path holds what is never appended to; the reason says what
  Failed,   // the platform's error (no such folder, no permission, disk full)
};

// Appends bytes to the regular file at path, creating it (mode 0666 under
// the umask); opened and closed for the one call. Only a regular file with
// one link that belongs to the running user is written: a symbolic link is
// not followed, and a FIFO, a device, a file with a second name (its entries
// would land in another file) or another user's file are refused with the
// reason "is a symbolic link", "is not a regular file", "has 2 hard links",
// "belongs to another user".
AppendResult appendtofile(const std::string& path, std::string_view bytes, std::string& reason);

// Whether permission bits (mode, owner uid, group gid) let this process's
// user write, read as they read for an ordinary user: the owner's bits when
// the user owns the file, the group's when one of the user's groups does,
// the others' otherwise. Root's power to write anything is not counted: a
// write-protected file or folder stays protected against root's changes too.
bool modeallowswrite(unsigned mode, unsigned uid, unsigned gid);

// True when both paths name the same existing file (also through links or
// differently spelt paths).
bool samefile(const std::string& a, const std::string& b);

// True when writing target with LinkTarget::Replace would replace the
// existing file that file names (through its links): target exists, is no
// symbolic link, and is that file. A link at target is replaced itself, so it
// never replaces the file it points to.
bool replacesfile(const std::string& target, const std::string& file);

// Makes the private folder of this process under parent: mode 0700, a
// unique name "tarnbeck-PID-XXXXXX", and in it the marker "tarnbeck-run"
// holding this run's tag (thisruntag), so that a later run can tell the
// folder of a run that has ended. It becomes the folder a terminating signal
// removes (see removeonsignals). "" with the reason on failure.
std::string makeprivatefolder(const std::string& parent, std::string& reason);

// Removes the private folder and what it holds; a signal no longer looks
// for it.
void removeprivatefolder(const std::string& folder);

// From now on SIGTERM, SIGINT and SIGHUP remove the private folder (the
// files in it, then the folder) and the temporary files of unfinished
// AtomicFiles before the process ends by the signal's default action, so
// that its parent sees the signal as the cause. A signal the process was
// started with ignored (nohup, a background job) stays ignored. Meant for
// a program's main().
void removeonsignals();

// From now on a write past the file-size limit (ulimit -f) fails with EFBIG,
// which the writer reports as for a full disk, instead of ending the whole
// process by SIGXFSZ: the file being written fails, the others go on.
// Meant for a program's main().
void failwritespastsizelimit();

// Removes the private folders under parent that runs of this user left
// behind when they could not remove them (killed with SIGKILL, say): only
// folders named as makeprivatefolder names them, owned by this user, open to
// nobody else, not links, carrying the marker of the run that made them,
// and whose run has provably ended: it ran in an earlier boot, or in this
// boot and pid namespace and its process is gone or another process has its
// id now. A folder without the marker, or of a run in another pid namespace,
// is left alone. Returns how many were removed.
int removeleftfolders(const std::string& parent);

// Removes from folder the temporary files (".~NAME.TAG-XXXXXX") that runs of
// this user left there, killed while writing, whose run has provably ended
// (as for removeleftfolders; TAG tells the run). An AtomicFile does this the
// first time a process writes into a folder. Returns how many were removed.
int removeleftfiles(const std::string& folder);

// This run's tag, as its temporary names and folder marker carry it:
// "tarnbeck-PID-START-BOOT-PIDNS" (process id, its start in clock ticks
// since boot, 8 hex digits of the boot id, the pid namespace's inode).
std::string thisruntag();

// Points each of the standard descriptors 0, 1 and 2 that is closed at
// /dev/null, opened for reading only: a file the program opens must not
// become its standard output, and a write to a closed standard output
// still fails (EBADF), as it would on the closed descriptor.
void keepstandarddescriptors();

// What tells one state of a file from another without reading it: which
// file it is (device and inode), its size, and its modification and change
// times to the nanosecond. A writer can put the modification time back; the
// change time only the kernel sets.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // nanoseconds since the epoch
  std::int64_t ctime = 0;  // nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (through links); false when there is no
// file to stamp.
bool stampfile(const std::string& path, FileStamp& stamp);

}  // namespace tarnbeck
