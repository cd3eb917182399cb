/*
 * Collects the findings of one check and turns them into text. Adding a finding raises the totals,
 * then either lists it or folds it into its rule's tally; take merges both into one list and
 * empties them. The totals survive take.
 */
#include "check/findings.h"

#include <algorithm>

#include "core/numtext.h"

namespace tarnbeck {

void FindingList::add(std::int64_t line, Severity severity, std::string_view rule,
                      std::string text) {
  (severity == Severity::Error ? errors_ : warnings_) += 1;
  auto it = perrule_.find(rule);
  if (it == perrule_.end()) it = perrule_.emplace(std::string(rule), 0).first;
  // Thirteen findings of one rule give ten listed entries and a tally of three.
  if (it->second < kListedPerRule) {
    ++it->second;
    listed_.push_back({"", line, severity, std::string(rule), std::move(text)});
    return;
  }
  auto u = unlisted_.find(rule);
  if (u == unlisted_.end()) u = unlisted_.emplace(std::string(rule), Unlisted{}).first;
  Unlisted& n = u->second;
  // first and last follow the order of the calls, not the smallest and largest line, so callers
  // must add a rule's findings in ascending line order for the range in the text to hold.
  if (n.count++ == 0) n.first = line;
  n.last = line;
  // The count is as grave as the gravest line it holds.
  if (severity == Severity::Error) n.severity = Severity::Error;
}

std::vector<Finding> FindingList::take(const std::string& file) {
  std::vector<Finding> out = std::move(listed_);
  for (const auto& [rule, n] : unlisted_) {
    out.push_back({"", n.first, n.severity, rule,
                   inttext(n.count) + (n.count == 1 ? " more line" : " more lines") +
                       " like this, from line " + inttext(n.first) + " to line " + inttext(n.last) +
                       ", not listed"});
  }
  // Stable, so findings on one line keep the order they were added in, and a tally follows the
  // listed findings of its line.
  std::stable_sort(out.begin(), out.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  for (auto& f : out) f.file = file;
  listed_.clear();
  unlisted_.clear();
  // Without this, a rule that reached its limit would list nothing in the next round.
  perrule_.clear();
  return out;
}

std::string findingline(const Finding& f) {
  return f.file + ":" + inttext(f.line) + ": " +
         (f.severity == Severity::Error ? "error" : "warning") + ": " + f.text + " [" + f.rule +
         "]";
}

std::string findingcounts(long errors, long warnings) {
  if (errors == 0 && warnings == 0) return "no errors or warnings";
  const auto count = [](long n, const char* what) {
    return inttext(n) + " " + what + (n == 1 ? "" : "s");
  };
  return count(errors, "error") + ", " + count(warnings, "warning");
}

void showfindings(Services& svc, const std::string& file, const CheckResult& result) {
  svc.setbusy(true);
  for (const Finding& f : result.findings) svc.message(findingline(f));
  svc.message(file + ": " + findingcounts(result.errors, result.warnings));
  svc.setbusy(false);
}

}  // namespace tarnbeck
