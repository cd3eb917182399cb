/*
 * Decides whether a command line asks for a check and runs it over the named files one after
 * another. Both entry points parse the same parameter text, so they agree as long as
 * autoconvert.txt does not change between the calls. Findings go to out and everything else to
 * err. Failures are gathered into the exit status, so one bad file does not stop the rest.
 */
#include "batch/checkrun.h"

#include <cerrno>
#include <vector>

#include "check/findings.h"
#include "check/validator.h"
#include "core/fileio.h"
#include "core/paths.h"
#include "input/lineends.h"

namespace tarnbeck {

namespace {

// The parameter text a run takes: the command line's, then the current
// folder's autoconvert.txt unless noauto.
std::string parametertext(const CommandLine& cl, const std::string& current) {
  std::string text = cl.params;
  // The command line is parsed alone first, because noauto decides whether the file is read; a
  // noauto inside autoconvert.txt comes too late. The space keeps the last parameter and the
  // file's first word apart.
  if (!Options::parse(text).noauto) {
    text += ' ';
    text += readfiletext(current + kSep + "autoconvert.txt", 0);
  }
  return text;
}

// A path as the user gave it: relative to the current folder where it lies
// in it.
std::string shownpath(const std::string& path, const std::string& current) {
  const std::string prefix = current + kSep;
  // The separator is part of the prefix: with current /w, /w/a.jdx becomes a.jdx but /work/a.jdx
  // stays whole.
  if (!current.empty() && path.size() > prefix.size() &&
      path.compare(0, prefix.size(), prefix) == 0)
    return path.substr(prefix.size());
  return path;
}

}  // namespace

bool ischeckrun(const CommandLine& cl, const std::string& current) {
  return Options::parse(parametertext(cl, current)).check;
}

int runcheck(const CommandLine& cl, const std::string& current, std::FILE* out, std::FILE* err) {
  const Options options = Options::parse(parametertext(cl, current));
  if (!options.errors.empty()) {
    for (const auto& e : options.errors) std::fprintf(err, "%s Nothing was checked.\n", e.c_str());
    return 2;
  }
  bool failed = !cl.unknown.empty();
  for (const auto& why : cl.unknown) std::fprintf(err, "%s\n", why.c_str());
  std::vector<std::string> unmatched;
  const std::vector<std::string> files = namedfiles(cl, current, unmatched);
  for (const auto& pattern : unmatched) {
    std::fprintf(err, "No files matching %s were found.\n", shownpath(pattern, current).c_str());
    failed = true;
  }
  if (files.empty()) {
    // Said only when no line above has already given the reason.
    if (cl.unknown.empty() && unmatched.empty())
      std::fputs("No file was named on the command line.\n", err);
    return 2;
  }
  int outerror = 0;
  long witherrors = 0;
  for (const auto& file : files) {
    const std::string shown = shownpath(file, current);
    CheckResult r = checkjcamp(file);
    for (auto& f : r.findings) {
      f.file = shown;
      // Cleared so that a failed write does not report a stale error number.
      errno = 0;
      if (std::fprintf(out, "%s\n", findingline(f).c_str()) < 0 && outerror == 0)
        outerror = errno != 0 ? errno : EIO;
    }
    // Buffered findings may fail only here; flushing also puts them out before the file's summary.
    if (std::fflush(out) != 0 && outerror == 0) outerror = errno != 0 ? errno : EIO;
    std::fprintf(err, "%s: %s\n", shown.c_str(), findingcounts(r.errors, r.warnings).c_str());
    if (r.status != 0) {
      failed = true;
      ++witherrors;
    }
  }
  if (files.size() > 1)
    std::fprintf(err, "%zu files checked, %ld with errors.\n", files.size(), witherrors);
  if (outerror != 0) {
    std::fprintf(err, "tarnbeck-cli: %s writing to the standard output\n",
                 errortext(outerror).c_str());
    failed = true;
  }
  return failed ? 1 : 0;
}

}  // namespace tarnbeck
