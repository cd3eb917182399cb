// A file read as bytes, line by line, with its lines numbered from 1 as an
// editor numbers them: CR LF, a lone LF and a lone CR each end a line,
// wherever they stand. Nothing is repaired or copied; the file is only read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tarnbeck {

// The kinds of line end, for telling a file that mixes them.
enum class LineEnd { None, CrLf, Lf, Cr };

class NumberedLines {
 public:
  NumberedLines() = default;
  ~NumberedLines();
  NumberedLines(const NumberedLines&) = delete;
  NumberedLines& operator=(const NumberedLines&) = delete;

  // Opens the file; on failure returns false and leaves the platform's
  // description of the error in error().
  [[nodiscard]] bool open(const std::string& path);
  const std::string& error() const { return error_; }

  // Reads the next line into line, without its line end; false at the end
  // of the file. A line longer than kMaxLine bytes is cut there (cut() tells)
  // and the rest of it skipped, so that a file without line ends cannot fill
  // the memory.
  bool next(std::string& line);
  // The 1-based number of the line read last; 0 before the first.
  std::int64_t number() const { return number_; }
  // How the line read last ended (None: at the end of the file).
  LineEnd ending() const { return ending_; }
  // The line read last was longer than kMaxLine.
  bool cut() const { return cut_; }
  // A read failed (after the file was opened): error() says why.
  bool failed() const { return failed_; }

  static constexpr std::size_t kMaxLine = std::size_t{16} << 20;

 private:
  int get();

  std::FILE* file_ = nullptr;
  std::string error_;
  std::int64_t number_ = 0;
  LineEnd ending_ = LineEnd::None;
  bool cut_ = false;
  bool failed_ = false;
  int pending_ = EOF - 1;  // a byte read ahead after a CR; EOF - 1 for none
};

}  // namespace tarnbeck
