// The console program: batch mode with no window. Message boxes are printed
// on the error stream, questions read a line from the input stream, and at
// the end of the input a question takes the answer that loses nothing.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/session.h"
#include "conversion/questions.h"  // nolossanswer: what a question nobody answers takes
#include "core/display.h"
#include "core/services.h"

namespace tarnbeck {

// What the console shows of a conversion: the status text of its progress
// line, the reading's as the window's status label words it, then the
// writing that follows the reading. The reading reports its count every 100
// points; the text is made only when the line shows it.
class StatusText : public Display {
 public:
  void readingstarted() override {
    stage_ = Stage::Reading;
    points_ = -1;
  }
  void pointsread(std::int32_t n) override { points_ = n; }
  void readingended() override { stage_ = Stage::Writing; }

  std::string text() const;

 private:
  enum class Stage { None, Reading, Writing };
  Stage stage_ = Stage::None;
  std::int32_t points_ = -1;  // in-range points read so far; -1 none told yet
};

// Services on plain streams. Texts are printed with line feeds for line ends.
class ConsoleServices : public Services {
 public:
  // progress: show a progress line on err (the file and the status text)
  // once a file has taken longer than a second; meant for a terminal.
  ConsoleServices(std::FILE* in, std::FILE* out, std::FILE* err, bool progress);

  void message(const std::string& text) override;
  Answer ask(const std::string& text, Buttons buttons) override;
  void setbusy(bool busy) override;
  void doevents() override;
  // No desktop here: the path is printed on the output stream (true).
  bool openfile(const std::string& path) override;
  std::string now() override;
  // No dialog without a window: always cancelled.
  std::string filedialog(const FileDialogRequest& request) override;

  // Writes text on the output stream. A failed write (a closed standard
  // output, a pipe whose reader has gone) is remembered, not fatal: the
  // batch goes on and the run reports it at its end.
  void writeout(const std::string& text);
  // The error number of the first failed write on the output stream; 0 none.
  int outerror() const { return outerror_; }

  // The session whose file and status text the progress line shows; nullptr
  // none.
  void attach(const Session* s, const StatusText* status) {
    session_ = s;
    status_ = status;
  }
  // Erases a progress line from the terminal.
  void clearprogress();

 private:
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  bool progress_;
  bool busy_ = false;
  bool shown_ = false;
  int outerror_ = 0;
  std::string current_;  // the file the progress timer belongs to
  std::chrono::steady_clock::time_point since_{};
  const Session* session_ = nullptr;
  const StatusText* status_ = nullptr;
};

// Runs the console program on its arguments (without the program name) in
// the folder folders.current: makes a private temporary folder under
// folders.tmproot (0700) and removes it at the end; config and state are the
// per-user folders. Private folders that ended runs left under tmproot are
// removed first. Returns the exit status: 0 every file converted, 1 a file
// failed or out could not be written (reported on err), 2 no file named or
// found. "/?" (or --help) prints the command-line help on out.
int runconsole(const std::vector<std::string>& args, const Folders& folders, std::FILE* in,
               std::FILE* out, std::FILE* err, bool progress, const std::string& buildstamp);

// The folders from the environment, the private one not made yet: $TMPDIR
// (default /tmp) as tmproot, $XDG_CONFIG_HOME/tarnbeck and
// $XDG_STATE_HOME/tarnbeck (defaults ~/.config and ~/.local/state), and the
// process's current folder.
Folders environmentfolders();

}  // namespace tarnbeck
