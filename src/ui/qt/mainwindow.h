// The desktop window: a thin view of the window model (ui/form.h). Every
// control of the model has a widget of the same objectName at the model's
// place (15 twips a pixel). The view mirrors the model into the widgets
// after every model call, with the widgets' signals blocked so that nothing
// re-enters the model, and turns the user's own edits, clicks, mouse moves
// and drops into model calls. No program logic lives here.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>
#include <utility>
#include <vector>

#include "ui/program.h"
#include "ui/qt/listmodel.h"
#include "ui/qt/qtservices.h"
#include "ui/qt/windowcalls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarnbeck {

class PlotWidget;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(Program& pg, QtServices& svc, WindowCalls& calls, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Window load with the program arguments (without the program name);
  // batch mode may ask for the end of the program (quitrequested).
  void start(const std::vector<std::string>& args);
  // Model to widgets. Runs no handler of the model.
  void mirror();

  PlotWidget* plot() const { return plot_; }
  // Whether a model call is running (user input is not taken meanwhile).
  bool inmodel() const { return inmodel_ > 0; }

 signals:
  // The model set pg.quit: the program is to end now, without further
  // messages; when the message list holds notes, once it has been closed.
  void quitrequested(int exitcode);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Runs one model call unless one is already running, then mirrors.
  template <typename F>
  void run(F&& f);
  void setinputenabled(bool enabled);

  // Creation helpers: the widget carries the control's name, sits at its
  // place inside `parent` (shifted by `offset`) and is mirrored from then on.
  QLabel* addlabel(Label& c, QWidget* parent, QPoint offset = {});
  QLineEdit* addline(TextBox& c, QWidget* parent);
  QCheckBox* addcheck(CheckBox& c, QWidget* parent);
  QComboBox* addlist(ListBox& c, QWidget* parent);
  QPushButton* addbutton(Button& c, QWidget* parent);
  QGroupBox* addframe(Frame& c, QWidget* parent);
  void place(Control& c, QWidget* w, QPoint offset = {});

  Program& pg_;
  QtServices& svc_;
  WindowCalls& calls_;
  int inmodel_ = 0;
  bool quitting_ = false;

  struct Placed {
    Control* control;
    QWidget* widget;
    QPoint offset;
  };
  std::vector<Placed> placed_;
  std::vector<std::pair<Label*, QLabel*>> labels_;
  std::vector<std::pair<TextBox*, QLineEdit*>> lines_;
  std::vector<std::pair<CheckBox*, QCheckBox*>> checks_;
  struct List {
    ListBox* control;
    QComboBox* widget;
    ListModel* model;  // owned by the widget
  };
  std::vector<List> lists_;
  std::vector<std::pair<Button*, QPushButton*>> buttons_;
  std::vector<std::pair<Frame*, QGroupBox*>> frames_;
  QPlainTextEdit* info_ = nullptr;
  std::string infoshown_;  // model text last shown in txtInfo
  PlotWidget* plot_ = nullptr;
  QLabel* statusline_ = nullptr;
  QWidget* shape_ = nullptr;
  QPointer<QWidget> refocus_;  // had the focus when input was disabled
};

}  // namespace tarnbeck
