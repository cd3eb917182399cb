// The Qt view on its own: widgets named and placed as the model says,
// mirroring without re-entering the model, user input turned into model
// calls, mouse events in plot units, the services' boxes and busy state.
#include "ui/qt/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "ui/program.h"
#include "ui/qt/plotwidget.h"
#include "ui/qt/qtservices.h"
#include "ui/qt/windowcalls.h"
#include "ui/zoom.h"

using namespace tarnbeck;

namespace {

// Records every call the view makes of the window logic, as text.
class RecordingCalls : public WindowCalls {
 public:
  // One line per call, arguments included, so comparing the whole vector checks the order and the
  // number of calls as well as their values.
  std::vector<std::string> calls;
  // Arguments are joined by single spaces, so one argument holding a space reads the same here as
  // two arguments.
  void formload(Program&, const std::vector<std::string>& args) override {
    std::string line = "formload";
    for (const std::string& a : args) line += " " + a;
    calls.push_back(line);
  }
  // The only recorded call that also changes the program: it sets quit, as an unload that goes
  // through would. The exit test then expects the window to be gone and one quitrequested signal.
  void formunload(Program& pg) override {
    calls.push_back("formunload");
    pg.quit = true;
  }
  void menufile(Program&, int i) override { calls.push_back("menufile " + std::to_string(i)); }
  void menuhelp(Program&, int i) override { calls.push_back("menuhelp " + std::to_string(i)); }
  void plotmousedown(Program&, int b, double x, double y) override { mouse("down", b, x, y); }
  void plotmousemove(Program&, int b, double x, double y) override { mouse("move", b, x, y); }
  void plotmouseup(Program&, int b, double x, double y) override { mouse("up", b, x, y); }
  void formmousemove(Program&) override { calls.push_back("formmousemove"); }
  void filedropped(Program&, const std::string& path) override {
    calls.push_back("filedropped " + path);
  }
  void filenameenter(Program&) override { calls.push_back("filenameenter"); }

 private:
  // The casts cut fractions off toward zero, so 149.9 would be recorded as 149. The plot tests use
  // whole pixels, whose positions are exact multiples of 15, and lose nothing by it.
  void mouse(const char* what, int b, double x, double y) {
    calls.push_back(std::string(what) + " " + std::to_string(b) + " " +
                    std::to_string(static_cast<long>(x)) + " " +
                    std::to_string(static_cast<long>(y)));
  }
};

// A window on a fresh program with recorded model calls.
struct Rig {
  // Declaration order matters: pg is built from svc, and the window from all three members before
  // it. The window, declared last, is destroyed first, while the objects it was given still exist.
  QtServices svc;
  Program pg{svc};
  RecordingCalls calls;
  std::unique_ptr<MainWindow> w;
  Rig() {
    w = std::make_unique<MainWindow>(pg, svc, calls);
    w->show();
    w->activateWindow();
    // Typing and focus tests need an active window, so the rig waits for it here. A failed QVERIFY
    // returns from this constructor only: the test is recorded as failed, but its body still runs.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
  }
  template <typename T = QWidget>
  T* find(const std::string& name) {
    // The search covers all descendants, not just direct children. It gives null when no object
    // has that name or when the object is not a T, so a wrong widget class shows up like a missing
    // widget.
    return w->findChild<T*>(QString::fromStdString(name));
  }
};

// A window on the real window logic, its folders in a temporary folder.
// Every box is recorded and answered with OK (or Yes) unless a test says
// otherwise.
struct LiveRig {
  // The folder and everything the program writes into it are deleted with this object. As the
  // first member it is destroyed last, after the window and the program that use it.
  QTemporaryDir dir;
  QtServices svc;
  Program pg{svc};
  ModelWindowCalls calls;
  std::unique_ptr<MainWindow> w;
  std::vector<std::string> boxes;  // every box's text, in order
  // The button to press in each box. A test may change it before the action that raises the box,
  // as the batch test does with Cancel.
  QMessageBox::StandardButton answer = QMessageBox::Ok;
  // Paths handed over for opening, recorded even when canopen is false and the opening is reported
  // as failed.
  std::vector<std::string> opened;
  bool canopen = true;  // whether the desktop finds an application
  LiveRig() {
    // The four folders must exist before the program is pointed at them. Setting them all before
    // the window is made keeps a test's logs, settings and output out of the user's own folders.
    for (const char* sub : {"temp", "config", "state", "work"}) QDir(dir.path()).mkdir(sub);
    pg.folders.temp = path("temp");
    pg.folders.config = path("config");
    pg.folders.state = path("state");
    pg.folders.current = path("work");
    // The hook gets the box before it waits for input, so it can only arrange the answer, not give
    // it.
    svc.onmessagebox = [this](QMessageBox& box) {
      boxes.push_back(box.text().toStdString());
      QAbstractButton* b = box.button(answer);
      // A box need not have the wanted button. With answer at Ok, a Yes/No box is answered Yes;
      // with answer at Cancel, a box that only has OK is still closed by OK. Without the fallbacks
      // such a box would stay open and hang the test.
      if (!b) b = box.button(QMessageBox::Ok);
      if (!b) b = box.button(QMessageBox::Yes);
      // The click is put off until the box runs its event loop; clicked at once, it would come
      // before the box is waiting. The button is also the timer's context, so the click is dropped
      // if the box is gone by then.
      QTimer::singleShot(0, b, [b] { b->click(); });
    };
    // Takes the place of the desktop's launcher: no program is started, and the returned flag
    // tells the services whether the opening worked.
    svc.onopenfile = [this](const std::string& p) {
      opened.push_back(p);
      return canopen;
    };
    w = std::make_unique<MainWindow>(pg, svc, calls);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
  }
  std::string path(const std::string& name) const {
    return dir.filePath(QString::fromStdString(name)).toStdString();
  }
  // Writes a file into the working folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string p = path("work/" + name);
    QFile f(QString::fromStdString(p));
    // Opened without text translation, so line ends reach the disk as given; the tests on
    // line-feed-only files depend on that. If the file cannot be opened nothing is written, and
    // the path is returned all the same.
    if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return p;
  }
  template <typename T = QWidget>
  T* find(const std::string& name) {
    return w->findChild<T*>(QString::fromStdString(name));
  }
};

// A small proton spectrum: 11 points from 10 ppm down to 0 ppm at 100 MHz.
std::string smallnmr() {
  // The numbers agree with each other: 1000 Hz at 100 MHz is 10 ppm, and 11 points in steps of
  // -100 end at 0. The first data line holds six values for 1000 to 500, the second five for 400
  // to 0. Change one record and the others must follow, or checks that expect a faultless file
  // fail.
  const char* lines[] = {"##TITLE= small proton spectrum",
                         "##JCAMP-DX= 4.24",
                         "##DATA TYPE= NMR SPECTRUM",
                         "##XUNITS= HZ",
                         "##YUNITS= ARBITRARY UNITS",
                         "##.OBSERVE FREQUENCY= 100",
                         "##.OBSERVE NUCLEUS= ^1H",
                         "##FIRSTX= 1000",
                         "##LASTX= 0",
                         "##DELTAX= -100",
                         "##XFACTOR= 1",
                         "##YFACTOR= 1",
                         "##NPOINTS= 11",
                         "##FIRSTY= 10",
                         "##XYDATA= (X++(Y..Y))",
                         "1000 10 20 30 400 50 60",
                         "400 70 800 90 100 110",
                         "##END="};
  std::string s;
  // Every line ends in CR LF, the last one too. The batch tests strip the CR to get a file that
  // needs its line ends repaired.
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Sends the event straight to the widget, with no hit test and no mouse grab by the window. Here
// button is the one that changed and held the state after the event: a press names its button in
// both, a release has held empty, and a move has button empty.
void sendmouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

// Qt Test runs each private slot as a test, in the order declared. Each builds its own rig, so
// none depends on what an earlier one left behind.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void everyControlIsNamedAndPlaced();
  void mirroringShowsTheModelAndRunsNoHandler();
  void aLongListIsShownFromTheModelAndFollowsItsChanges();
  void userEditsBecomeModelCalls();
  void handlerChangesAreMirroredAfterTheUserCall();
  void pendingEventsShowProgressAndTakeNoInput();
  void enterIsSwallowedInTheFileNameBox();
  void rangeBoxesSelectTheirTextOnFocus();
  void plotMouseIsForwardedInPlotUnits();
  void mouseOverTheWindowOutsideThePlot();
  void plotDrawsTheCurvesInTheirColours();
  void menusCallTheModel();
  void exitRunsTheUnloadHandling();
  void droppedFileGoesToTheModel();
  void messageBoxesAreAnsweredThroughTheHook();
  void messagesWhileBusyGoToTheMessageList();
  void fileDialogHonoursTheRequest();
  // With the window logic.
  void startUpShowsTheEmptyWindow();
  void typingAFileNameChecksAndPreviews();
  void checkButtonListsTheFindingsInTheMessageList();
  void leftDragSetsTheRangeAndConverts();
  void aDragFromTheStatusTextZooms();
  void rightDragChangesNoRange();
  void presetLabelsFillTheRangeBoxes();
  void helpEntriesShowTheirTexts();
  void batchRunWithOneFileConvertsAndStaysOpen();
  void batchNotesGoToTheMessageListAndTheEndWaitsForIt();
  void buttonsAndMenusRunTheirCommands();
  void openingAFileFromTheDesktopShowsItWithoutConverting();
  void saveAsOntoTheInputKeepsItWhenEnterIsPressed();
  void batchConfirmationShowsTheEmptyWindow();
  void afterABatchTheWindowShowsItsOptionsAndAnotherNameClearsIt();
  void plotHasABorderAllRoundAndRoomAboveThePeak();
  void viewTxtWithoutAViewerSaysSo();
  void aLauncherThatFindsNoApplicationIsReported();
};

void MainWindowTest::everyControlIsNamedAndPlaced() {
  Rig r;
  Form& f = r.pg.form;
  QCOMPARE(r.w->windowTitle(), QStringLiteral("Tarnbeck"));
  QCOMPARE(r.w->centralWidget()->size(), QSize(620, 521));
  struct Row {
    // Parents are compared by object name. An empty entry stands for the widget named client,
    // which holds the controls that lie in no frame and not in the plot.
    Control* c;
    std::string parent;  // "" = the window's client area
  };
  std::vector<Row> rows = {{&f.Label1, ""},
                           {&f.txtFile, ""},
                           {&f.cmdBrowse, ""},
                           {&f.txtInfo, ""},
                           {&f.lblOutfile, ""},
                           {&f.FraCompound, ""},
                           {&f.Label8, "FraCompound"},
                           {&f.lstBlock, "FraCompound"},
                           {&f.Frame1[1], ""},
                           {&f.Frame1[2], ""},
                           {&f.Label2, "Frame1_2"},
                           {&f.lstKeep, "Frame1_2"},
                           {&f.Label7, "Frame1_2"},
                           {&f.lstData, "Frame1_2"},
                           {&f.chkInt, "Frame1_2"},
                           {&f.Label6, "Frame1_2"},
                           {&f.txtCutOff, "Frame1_2"},
                           {&f.Label5, "Frame1_2"},
                           {&f.txtIntFactor, "Frame1_2"},
                           {&f.Label3, "Frame1_2"},
                           {&f.txtIntOffset, "Frame1_2"},
                           {&f.chkFixInt, "Frame1_2"},
                           {&f.chkSaveCmpd, "Frame1_2"},
                           {&f.chkTrans, "Frame1_1"},
                           {&f.Picture1, ""},
                           {&f.Shape1, "Picture1"},
                           {&f.lblStatus, "Picture1"},
                           {&f.txtmaxx, ""},
                           {&f.txtCursor, ""},
                           {&f.txtminx, ""},
                           {&f.Label4, ""},
                           {&f.lstCompress, ""}};
  // The control arrays are added by loop, so their elements are checked however many the form has.
  for (auto& b : f.command1) rows.push_back({&b, ""});
  for (auto& l : f.lblmax) rows.push_back({&l, ""});
  for (const Row& row : rows) {
    const QString name = QString::fromStdString(row.c->name);
    // Looked up as a plain QWidget, since the rows mix labels, boxes, lists and frames; the null
    // check that follows must come before the widget is used.
    QWidget* w = r.find(row.c->name);
    QVERIFY2(w, qPrintable(name));
    const QString parent = QString::fromStdString(row.parent);
    QCOMPARE(w->parentWidget()->objectName(), parent.isEmpty() ? QStringLiteral("client") : parent);
    // Children of the plot lie in its inner area, inside the sunken border.
    QPoint offset = row.parent == "Picture1" ? r.w->plot()->origin() : QPoint();
    // Model positions are in twips, 15 to a pixel. The width is the rounded right edge less the
    // rounded left edge, not the rounded width: left 22 and width 22 give edges 1 and 3, so 2
    // pixels, where 22 / 15 alone would round to 1. Controls that touch in the model thus touch on
    // the screen.
    const Geometry& g = row.c->place;
    QCOMPARE(w->geometry(), QRect(qRound(g.left / 15.0), qRound(g.top / 15.0),
                                  qRound((g.left + g.width) / 15.0) - qRound(g.left / 15.0),
                                  qRound((g.top + g.height) / 15.0) - qRound(g.top / 15.0))
                                .translated(offset));
  }
  // Spot checks against the documented numbers: txtFile 1320, 240, 5175, 285.
  QCOMPARE(r.find("txtFile")->geometry(), QRect(88, 16, 345, 19));
  QCOMPARE(r.find<QPushButton>("command1_5")->text(), QStringLiteral("&Save as..."));
  QCOMPARE(r.find<QComboBox>("lstKeep")->itemText(2), QStringLiteral("every third point"));
  QCOMPARE(r.find<QLabel>("lblmax_0")->text(), QStringLiteral("13.0"));
  // The underline marks the preset labels as something to click.
  QVERIFY(r.find<QLabel>("lblmax_0")->font().underline());
}

void MainWindowTest::mirroringShowsTheModelAndRunsNoHandler() {
  Rig r;
  Form& f = r.pg.form;
  // Shared by all the handlers below. Mirroring writes into widgets that emit change signals; if
  // one of those were taken for user input, a handler would run and the count would leave zero.
  int handlers = 0;
  f.txtFile.onchange = [&] { ++handlers; };
  f.lstBlock.onclick = [&] { ++handlers; };
  f.chkInt.onclick = [&] { ++handlers; };
  f.txtminx.onchange = [&] { ++handlers; };
  f.txtInfo.onchange = [&] { ++handlers; };

  // Model changes made as the logic makes them (assignments, no handlers).
  f.txtFile.text = "/data/a&b.jdx";
  // The model keeps CR LF in its text, while QPlainTextEdit gives back plain line feeds, so the
  // expected text further down has \n only.
  f.txtInfo.text = "##TITLE= x\r\n##JCAMP-DX= 4.24\r\n";
  f.lstBlock.additem("HEADER");
  f.lstBlock.additem("1 NMR SPECTRUM");
  f.lstBlock.listindex = 1;
  f.chkInt.value = 1;
  f.txtminx.text = "1.25";
  f.FraCompound.visible = false;
  f.Frame1[2].visible = true;
  // In a group box title a single & marks the shortcut letter and is not drawn, so the view has to
  // double it. A line edit has no such rule, which is why the & in the file name above stays
  // single.
  f.Frame1[2].caption = "1H & more";
  f.lblStatus.caption = "Reading Data... 12";
  f.lblStatus.visible = true;
  f.command1[0].enabled = false;
  // Left, top, width and height in twips: divided by 15 they give 20, 10, 100 and 40 pixels,
  // measured from the plot's inner corner.
  f.Shape1.place = {300, 150, 1500, 600};
  f.Shape1.visible = true;
  // The assignments above change the model alone; the widgets show none of it until this call.
  r.w->mirror();

  QCOMPARE(handlers, 0);
  QCOMPARE(r.find<QLineEdit>("txtFile")->text(), QStringLiteral("/data/a&b.jdx"));
  QCOMPARE(r.find<QPlainTextEdit>("txtInfo")->toPlainText(),
           QStringLiteral("##TITLE= x\n##JCAMP-DX= 4.24\n"));
  QCOMPARE(r.find<QComboBox>("lstBlock")->count(), 2);
  QCOMPARE(r.find<QComboBox>("lstBlock")->currentText(), QStringLiteral("1 NMR SPECTRUM"));
  QVERIFY(r.find<QCheckBox>("chkInt")->isChecked());
  QCOMPARE(r.find<QLineEdit>("txtminx")->text(), QStringLiteral("1.25"));
  // Taken before the box is marked, so that the tooltip found after the next mirror can only come
  // from the mark.
  QCOMPARE(r.find<QLineEdit>("txtminx")->toolTip(), QString());
  // A box marked by the model shows it.
  f.txtminx.marked = true;
  r.w->mirror();
  QCOMPARE(r.find<QLineEdit>("txtminx")->toolTip(), QStringLiteral("Not a number"));
  QVERIFY(r.find<QLineEdit>("txtminx")->styleSheet().contains("color"));
  f.txtminx.marked = false;
  r.w->mirror();
  // The style must go back to empty, not to some other colour, so that an unmarked box follows the
  // normal palette again.
  QCOMPARE(r.find<QLineEdit>("txtminx")->styleSheet(), QString());
  // Options the model greys are greyed.
  f.txtCutOff.enabled = false;
  r.w->mirror();
  QVERIFY(!r.find("txtCutOff")->isEnabled());
  // isHidden asks about the widget's own state, while isVisible also needs every ancestor to be
  // shown. The positive checks here therefore depend on the rig having shown the window.
  QVERIFY(r.find("FraCompound")->isHidden());
  QVERIFY(r.find("Frame1_2")->isVisible());
  QCOMPARE(r.find<QGroupBox>("Frame1_2")->title(), QStringLiteral("1H && more"));
  QCOMPARE(r.find<QLabel>("lblStatus")->text(), QStringLiteral("Reading Data... 12"));
  QVERIFY(!r.find("command1_0")->isEnabled());
  QWidget* shape = r.find("Shape1");
  QVERIFY(shape->isVisible());
  QCOMPARE(shape->geometry(), QRect(20, 10, 100, 40).translated(r.w->plot()->origin()));

  // And back: hidden again, the combo emptied.
  f.Shape1.visible = false;
  f.lstBlock.clear();
  r.w->mirror();
  QVERIFY(shape->isHidden());
  QCOMPARE(r.find<QComboBox>("lstBlock")->count(), 0);
  QCOMPARE(handlers, 0);
}

// The block list of a compound file may hold millions of entries: the box
// shows the model's own items, taken over when their revision changes, not
// a copy of its own filled item by item.
void MainWindowTest::aLongListIsShownFromTheModelAndFollowsItsChanges() {
  Rig r;
  ListBox& blocks = r.pg.form.lstBlock;
  blocks.additem("HEADER");
  // Adds 299999 entries after HEADER, 300000 in all. Odd positions have a text and even ones are
  // empty, so the last, 299999, must read NMR SPECTRUM; an index off by one would give an empty
  // string.
  for (int i = 1; i < 300000; ++i) blocks.additem(i % 2 ? "NMR SPECTRUM" : "");
  blocks.listindex = 299999;
  r.w->mirror();
  auto* box = r.find<QComboBox>("lstBlock");
  QCOMPARE(box->count(), 300000);
  QCOMPARE(box->itemText(299999), QStringLiteral("NMR SPECTRUM"));
  QCOMPARE(box->currentIndex(), 299999);
  // Shows that the combo box reads through the view's own list model and not through the item
  // model a QComboBox creates by default.
  QVERIFY(dynamic_cast<ListModel*>(box->model()) != nullptr);

  blocks.clear();
  blocks.additem("HEADER");
  blocks.additem("^1H NMR SPECTRUM");
  blocks.listindex = 1;
  // The same widget is checked before and after, with no new window in between: the list must
  // shrink from 300000 entries to 2 and the selection move from 299999 to 1.
  r.w->mirror();
  QCOMPARE(box->count(), 2);
  QCOMPARE(box->currentText(), QStringLiteral("^1H NMR SPECTRUM"));
}

void MainWindowTest::userEditsBecomeModelCalls() {
  Rig r;
  Form& f = r.pg.form;
  std::vector<std::string> log;
  f.txtFile.text = "";
  // The handler reads the model's field, not the widget, so the log also proves that the view
  // stores the new text before it calls the handler. The check box and the list are tested the
  // same way.
  f.txtFile.onchange = [&] { log.push_back("txtFile=" + f.txtFile.text); };
  f.lstKeep.onclick = [&] { log.push_back("lstKeep=" + std::to_string(f.lstKeep.listindex)); };
  f.chkSaveCmpd.onclick = [&] {
    log.push_back("chkSaveCmpd=" + std::to_string(f.chkSaveCmpd.value));
  };
  f.command1[3].onclick = [&] { log.push_back("command1_3"); };
  f.lblmax[4].onclick = [&] { log.push_back("lblmax_4"); };
  f.lblStatus.onclick = [&] { log.push_back("lblStatus"); };
  f.FraCompound.onclick = [&] { log.push_back("FraCompound"); };
  // The containers must be visible for the controls inside them to be clicked as a user would.
  f.Frame1[2].visible = true;
  f.FraCompound.visible = true;
  f.lblStatus.visible = true;
  r.w->mirror();

  // Two keys give two changes, logged as a and then ab; the view does not gather them into one.
  QTest::keyClicks(r.find("txtFile"), "ab");
  QTest::mouseClick(r.find("chkSaveCmpd"), Qt::LeftButton);
  QTest::mouseClick(r.find("command1_3"), Qt::LeftButton);
  QTest::mouseClick(r.find("lblmax_4"), Qt::LeftButton);
  QTest::mouseClick(r.find("lblStatus"), Qt::LeftButton);
  QTest::mouseClick(r.find("FraCompound"), Qt::LeftButton, {}, QPoint(150, 10));
  auto* keep = r.find<QComboBox>("lstKeep");
  // Unlike currentIndexChanged, activated comes only from a user's choice, so mirroring cannot set
  // it off. Emitting it does not move the combo's own index: the 2 in the log has to come from the
  // signal's argument.
  emit keep->activated(2);  // what the popup emits when the user picks an entry

  const std::vector<std::string> want = {"txtFile=a", "txtFile=ab", "chkSaveCmpd=1", "command1_3",
                                         "lblmax_4",  "lblStatus",  "FraCompound",   "lstKeep=2"};
  QCOMPARE(log, want);
  QCOMPARE(f.txtFile.text, std::string("ab"));
  // The caret position is copied along with the text: after two typed characters it is 2.
  QCOMPARE(f.txtFile.selstart, 2);
  QCOMPARE(f.chkSaveCmpd.value, 1);
  QCOMPARE(f.lstKeep.listindex, 2);
  // Controls reach the logic through the handlers in the form; the window calls are for the plot,
  // the menus, dropped files and the like. Nothing may be reported by both ways.
  QVERIFY(r.calls.calls.empty());
}

void MainWindowTest::handlerChangesAreMirroredAfterTheUserCall() {
  Rig r;
  Form& f = r.pg.form;
  // newpars as the logic does it: another control changes inside the handler.
  f.txtmaxx.onchange = [&] {
    f.lblStatus.caption = "Click here to see data.";
    f.lblStatus.visible = true;
    f.lblOutfile.caption = "";
  };
  f.lblStatus.visible = false;
  f.lblOutfile.caption = "/x/new/a.jdx";
  f.Picture1.visible = true;
  // Sets the starting view explicitly, so the label seen after the key press must have been shown
  // by the handler's change.
  r.w->mirror();
  QVERIFY(r.find("lblStatus")->isHidden());
  // The test does not mirror after this key. The checks hold only if the view does so by itself
  // once the handler returns.
  QTest::keyClicks(r.find("txtmaxx"), "7");
  QVERIFY(r.find("lblStatus")->isVisible());
  QCOMPARE(r.find<QLabel>("lblStatus")->text(), QStringLiteral("Click here to see data."));
  QCOMPARE(r.find<QLabel>("lblOutfile")->text(), QString());
}

void MainWindowTest::pendingEventsShowProgressAndTakeNoInput() {
  Rig r;
  Form& f = r.pg.form;
  // The pointer is taken before the long step so that the handler can look at the widget itself,
  // not at the model, while the step is still running.
  QLabel* status = r.find<QLabel>("lblStatus");
  QString seen;
  int clicks = 0;
  f.command1[4].onclick = [&] { ++clicks; };
  f.command1[4].visible = true;
  f.Picture1.visible = true;
  // A long step of the model, as a conversion is: status text and plot
  // change, the pending events are processed, and meanwhile the user clicks.
  f.command1[0].onclick = [&] {
    r.svc.setbusy(true);
    f.lblStatus.caption = "Reading Data... 100";
    f.lblStatus.visible = true;
    f.Picture1.curves.push_back(Curve{0, {{0, 0}, {3000, 1500}}});
    // Curves are pushed straight into the plot, so the revision is raised by hand to tell the view
    // that they changed.
    ++f.Picture1.revision;
    // Called from inside a handler: the view has to mirror and paint here, though the user's call
    // has not returned.
    r.pg.svc.doevents();
    seen = status->isVisible() ? status->text() : QString();
    // A click in the middle of the step, when the busy state has the window's controls disabled.
    // It must be lost, not kept for later; clicks is still 0 when the step is over.
    QTest::mouseClick(r.find("command1_4"), Qt::LeftButton);
    // Ending the busy state enables the buttons again and so removes the first barrier. The signal
    // emitted next would not ask about the enabled state anyway; only the view's knowledge that it
    // is still inside a model call can stop that second command.
    r.svc.setbusy(false);
    // Even with input enabled again, no second command starts inside this one.
    emit r.find<QPushButton>("command1_4")->clicked();
  };
  f.command1[0].visible = true;
  r.w->mirror();
  QTest::mouseClick(r.find("command1_0"), Qt::LeftButton);
  QCOMPARE(seen, QStringLiteral("Reading Data... 100"));
  QCOMPARE(clicks, 0);
  // The guard must be released when the handler returns, or each later click would be ignored as
  // well.
  QVERIFY(!r.w->inmodel());
  // Afterwards the same button works.
  QTest::mouseClick(r.find("command1_4"), Qt::LeftButton);
  QCOMPARE(clicks, 1);
}

void MainWindowTest::enterIsSwallowedInTheFileNameBox() {
  Rig r;
  // Anything the file-name box lets through reaches its parent.
  struct Counter : QObject {
    // Counts the key presses that arrive at the central widget. A key that a child leaves
    // unaccepted travels up through its parents, and returning false lets the event carry on
    // untouched.
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } counter;
  r.w->centralWidget()->installEventFilter(&counter);
  int changes = 0;
  r.pg.form.txtFile.onchange = [&] { ++changes; };
  QLineEdit* file = r.find<QLineEdit>("txtFile");
  file->setFocus();
  // Return is the main key and Enter the one on the number pad; Qt gives them different codes, so
  // both have to be handled.
  QTest::keyClick(file, Qt::Key_Return);
  QTest::keyClick(file, Qt::Key_Enter);
  QCOMPARE(counter.keys, 0);
  QCOMPARE(changes, 0);
  // Each of them ends the name: the model checks it.
  QCOMPARE(r.calls.calls, (std::vector<std::string>{"filenameenter", "filenameenter"}));
  // Other keys pass: Escape is not taken by a line edit and goes on.
  QTest::keyClick(file, Qt::Key_Escape);
  // Also proves that the counter works: without this case the zero above could mean that the
  // filter never sees a key.
  QCOMPARE(counter.keys, 1);
}

void MainWindowTest::rangeBoxesSelectTheirTextOnFocus() {
  Rig r;
  r.pg.form.txtminx.text = "0.25";
  r.pg.form.txtmaxx.text = "12.5";
  r.w->mirror();
  for (const char* name : {"txtminx", "txtmaxx"}) {
    QLineEdit* e = r.find<QLineEdit>(name);
    // A click gives the focus and would leave the caret where it landed.
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, 5));
    // Retries for a while, because the selection may come only after the click has been dealt
    // with, once the event loop has run.
    QTRY_COMPARE(e->selectedText(), e->text());
  }
  // Other boxes keep the usual behaviour.
  r.pg.form.txtCutOff.text = "0.1";
  // txtCutOff lies inside this frame and could not be clicked while the frame is hidden.
  r.pg.form.Frame1[2].visible = true;
  r.w->mirror();
  QLineEdit* cut = r.find<QLineEdit>("txtCutOff");
  QTest::mouseClick(cut, Qt::LeftButton, {}, QPoint(3, 5));
  // Gives a late selection time to appear; an immediate check would pass even if this box selected
  // its text with a delay.
  QTest::qWait(10);
  QCOMPARE(cut->selectedText(), QString());
}

void MainWindowTest::plotMouseIsForwardedInPlotUnits() {
  Rig r;
  r.pg.form.Picture1.visible = true;
  r.w->mirror();
  PlotWidget* plot = r.w->plot();
  // The inner corner inside the sunken border. Positions sent to the widget count from its outer
  // corner, so each one below adds this offset, and the view has to take it off again.
  const QPoint o = plot->origin();
  // Left drag: down, move with the button held, up; 15 twips a pixel from
  // the inner corner.
  sendmouse(plot, QEvent::MouseButtonPress, o + QPoint(10, 20), Qt::LeftButton, Qt::LeftButton);
  // A move has no button of its own, so the number reported must come from the buttons held. On
  // release nothing is held any more, and it must come from the button let go.
  sendmouse(plot, QEvent::MouseMove, o + QPoint(100, 60), Qt::NoButton, Qt::LeftButton);
  sendmouse(plot, QEvent::MouseButtonRelease, o + QPoint(200, 80), Qt::LeftButton, Qt::NoButton);
  // Right drag: button 2 everywhere.
  sendmouse(plot, QEvent::MouseButtonPress, o + QPoint(5, 5), Qt::RightButton, Qt::RightButton);
  sendmouse(plot, QEvent::MouseMove, o + QPoint(50, 5), Qt::NoButton, Qt::RightButton);
  sendmouse(plot, QEvent::MouseButtonRelease, o + QPoint(60, 5), Qt::RightButton, Qt::NoButton);
  // A move with nothing held still reaches the model (the cursor box).
  sendmouse(plot, QEvent::MouseMove, o + QPoint(1, 2), Qt::NoButton, Qt::NoButton);
  // Each number is a pixel times 15: 10 and 20 become 150 and 300, and 200 and 80 become 3000 and
  // 1200. The final move, with no button held, is reported as button 0.
  const std::vector<std::string> want = {"down 1 150 300", "move 1 1500 900", "up 1 3000 1200",
                                         "down 2 75 75",   "move 2 750 75",   "up 2 900 75",
                                         "move 0 15 30"};
  QCOMPARE(r.calls.calls, want);
}

void MainWindowTest::mouseOverTheWindowOutsideThePlot() {
  Rig r;
  // The point lies outside the plot. The view must report the general window move once and no plot
  // move, which is how the logic learns that the pointer has left the plot.
  sendmouse(r.w->centralWidget(), QEvent::MouseMove, QPoint(5, 300), Qt::NoButton, Qt::NoButton);
  QCOMPARE(r.calls.calls, std::vector<std::string>{"formmousemove"});
}

void MainWindowTest::plotDrawsTheCurvesInTheirColours() {
  Rig r;
  PlotArea& a = r.pg.form.Picture1;
  a.visible = true;
  // The status text lies on the plot and could cover the pixels sampled below.
  r.pg.form.lblStatus.visible = false;
  // A black horizontal line at y = 1500 twips (100 px) and a red vertical
  // line at x = 3000 twips (200 px), in plot units from the inner corner.
  a.curves.push_back(Curve{0, {{0, 1500}, {a.scalewidth, 1500}}});
  // Colour numbers have red in the lowest byte, so 255 is pure red. Read as a Qt RGB value the
  // same number would be blue.
  a.curves.push_back(Curve{255, {{3000, 0}, {3000, a.scaleheight}}});
  ++a.revision;
  r.w->mirror();
  // The widget is drawn into an image, whatever covers it on the screen. Its pixels match widget
  // coordinates as long as the device pixel ratio is 1.
  QImage img = r.w->plot()->grab().toImage();
  const QPoint o = r.w->plot()->origin();
  // The samples keep clear of the crossing at 200, 100: the first lies on the black line only, the
  // second on the red line only, the third on neither.
  QCOMPARE(QColor(img.pixel(o + QPoint(50, 100))), QColor(Qt::black));
  QCOMPARE(QColor(img.pixel(o + QPoint(200, 30))), QColor(Qt::red));
  QCOMPARE(QColor(img.pixel(o + QPoint(50, 30))), QColor(Qt::white));
  // Cleared by the model: gone after the next mirror.
  a.cls();
  // No revision is raised by hand this time, so cls alone has to be enough for the view to notice
  // the change.
  r.w->mirror();
  img = r.w->plot()->grab().toImage();
  QCOMPARE(QColor(img.pixel(o + QPoint(50, 100))), QColor(Qt::white));
}

void MainWindowTest::menusCallTheModel() {
  Rig r;
  QMenuBar* bar = r.w->menuBar();
  QList<QAction*> top = bar->actions();
  QCOMPARE(top.size(), 2);
  QCOMPARE(top[0]->text(), QStringLiteral("&File"));
  QCOMPARE(top[1]->text(), QStringLiteral("&Help"));
  const QStringList file = {"&Open as text", "&Translate to CSV", "E&xit"};
  const QStringList help = {"&Command Line Options", "&How It Works", "&about TARNBECK"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(r.find<QAction>("mnuFile_" + std::to_string(i))->text(), file[i]);
    QCOMPARE(r.find<QAction>("mnuH_" + std::to_string(i))->text(), help[i]);
  }
  QCOMPARE(r.find<QAction>("mnuFile_2")->shortcut(), QKeySequence(QKeySequence::Quit));
  // The CSV entry starts out disabled, as no file has been converted yet. For that reason it is
  // not triggered below.
  QVERIFY(!r.find<QAction>("mnuFile_1")->isEnabled());
  // Exit is left out of this run, since it unloads the form and closes the window; it has a test
  // of its own.
  r.find<QAction>("mnuFile_0")->trigger();
  for (int i = 0; i < 3; ++i) r.find<QAction>("mnuH_" + std::to_string(i))->trigger();
  const std::vector<std::string> want = {"menufile 0", "menuhelp 0", "menuhelp 1", "menuhelp 2"};
  QCOMPARE(r.calls.calls, want);
}

void MainWindowTest::exitRunsTheUnloadHandling() {
  Rig r;
  // The spy counts only signals sent after it was made, so it has to be in place before the
  // action.
  QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
  r.find<QAction>("mnuFile_2")->trigger();
  QCOMPARE(r.calls.calls, std::vector<std::string>{"formunload"});
  QVERIFY(!r.w->isVisible());
  // Exactly one signal: closing the window and ending the program must not each announce the end.
  QCOMPARE(quit.count(), 1);
}

void MainWindowTest::droppedFileGoesToTheModel() {
  Rig r;
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/spectra/a b.jdx"))});
  // The events go to the main window itself, so the position decides nothing about who receives
  // them.
  const QPoint at(300, 20);  // over the file-name box: the window takes it
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(r.w.get(), &enter);
  // A drop follows only on an accepted enter, so the enter has to be taken first.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(r.w.get(), &drop);
  // The path arrives with its blank as a blank, not as the %20 of the URL, and without the file
  // scheme.
  QCOMPARE(r.calls.calls, std::vector<std::string>{"filedropped /data/spectra/a b.jdx"});
  // Two files, or a web address, are not a file name.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile("/a.jdx"), QUrl::fromLocalFile("/b.jdx")});
  QDragEnterEvent enter2(at, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  // Begins as refused, so that acceptance could only come from the window.
  enter2.setAccepted(false);
  QApplication::sendEvent(r.w.get(), &enter2);
  QVERIFY(!enter2.isAccepted());
}

void MainWindowTest::messageBoxesAreAnsweredThroughTheHook() {
  Rig r;
  struct Seen {
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };
  std::vector<Seen> seen;
  // Read by the hook when a box appears, so a test sets it before the call that raises the box.
  QMessageBox::StandardButton press = QMessageBox::Ok;
  r.svc.onmessagebox = [&](QMessageBox& box) {
    seen.push_back({box.text(), box.icon(), box.standardButtons()});
    QAbstractButton* b = box.button(press);
    QVERIFY(b);
    QTimer::singleShot(0, b, [b] { b->click(); });
  };
  // The text has to arrive as written, tags included, with only the CR LF turned into a line feed.
  r.svc.message("Session log is saved as /x/<b>tarnbeck.log</b>\r\nsecond line");
  QCOMPARE(seen.back().text,
           QStringLiteral("Session log is saved as /x/<b>tarnbeck.log</b>\nsecond line"));
  QCOMPARE(seen.back().icon, QMessageBox::NoIcon);
  QCOMPARE(seen.back().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // A warning is told apart from a report of success.
  r.svc.warning("No point of /x/a.jdx was converted in the range 10 to 0 ppm.");
  QCOMPARE(seen.back().icon, QMessageBox::Warning);
  QCOMPARE(seen.back().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  // One case per row: the buttons asked for, the one the hook presses, the full set the box must
  // show, and the answer the caller must get. Checking the set as well catches an extra or missing
  // button that is never pressed.
  struct Row {
    Buttons buttons;
    QMessageBox::StandardButton press;
    QMessageBox::StandardButtons shown;
    Answer want;
  };
  const Row rows[] = {
      {Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
      {Buttons::OkCancel, QMessageBox::Cancel, QMessageBox::Ok | QMessageBox::Cancel,
       Answer::Cancel},
      {Buttons::YesNo, QMessageBox::No, QMessageBox::Yes | QMessageBox::No, Answer::No},
      {Buttons::YesNoCancel, QMessageBox::Yes,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Answer::Yes},
      {Buttons::YesNoCancel, QMessageBox::No,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Answer::No},
  };
  for (const Row& row : rows) {
    press = row.press;
    QCOMPARE(r.svc.ask("Convert it?", row.buttons), row.want);
    QCOMPARE(seen.back().icon, QMessageBox::Question);
    QCOMPARE(seen.back().buttons, row.shown);
  }
  // Escape answers what loses nothing.
  r.svc.onmessagebox = [](QMessageBox& box) {
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
  };
  // A Yes/No box has no Cancel, so Escape has to mean No there; with Cancel present it means
  // Cancel and not No.
  QCOMPARE(r.svc.ask("Overwrite?", Buttons::YesNo), Answer::No);
  QCOMPARE(r.svc.ask("Go on?", Buttons::YesNoCancel), Answer::Cancel);

  // Enter answers what loses nothing as well: the input file is not
  // overwritten, the page is made without the original; elsewhere it goes on.
  struct EnterRow {
    std::string question;
    Buttons buttons;
    QMessageBox::StandardButton preselected;
    Answer want;
  };
  // The first and third rows ask for the same buttons but preselect different ones, so the choice
  // must depend on the wording of the question. Whoever rewords such a question has to keep the
  // two in step.
  const EnterRow enter[] = {
      {"This will overwrite the original file, /data/h1.jdx", Buttons::OkCancel,
       QMessageBox::Cancel, Answer::Cancel},
      {"Do you want to include the original file, h1.jdx?", Buttons::YesNoCancel, QMessageBox::No,
       Answer::No},
      {"The following files will be processed using keep=1\r\n\r\n/data/h1.jdx\r\n",
       Buttons::OkCancel, QMessageBox::Ok, Answer::Ok},
      {"Convert /data/h1.jdx using ask?", Buttons::YesNo, QMessageBox::Yes, Answer::Yes},
  };
  QMessageBox::StandardButton preselected = QMessageBox::NoButton;
  r.svc.onmessagebox = [&](QMessageBox& box) {
    // Read inside the hook, which means the services must have set the default button before they
    // call it. Checking it apart from the answer shows that Enter worked through the preselection.
    preselected = box.standardButton(box.defaultButton());
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
  };
  for (const EnterRow& row : enter) {
    QCOMPARE(r.svc.ask(row.question, row.buttons), row.want);
    QCOMPARE(preselected, row.preselected);
  }
}

void MainWindowTest::messagesWhileBusyGoToTheMessageList() {
  Rig r;
  int modal = 0;
  r.svc.onmessagebox = [&](QMessageBox& box) {
    ++modal;
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
  };
  // Being busy has four effects checked here: the controls are disabled, the menu bar too, the
  // wait pointer is set, and messages stop being boxes of their own.
  r.svc.setbusy(true);
  QVERIFY(!r.w->centralWidget()->isEnabled());
  QVERIFY(!r.w->menuBar()->isEnabled());
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // As many messages as a badly damaged file could give. A box for each would stop the work 300
  // times.
  for (int i = 1; i <= 300; ++i) r.svc.message("Damaged number in line " + std::to_string(i));
  QCOMPARE(modal, 0);
  QDialog* list = r.svc.messagelist();
  QVERIFY(list);
  QVERIFY(list->isVisible());
  // A modal list would hold up the step that is still writing into it.
  QVERIFY(!list->isModal());
  auto* text = list->findChild<QPlainTextEdit*>(QStringLiteral("messageText"));
  QCOMPARE(text->blockCount(), 300);
  QVERIFY(text->toPlainText().startsWith(QStringLiteral("Damaged number in line 1\n")));
  QVERIFY(text->toPlainText().endsWith(QStringLiteral("Damaged number in line 300")));
  // A question still waits for its answer, with the normal pointer.
  std::vector<int> cursors;  // the pointer while each box is shown; -1 none set
  // Replaces the first hook, which accepted blindly. This one presses Yes where there is one, and
  // notes the pointer while the box is up.
  r.svc.onmessagebox = [&](QMessageBox& box) {
    ++modal;
    const QCursor* c = QApplication::overrideCursor();
    cursors.push_back(c ? c->shape() : -1);
    QAbstractButton* b = box.button(QMessageBox::Yes);
    if (!b) b = box.button(QMessageBox::Ok);
    QTimer::singleShot(0, b, [b] { b->click(); });
  };
  QCOMPARE(r.svc.ask("Go on?", Buttons::YesNo), Answer::Yes);
  QCOMPARE(modal, 1);
  // The normal pointer was lent to the question only; the work goes on, so the wait pointer must
  // be back.
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  r.svc.setbusy(false);
  QVERIFY(r.w->centralWidget()->isEnabled());
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // Idle again: a message is a box of its own.
  r.svc.message("File /x was created");
  QCOMPARE(modal, 2);
  // The arrow is put over the wait pointer for the question asked while busy. For the message
  // after the work no override is set at all, hence -1.
  QCOMPARE(cursors, (std::vector<int>{Qt::ArrowCursor, -1}));
  // The list keeps its 300 lines: the idle message went to its box and was not added here as well.
  QCOMPARE(text->blockCount(), 300);
}

void MainWindowTest::fileDialogHonoursTheRequest() {
  Rig r;
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Descriptions and patterns alternate between the bars, and a pattern entry separates its parts
  // by semicolons. The services have to turn this into Qt's form.
  const std::string filter = "JCAMP-DX Files(*.jdx,*.dx)|*.jdx;*.dx|All Files(*.*)|*.*";
  // The filter number counts from 1: this request expects the first filter to be selected, and the
  // one with 2 further down the second.
  FileDialogRequest open{"Open File", dir.path().toStdString(), "x.dx", filter, 1, "dx", true,
                         false};
  QString title;
  QStringList filters;
  QString selected;
  QString suffix;
  QFileDialog::FileMode mode{};
  QFileDialog::AcceptMode accept{};
  bool confirm = false;
  r.svc.onfiledialog = [&](QFileDialog& d) {
    title = d.windowTitle();
    filters = d.nameFilters();
    selected = d.selectedNameFilter();
    suffix = d.defaultSuffix();
    mode = d.fileMode();
    accept = d.acceptMode();
    // The option is worded as a refusal, so it is turned round: true means that the dialog asks
    // before it overwrites.
    confirm = !d.testOption(QFileDialog::DontConfirmOverwrite);
    QTimer::singleShot(0, &d, [&d] { d.reject(); });
  };
  // A cancelled dialog gives an empty string, which is how callers tell it from a chosen path.
  QCOMPARE(r.svc.filedialog(open), std::string());
  QCOMPARE(title, QStringLiteral("Open File"));
  // Each extension is listed in both cases, because file names may be matched by case, and *.*
  // becomes * so that names without a dot are shown too. The pattern list in the old description
  // is replaced, not repeated.
  const QStringList want = {"JCAMP-DX Files (*.jdx *.JDX *.dx *.DX)", "All Files (*)"};
  QCOMPARE(filters, want);
  QCOMPARE(selected, want[0]);
  QCOMPARE(suffix, QStringLiteral("dx"));
  QCOMPARE(mode, QFileDialog::ExistingFile);
  QCOMPARE(accept, QFileDialog::AcceptOpen);

  FileDialogRequest create{"Create File", dir.path().toStdString(), "out.txt", filter, 2, "", false,
                           true};
  QCOMPARE(r.svc.filedialog(create), std::string());
  QCOMPARE(title, QStringLiteral("Create File"));
  QCOMPARE(selected, want[1]);
  QCOMPARE(accept, QFileDialog::AcceptSave);
  // Checked only for the create request, where choosing an existing file would replace it.
  QVERIFY(confirm);

  // A pattern the user typed becomes the filter shown.
  FileDialogRequest pattern = open;
  // A copy of the open request in which only the name differs, so the changed filter can only come
  // from the typed pattern.
  pattern.filename = "*.dx";
  r.svc.filedialog(pattern);
  QCOMPARE(selected, QStringLiteral("*.dx (*.dx)"));

  // Accepted: the chosen path comes back.
  const QString chosen = dir.filePath(QStringLiteral("chosen.jdx"));
  {
    // An open dialog accepts existing files only, so the file has to be made first. The block
    // closes it before the dialog looks.
    QFile fl(chosen);
    QVERIFY(fl.open(QIODevice::WriteOnly));
  }
  r.svc.onfiledialog = [&](QFileDialog& d) {
    d.selectFile(chosen);
    // QFileDialog's accept is protected, so it is called by name through the meta-object.
    QTimer::singleShot(0, &d, [&d] { QMetaObject::invokeMethod(&d, "accept"); });
  };
  QCOMPARE(r.svc.filedialog(open), chosen.toStdString());
}

void MainWindowTest::startUpShowsTheEmptyWindow() {
  LiveRig r;
  // Starting without arguments is the plain interactive start: no file, no batch, and the program
  // stays open.
  r.w->start({});
  QVERIFY(!r.pg.quit);
  QCOMPARE(r.find<QLineEdit>("txtFile")->text(), QString());
  // Everything that needs a file stays out of sight until one has been recognised; the list names
  // at least one control of each such group.
  for (const char* hidden :
       {"Picture1", "command1_0", "command1_1", "command1_2", "command1_4", "command1_5", "txtminx",
        "txtmaxx", "txtCursor", "Frame1_1", "Frame1_2", "FraCompound", "lblmax_0", "lblmax_5"})
    QVERIFY2(r.find(hidden)->isHidden(), hidden);
  for (const char* shown : {"txtFile", "cmdBrowse", "command1_3", "txtInfo", "lblOutfile",
                            "lstCompress", "Label1", "Label4"})
    QVERIFY2(r.find(shown)->isVisible(), shown);
  // The defaults: every other point, "real X Y Y" unless the defaults file
  // says otherwise, the integral options.
  QCOMPARE(r.find<QComboBox>("lstKeep")->currentText(), QStringLiteral("every other point"));
  // The number comes from the program's own defaults, as the fresh configuration folder holds no
  // settings.
  QCOMPARE(r.find<QLineEdit>("txtIntFactor")->text(), QStringLiteral("50"));
  QVERIFY(r.boxes.empty());
}

void MainWindowTest::checkButtonListsTheFindingsInTheMessageList() {
  LiveRig r;
  r.w->start({});
  std::string text = smallnmr();
  // The search text includes the 70 because 400 also occurs as a peak height in the line before.
  // With 500 the second line repeats the abscissa of the last point of the first, where 400 is
  // due.
  text.replace(text.find("400 70"), 3, "500");  // the second line moved by one point
  const std::string file = r.write("moved.jdx", text);
  // settext does what typing does: it runs the box's change handling, so the file is examined.
  // Assigning to text would only store the name.
  r.pg.form.txtFile.settext(file);
  // Whatever loading the damaged file reported is thrown away, so the final check speaks of the
  // button alone.
  r.boxes.clear();
  QTest::mouseClick(r.find("command1_3"), Qt::LeftButton);
  QDialog* list = r.svc.messagelist();
  QVERIFY(list);
  QVERIFY(list->isVisible());
  const QString shown =
      list->findChild<QPlainTextEdit*>(QStringLiteral("messageText"))->toPlainText();
  // Findings have the form file:line: kind: text. The moved line is the seventeenth of the file
  // and the abscissa before it comes from the sixteenth.
  QVERIFY2(shown.contains(QString::fromStdString(
               file + ":17: error: the abscissa 500 does not follow from line 16")),
           qPrintable(shown));
  QVERIFY(shown.endsWith(QString::fromStdString(file + ": 2 errors, 0 warnings")));
  QVERIFY(r.boxes.empty());  // no box for any of them
}

void MainWindowTest::typingAFileNameChecksAndPreviews() {
  LiveRig r;
  r.w->start({});
  const std::string file = r.write("small.jdx", smallnmr());
  QLineEdit* box = r.find<QLineEdit>("txtFile");
  // hasFocus is true only in the active window, and without focus the keys would not be typed
  // where a user types them.
  r.w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
  box->setFocus();
  QVERIFY(box->hasFocus());
  // Each key is a change of its own, so every beginning of the path passes through the model
  // before the full name does. The model must cope with names of files that do not exist yet.
  QTest::keyClicks(box, QString::fromStdString(file));
  // The text has survived all the mirroring between the keys, with no character lost or moved.
  QCOMPARE(r.pg.form.txtFile.text, file);
  // Checked: header shown, NMR options and the plot visible.
  QVERIFY(r.find<QPlainTextEdit>("txtInfo")->toPlainText().contains(
      QStringLiteral("##TITLE= small proton spectrum")));
  QVERIFY(r.find("Frame1_2")->isVisible());
  QVERIFY(r.find("Picture1")->isVisible());
  QVERIFY(r.find("lblmax_0")->isVisible());
  // Previewed (11 points): a converted temporary file and a drawn curve.
  QVERIFY(!r.pg.sp.tempfile.empty());
  QVERIFY(!r.pg.form.Picture1.curves.empty());
  size_t points = 0;
  // The drawing may be split into several curves, so their points are added up; two are the least
  // that make a line.
  for (const Curve& c : r.pg.form.Picture1.curves) points += c.points.size();
  QVERIFY(points >= 2);
  // The curve is on the screen: the plot is not blank white.
  const QImage img = r.w->plot()->grab().toImage();
  const QRect inner = r.w->plot()->contentsRect();
  int dark = 0;
  // Counts the dark pixels inside the border, so the frame itself cannot make the plot look
  // filled. More than 20 rules out a stray dot.
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x)
      if (QColor(img.pixel(x, y)).lightness() < 128) ++dark;
  QVERIFY(dark > 20);
  // Showing the plot and the options must not take the focus away, or the user could not go on
  // typing.
  QVERIFY(box->hasFocus());
}

void MainWindowTest::leftDragSetsTheRangeAndConverts() {
  LiveRig r;
  r.w->start({});
  const std::string file = r.write("small.jdx", smallnmr());
  r.pg.form.txtFile.settext(file);
  r.w->mirror();
  QVERIFY(!r.pg.sp.tempfile.empty());
  PlotWidget* plot = r.w->plot();
  const QPoint o = plot->origin();
  // Drag from right to left: the range is the same either way.
  const QPoint a = o + QPoint(300, 100), b = o + QPoint(100, 40);
  // Copied before the drag, because the release sets a new range and the expected values belong to
  // the old one.
  const double fromx = r.pg.sp.fromx, tox = r.pg.sp.tox, mhz = r.pg.sp.obsfreq;
  const double w = r.pg.form.Picture1.scalewidth;
  // The axis runs from right to left: pixel 0 is tox and the right edge is fromx. For limits of 0
  // and 1000 Hz at 100 MHz and a width of 6000 twips, pixel 100 would be 1500 twips, a quarter of
  // the way, so 7.50 ppm.
  auto ppm = [&](int px) {
    return QString::number((fromx + (1 - px * 15.0 / w) * (tox - fromx)) / mhz, 'f', 2);
  };
  sendmouse(plot, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
  sendmouse(plot, QEvent::MouseMove, o + QPoint(200, 70), Qt::NoButton, Qt::LeftButton);
  // The rubber band is shown while dragging.
  QVERIFY(r.find("Shape1")->isVisible());
  sendmouse(plot, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
  sendmouse(plot, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
  QVERIFY(r.find("Shape1")->isHidden());
  // Pixel 100 lies further left and so has the higher ppm; it must fill the upper box though the
  // drag ended there and did not begin there.
  QCOMPARE(r.find<QLineEdit>("txtmaxx")->text(), ppm(100));
  QCOMPARE(r.find<QLineEdit>("txtminx")->text(), ppm(300));
  // A preview of the new range followed: converted, and drawn from the new
  // upper limit.
  QVERIFY(!r.pg.sp.tempfile.empty());
  QVERIFY(!r.pg.form.Picture1.curves.empty());
  // The converted data start from the rounded number in the box, not from the exact mouse
  // position, so box and plot agree.
  QCOMPARE(r.pg.sp.tox / mhz, r.find<QLineEdit>("txtmaxx")->text().toDouble());
}

void MainWindowTest::aDragFromTheStatusTextZooms() {
  LiveRig r;
  r.w->start({});
  r.pg.form.txtFile.settext(r.write("small.jdx", smallnmr()));
  r.w->mirror();
  // An option changed: the plot shows "Click here to see data." mid-plot.
  QTest::mouseClick(r.find("lblmax_1"), Qt::LeftButton);
  auto* status = r.find<QLabel>("lblStatus");
  QVERIFY(status->isVisible());
  QCOMPARE(status->text(), QStringLiteral("Click here to see data."));
  // These events go through the native window, unlike those of sendmouse, so Qt does its normal
  // hit test and keeps the drag with the label that was pressed. That path is what the test is
  // about.
  QWindow* win = r.w->windowHandle();
  // Turns a point in the label into one in the window, which is what the window's events are
  // measured in.
  auto at = [&](QPoint p) { return status->mapTo(r.w.get(), p); };
  // Pressed on the text, dragged across the plot and released there: the
  // box follows from the press, and the release zooms.
  const QPoint start = at(QPoint(40, status->height() / 2));
  QTest::mousePress(win, Qt::LeftButton, {}, start);
  QTest::mouseMove(win, start + QPoint(60, 20));
  QTest::mouseMove(win, start + QPoint(150, 40));
  QVERIFY(r.find("Shape1")->isVisible());
  // The drag runs down and to the right, so the box's top left corner must be the press point
  // itself, given in the plot's coordinates.
  QCOMPARE(r.find("Shape1")->geometry().topLeft(), r.w->plot()->mapFrom(r.w.get(), start));
  const double x0 = r.w->plot()->toplot(r.w->plot()->mapFrom(r.w.get(), start)).x();
  // Worked out before the release: afterwards the range has changed and the same position would
  // stand for another value.
  const std::string upper = cvttouserx(r.pg, x0);
  QTest::mouseRelease(win, Qt::LeftButton, {}, start + QPoint(150, 40));
  QVERIFY(r.find("Shape1")->isHidden());
  QCOMPARE(r.pg.form.txtmaxx.text, upper);
  QVERIFY(!r.pg.sp.tempfile.empty());  // the new range was converted
  // The data are current again, so the text asking for a click has no business on the plot.
  QVERIFY(status->isHidden());

  // A plain click on the text still shows the data.
  QTest::mouseClick(r.find("lblmax_1"), Qt::LeftButton);
  // Choosing a preset has dropped the converted file, so the next check can only pass if the click
  // makes a new one.
  QVERIFY(r.pg.sp.tempfile.empty());
  QTest::mouseClick(win, Qt::LeftButton, {}, at(QPoint(40, status->height() / 2)));
  QVERIFY(!r.pg.sp.tempfile.empty());
}

void MainWindowTest::rightDragChangesNoRange() {
  LiveRig r;
  r.w->start({});
  r.pg.form.txtFile.settext(r.write("small.jdx", smallnmr()));
  r.w->mirror();
  const QString minx = r.find<QLineEdit>("txtminx")->text();
  const QString maxx = r.find<QLineEdit>("txtmaxx")->text();
  // The temporary file's name serves as proof: had anything been converted again or thrown away,
  // it would have changed or become empty.
  const std::string temp = r.pg.sp.tempfile;
  PlotWidget* plot = r.w->plot();
  const QPoint o = plot->origin();
  sendmouse(plot, QEvent::MouseButtonPress, o + QPoint(300, 100), Qt::RightButton, Qt::RightButton);
  sendmouse(plot, QEvent::MouseMove, o + QPoint(100, 40), Qt::NoButton, Qt::RightButton);
  QVERIFY(r.find("Shape1")->isHidden());
  sendmouse(plot, QEvent::MouseButtonRelease, o + QPoint(100, 40), Qt::RightButton, Qt::NoButton);
  QCOMPARE(r.find<QLineEdit>("txtminx")->text(), minx);
  QCOMPARE(r.find<QLineEdit>("txtmaxx")->text(), maxx);
  QCOMPARE(r.pg.sp.tempfile, temp);
  // The cursor box still follows the mouse.
  const double w = r.pg.form.Picture1.scalewidth;
  const QString want = QString::number(
      (r.pg.sp.fromx + (1 - 1500 / w) * (r.pg.sp.tox - r.pg.sp.fromx)) / r.pg.sp.obsfreq, 'f', 2);
  QCOMPARE(r.find<QLineEdit>("txtCursor")->text(), want);
  // Leaving the plot for the window empties it.
  sendmouse(r.w->centralWidget(), QEvent::MouseMove, QPoint(5, 300), Qt::NoButton, Qt::NoButton);
  QCOMPARE(r.find<QLineEdit>("txtCursor")->text(), QString());
}

void MainWindowTest::presetLabelsFillTheRangeBoxes() {
  LiveRig r;
  r.w->start({});
  r.pg.form.txtFile.settext(r.write("small.jdx", smallnmr()));
  r.w->mirror();
  QVERIFY(!r.pg.sp.tempfile.empty());
  // The labels serve both boxes: lblmax_0 fills the upper limit and lblmax_5 the lower one.
  QTest::mouseClick(r.find("lblmax_0"), Qt::LeftButton);
  QCOMPARE(r.find<QLineEdit>("txtmaxx")->text(), QStringLiteral("13.0"));
  // Out of date, not converted.
  QVERIFY(r.pg.sp.tempfile.empty());
  QCOMPARE(r.find<QLabel>("lblStatus")->text(), QStringLiteral("Click here to see data."));
  QVERIFY(r.find("lblStatus")->isVisible());
  QTest::mouseClick(r.find("lblmax_5"), Qt::LeftButton);
  QCOMPARE(r.find<QLineEdit>("txtminx")->text(), QStringLiteral("2.0"));
  // The status text converts when clicked.
  QTest::mouseClick(r.find("lblStatus"), Qt::LeftButton);
  QVERIFY(!r.pg.sp.tempfile.empty());
}

void MainWindowTest::helpEntriesShowTheirTexts() {
  LiveRig r;
  r.w->start({});
  for (int i = 0; i < 3; ++i) r.find<QAction>("mnuH_" + std::to_string(i))->trigger();
  // The count comes first, since the lines after it index into the list.
  QCOMPARE(r.boxes.size(), size_t(3));
  QVERIFY(QString::fromStdString(r.boxes[0])
              .startsWith("Command line options include the filename to process"));
  // Line ends are shown as line ends.
  QVERIFY(QString::fromStdString(r.boxes[0]).contains("parentheses)\n\nblock=[1,2,3,...]"));
  QVERIFY(QString::fromStdString(r.boxes[1]).startsWith("JCAMP-DX files are read and decoded"));
  QVERIFY(QString::fromStdString(r.boxes[2]).startsWith("TARNBECK version 1.0a9 10/3/02"));
}

void MainWindowTest::batchRunWithOneFileConvertsAndStaysOpen() {
  LiveRig r;
  const std::string file = r.write("small.jdx", smallnmr());
  // Both the spy and the wanted answer have to be in place before start, as the whole batch runs
  // inside that call.
  QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
  // Cancel at the list: nothing converted, the window stays for the user.
  r.answer = QMessageBox::Cancel;
  r.w->start({file, "keep=1"});
  QCOMPARE(quit.count(), 0);
  QVERIFY(!r.boxes.empty());
  // back is the latest box, so nothing was said after the refusal.
  QVERIFY(QString::fromStdString(r.boxes.back())
              .startsWith("The following files will be processed using keep=1"));
  QVERIFY(!QFileInfo::exists(QString::fromStdString(r.path("work/new/small.jdx"))));

  // A second rig with a folder of its own: equal file names do not meet, and no output of the
  // first run can pass for output of this one.
  LiveRig ok;
  const std::string file2 = ok.write("small.jdx", smallnmr());
  QSignalSpy quit2(ok.w.get(), &MainWindow::quitrequested);
  ok.w->start({file2, "keep=1"});
  QCOMPARE(quit2.count(), 0);
  // Results go into the folder new beside the input, under the same file name, so the input stays
  // as it is.
  QVERIFY(QFileInfo::exists(QString::fromStdString(ok.path("work/new/small.jdx"))));
  QVERIFY(ok.find("Picture1")->isVisible());
  QVERIFY(!ok.pg.form.Picture1.curves.empty());

  // Two files: both converted, then the program ends without a closing box.
  LiveRig two;
  const std::string a = two.write("a.jdx", smallnmr()), b = two.write("b.jdx", smallnmr());
  QSignalSpy quit3(two.w.get(), &MainWindow::quitrequested);
  two.w->start({a, b, "keep=1"});
  QCOMPARE(quit3.count(), 1);
  QVERIFY(QFileInfo::exists(QString::fromStdString(two.path("work/new/a.jdx"))));
  QVERIFY(QFileInfo::exists(QString::fromStdString(two.path("work/new/b.jdx"))));
  // A search from the end that may only match at position 0, so this asks whether the text begins
  // with the words. Any other box is allowed.
  for (const std::string& text : two.boxes)
    QVERIFY2(text.rfind("Session log is saved as", 0) != 0, text.c_str());
}

void MainWindowTest::batchNotesGoToTheMessageListAndTheEndWaitsForIt() {
  std::string lf = smallnmr();
  // Each turn removes the CR of one pair and leaves its LF, so the loop ends when no pair is left.
  // The result is the same spectrum with line feeds only.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  {
    // Two files with line feeds only: one box, the list's confirmation; the
    // notes of the repairs are listed, and the program ends only when the
    // list has been read and closed.
    LiveRig r;
    const std::string a = r.write("a.jdx", lf), b = r.write("b.jdx", lf);
    QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
    // The missing file stands between two good ones, to show that the batch goes on after it.
    r.w->start({a, "nosuch.jdx", b, "keep=1"});
    QCOMPARE(r.boxes.size(), size_t(1));
    QVERIFY(QString::fromStdString(r.boxes[0]).startsWith("The following files will be processed"));
    QVERIFY(QFileInfo::exists(QString::fromStdString(r.path("work/new/b.jdx"))));
    QDialog* list = r.svc.messagelist();
    QVERIFY(list && list->isVisible());
    const QString notes =
        list->findChild<QPlainTextEdit*>(QStringLiteral("messageText"))->toPlainText();
    for (const std::string& f : {a, b})
      QVERIFY2(notes.contains(QString::fromStdString("File " + f +
                                                     " was treated for line terminations "
                                                     "successfully.")),
               qPrintable(notes));
    // The missing file is the first note though it is the second argument: names are looked up
    // before any file is converted.
    QVERIFY2(notes.startsWith(QStringLiteral("nosuch.jdx: no such file\n")), qPrintable(notes));
    // Both files are done at this point, yet the program must not end while the list is open, or
    // the notes could not be read.
    QCOMPARE(quit.count(), 0);
    QTest::mouseClick(list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close),
                      Qt::LeftButton);
    QCOMPARE(quit.count(), 1);
  }
  {
    // A pattern that matches nothing ends the program, but not before the
    // note has been read.
    LiveRig r;
    QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
    r.w->start({"*.nothing"});
    QVERIFY(r.boxes.empty());
    QDialog* list = r.svc.messagelist();
    QVERIFY(list && list->isVisible());
    QVERIFY(list->findChild<QPlainTextEdit*>(QStringLiteral("messageText"))
                ->toPlainText()
                .startsWith(QStringLiteral("No files matching ")));
    QCOMPARE(quit.count(), 0);
    // Closing the list by the window itself must count just as its Close button does in the case
    // before.
    list->close();
    QCOMPARE(quit.count(), 1);
  }
  {
    // One file: the window stays, and afterwards a message is a box again.
    LiveRig r;
    const std::string a = r.write("a.jdx", lf);
    QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
    r.w->start({a, "keep=1"});
    QCOMPARE(r.boxes.size(), size_t(1));
    QVERIFY(r.svc.messagelist() && r.svc.messagelist()->isVisible());
    // The batch is over, so the services are no longer busy, although the list is still open. An
    // open list alone must not draw messages to itself.
    r.svc.message("a box of its own");
    QCOMPARE(r.boxes.size(), size_t(2));
    // One file leaves the window open for the user, with or without notes; several files end the
    // program.
    QCOMPARE(quit.count(), 0);
  }
}

void MainWindowTest::buttonsAndMenusRunTheirCommands() {
  LiveRig r;
  r.w->start({});
  const std::string file = r.write("small.jdx", smallnmr());
  const QString work = QString::fromStdString(r.path("work"));

  // "&Browse...": the open dialog starts in the file's folder; the chosen
  // file is checked and previewed.
  std::vector<QString> titles;
  // The hook below holds this by reference, so changing it later redirects the same hook to
  // another file.
  QString choose = QString::fromStdString(file);
  r.svc.onfiledialog = [&](QFileDialog& d) {
    titles.push_back(d.windowTitle());
    d.selectFile(choose);
    QTimer::singleShot(0, &d, [&d] { QMetaObject::invokeMethod(&d, "accept"); });
  };
  // Stored without running the change handling, so nothing is converted yet. The preview found
  // after the dialog must therefore come from choosing the file there.
  r.pg.form.txtFile.text = file;  // the dialog starts from the box's text
  r.w->mirror();
  QTest::mouseClick(r.find("cmdBrowse"), Qt::LeftButton);
  QCOMPARE(titles, std::vector<QString>{QStringLiteral("Open File")});
  QCOMPARE(r.find<QLineEdit>("txtFile")->text(), QString::fromStdString(file));
  QVERIFY(!r.pg.sp.tempfile.empty());

  // "&Convert": the report box names the new file in new/.
  r.boxes.clear();
  QTest::mouseClick(r.find("command1_0"), Qt::LeftButton);
  QCOMPARE(r.boxes.size(), size_t(1));
  QVERIFY2(QString::fromStdString(r.boxes[0])
               .startsWith("File " + work + "/new/small.jdx was created ("),
           r.boxes[0].c_str());
  QVERIFY(QFileInfo::exists(work + "/new/small.jdx"));

  // "View &TXT", "&Open CSV", "&View HTML" open their files.
  auto opens = [&](const char* button, const char* ext) {
    // Forgets earlier openings first. True only if the click opened something, the last path has
    // the wanted ending, and that file is on the disk, so the command must write the file before
    // it asks for it to be opened.
    r.opened.clear();
    QTest::mouseClick(r.find(button), Qt::LeftButton);
    return !r.opened.empty() && QString::fromStdString(r.opened.back()).endsWith(ext) &&
           QFileInfo::exists(QString::fromStdString(r.opened.back()));
  };
  QVERIFY(opens("command1_1", ".txt"));
  QVERIFY(opens("command1_4", ".csv"));
  QVERIFY(opens("command1_2", ".htm"));

  // "&Save as...": the create dialog; the file is written where chosen.
  choose = work + "/chosen.jdx";
  r.boxes.clear();
  QTest::mouseClick(r.find("command1_5"), Qt::LeftButton);
  QCOMPARE(titles.back(), QStringLiteral("Create File"));
  QVERIFY(QFileInfo::exists(choose));
  QCOMPARE(r.boxes.size(), size_t(1));
  QVERIFY(QString::fromStdString(r.boxes[0]).startsWith("File " + choose + " was created ("));

  // A cancelled dialog changes nothing.
  r.svc.onfiledialog = [](QFileDialog& d) {
    QTimer::singleShot(0, &d, [&d] { QMetaObject::invokeMethod(&d, "reject"); });
  };
  r.boxes.clear();
  QTest::mouseClick(r.find("command1_5"), Qt::LeftButton);
  // Neither a report nor an error: cancelling is not a failure to be told about.
  QVERIFY(r.boxes.empty());

  // "E&xit": the program ends without a box; the log's place has stood in
  // the status line all along.
  QCOMPARE(r.find<QLabel>("statusLine")->text(),
           QString::fromStdString("Session log: " + r.path("state") + "/tarnbeck.log"));
  QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
  r.boxes.clear();
  r.find<QAction>("mnuFile_2")->trigger();
  QVERIFY(r.boxes.empty());
  QCOMPARE(quit.count(), 1);
}

void MainWindowTest::openingAFileFromTheDesktopShowsItWithoutConverting() {
  LiveRig r;
  const std::string file = r.write("small.jdx", smallnmr());
  QSignalSpy quit(r.w.get(), &MainWindow::quitrequested);
  // The option separates looking at a file from a batch: the bare file name in the batch tests
  // brings a confirmation and an output file, this one neither.
  r.w->start({"--open", file});
  // No question, nothing written beside the input, the file on show.
  QVERIFY(r.boxes.empty());
  QCOMPARE(quit.count(), 0);
  QCOMPARE(r.find<QLineEdit>("txtFile")->text(), QString::fromStdString(file));
  QVERIFY(r.find("Picture1")->isVisible());
  QVERIFY(!r.pg.form.Picture1.curves.empty());
  QVERIFY(!QFileInfo::exists(QString::fromStdString(r.path("work/new/small.jdx"))));
  // An interactive session: its log in the state folder, none in the
  // current one.
  QVERIFY(QFileInfo::exists(QString::fromStdString(r.path("state/tarnbeck.log"))));
  QVERIFY(!QFileInfo::exists(QString::fromStdString(r.path("work/tarnbeck.log"))));

  // A file that is not JCAMP-DX is said to be so.
  LiveRig other;
  const std::string notes = other.write("notes.txt", "measured on Monday\n");
  other.w->start({"--open", notes});
  // The size is compared before the first box is read; a second box about the same file would be a
  // fault as well.
  QCOMPARE(other.boxes.size(), size_t(1));
  QCOMPARE(QString::fromStdString(other.boxes[0]),
           QString::fromStdString(notes + " is not a JCAMP-DX file: it does not begin with a "
                                          "labelled record (##LABEL=)."));
}

void MainWindowTest::saveAsOntoTheInputKeepsItWhenEnterIsPressed() {
  LiveRig r;
  r.w->start({});
  const std::string bytes = smallnmr();
  const std::string file = r.write("small.jdx", bytes);
  r.pg.form.txtFile.settext(file);
  r.w->mirror();
  // The dialog's own question about the existing file has been confirmed;
  // the program asks again, since the file is its input.
  r.svc.onfiledialog = [&](QFileDialog& d) {
    // Switches off the dialog's own question, which would otherwise wait behind the scripted
    // accept with nobody to answer it.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    d.selectFile(QString::fromStdString(file));
    QTimer::singleShot(0, &d, [&d] { QMetaObject::invokeMethod(&d, "accept"); });
  };
  r.boxes.clear();
  // Replaces the rig's hook, which would press OK and let the file be overwritten. Return takes
  // whatever button is preselected, and that is what is tested.
  r.svc.onmessagebox = [&](QMessageBox& box) {
    r.boxes.push_back(box.text().toStdString());
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
  };
  QTest::mouseClick(r.find("command1_5"), Qt::LeftButton);
  // The question must be the only box: a second one reporting a created file would mean the save
  // had gone ahead.
  QCOMPARE(r.boxes, std::vector<std::string>{"This will overwrite the original file, " + file});
  QFile in(QString::fromStdString(file));
  QVERIFY(in.open(QIODevice::ReadOnly));
  // Compared byte for byte, so even a rewrite with other line ends would be noticed.
  QCOMPARE(in.readAll().toStdString(), bytes);
}

void MainWindowTest::batchConfirmationShowsTheEmptyWindow() {
  LiveRig r;
  const std::string file = r.write("small.jdx", smallnmr());
  // What the window shows behind the confirmation box.
  QStringList shown;
  // Looks at the window while the box is up. Afterwards would be too late, since the answer itself
  // may change what is shown.
  r.svc.onmessagebox = [&](QMessageBox& box) {
    shown << QStringLiteral("file=") + r.find<QLineEdit>("txtFile")->text();
    for (const char* name :
         {"Frame1_1", "Frame1_2", "FraCompound", "Picture1", "command1_0", "txtminx", "lblmax_0"})
      if (r.find(name)->isVisible()) shown << QString::fromLatin1(name);
    QAbstractButton* b = box.button(QMessageBox::Cancel);
    QTimer::singleShot(0, b, [b] { b->click(); });
  };
  r.w->start({file, "keep=1"});
  // One entry means one box, an empty file name and none of the listed controls visible: a second
  // box would add another entry and each visible control its name.
  QCOMPARE(shown, QStringList{QStringLiteral("file=")});
}

void MainWindowTest::afterABatchTheWindowShowsItsOptionsAndAnotherNameClearsIt() {
  LiveRig r;
  const std::string file = r.write("small.jdx", smallnmr());
  const std::string notes = r.write("notes.txt", "not a spectrum\r\n");
  // Each argument must show in the window: keep=1 as every point, XYY as the real X Y Y format,
  // and the output name as a path in the current folder, which is the rig's work folder.
  r.w->start({file, "keep=1", "XYY", "outfile=out.jdx"});
  QVERIFY(!r.pg.quit);
  QCOMPARE(r.find<QComboBox>("lstKeep")->currentText(), QStringLiteral("every point"));
  QCOMPARE(r.find<QComboBox>("lstCompress")->currentText(), QStringLiteral("real X Y Y"));
  QCOMPARE(r.find<QLabel>("lblOutfile")->text(), QString::fromStdString(r.path("work/out.jdx")));
  // The cursor box follows the mouse over the plot.
  PlotWidget* plot = r.w->plot();
  sendmouse(plot, QEvent::MouseMove, plot->origin() + QPoint(100, 50), Qt::NoButton, Qt::NoButton);
  // Fills the cursor box first, so that finding it empty at the end means something.
  QVERIFY(!r.find<QLineEdit>("txtCursor")->text().isEmpty());
  // Typing another name: nothing of the converted file stays in view.
  QLineEdit* box = r.find<QLineEdit>("txtFile");
  box->setFocus();
  // With all selected, the first key replaces the old name in one step, so no mixture of both
  // names is ever passed on.
  box->selectAll();
  QTest::keyClicks(box, QString::fromStdString(notes));
  QCOMPARE(r.pg.form.txtFile.text, notes);
  QCOMPARE(r.find<QLabel>("lblOutfile")->text(), QString());
  QCOMPARE(r.find<QLineEdit>("txtCursor")->text(), QString());
}

void MainWindowTest::plotHasABorderAllRoundAndRoomAboveThePeak() {
  LiveRig r;
  r.w->start({});
  r.pg.form.txtFile.settext(r.write("small.jdx", smallnmr()));
  r.w->mirror();
  QVERIFY(!r.pg.form.Picture1.curves.empty());
  PlotWidget* plot = r.w->plot();
  const QImage img = plot->grab().toImage();
  const QRect all = img.rect();
  // Each edge is a visible line, set off from the white plot and from the
  // window around it.
  const int mx = all.width() / 2, my = all.height() / 2;
  // The middle of each side is sampled, away from the corners. QRect's right and bottom are the
  // last pixels inside, so no point falls outside the image.
  for (const QPoint& p : {QPoint(all.right(), my), QPoint(all.left(), my), QPoint(mx, all.top()),
                          QPoint(mx, all.bottom())})
    QVERIFY2(QColor(img.pixel(p)).lightness() < 200,
             qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
  // The tallest peak stops ten pixels below the top of the inner area.
  const QRect inner = plot->contentsRect();
  int topmost = -1;
  // Goes down row by row and stops at the first row with a drawn pixel. The break leaves that row
  // and the condition on topmost ends the outer loop.
  for (int y = inner.top(); y <= inner.bottom() && topmost < 0; ++y)
    for (int x = inner.left(); x <= inner.right(); ++x)
      if (QColor(img.pixel(x, y)).lightness() < 200) {
        topmost = y;
        break;
      }
  QVERIFY(topmost >= 0);
  // Rows count from 0, so a first mark in row 10 means that exactly ten rows above it are empty.
  QCOMPARE(topmost - inner.top(), 10);
}

void MainWindowTest::viewTxtWithoutAViewerSaysSo() {
  LiveRig r;
  r.w->start({});
  r.pg.form.txtFile.settext(r.write("small.jdx", smallnmr()));
  r.w->mirror();
  // From here on the hook reports a failure to open; the text file itself is still written and
  // handed over.
  r.canopen = false;
  r.boxes.clear();
  QTest::mouseClick(r.find("command1_1"), Qt::LeftButton);
  QCOMPARE(r.opened.size(), size_t(1));
  QCOMPARE(r.boxes, std::vector<std::string>{"No application could be started to open " +
                                             r.opened[0] + "."});
  QVERIFY(QString::fromStdString(r.opened[0]).endsWith(".txt"));
}

void MainWindowTest::aLauncherThatFindsNoApplicationIsReported() {
  Rig r;
  QTemporaryDir bin;
  QVERIFY(bin.isValid());
  const QString launcher = bin.filePath(QStringLiteral("xdg-open"));
  const QString got = bin.filePath(QStringLiteral("argument"));
  // A stand-in for xdg-open: notes its argument and exits with the status given.
  auto fake = [&](int status) {
    QFile f(launcher);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script names its shell by full path and uses printf, which shells have built in, because
    // no other folder is on the PATH. It prints no line end, so the recorded argument can be
    // compared exactly.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                .arg(got)
                .arg(status)
                .toUtf8());
    // Closed before it is run, so that its contents are on the disk and no writer holds it open.
    // Without the execute permission set next it could not be started.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  // Only the stand-in is found; the PATH comes back however the test ends.
  struct Path {
    // Declared before the PATH is changed, so it keeps the old value. The destructor puts it back
    // even when a failed check leaves the function early; later tests in this process would
    // otherwise run with the changed PATH.
    QByteArray saved = qgetenv("PATH");
    ~Path() { qputenv("PATH", saved); }
  } restore;
  qputenv("PATH", bin.path().toUtf8());
  std::vector<std::string> boxes;
  r.svc.onmessagebox = [&](QMessageBox& box) {
    boxes.push_back(box.text().toStdString());
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
  };
  const std::string file = "/data/new/a b;$(x).txt";
  // xdg-open's "no method available" (3) or "action failed" (4): told.
  fake(4);
  // True only says that the launcher was started. Its exit status comes later, so the message
  // about the failure has to be waited for.
  QVERIFY(r.svc.openfile(file));
  QTRY_COMPARE(boxes,
               std::vector<std::string>{"No application could be started to open " + file + "."});
  QFile arg(got);
  QVERIFY(arg.open(QIODevice::ReadOnly));
  // The name holds a blank, a semicolon and a $( ) group, which a shell would split or carry out.
  // Getting it back unchanged shows that it was passed as a single argument.
  QCOMPARE(arg.readAll().toStdString(), file);  // one argument, no shell
  // Opened: nothing to tell.
  boxes.clear();
  fake(0);
  QVERIFY(r.svc.openfile(file));
  // Waits long enough for a late report to arrive; checked at once, boxes would be empty even if a
  // message were on its way.
  QTest::qWait(600);
  QVERIFY(boxes.empty());
}

// Makes the application object that widgets need and runs the slots. The moc output is included
// after it because the class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
