// tarnbeck::check: what is wrong with a file, line by line, with the
// program's own reader; nothing is written.
#include <exception>
#include <new>

#include "check/validator.h"
#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

CheckResult check(const std::string& path, const Options& options) {
  CheckResult r;
  if (!options.errors.empty()) {
    r.status = 2;
    for (const auto& e : options.errors)
      r.findings.push_back({path, 0, Severity::Error, "setting",
                            e.substr(0, e.size() - 1) + ": nothing was checked."});
    r.errors = static_cast<long>(r.findings.size());
    return r;
  }
  try {
    return checkjcamp(path);
  } catch (const std::exception& e) {
    r.status = 1;
    r.findings.push_back(
        {path, 0, Severity::Error, "unreadable",
         std::string("the check stopped: ") +
             (dynamic_cast<const std::bad_alloc*>(&e) ? "not enough memory" : e.what())});
    r.errors = 1;
    return r;
  }
}

}  // namespace tarnbeck
