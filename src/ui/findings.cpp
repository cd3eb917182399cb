/*
 * Shows the validator's findings for the trimmed file name, then runs the Check command even when
 * the name is blank.
 */
#include "ui/findings.h"

#include "check/findings.h"
#include "check/validator.h"
#include "core/text.h"
#include "ui/window.h"

namespace tarnbeck {

void checkbutton(Program& pg) {
  const std::string file = trim(pg.form.txtFile.text);
  if (!file.empty()) showfindings(pg.svc, file, checkjcamp(file));
  command(pg, Command::Check);
}

}  // namespace tarnbeck
