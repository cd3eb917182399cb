// One running instance of the window: a session with the window model. The
// window model is the engine's display (status label, output label and plot
// follow what reading and conversion report) and batch mode's view (a named
// file goes into the file-name box, a check fills the controls).
#pragma once

#include "batch/session.h"
#include "ui/form.h"

namespace tarnbeck {

struct Program;

// The window's own state: the zoom box's corners and the last Save as choice.
struct WindowState {
  double downx = 0, downy = 0;  // where the left button went down (plot units)
  double dragx = 0, dragy = 0;  // the moving corner; after release the right edge
  bool downonstatus = false;    // the left button went down on the plot's status text
  std::string saveasfrom;       // input file the last Save as name was chosen for
  std::string saveasto;         // that name
  bool pendown = false;         // a point of the plot's current curve has been drawn
};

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

// Batch mode in the window: its steps run on the controls, whose handlers
// do what a user's typing and clicking would.
class FormView : public BatchView {
 public:
  explicit FormView(Program& pg) : pg_(pg) {}
  void name(Session& s, const std::string& sfile) override;
  void showcheck(Session& s, const InputCheck& r) override;
  void showparameters(Session& s, const Options& o, bool named) override;
  void showoptions(Session& s, bool forfile) override;
  std::pair<double, double> range() const override;

 private:
  Program& pg_;
};

struct Program : Session {
  explicit Program(Services& services, PlotMode plot = PlotMode::Drawn)
      : Session(services), formdisplay_(*this, plot), formview_(*this) {
    display = &formdisplay_;
    view = &formview_;
  }

  Form form;
  WindowState ui;

 private:
  FormDisplay formdisplay_;
  FormView formview_;
};

}  // namespace tarnbeck
