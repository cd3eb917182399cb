#include "ui/qt/qtservices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "conversion/questions.h"

namespace tarnbeck {

QString qtext(const std::string& s) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString t = utf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
  // Header texts of old files are often Latin-1: show their bytes as such
  // rather than as replacement characters.
  if (utf8.hasError()) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  return t;
}

QString qlines(const std::string& s) {
  QString t = qtext(s);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

namespace {

// Boxes show the model's texts as they are: a file name is never markup.
void preparebox(QMessageBox& box, const std::string& text) {
  box.setWindowTitle(QStringLiteral("Tarnbeck"));
  box.setTextFormat(Qt::PlainText);
  box.setText(qlines(text));
}

// "JCAMP-DX Files(*.jdx,*.dx)|*.jdx;*.dx|All Files(*.*)|*.*" as Qt name
// filters. "*.*" means every file, also those without a dot.
QStringList namefilters(const std::string& filter) {
  QStringList parts = qtext(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i];
    qsizetype paren = desc.indexOf(QLatin1Char('('));
    if (paren > 0) desc = desc.left(paren);
    desc = desc.trimmed();
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString q = p.trimmed();
      if (q == QLatin1String("*.*")) q = QStringLiteral("*");
      patterns << q;
      // Files from instruments often carry upper-case extensions.
      if (q != q.toUpper()) patterns << q.toUpper();
    }
    out << desc + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

}  // namespace

QtServices::~QtServices() {
  if (busy_) QApplication::restoreOverrideCursor();
  delete log_.data();
}

void QtServices::setwindow(QWidget* window, std::function<void(bool)> setinputenabled) {
  window_ = window;
  setinputenabled_ = std::move(setinputenabled);
}

int QtServices::runbox(QMessageBox& box) {
  // The window behind the box shows where the program is, not the state of
  // the last finished command (a batch run asks before its first file).
  if (refresh_) refresh_();
  // The wait cursor belongs to the window, not to a box the user must answer.
  if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  if (onmessagebox) onmessagebox(box);
  int r = box.exec();
  if (busy_) QApplication::restoreOverrideCursor();
  return r;
}

void QtServices::logmessage(const std::string& text) {
  if (!log_) {
    auto* dlg = new QDialog(window_);
    dlg->setObjectName(QStringLiteral("messageList"));
    dlg->setWindowTitle(QStringLiteral("Tarnbeck - messages"));
    dlg->setModal(false);
    auto* layout = new QVBoxLayout(dlg);
    logtext_ = new QPlainTextEdit(dlg);
    logtext_->setObjectName(QStringLiteral("messageText"));
    logtext_->setReadOnly(true);
    logtext_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(logtext_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
    // Closed with finished(), which a window that waits for the list hears.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    layout->addWidget(buttons);
    dlg->resize(560, 300);
    log_ = dlg;
  }
  logtext_->appendPlainText(qlines(text));
  if (!log_->isVisible()) {
    log_->show();
    log_->raise();
  }
}

void QtServices::show(const std::string& text, int icon) {
  if (busy_ || collecting_) {
    logmessage(text);
    return;
  }
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), QString(), QString(), QMessageBox::Ok,
                  window_);
  preparebox(box, text);
  runbox(box);
}

void QtServices::message(const std::string& text) {
  show(text, QMessageBox::NoIcon);
}

void QtServices::warning(const std::string& text) {
  show(text, QMessageBox::Warning);
}

Answer QtServices::ask(const std::string& text, Buttons buttons) {
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case Buttons::Ok:
      set = QMessageBox::Ok;
      break;
    case Buttons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case Buttons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      break;
    case Buttons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  QMessageBox box(QMessageBox::Question, QString(), QString(), set, window_);
  preparebox(box, text);
  // Closing the box with Escape or the window's close button answers what
  // loses nothing: Cancel where there is one, else No.
  if (set & QMessageBox::Cancel)
    box.setEscapeButton(QMessageBox::Cancel);
  else if (set & QMessageBox::No)
    box.setEscapeButton(QMessageBox::No);
  // Enter gives the answer that loses nothing: Cancel when the input file
  // would be overwritten, OK or Yes where going ahead is harmless.
  switch (nolossanswer(text, buttons)) {
    case Answer::Ok:
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case Answer::Cancel:
      box.setDefaultButton(QMessageBox::Cancel);
      break;
    case Answer::Yes:
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case Answer::No:
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  switch (runbox(box)) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  }
}

void QtServices::setbusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  if (setinputenabled_) setinputenabled_(!busy);
}

void QtServices::doevents() {
  if (refresh_) refresh_();
  QCoreApplication::processEvents();
}

bool QtServices::openfile(const std::string& path) {
  if (onopenfile) return onopenfile(path);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // On Linux desktops xdg-open finds the application, runs it and exits
  // with a failure when there is none for the file. QDesktopServices starts
  // it detached and never learns of that, so it is started and watched here.
  const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!launcher.isEmpty()) return launch(launcher, path);
#endif
  // False when the desktop has no way to open files at all.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(qtext(path)));
}

bool QtServices::launch(const QString& launcher, const std::string& path) {
  std::string program = launcher.toStdString();
  std::string argument = path;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // No shell: the path is one argument, whatever it holds.
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The launcher may run as long as the application it started; it is
  // polled, not waited for. When the window goes first it runs on.
  auto* timer = new QTimer(&watchers_);
  timer->setInterval(200);
  QObject::connect(timer, &QTimer::timeout, timer, [this, timer, pid, path] {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0) return;
    timer->stop();
    timer->deleteLater();
    if (r == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
      message(noapplicationtext(path));
  });
  timer->start();
  return true;
}

std::string QtServices::now() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

std::string QtServices::filedialog(const FileDialogRequest& request) {
  QFileDialog dlg(window_, qtext(request.title), qtext(request.directory));
  dlg.setObjectName(QStringLiteral("fileDialog"));
  dlg.setOption(QFileDialog::ReadOnly, false);
  if (request.mustexist) {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmoverwrite);
  }
  QStringList filters = namefilters(request.filter);
  const QString name = qtext(request.filename);
  const bool pattern = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
  QString selected;
  if (request.filterindex >= 1 && request.filterindex <= filters.size())
    selected = filters[request.filterindex - 1];
  if (pattern && name != QLatin1String("*.*") && name != QLatin1String("*")) {
    // A pattern the user typed: show it as the filter in use.
    selected = name + QStringLiteral(" (") + name + QLatin1Char(')');
    filters.prepend(selected);
  }
  dlg.setNameFilters(filters);
  if (!selected.isEmpty()) dlg.selectNameFilter(selected);
  dlg.setDefaultSuffix(qtext(request.defaultext));
  if (!pattern && !name.isEmpty()) dlg.selectFile(name);

  if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  if (onfiledialog) onfiledialog(dlg);
  const int r = dlg.exec();
  if (busy_) QApplication::restoreOverrideCursor();
  if (r != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return "";
  return dlg.selectedFiles().constFirst().toStdString();
}

}  // namespace tarnbeck
