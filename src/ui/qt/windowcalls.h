// What the Qt view asks of the window logic: the entry points of ui/window.h
// behind one small interface, so that the view's own tests can record the
// calls instead of running the program.
#pragma once

#include <string>
#include <vector>

#include "ui/program.h"

namespace tarnbeck {

class WindowCalls {
 public:
  virtual ~WindowCalls() = default;
  // Window load with the program arguments (without the program name).
  virtual void formload(Program& pg, const std::vector<std::string>& args) = 0;
  virtual void formunload(Program& pg) = 0;
  virtual void menufile(Program& pg, int index) = 0;
  virtual void menuhelp(Program& pg, int index) = 0;
  // Plot units (twips); button 1 left, 2 right, 4 middle, or'ed while moving.
  virtual void plotmousedown(Program& pg, int button, double x, double y) = 0;
  virtual void plotmousemove(Program& pg, int button, double x, double y) = 0;
  virtual void plotmouseup(Program& pg, int button, double x, double y) = 0;
  virtual void formmousemove(Program& pg) = 0;
  virtual void filedropped(Program& pg, const std::string& path) = 0;
  // Enter in the file-name box.
  virtual void filenameenter(Program& pg) = 0;
};

// The real thing: forwards every call to the window logic.
class ModelWindowCalls : public WindowCalls {
 public:
  void formload(Program& pg, const std::vector<std::string>& args) override;
  void formunload(Program& pg) override;
  void menufile(Program& pg, int index) override;
  void menuhelp(Program& pg, int index) override;
  void plotmousedown(Program& pg, int button, double x, double y) override;
  void plotmousemove(Program& pg, int button, double x, double y) override;
  void plotmouseup(Program& pg, int button, double x, double y) override;
  void formmousemove(Program& pg) override;
  void filedropped(Program& pg, const std::string& path) override;
  void filenameenter(Program& pg) override;
};

}  // namespace tarnbeck
