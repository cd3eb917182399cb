// The findings of one check, gathered as the file is read: every line that
// breaks a rule is counted, and the first lines of each rule are listed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"
#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

class FindingList {
 public:
  // A rule is listed for this many lines; the rest are counted.
  static constexpr int kListedPerRule = 10;

  void error(std::int64_t line, std::string_view rule, std::string text) {
    add(line, Severity::Error, rule, std::move(text));
  }
  void warning(std::int64_t line, std::string_view rule, std::string text) {
    add(line, Severity::Warning, rule, std::move(text));
  }
  void add(std::int64_t line, Severity severity, std::string_view rule, std::string text);

  long errors() const { return errors_; }
  long warnings() const { return warnings_; }

  // The findings of file in line order; after a rule's listed lines, one
  // finding (at the first line not listed) counts the lines not listed.
  std::vector<Finding> take(const std::string& file);

 private:
  struct Unlisted {
    Severity severity = Severity::Warning;
    long count = 0;
    std::int64_t first = 0, last = 0;
  };
  std::vector<Finding> listed_;
  std::map<std::string, int, std::less<>> perrule_;
  std::map<std::string, Unlisted, std::less<>> unlisted_;
  long errors_ = 0;
  long warnings_ = 0;
};

// "N errors, M warnings" (singular where it is one; "no errors or warnings").
std::string findingcounts(long errors, long warnings);

// Shows the findings of a check, one message each as the console program
// prints them, then the file's summary ("<file>: 1 error, 2 warnings"). They
// are raised while busy, where a window collects messages in its message
// list instead of a box each.
void showfindings(Services& svc, const std::string& file, const CheckResult& result);

}  // namespace tarnbeck
