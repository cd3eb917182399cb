// The desktop program `tarnbeck`: the window model behind the Qt view. With
// an empty command line it waits for the user; otherwise it runs batch mode
// inside the window.
//
// TARNBECK_SCREENSHOT=FILE.png (for scripts/screenshot.sh): questions and
// messages are answered with OK/Yes and printed on standard error, and once
// the start-up (with its batch run) is over the window saves a picture of
// itself to FILE.png and the program ends.
#include <stdlib.h>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/console.h"
#include "core/fileio.h"
#include "output/header.h"
#include "ui/program.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/qtservices.h"
#include "ui/qt/windowcalls.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarnbeck"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tarnbeck"));
  QApplication::setDesktopFileName(QStringLiteral("tarnbeck"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tarnbeck")));

  tarnbeck::QtServices svc;
  tarnbeck::Program pg(svc);
  // The same folders as the console program: the private temporary folder
  // under $TMPDIR, the per-user defaults and log folders, the current folder.
  pg.folders = tarnbeck::environmentfolders();
  std::string reason;
  tarnbeck::removeleftfolders(pg.folders.tmproot);
  pg.folders.temp = tarnbeck::makeprivatefolder(pg.folders.tmproot, reason);
  if (pg.folders.temp.empty()) {
    std::fprintf(stderr, "tarnbeck: %s making a temporary folder in %s\n", reason.c_str(),
                 pg.folders.tmproot.c_str());
    return 1;
  }
  // Ended by a signal (a closed session, kill), the window still takes its
  // temporary files.
  tarnbeck::removeonsignals();
  tarnbeck::failwritespastsizelimit();
  pg.buildstamp = tarnbeck::executablestamp();

  const char* shot = std::getenv("TARNBECK_SCREENSHOT");
  const std::string screenshot = shot ? shot : "";
  if (!screenshot.empty()) {
    svc.onmessagebox = [](QMessageBox& box) {
      std::fprintf(stderr, "%s\n", box.text().toLocal8Bit().constData());
      QAbstractButton* yes = box.button(QMessageBox::Yes);
      QAbstractButton* ok = box.button(QMessageBox::Ok);
      QAbstractButton* b = yes ? yes : ok;
      QTimer::singleShot(0, &box, [b] { b->click(); });
    };
  }

  tarnbeck::ModelWindowCalls calls;
  tarnbeck::MainWindow window(pg, svc, calls);
  int exitcode = 0;
  QObject::connect(&window, &tarnbeck::MainWindow::quitrequested, &app, [&](int code) {
    exitcode = code;
    QCoreApplication::exit(code);
  });
  window.show();
  // QApplication has taken its own options (-platform, -style ...) out of
  // argc and argv; the rest are passed on as the bytes they are.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Batch mode asks its first question at once, and a box is centred on the
  // window as Qt knows it: the start waits until the window is on the screen
  // where the window manager put it (at most two seconds).
  QTimer poll;
  poll.setInterval(10);
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    QWindow* handle = window.windowHandle();
    if (++polls < 200 && !(handle && handle->isExposed())) return;
    poll.stop();
    window.start(args);
    if (!screenshot.empty() && !pg.quit) {
      // Let the last repaints land before the picture is taken.
      QTimer::singleShot(300, &window, [&] {
        if (!window.grab().save(QString::fromStdString(screenshot))) exitcode = 1;
        QCoreApplication::exit(exitcode);
      });
    }
  });
  poll.start();
  const int r = app.exec();
  tarnbeck::removeprivatefolder(pg.folders.temp);
  return r != 0 ? r : exitcode;
}
