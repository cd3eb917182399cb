#include "ui/findings.h"

#include "check/findings.h"
#include "check/validator.h"
#include "core/text.h"
#include "ui/window.h"

namespace tarnbeck {

void showfindings(Program& pg, const std::string& file, const CheckResult& result) {
  pg.svc.setbusy(true);
  for (const Finding& f : result.findings) pg.svc.message(findingline(f));
  pg.svc.message(file + ": " + findingcounts(result.errors, result.warnings));
  pg.svc.setbusy(false);
}

void checkbutton(Program& pg) {
  const std::string file = trim(pg.form.txtFile.text);
  if (!file.empty()) showfindings(pg, file, checkjcamp(file));
  command(pg, Command::Check);
}

}  // namespace tarnbeck
