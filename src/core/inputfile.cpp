#include "core/inputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "core/fileio.h"

namespace tarnbeck {

InputFile::~InputFile() {
  close();
  delete[] store_;
}

bool InputFile::open(const std::string& path) {
  close();
  error_.clear();
  // Without waiting: a FIFO opened for reading would wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_ = lasterrortext();
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = S_ISREG(st.st_mode) ? lasterrortext() : filekindtext(st.st_mode);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  length_ = st.st_size;
  if (!store_) store_ = new char[kBufSize];
  buf_ = store_;
  bufstart_ = 0;
  bufpos_ = buflen_ = 0;
  return true;
}

void InputFile::opentext(std::shared_ptr<const std::string> text) {
  close();
  error_.clear();
  text_ = std::move(text);
  if (!text_) text_ = std::make_shared<const std::string>();
  length_ = static_cast<std::int64_t>(text_->size());
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  text_.reset();
  buf_ = store_;
  bufstart_ = 0;
  bufpos_ = buflen_ = 0;
}

bool InputFile::fill() {
  bufstart_ += static_cast<std::int64_t>(buflen_);
  bufpos_ = buflen_ = 0;
  if (text_) {
    // The whole rest of the text is one buffer.
    if (bufstart_ >= length_) return false;
    buf_ = text_->data() + bufstart_;
    buflen_ = static_cast<std::size_t>(length_ - bufstart_);
    return true;
  }
  if (fd_ < 0) return false;
  while (true) {
    ssize_t got = ::pread(fd_, store_, kBufSize, bufstart_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buflen_ = static_cast<std::size_t>(got);
    return true;
  }
}

bool InputFile::eof() {
  if (bufpos_ < buflen_) return false;
  return !fill();
}

void InputFile::seek(std::int64_t pos) {
  std::int64_t off = pos - 1;
  if (off < 0) off = 0;
  if (off >= bufstart_ && off <= bufstart_ + static_cast<std::int64_t>(buflen_)) {
    bufpos_ = static_cast<std::size_t>(off - bufstart_);
    return;
  }
  bufstart_ = off;
  bufpos_ = buflen_ = 0;
}

const char* findlineend(const char* from, const char* end) {
  // One pass for both bytes: sixteen at a time where the processor has the
  // instructions, then byte by byte.
#if defined(__x86_64__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const auto hitsat = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)))));
  };
  // A data line's length in one step: 64 bytes, one test.
  for (; end - from >= 64; from += 64) {
    const std::uint64_t hits =
        hitsat(from) | hitsat(from + 16) << 16 | hitsat(from + 32) << 32 | hitsat(from + 48) << 48;
    if (hits != 0) return from + std::countr_zero(hits);
  }
  for (; end - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int hits =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (hits != 0) return from + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  for (; from != end; ++from)
    if (*from == '\r' || *from == '\n') return from;
  return end;
}

void InputFile::readline(std::string& line) {
  line.clear();
  const std::int64_t start = pos();
  bool cut = false;
  // Appends a piece of the line, up to the length a line may have.
  const auto take = [&](const char* from, const char* to) {
    const std::size_t room = kMaxLine - line.size();
    const auto n = static_cast<std::size_t>(to - from);
    if (n > room) {
      if (!cut) {
        cut = true;
        if (cutlines_++ == 0) firstcut_ = start;
      }
      line.append(from, room);
    } else {
      line.append(from, n);
    }
  };
  while (true) {
    if (bufpos_ >= buflen_ && !fill()) return;
    const char* from = buf_ + bufpos_;
    const char* end = buf_ + buflen_;
    const char* at = findlineend(from, end);
    take(from, at);
    if (at == end) {
      bufpos_ = buflen_;
      continue;
    }
    bufpos_ = static_cast<std::size_t>(at - buf_) + 1;
    if (*at == '\n') return;
    // A line feed right after the carriage return belongs to the line end,
    // also when it is the first byte of the next buffer.
    if (bufpos_ >= buflen_ && !fill()) return;
    if (buf_[bufpos_] == '\n') ++bufpos_;
    return;
  }
}

void InputFile::readraw(std::string& text) {
  text.clear();
  while (bufpos_ < buflen_ || fill()) {
    text.append(buf_ + bufpos_, buflen_ - bufpos_);
    bufpos_ = buflen_;
  }
}

std::string_view InputFile::readlineview(std::string& store) {
  if (bufpos_ < buflen_) {
    const char* const from = buf_ + bufpos_;
    const char* const at = findlineend(from, buf_ + buflen_);
    const auto end = static_cast<std::size_t>(at - buf_);
    // The line end and at least one byte after it in the buffer; a CR at
    // its very end may be followed by an LF in the next one.
    std::size_t next = end + 1;
    if (end < buflen_ && *at == '\r' && next < buflen_ && buf_[next] == '\n') ++next;
    // (Text in memory is one buffer: a line too long to be taken whole is
    // cut by readline.)
    if (end < buflen_ && next < buflen_ && static_cast<std::size_t>(at - from) <= kMaxLine) {
      bufpos_ = next;
      return std::string_view(from, static_cast<std::size_t>(at - from));
    }
  }
  readline(store);
  return store;
}

std::string InputFile::readline() {
  std::string line;
  readline(line);
  return line;
}

}  // namespace tarnbeck
