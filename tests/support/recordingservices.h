// Services that record every message and answer questions from a script:
// what the tests use, and the base of the console program.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/services.h"

namespace tarnbeck {

class RecordingServices : public Services {
 public:
  void message(const std::string& text) override { messages.push_back(text); }
  void warning(const std::string& text) override {
    messages.push_back(text);
    warnings.push_back(text);
  }
  void collectmessages(bool on) override { collecting = on; }
  Answer ask(const std::string& text, Buttons buttons) override;
  void setbusy(bool busy) override {
    busy_ = busy;
    busychanges.push_back(busy);
  }
  void doevents() override { ++eventcalls; }
  bool openfile(const std::string& path) override {
    opened.push_back(path);
    return openresult;
  }
  std::string now() override { return clock; }
  std::string filedialog(const FileDialogRequest& request) override;

  bool busy() const { return busy_; }

  std::vector<std::string> messages;   // every message box text, in order
  std::vector<std::string> warnings;   // those of them that warn
  bool collecting = false;             // messages are being collected (a batch runs)
  std::vector<std::string> questions;  // every question text, in order
  std::deque<Answer> answers;          // scripted answers; when empty, defaultanswer
  Answer defaultanswer = Answer::Ok;   // Ok/Yes for the button set in use
  std::vector<bool> busychanges;
  long eventcalls = 0;
  std::vector<std::string> opened;  // every file opened, in order
  bool openresult = true;           // whether an application could be started
  std::string clock = "2002-10-03 12:00:00";
  std::vector<FileDialogRequest> dialogs;  // every dialog shown
  std::deque<std::string> dialogresults;   // scripted results; when empty, ""

 private:
  bool busy_ = false;
};

}  // namespace tarnbeck
