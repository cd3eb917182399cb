// The plot area: draws the model's curves (points in twips relative to the
// inner area, colours as RGB numbers 0x00BBGGRR) and turns mouse events into
// plot units. It holds the status label and the zoom box as children.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

#include "ui/controls.h"

namespace tarnbeck {

inline constexpr double kTwipsPerPixel = 15.0;

// Twips to pixels, rounding both edges so that neighbours do not gap.
QRect twipsrect(const Geometry& g);

// A label that reports a left click (the preset labels, the status text).
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool pressed_ = false;
};

// A frame that reports a left click on its own area.
class ClickFrame : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// The zoom box: a rectangle outline that lets the mouse through.
class ShapeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ShapeWidget(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class PlotWidget : public QFrame {
  Q_OBJECT
 public:
  // The inner area lies this many pixels inside the widget on every side
  // (the model's 30 twips); the outermost pixel is a border of this colour.
  static constexpr int kBorderPixels = 2;
  static constexpr QColor kBorderColour{0x80, 0x80, 0x80};

  PlotWidget(const PlotArea& area, QWidget* parent);

  // The inner area's top-left corner, where plot unit (0, 0) lies.
  QPoint origin() const { return contentsRect().topLeft(); }
  // A point of the widget in plot units.
  QPointF toplot(QPointF pos) const;
  // Schedules a repaint when the model's curves changed.
  void refresh();

 signals:
  void mousedown(int button, double x, double y);
  void mousemove(int buttons, double x, double y);
  void mouseup(int button, double x, double y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  const PlotArea& area_;
  long drawn_ = -1;  // revision of the model last scheduled for painting
};

// Mouse buttons as the window logic numbers them: 1 left, 2 right, 4 middle.
int buttoncode(Qt::MouseButtons b);

}  // namespace tarnbeck
