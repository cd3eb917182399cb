/*
 * Draws the model's curves and turns mouse positions back into the same twips. refresh() schedules
 * a repaint when the model's revision has moved on, and paintEvent then reads the curves straight
 * from the model, which must therefore outlive the widget. The mouse handlers convert through
 * toplot() and emit signals, leaving their meaning to the receiver.
 */
#include "ui/qt/plotwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace tarnbeck {

// With left 20 and width 20 the edges 1.33 and 2.67 round to 1 and 3, so the width is 2 pixels and
// a neighbour at 40 starts at 3 too.
QRect twipsrect(const Geometry& g) {
  auto px = [](int twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); };
  const int x = px(g.left), y = px(g.top);
  return QRect(x, y, px(g.left + g.width) - x, px(g.top + g.height) - y);
}

int buttoncode(Qt::MouseButtons b) {
  int code = 0;
  if (b & Qt::LeftButton) code |= 1;
  if (b & Qt::RightButton) code |= 2;
  if (b & Qt::MiddleButton) code |= 4;
  return code;
}

void ClickLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    e->accept();
  } else {
    QLabel::mousePressEvent(e);
  }
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && pressed_) {
    pressed_ = false;
    e->accept();
    // A release outside the label cancels the click.
    if (rect().contains(e->position().toPoint())) emit clicked();
  } else {
    QLabel::mouseReleaseEvent(e);
  }
}

void ClickFrame::mouseReleaseEvent(QMouseEvent* e) {
  QGroupBox::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

PlotWidget::PlotWidget(const PlotArea& area, QWidget* parent) : QFrame(parent), area_(area) {
  // The border is drawn by paintEvent, one grey line on all four sides: the
  // light lower and right edges of a sunken panel vanish against the white
  // plot and a light window. The inner area keeps its two pixels a side.
  setFrameStyle(QFrame::NoFrame);
  setContentsMargins(kBorderPixels, kBorderPixels, kBorderPixels, kBorderPixels);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

QPointF PlotWidget::toplot(QPointF pos) const {
  // With the origin at 2 pixels, a mouse at 32 gives (32 - 2) * 15 = 450; the left and top borders
  // give negative values.
  return (pos - QPointF(origin())) * kTwipsPerPixel;
}

void PlotWidget::refresh() {
  if (area_.revision == drawn_) return;
  drawn_ = area_.revision;
  update();
}

void PlotWidget::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  QPainter p(this);
  p.setPen(QPen(kBorderColour, 1));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setClipRect(contentsRect());
  // The shift is in pixels, so it comes before the scale that lets points in twips be drawn
  // unchanged.
  p.translate(origin());
  p.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
  QPolygon line;
  for (const Curve& c : area_.curves) {
    if (c.points.empty()) continue;
    // Colour numbers are 0x00BBGGRR: 255 is red.
    QPen pen(QColor(c.color & 0xff, (c.color >> 8) & 0xff, (c.color >> 16) & 0xff));
    // A cosmetic pen ignores the scale, which would otherwise thin the line to 1/15 pixel.
    pen.setCosmetic(true);
    pen.setWidth(1);
    p.setPen(pen);
    line.resize(static_cast<qsizetype>(c.points.size()));
    for (std::size_t i = 0; i < c.points.size(); ++i)
      line[static_cast<qsizetype>(i)] = QPoint(c.points[i].first, c.points[i].second);
    // A polyline of one point would draw nothing.
    if (line.size() == 1)
      p.drawPoint(line[0]);
    else
      p.drawPolyline(line);
  }
}

void PlotWidget::mousePressEvent(QMouseEvent* e) {
  const QPointF u = toplot(e->position());
  emit mousedown(buttoncode(e->button()), u.x(), u.y());
}

void PlotWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPointF u = toplot(e->position());
  // No single button causes a move, so the held ones are sent: left and right together give 3.
  emit mousemove(buttoncode(e->buttons()), u.x(), u.y());
}

void PlotWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF u = toplot(e->position());
  emit mouseup(buttoncode(e->button()), u.x(), u.y());
}

}  // namespace tarnbeck
