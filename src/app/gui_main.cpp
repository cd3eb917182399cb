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
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/program.h"
#include "output/header.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/qtservices.h"
#include "ui/qt/windowcalls.h"

namespace {

std::string envor(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// A private folder for this run's temporary files (mode 0700, unique name).
std::string maketempfolder() {
  std::string pattern = envor("TMPDIR", "/tmp") + "/tarnbeck-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  return pattern;
}

// The arguments joined with blanks, as the window logic takes its command line.
std::string joinarguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarnbeck"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tarnbeck"));
  QApplication::setDesktopFileName(QStringLiteral("tarnbeck"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tarnbeck")));

  tarnbeck::QtServices svc;
  tarnbeck::Program pg(svc);
  const std::string home = envor("HOME", ".");
  pg.folders.temp = maketempfolder();
  if (pg.folders.temp.empty()) {
    std::perror("tarnbeck: cannot make a temporary folder");
    return 1;
  }
  pg.folders.config = envor("XDG_CONFIG_HOME", home + "/.config") + "/tarnbeck";
  pg.folders.state = envor("XDG_STATE_HOME", home + "/.local/state") + "/tarnbeck";
  std::error_code ec;
  pg.folders.current = std::filesystem::current_path(ec).string();
  pg.buildstamp = tarnbeck::executablestamp();

  const std::string screenshot = envor("TARNBECK_SCREENSHOT", "");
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
  const std::string cmdline = joinarguments(argc, argv);
  QTimer::singleShot(0, &window, [&] {
    window.start(cmdline);
    if (!screenshot.empty() && !pg.quit) {
      // Let the last repaints land before the picture is taken.
      QTimer::singleShot(300, &window, [&] {
        if (!window.grab().save(QString::fromStdString(screenshot))) exitcode = 1;
        QCoreApplication::exit(exitcode);
      });
    }
  });
  const int r = app.exec();
  std::filesystem::remove_all(pg.folders.temp, ec);
  return r != 0 ? r : exitcode;
}
