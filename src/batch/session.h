// One session of the program: the engine with what batch mode keeps from
// file to file, and the view that shows what it does. The console program
// and the library run a session without a window; the window's program
// (ui/program.h) is a session whose view is the window.
#pragma once

#include <string>
#include <utility>

#include "batch/optionpanel.h"
#include "core/engine.h"
#include "input/inputcheck.h"
#include "tarnbeck/options.h"

namespace tarnbeck {

struct Session;

// Where batch mode shows a file's way: the window's controls, or, without a
// window, an OptionPanel value that stands in for them.
class BatchView {
 public:
  virtual ~BatchView() = default;

  // The file is named as typing its whole name into the file-name box names
  // it: a JCAMP-DX file is checked and, with fewer than 10000 points,
  // previewed with the options the controls hold.
  virtual void name(Session& s, const std::string& sfile) = 0;
  // Shows a check's findings (the controls a check fills).
  virtual void showcheck(Session& s, const InputCheck& r) = 0;
  // The parameters' part that lies in the controls: the NTUPLES data set the
  // options name (for a named file only an NMR one) and the range they give.
  virtual void showparameters(Session& s, const Options& o, bool named) = 0;
  // Sets the option controls from the settings (OptionPanel's showoptions).
  virtual void showoptions(Session& s, bool forfile) = 0;
  // The range a conversion takes from the range boxes: lower, upper.
  virtual std::pair<double, double> range() const = 0;
};

// Batch mode without a window.
class PanelView : public BatchView {
 public:
  void name(Session& s, const std::string& sfile) override;
  void showcheck(Session& s, const InputCheck& r) override;
  void showparameters(Session& s, const Options& o, bool named) override;
  void showoptions(Session& s, bool forfile) override;
  std::pair<double, double> range() const override;

  OptionPanel panel;

 private:
  std::string filebox_;  // the name last given, as the file-name box would hold it
};

struct Session : Engine {
  explicit Session(Services& services) : Engine(services) { view = &panelview_; }

  BatchView* view;    // never null
  std::string file;   // the file batch mode works on; "" none
  bool quit = false;  // set when the program is to end
  int exitcode = 0;   // for the console program

 private:
  PanelView panelview_;
};

// Starts a session before batch mode: the private temporary folder made,
// the plot on, the log started with cmdline, the defaults applied.
void startsession(Session& s, const std::string& cmdline);

// Reads s.folders.config + "/autoconvert.txt" (missing: ""), logs it,
// applies it as parameters without a file and sets the option controls.
void setdefaults(Session& s);

// Applies the options to the settings (conversion/settings.h: keep, the NMR
// options, the IR direction, for a named file only those of its kind, the
// output form), selects the NTUPLES data set they name, fills the range boxes
// with "from" and "to", and sets whether each output is verified.
// named: a file is being converted (its kind decides), else start-up defaults.
void applyparameters(Session& s, const Options& o, bool named);

// Checks sfile for block s.sp.iblock (-1 a new file) with checkinput and
// shows what it found. True when the file was checked and is ready for
// conversion, or its block list was offered.
bool checkfile(Session& s, const std::string& sfile);

}  // namespace tarnbeck
