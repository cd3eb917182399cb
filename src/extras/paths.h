// Output location, path parts, and copying files safely.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace tarnbeck {

// The native folder separator.
inline constexpr char kSep = '/';

// Position (from 1) of the last occurrence of c in s; 0 when none.
int lastcharpos(std::string_view s, char c);
// The trimmed text after the last separator (all of it when there is none).
std::string namepart(std::string_view s);
// The trimmed text before the last separator; "" when there is none.
std::string dirpart(std::string_view s);
// True when the path is absolute.
bool isabsolute(std::string_view s);

// Sets sp.outfile from a wish ("" for new/<name> beside the input; a relative
// wish is taken beside the input), shows it in lblOutfile, creates its folder.
void setoutfile(Program& pg, const std::string& sfile);

// Copies sp.tempfile to sp.outfile, asking first when that is the input file
// itself. False when refused or failed (failure reported).
bool copyoutput(Program& pg);

// A file written under a temporary name in its target's folder and renamed
// onto the target by commit(), so readers never see half a file and a
// failure leaves an existing target whole. Destroying it uncommitted removes
// the temporary file. A target that is a symbolic link is replaced through
// the link (the file it points to is replaced).
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false with the reason (strerror) on failure.
  [[nodiscard]] bool open(const std::string& target, std::string& reason);
  // Appends bytes; a failure is remembered and reported by commit().
  void write(std::string_view bytes);
  // Flushes, closes and renames onto the target; false with the reason.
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
};

// Copies src to dst through a temporary file in dst's folder and a rename, so
// a failure leaves dst as it was. On failure returns false with the reason.
bool copyfileatomic(const std::string& src, const std::string& dst, std::string& reason);

// Writes text to path atomically (temporary file in the same folder, rename).
bool writefileatomic(const std::string& path, std::string_view text, std::string& reason);

// True when both paths name the same existing file (also through links or
// differently spelt paths).
bool samefile(const std::string& a, const std::string& b);

// The folder of an input file as the start of the paths beside it:
// dirpart(infile), or "." for a bare file name (which lies in the current
// folder, not the root).
std::string inputfolder(std::string_view infile);

}  // namespace tarnbeck
