#include "extras/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/inputfile.h"
#include "extras/questions.h"
#include "input/records.h"

namespace tarnbeck {

namespace fs = std::filesystem;

int lastcharpos(std::string_view s, char c) {
  std::size_t p = s.rfind(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string namepart(std::string_view s) {
  std::string_view t = trimview(s);
  int p = lastcharpos(t, kSep);
  return std::string(p > 0 ? t.substr(static_cast<std::size_t>(p)) : t);
}

std::string dirpart(std::string_view s) {
  std::string_view t = trimview(s);
  std::string n = namepart(t);
  if (t.size() > n.size()) return std::string(t.substr(0, t.size() - n.size() - 1));
  return "";
}

bool isabsolute(std::string_view s) {
  return !s.empty() && s.front() == kSep;
}

std::string inputfolder(std::string_view infile) {
  // "/h1.jdx" has the folder "" (the root: "" + "/new" is "/new"), while a
  // bare "h1.jdx" lies in the current folder and must not send its output
  // to the root.
  if (lastcharpos(trimview(infile), kSep) == 0) return ".";
  return dirpart(infile);
}

bool samefile(const std::string& a, const std::string& b) {
  std::error_code ec;
  bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

void setoutfile(Program& pg, const std::string& sfile) {
  Spectrum& sp = pg.sp;
  sp.outfile = sfile;
  if (sp.outfile.empty()) {
    sp.outfile = inputfolder(sp.infile) + "/new/" + namepart(sp.infile);
    pg.form.lblOutfile.caption.clear();
  } else {
    // A relative wish is taken beside the input, not in the current folder.
    if (!isabsolute(sp.outfile)) sp.outfile = inputfolder(sp.infile) + kSep + sp.outfile;
    pg.form.lblOutfile.caption = sp.outfile;
  }
  // Only the last level is made: a wish into a folder whose parent is
  // missing is most likely a typing error, and the copy then says so.
  std::string folder = dirpart(sp.outfile);
  std::error_code ec;
  if (!folder.empty()) fs::create_directory(folder, ec);
}

bool copyoutput(Program& pg) {
  Spectrum& sp = pg.sp;
  if (samefile(sp.outfile, sp.infile)) {
    if (pg.svc.ask(overwritequestion(sp.infile), Buttons::OkCancel) != Answer::Ok) return false;
  }
  std::string reason;
  if (!copyfileatomic(sp.tempfile, sp.outfile, reason)) {
    pg.svc.message(reason + " copying " + sp.tempfile + " to " + sp.outfile);
    return false;
  }
  return true;
}

// --- AtomicFile ---

AtomicFile::~AtomicFile() {
  discard();
}

bool AtomicFile::open(const std::string& target, std::string& reason) {
  discard();
  error_ = 0;
  buf_.clear();
  target_ = target;
  // Writing onto a link replaces the file it points to, as writing through
  // the link would; renaming onto the link itself would cut it instead.
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target_ = resolved.string();
  }
  fs::path tp(target_);
  fs::path folder = tp.parent_path();
  // The temporary name must stay within the file system's limit on names.
  std::string name = tp.filename().string().substr(0, 200);
  std::string tmpl =
      (folder.empty() ? std::string(".") : folder.string()) + "/.~" + name + ".XXXXXX";
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = lasterrortext();
    return false;
  }
  // mkostemp makes the file private; give it the target's permissions, or
  // those of a new file under the user's umask.
  struct stat st {};
  mode_t mode;
  if (::stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  (void)::fchmod(fd, mode);
  fd_ = fd;
  temp_ = tmpl;
  return true;
}

bool AtomicFile::writeall(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error_ == 0) error_ = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::flush() {
  bool ok = writeall(buf_.data(), buf_.size());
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
  if (error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) error_ = errno;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    reason = errortext(error_);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buf_.clear();
}

bool copyfileatomic(const std::string& src, const std::string& dst, std::string& reason) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    reason = lasterrortext();
    return false;
  }
  AtomicFile out;
  if (!out.open(dst, reason)) {
    ::close(in);
    return false;
  }
  std::string chunk(1 << 16, '\0');
  for (;;) {
    ssize_t n = ::read(in, chunk.data(), chunk.size());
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

bool writefileatomic(const std::string& path, std::string_view text, std::string& reason) {
  AtomicFile out;
  if (!out.open(path, reason)) return false;
  out.write(text);
  return out.commit(reason);
}

}  // namespace tarnbeck
