// One running instance of the program: the engine with the window model.
// The window model is the engine's display: status label, output label and
// plot follow what reading and conversion report.
#pragma once

#include "core/engine.h"
#include "ui/form.h"

namespace tarnbeck {

struct Program;

// Whether the points of a conversion are drawn into the form's plot area:
// the window shows them; the console program's form is never seen, so it
// keeps its status and output labels (its progress line shows the status)
// but spends nothing on a plot.
enum class PlotMode { Drawn, Hidden };

// The display of the window model: the status label, the output label and
// the plot area of the program's form.
class FormDisplay : public Display {
 public:
  FormDisplay(Program& pg, PlotMode mode) : pg_(pg), mode_(mode) {}
  void readingstarted() override;
  void pointsread(std::int32_t n) override;
  void readingended() override;
  void outputpath(const std::string& path) override;
  bool plotting() const override;
  void clearplot() override;
  void startcurve(std::int32_t rgb) override;
  void plotpoint(int i, double y) override;

 private:
  Program& pg_;
  PlotMode mode_;
};

struct Program : Engine {
  explicit Program(Services& services, PlotMode plot = PlotMode::Drawn)
      : Engine(services), formdisplay_(*this, plot) {
    display = &formdisplay_;
  }

  Form form;
  bool quit = false;  // set when the program is to end
  int exitcode = 0;   // for the console program

 private:
  FormDisplay formdisplay_;
};

}  // namespace tarnbeck
