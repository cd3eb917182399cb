/*
 * Passes the engine's progress and plot calls on to the form: news about reading and output
 * becomes label text, and plot calls go to the free functions of the same name.
 */
#include "ui/program.h"

#include <string>

#include "ui/plot.h"

namespace tarnbeck {

void FormDisplay::readingstarted() {
  pg_.form.lblStatus.caption = "Reading Data...";
  pg_.form.lblStatus.visible = true;
}

void FormDisplay::pointsread(std::int32_t n) {
  pg_.form.lblStatus.caption = "Reading Data... " + std::to_string(n);
}

void FormDisplay::readingended() {
  pg_.form.lblStatus.visible = false;
}

void FormDisplay::outputpath(const std::string& path) {
  pg_.form.lblOutfile.caption = path;
}

bool FormDisplay::plotting() const {
  return mode_ == PlotMode::Drawn;
}

void FormDisplay::clearplot() {
  // The qualifier is needed: the bare name would find this member, which takes no argument.
  tarnbeck::clearplot(pg_);
}

void FormDisplay::startcurve(std::int32_t rgb) {
  tarnbeck::startcurve(pg_, rgb);
}

void FormDisplay::plotpoint(int i, double y) {
  tarnbeck::plotpoint(pg_, i, y);
}

}  // namespace tarnbeck
