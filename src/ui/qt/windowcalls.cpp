/*
 * Passes each view event, arguments unchanged, to the namespace function of the same name; no
 * state is kept here, so effects land in the caller's Program.
 */
#include "ui/qt/windowcalls.h"

#include "batch/batch.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {

// The tarnbeck:: qualifier is needed here and below: unqualified, the name would find this member
// and recurse without end.
void ModelWindowCalls::formload(Program& pg, const std::vector<std::string>& args) {
  tarnbeck::formload(pg, args);
}
// Only sets pg.quit; no window is closed here.
void ModelWindowCalls::formunload(Program& pg) {
  tarnbeck::formunload(pg);
}
void ModelWindowCalls::menufile(Program& pg, int index) {
  tarnbeck::menufile(pg, index);
}
void ModelWindowCalls::menuhelp(Program& pg, int index) {
  tarnbeck::menuhelp(pg, index);
}
void ModelWindowCalls::plotmousedown(Program& pg, int button, double x, double y) {
  tarnbeck::plotmousedown(pg, button, x, y);
}
// Left and right held together arrive as 3, which moves the cursor readout but drags no zoom box.
void ModelWindowCalls::plotmousemove(Program& pg, int button, double x, double y) {
  tarnbeck::plotmousemove(pg, button, x, y);
}
void ModelWindowCalls::plotmouseup(Program& pg, int button, double x, double y) {
  tarnbeck::plotmouseup(pg, button, x, y);
}
void ModelWindowCalls::formmousemove(Program& pg) {
  tarnbeck::formmousemove(pg);
}
void ModelWindowCalls::filedropped(Program& pg, const std::string& path) {
  tarnbeck::filedropped(pg, path);
}
void ModelWindowCalls::filenameenter(Program& pg) {
  tarnbeck::filenameenter(pg);
}

}  // namespace tarnbeck
