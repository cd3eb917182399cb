#include "ui/qt/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "ui/qt/plotwidget.h"
#include "ui/windowops.h"

namespace tarnbeck {

namespace {

// Group-box titles come from the file (nucleus, data type): an "&" there is
// text, not a mnemonic.
QString plaintitle(const std::string& s) {
  return qtext(s).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::string withcrlf(const QString& s) {
  QString t = s;
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t.toStdString();
}

// The path of a dropped file, or "" when the drop is not one local file.
QString droppedfile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  return urls.front().toLocalFile();
}

// The places of the controls were made for a small, narrow dialog font.
// Desktop fonts are wider: take a condensed face where there is one and the
// largest size (at most 11 pixels) at which every fixed caption fits its
// control, so that no caption is cut off.
QFont fittingfont(QFont base, const Form& f) {
  base.setStretch(QFont::SemiCondensed);
  struct Caption {
    const std::string* text;
    int width;  // pixels available for the text
  };
  std::vector<Caption> captions;
  for (const Label* l :
       {&f.Label1, &f.Label2, &f.Label3, &f.Label4, &f.Label5, &f.Label6, &f.Label7, &f.Label8})
    captions.push_back({&l->caption, twipsrect(l->place).width()});
  // A check box needs room for its indicator and a gap.
  for (const CheckBox* c : {&f.chkInt, &f.chkFixInt, &f.chkSaveCmpd, &f.chkTrans})
    captions.push_back({&c->caption, twipsrect(c->place).width() - 22});
  QFont font = base;
  for (int px = 11; px >= 8; --px) {
    font.setPixelSize(px);
    const QFontMetrics m(font);
    bool fits = true;
    for (const Caption& c : captions)
      if (m.horizontalAdvance(QString::fromStdString(*c.text)) > c.width) fits = false;
    if (fits) break;
  }
  return font;
}

}  // namespace

MainWindow::MainWindow(Program& pg, QtServices& svc, WindowCalls& calls, QWidget* parent)
    : QMainWindow(parent), pg_(pg), svc_(svc), calls_(calls) {
  setObjectName(QStringLiteral("Form1"));
  Form& f = pg_.form;

  // The controls are laid out for a small dialog font; the window keeps
  // that size relation on every desktop (Qt scales it on dense screens).
  setFont(fittingfont(font(), f));

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("client"));
  central->setFixedSize(twipsrect({0, 0, f.clientwidth, f.clientheight}).size());
  central->setMouseTracking(true);
  central->installEventFilter(this);
  setCentralWidget(central);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setAcceptDrops(true);

  addlabel(f.Label1, central);
  QLineEdit* file = addline(f.txtFile, central);
  file->installEventFilter(this);
  addbutton(f.cmdBrowse, central);
  addbutton(f.command1[3], central);

  info_ = new QPlainTextEdit(central);
  info_->setObjectName(qtext(f.txtInfo.name));
  QFont fixed(QStringLiteral("Courier"));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPixelSize(12);
  info_->setFont(fixed);
  info_->setLineWrapMode(QPlainTextEdit::NoWrap);
  info_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  info_->setAcceptDrops(false);
  place(f.txtInfo, info_);
  connect(info_, &QPlainTextEdit::textChanged, this, [this] {
    if (info_->signalsBlocked()) return;
    infoshown_ = withcrlf(info_->toPlainText());
    run([this] { pg_.form.txtInfo.settext(infoshown_); });
  });

  addlabel(f.lblOutfile, central);

  // The option frames lie above the compound frame, so that the block list
  // in the compound frame's top strip stays usable beside NMR options.
  QGroupBox* compound = addframe(f.FraCompound, central);
  addlabel(f.Label8, compound);
  addlist(f.lstBlock, compound);
  QGroupBox* ir = addframe(f.Frame1[1], central);
  addcheck(f.chkTrans, ir);
  QGroupBox* nmr = addframe(f.Frame1[2], central);
  addlabel(f.Label2, nmr);
  addlist(f.lstKeep, nmr);
  addlabel(f.Label7, nmr);
  addlist(f.lstData, nmr);
  addcheck(f.chkInt, nmr);
  addlabel(f.Label6, nmr);
  addline(f.txtCutOff, nmr);
  addlabel(f.Label5, nmr);
  addline(f.txtIntFactor, nmr);
  addlabel(f.Label3, nmr);
  addline(f.txtIntOffset, nmr);
  addcheck(f.chkFixInt, nmr);
  addcheck(f.chkSaveCmpd, nmr);

  plot_ = new PlotWidget(f.Picture1, central);
  plot_->setObjectName(qtext(f.Picture1.name));
  place(f.Picture1, plot_);
  connect(plot_, &PlotWidget::mousedown, this,
          [this](int b, double x, double y) { run([&] { calls_.plotmousedown(pg_, b, x, y); }); });
  connect(plot_, &PlotWidget::mousemove, this,
          [this](int b, double x, double y) { run([&] { calls_.plotmousemove(pg_, b, x, y); }); });
  connect(plot_, &PlotWidget::mouseup, this,
          [this](int b, double x, double y) { run([&] { calls_.plotmouseup(pg_, b, x, y); }); });
  QLabel* status = addlabel(f.lblStatus, plot_, plot_->origin());
  QFont big = status->font();
  big.setPointSize(18);
  status->setFont(big);
  status->setWordWrap(true);
  // The plot beneath gets its presses: the model tells a zoom from a click.
  status->setAttribute(Qt::WA_TransparentForMouseEvents);
  shape_ = new ShapeWidget(plot_);
  shape_->setObjectName(qtext(f.Shape1.name));
  place(f.Shape1, shape_, plot_->origin());

  QLineEdit* maxx = addline(f.txtmaxx, central);
  maxx->installEventFilter(this);
  for (Label& l : f.lblmax) {
    QLabel* w = addlabel(l, central);
    QFont u = w->font();
    u.setUnderline(true);
    u.setPixelSize(9);
    w->setFont(u);
    w->setCursor(Qt::PointingHandCursor);
  }
  addline(f.txtCursor, central)->setAlignment(Qt::AlignCenter);
  QLineEdit* minx = addline(f.txtminx, central);
  minx->setAlignment(Qt::AlignRight);
  minx->installEventFilter(this);
  addlabel(f.Label4, central);
  addlist(f.lstCompress, central);
  for (int i : {0, 4, 1, 2, 5}) addbutton(f.command1[static_cast<std::size_t>(i)], central);

  QMenu* filemenu = menuBar()->addMenu(QStringLiteral("&File"));
  filemenu->setObjectName(QStringLiteral("mnuFile"));
  static const QKeySequence filekeys[3] = {QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(),
                                           QKeySequence::Quit};
  for (int i = 0; i < 3; ++i) {
    QAction* a = filemenu->addAction(qtext(f.filemenu[static_cast<std::size_t>(i)]));
    a->setObjectName(QStringLiteral("mnuFile_%1").arg(i));
    a->setShortcut(filekeys[i]);
    if (i == 2) {
      // Exit closes the window, which runs the unload handling.
      connect(a, &QAction::triggered, this, &QWidget::close);
    } else {
      connect(a, &QAction::triggered, this, [this, i] { run([&] { calls_.menufile(pg_, i); }); });
    }
    // "&Translate to CSV" has no action: shown, but greyed.
    if (i == 1) a->setEnabled(false);
  }
  QMenu* helpmenu = menuBar()->addMenu(QStringLiteral("&Help"));
  helpmenu->setObjectName(QStringLiteral("mnuHelp"));
  static const QKeySequence helpkeys[3] = {QKeySequence(Qt::SHIFT | Qt::Key_F1),
                                           QKeySequence::HelpContents, QKeySequence()};
  for (int i = 0; i < 3; ++i) {
    QAction* a = helpmenu->addAction(qtext(f.mnuH[static_cast<std::size_t>(i)]));
    a->setObjectName(QStringLiteral("mnuH_%1").arg(i));
    a->setShortcut(helpkeys[i]);
    connect(a, &QAction::triggered, this, [this, i] { run([&] { calls_.menuhelp(pg_, i); }); });
  }

  statusline_ = new QLabel(this);
  statusline_->setObjectName(QStringLiteral("statusLine"));
  statusline_->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(statusline_, 1);
  statusBar()->setSizeGripEnabled(false);

  // Typing can start at once: the file name is what the window asks first.
  file->setFocus(Qt::OtherFocusReason);

  svc_.setwindow(this, [this](bool enabled) { setinputenabled(enabled); });
  svc_.setrefresh([this] { mirror(); });
  mirror();
}

MainWindow::~MainWindow() {
  svc_.setrefresh({});
  svc_.setwindow(nullptr, {});
}

template <typename F>
void MainWindow::run(F&& f) {
  // A model call is running (its pending events are being processed): the
  // user's input waits for none and is dropped; the next mirror puts the
  // widgets back to the model's state.
  if (inmodel_ > 0 || quitting_) return;
  {
    struct Depth {
      int& n;
      explicit Depth(int& d) : n(d) { ++n; }
      ~Depth() { --n; }
    } depth(inmodel_);
    // Nothing may unwind through Qt's event handling; an exception here is a
    // fault of the program, shown rather than ending the window and its work.
    try {
      f();
    } catch (const std::exception& e) {
      svc_.setbusy(false);
      svc_.message(std::string("Internal error: ") + e.what());
    }
  }
  mirror();
  if (pg_.quit && !quitting_) {
    quitting_ = true;
    // The notes a batch collected would go with the window: the program
    // ends once their list is closed.
    QDialog* list = svc_.messagelist();
    if (list && list->isVisible()) {
      list->setWindowTitle(QStringLiteral("Tarnbeck - messages (close this list to end)"));
      connect(list, &QDialog::finished, this, [this] { emit quitrequested(pg_.exitcode); });
      return;
    }
    emit quitrequested(pg_.exitcode);
  }
}

void MainWindow::start(const std::vector<std::string>& args) {
  run([&] { calls_.formload(pg_, args); });
}

void MainWindow::setinputenabled(bool enabled) {
  // Disabling takes the focus away; the user goes on typing where they were
  // (the file-name box keeps its focus through the check it starts).
  if (!enabled) {
    QWidget* focus = QApplication::focusWidget();
    refocus_ = focus && isAncestorOf(focus) ? focus : nullptr;
  }
  centralWidget()->setEnabled(enabled);
  menuBar()->setEnabled(enabled);
  if (enabled && refocus_ && refocus_->isVisible() && refocus_->isEnabled()) {
    refocus_->setFocus(Qt::OtherFocusReason);
    refocus_ = nullptr;
  }
}

void MainWindow::place(Control& c, QWidget* w, QPoint offset) {
  w->setGeometry(twipsrect(c.place).translated(offset));
  placed_.push_back({&c, w, offset});
}

QLabel* MainWindow::addlabel(Label& c, QWidget* parent, QPoint offset) {
  auto* w = new ClickLabel(parent);
  w->setObjectName(qtext(c.name));
  w->setTextFormat(Qt::PlainText);
  place(c, w, offset);
  labels_.emplace_back(&c, w);
  connect(w, &ClickLabel::clicked, this, [this, &c] { run([&] { c.click(); }); });
  return w;
}

QLineEdit* MainWindow::addline(TextBox& c, QWidget* parent) {
  auto* w = new QLineEdit(parent);
  w->setObjectName(qtext(c.name));
  w->setAcceptDrops(false);
  place(c, w);
  lines_.emplace_back(&c, w);
  connect(w, &QLineEdit::textEdited, this, [this, &c, w](const QString& text) {
    run([&] {
      c.selstart = w->cursorPosition();
      c.sellength = 0;
      c.settext(text.toStdString());
    });
  });
  return w;
}

QCheckBox* MainWindow::addcheck(CheckBox& c, QWidget* parent) {
  auto* w = new QCheckBox(parent);
  w->setObjectName(qtext(c.name));
  place(c, w);
  checks_.emplace_back(&c, w);
  connect(w, &QCheckBox::clicked, this,
          [this, &c](bool checked) { run([&] { c.setvalue(checked ? 1 : 0); }); });
  return w;
}

QComboBox* MainWindow::addlist(ListBox& c, QWidget* parent) {
  auto* w = new QComboBox(parent);
  w->setObjectName(qtext(c.name));
  place(c, w);
  auto* model = new ListModel(c, w);
  w->setModel(model);
  // The model places the box; measuring every entry for a size hint would
  // take as long as the list is.
  w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* view = qobject_cast<QListView*>(w->view())) view->setUniformItemSizes(true);
  lists_.push_back({&c, w, model});
  connect(w, &QComboBox::activated, this, [this, &c](int i) { run([&] { c.setlistindex(i); }); });
  return w;
}

QPushButton* MainWindow::addbutton(Button& c, QWidget* parent) {
  auto* w = new QPushButton(parent);
  w->setObjectName(qtext(c.name));
  w->setAutoDefault(false);
  place(c, w);
  buttons_.emplace_back(&c, w);
  connect(w, &QPushButton::clicked, this, [this, &c] { run([&] { c.click(); }); });
  return w;
}

QGroupBox* MainWindow::addframe(Frame& c, QWidget* parent) {
  auto* w = new ClickFrame(parent);
  w->setObjectName(qtext(c.name));
  place(c, w);
  frames_.emplace_back(&c, w);
  connect(w, &ClickFrame::clicked, this, [this, &c] {
    run([&] {
      if (c.onclick) c.onclick();
    });
  });
  return w;
}

void MainWindow::mirror() {
  const Form& f = pg_.form;
  const QString title = qtext(f.caption);
  if (windowTitle() != title) setWindowTitle(title);
  const QString status = qtext(f.statusline);
  if (statusline_->text() != status) statusline_->setText(status);

  for (const Placed& p : placed_) {
    const QSignalBlocker block(p.widget);
    const QRect r = twipsrect(p.control->place).translated(p.offset);
    if (p.widget->geometry() != r) p.widget->setGeometry(r);
    if (p.widget->isHidden() == p.control->visible) p.widget->setVisible(p.control->visible);
    // The widget's own state, apart from a disabled parent (the busy window).
    if (p.widget->testAttribute(Qt::WA_ForceDisabled) == p.control->enabled)
      p.widget->setEnabled(p.control->enabled);
  }
  for (auto& [c, w] : labels_) {
    const QString t = qtext(c->caption);
    if (w->text() != t) w->setText(t);
  }
  for (auto& [c, w] : lines_) {
    const QSignalBlocker block(w);
    // A text the box does not take (no number in a number box) shows red.
    if (w->property("marked").toBool() != c->marked) {
      w->setProperty("marked", c->marked);
      w->setStyleSheet(c->marked ? QStringLiteral("QLineEdit { color: #c00000; }") : QString());
      w->setToolTip(c->marked ? QStringLiteral("Not a number") : QString());
    }
    const QString t = qtext(c->text);
    if (w->text() != t) {
      w->setText(t);
      const int start = std::clamp(c->selstart, 0, static_cast<int>(t.size()));
      const int length = std::clamp(c->sellength, 0, static_cast<int>(t.size()) - start);
      if (length > 0)
        w->setSelection(start, length);
      else
        w->setCursorPosition(start);
    }
  }
  if (infoshown_ != f.txtInfo.text) {
    const QSignalBlocker block(info_);
    infoshown_ = f.txtInfo.text;
    info_->setPlainText(qlines(infoshown_));
  }
  for (auto& [c, w] : checks_) {
    const QSignalBlocker block(w);
    const QString t = qtext(c->caption);
    if (w->text() != t) w->setText(t);
    const Qt::CheckState s = c->value == 0   ? Qt::Unchecked
                             : c->value == 2 ? Qt::PartiallyChecked
                                             : Qt::Checked;
    if (w->checkState() != s) w->setCheckState(s);
  }
  for (auto& [c, w, model] : lists_) {
    const QSignalBlocker block(w);
    model->refresh();
    const int index = c->listindex < c->listcount() ? c->listindex : -1;
    if (w->currentIndex() != index) w->setCurrentIndex(index);
  }
  for (auto& [c, w] : buttons_) {
    const QString t = qtext(c->caption);
    if (w->text() != t) w->setText(t);
  }
  for (auto& [c, w] : frames_) {
    const QString t = plaintitle(c->caption);
    if (w->title() != t) w->setTitle(t);
  }
  plot_->refresh();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (quitting_) {
    e->accept();
    return;
  }
  // A running conversion is not cut off by closing the window.
  if (inmodel_ > 0) {
    e->ignore();
    return;
  }
  run([&] { calls_.formunload(pg_); });
  if (pg_.quit)
    e->accept();
  else
    e->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (!droppedfile(e->mimeData()).isEmpty() && !inmodel_) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const QString path = droppedfile(e->mimeData());
  if (path.isEmpty()) return;
  e->acceptProposedAction();
  run([&] { calls_.filedropped(pg_, path.toStdString()); });
}

bool MainWindow::eventFilter(QObject* o, QEvent* e) {
  if (o == centralWidget()) {
    if (e->type() == QEvent::MouseMove) run([&] { calls_.formmousemove(pg_); });
    return false;
  }
  const std::string name = o->objectName().toStdString();
  if (name == pg_.form.txtFile.name && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // The model knows keys by their character codes: Enter is 13.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !filenamekeypress(13)) {
      run([&] { calls_.filenameenter(pg_); });
      return true;
    }
  }
  if ((name == pg_.form.txtminx.name || name == pg_.form.txtmaxx.name) &&
      e->type() == QEvent::FocusIn && !inmodel()) {
    TextBox& box = name == pg_.form.txtminx.name ? pg_.form.txtminx : pg_.form.txtmaxx;
    rangeboxfocus(box);
    // Apply the model's selection once the focus has settled: a mouse click
    // that gave the focus would otherwise put the caret where it landed.
    auto* edit = static_cast<QLineEdit*>(o);
    QTimer::singleShot(0, edit, [edit, &box] {
      const int n = static_cast<int>(edit->text().size());
      const int start = std::clamp(box.selstart, 0, n);
      edit->setSelection(start, std::clamp(box.sellength, 0, n - start));
    });
  }
  return false;
}

}  // namespace tarnbeck
