// tarnbeck::convert: one file through batch mode, as the console program
// converts it, with the messages and the files written kept for the caller.
#include <exception>

#include "api/collect.h"
#include "batch/batch.h"
#include "batch/console.h"
#include "core/fileio.h"
#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

Result convert(const std::string& path, const Options& options) {
  Result r;
  // A value the language could not read would convert with settings nobody
  // asked for.
  if (!options.errors.empty()) {
    r.status = 2;
    for (const auto& e : options.errors)
      r.messages.push_back(
          {"", 0, Severity::Error, e.substr(0, e.size() - 1) + ": nothing was converted."});
    return r;
  }
  const Folders environment = environmentfolders();
  std::string reason;
  const std::string temp = makeprivatefolder(environment.tmproot, reason);
  if (temp.empty()) {
    r.status = 1;
    r.messages.push_back(
        {"", 0, Severity::Error, reason + " making a temporary folder in " + environment.tmproot});
    return r;
  }
  CollectingServices svc;
  BatchOutcome outcome;
  try {
    Session s(svc);
    s.folders = environment;
    s.folders.temp = temp;
    s.buildstamp = codestamp();
    // The path is taken as the console program takes an argument: a name,
    // a name without extension, or a pattern.
    CommandLine cl = commandlinefromargs({path}, s.folders.current);
    cl.params = options.totext();
    if (!cl.params.empty()) cl.text += " " + cl.params;
    startsession(s, cl.text);
    autoconvert(s, cl, &outcome);
    r.status = s.exitcode;
  } catch (const std::exception& e) {
    svc.message(failuretext(e));
    r.status = 1;
  }
  removeprivatefolder(temp);
  r.written = outcome.converted;
  for (const auto& p : svc.opened) r.written.push_back(p);
  // The run decides how each message reads; what it means for the caller
  // follows from how the file ended.
  const Severity severity = r.status == 0 ? Severity::Warning : Severity::Error;
  for (std::size_t i = 0; i < svc.messages.size(); ++i)
    r.messages.push_back({path, svc.lines[i], severity, svc.messages[i]});
  return r;
}

}  // namespace tarnbeck
