// A file read as bytes, line by line, with 1-based positions that can be
// returned to. A line ends at CR LF, at a lone CR and at a lone LF, wherever
// each occurs: a file that mixes them (lines joined from several writers, a
// repair that did not run) still reads line by line as its writers meant,
// and CR LF is always one line end, never a line end and an empty line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarnbeck {

// The first byte in [from, end) that begins a line end (CR or LF), or end.
const char* findlineend(const char* from, const char* end);

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the regular file; on failure returns false and leaves the
  // platform's description of the error in error() ("Is a directory", "Is a
  // FIFO" for what is not a regular file, which is never read).
  [[nodiscard]] bool open(const std::string& path);
  // Reads text held in memory as the bytes of a file; the file keeps the
  // text for as long as it is open.
  void opentext(std::shared_ptr<const std::string> text);
  void close();
  const std::string& error() const { return error_; }

  // True when no byte is left to read.
  bool eof();
  // The 1-based position of the next byte to be read.
  std::int64_t pos() const { return bufstart_ + static_cast<std::int64_t>(bufpos_) + 1; }
  // Makes the line starting at the 1-based position the next one read.
  // A position past the end leaves the file at its end.
  void seek(std::int64_t pos);
  std::int64_t length() const { return length_; }

  // Reads the next line without its line end. At the end of the file, "".
  // A line longer than kMaxLine bytes is cut there and the rest of it skipped,
  // so that a file without line ends cannot fill the memory.
  std::string readline();
  // As readline, into a buffer that is reused (no allocation per line).
  void readline(std::string& line);
  // The bytes from the next one to the end, line ends and all.
  void readraw(std::string& text);
  // As readline, without a copy where the line lies whole in the read
  // buffer with more of the file after it there: the view holds until the
  // file is next read (eof() included only where it refills, which it then
  // does not), sought or closed. Any other line is read into store, which
  // the view then shows.
  std::string_view readlineview(std::string& store);

  static constexpr std::size_t kMaxLine = std::size_t{16} << 20;
  // How many lines were cut at kMaxLine so far, and the 1-based position of
  // the first one.
  std::int64_t cutlines() const { return cutlines_; }
  std::int64_t firstcut() const { return firstcut_; }

 private:
  bool fill();

  int fd_ = -1;
  std::shared_ptr<const std::string> text_;  // the bytes of a file held in memory
  std::string error_;
  std::int64_t length_ = 0;
  std::int64_t bufstart_ = 0;  // 0-based file offset of buf_[0]
  std::size_t bufpos_ = 0;
  std::size_t buflen_ = 0;
  const char* buf_ = nullptr;  // the bytes at bufstart_: store_, or text_ itself
  char* store_ = nullptr;      // the read buffer of a file on disk
  std::int64_t cutlines_ = 0;
  std::int64_t firstcut_ = 0;
  static constexpr std::size_t kBufSize = 1 << 16;
};

}  // namespace tarnbeck
