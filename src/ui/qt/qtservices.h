// The platform services of the desktop window: message boxes, questions,
// the busy state, pending events, opening files, the clock and the file
// dialog, all on Qt.
//
// Messages that arrive while the window is busy (a conversion reading its
// data, where a damaged file can raise one message per damaged number) or
// while a batch converts its files do not stop the work with modal boxes:
// they are appended to a non-modal message list that stays open and keeps
// every text visible. Messages at any other time, and every question, are
// modal boxes; a warning carries the warning icon.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "core/services.h"
class QFileDialog;
class QMessageBox;
class QPlainTextEdit;
class QWidget;

namespace tarnbeck {

class QtServices : public Services {
 public:
  QtServices() = default;
  ~QtServices() override;
  QtServices(const QtServices&) = delete;
  QtServices& operator=(const QtServices&) = delete;

  void message(const std::string& text) override;
  void warning(const std::string& text) override;
  void collectmessages(bool on) override { collecting_ = on; }
  Answer ask(const std::string& text, Buttons buttons) override;
  void setbusy(bool busy) override;
  void doevents() override;
  bool openfile(const std::string& path) override;
  std::string now() override;
  std::string filedialog(const FileDialogRequest& request) override;

  // The window the boxes belong to, and the parts of it that take no input
  // while busy (the window itself stays enabled so that the message list,
  // its child, can still be scrolled).
  void setwindow(QWidget* window, std::function<void(bool)> setinputenabled);
  // Called by doevents before the pending events are processed, and before a
  // box is shown: the view mirrors the model (status text, plot, which
  // controls are shown) there, so the window behind a box is up to date.
  void setrefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }

  bool busy() const { return busy_; }
  // The non-modal list of messages raised while busy; null until the first.
  QDialog* messagelist() const { return log_; }

  // Hooks for tests and unattended runs. When set, they are called with the
  // dialog fully prepared, just before it is shown modally; they may queue a
  // click or a done() that answers it.
  std::function<void(QMessageBox&)> onmessagebox;
  std::function<void(QFileDialog&)> onfiledialog;
  // When set, replaces opening a file with the desktop's application; its
  // result says whether an application could be started.
  std::function<bool(const std::string&)> onopenfile;

 private:
  int runbox(QMessageBox& box);
  // A box with a QMessageBox::Icon, or the text in the message list.
  void show(const std::string& text, int icon);
  void logmessage(const std::string& text);
  bool launch(const QString& launcher, const std::string& path);

  QPointer<QWidget> window_;
  std::function<void(bool)> setinputenabled_;
  std::function<void()> refresh_;
  bool busy_ = false;
  bool collecting_ = false;
  QPointer<QDialog> log_;
  QPlainTextEdit* logtext_ = nullptr;
  QObject watchers_;  // parent of the timers that watch started launchers
};

// Model text (bytes, UTF-8 when valid, else one byte a character) to Qt.
QString qtext(const std::string& s);
// Line ends of model text (CR LF) as Qt shows them (LF).
QString qlines(const std::string& s);

}  // namespace tarnbeck
