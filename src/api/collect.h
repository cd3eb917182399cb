// Services for the library's calls: nothing is shown and nobody is asked.
// Messages are kept for the caller, a question takes the answer that loses
// nothing, and a file the run would open for the user is kept as written.
#pragma once

#include <string>
#include <vector>

#include "core/services.h"

namespace tarnbeck {

class CollectingServices : public Services {
 public:
  void message(const std::string& text) override { linemessage(text, 0); }
  void linemessage(const std::string& text, std::int64_t line) override {
    messages.push_back(text);
    lines.push_back(line);
  }
  Answer ask(const std::string& text, Buttons buttons) override;
  void setbusy(bool) override {}
  void doevents() override {}
  bool openfile(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  std::string now() override;
  std::string filedialog(const FileDialogRequest&) override { return ""; }

  std::vector<std::string> messages;  // every message, in order
  std::vector<std::int64_t> lines;    // the input's line each names, 1-based; 0 none
  std::vector<std::string> opened;    // every file the run opened for the user
};

// The modification time of the file that holds this code (the library or the
// program it is linked into), as the version line of a converted file shows
// it: " YYYY-MM-DD HH:MM:SS", or "" when it cannot be told.
std::string codestamp();

}  // namespace tarnbeck
