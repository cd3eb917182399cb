// Every platform effect the program needs, behind one small interface that
// the desktop window, the console program and the tests implement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnbeck {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// What the file dialog is asked to show and enforce.
struct FileDialogRequest {
  std::string title;              // "Open File" or "Create File"
  std::string directory;          // initial directory
  std::string filename;           // initial file name (may hold a pattern)
  std::string filter;             // "desc|pattern|desc|pattern"
  int filterindex = 1;            // 1-based
  std::string defaultext;         // "" or "jdx"
  bool mustexist = false;         // open: the file must exist
  bool confirmoverwrite = false;  // create: ask before overwriting
};

// What the user is told when no application could be started for a file.
inline std::string noapplicationtext(const std::string& path) {
  return "No application could be started to open " + path + ".";
}

class Services {
 public:
  virtual ~Services() = default;
  // A message box with a single OK button.
  virtual void message(const std::string& text) = 0;
  // A message that warns: something asked for did not come about (a
  // conversion that kept no point). Shown as a message where the platform
  // has no other way.
  virtual void warning(const std::string& text) { message(text); }
  // A message about one line of the input file, 1-based: shown as message()
  // shows it (its text names the place as a reader would look for it);
  // services that keep messages for a program keep the line as well.
  virtual void linemessage(const std::string& text, std::int64_t line) {
    (void)line;
    message(text);
  }
  // While on (a batch converting its files), messages do not stop the work
  // to be answered: a window collects them in a list that stays open.
  // Questions are still asked. A platform without boxes ignores it.
  virtual void collectmessages(bool on) { (void)on; }
  // A question with the given buttons and a question icon.
  virtual Answer ask(const std::string& text, Buttons buttons) = 0;
  // Hourglass pointer and the main window disabled (true), or back to normal.
  virtual void setbusy(bool busy) = 0;
  // Lets the window process pending events (redraw, status text).
  virtual void doevents() = 0;
  // Opens a file with the user's default application. False when no
  // application could be started for it. A platform that learns of that only
  // later (a launcher that starts and then finds nothing) shows
  // noapplicationtext(path) itself.
  virtual bool openfile(const std::string& path) = 0;
  // The current local date and time, "YYYY-MM-DD HH:MM:SS".
  virtual std::string now() = 0;
  // The platform file dialog; returns the chosen path or "" on cancel.
  virtual std::string filedialog(const FileDialogRequest& request) = 0;
};

}  // namespace tarnbeck

namespace tarnbeck {

// Services for work that shows nothing and asks nobody (a check of a file,
// an output read back): every message is kept for the caller to use, and a
// question is cancelled.
class KeptMessages : public Services {
 public:
  void message(const std::string& text) override { messages.push_back(text); }
  Answer ask(const std::string&, Buttons) override { return Answer::Cancel; }
  void setbusy(bool) override {}
  void doevents() override {}
  bool openfile(const std::string&) override { return false; }
  std::string now() override { return ""; }
  std::string filedialog(const FileDialogRequest&) override { return ""; }

  std::vector<std::string> messages;  // in order
};

}  // namespace tarnbeck
