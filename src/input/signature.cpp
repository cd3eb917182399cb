#include "input/signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/fileio.h"

namespace tarnbeck {

namespace {

// Enough to pass the comment block a file may begin with; a file whose
// first labelled record lies further in is given the benefit of the doubt.
constexpr std::size_t kSample = 1 << 16;

bool isblankch(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string notjcampreason(const std::string& path) {
  // Told by what it is, before it is opened: opening a FIFO waits for a
  // writer, reading a device such as the kernel's message buffer for ever.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    std::string kind = filekindtext(st.st_mode);  // "Is a FIFO"
    kind[0] = 'i';
    return "it " + kind;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return "";
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "";
  }
  std::string buf(kSample, '\0');
  std::size_t got = 0;
  while (got < buf.size()) {
    const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buf.resize(got);
  if (got == 0) return "it is empty";
  return notjcamptext(buf, got < kSample);
}

std::string notjcamptext(std::string_view sample, bool complete) {
  if (complete && sample.empty()) return "it is empty";
  std::string_view t = sample;
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  // Line by line, whatever the line ends: the repair comes later.
  while (!t.empty()) {
    std::size_t end = t.find_first_of("\r\n");
    const bool whole = end != std::string_view::npos;
    std::string_view line = t.substr(0, whole ? end : t.size());
    t.remove_prefix(whole ? end + 1 : t.size());
    std::size_t i = 0;
    while (i < line.size() && isblankch(line[i])) ++i;
    line.remove_prefix(i);
    if (line.empty()) continue;
    if (line.substr(0, 2) == "##") return "";
    if (line.substr(0, 2) == "$$") {
      // A comment running past the sample: what follows it is not known.
      if (!whole && !complete) return "";
      continue;
    }
    if (sample.find('\0') != std::string_view::npos) return "it holds binary data";
    return "it does not begin with a labelled record (##LABEL=)";
  }
  return complete ? "it holds no labelled record (##LABEL=)" : "";
}

std::string notjcampmessage(const std::string& path, const std::string& reason) {
  return path + " is not a JCAMP-DX file: " + reason + ".";
}

}  // namespace tarnbeck
