/*
 * Turns the widget's Qt input into DrawingAreaEvents for the one handler and keeps the backing
 * image the editor draws into. A resize, or a move to a screen of another pixel ratio, rebuilds
 * the image in white with a new QtPainterDevice on it, then tells the handler the area's size. A
 * paint copies the asked-for part of the image to the screen, scaled by the image's ratio.
 */
#include "platform/qt/drawing_area.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_painter_device.h"

namespace kalviro {

namespace {

// Only left, right and middle count; any other button leaves no bit, so its press arrives with
// button 0.
int buttonBits(Qt::MouseButtons b) {
  int bits = 0;
  if (b & Qt::LeftButton) bits |= kLeftButton;
  if (b & Qt::RightButton) bits |= kRightButton;
  if (b & Qt::MiddleButton) bits |= kMiddleButton;
  return bits;
}

void setModifiers(DrawingAreaEvent& e, Qt::KeyboardModifiers m) {
  e.shift = (m & Qt::ShiftModifier) != 0;
  e.ctrl = (m & Qt::ControlModifier) != 0;
  e.alt = (m & Qt::AltModifier) != 0;
}

}  // namespace

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent) {
  // Every move counts, not only those with a button held.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Every paint covers its whole rectangle, from the image or in white, so Qt need not clear it
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  rebuildBacking();
}

DrawingArea::~DrawingArea() = default;

void DrawingArea::setCursorSelect(std::int32_t select) {
  setCursor(select == 2 ? Qt::CrossCursor : Qt::ArrowCursor);
}

DrawingDevice& DrawingArea::device() { return *device_; }

float DrawingArea::pixelsPerMm() const {
  // A set resolution counts for both axes alike, whatever the screen reports.
  if (fixedDpi_ > 0) return screenPxPerMm(fixedDpi_, fixedDpi_);
  return screenPxPerMm(logicalDpiX(), logicalDpiY());
}

void DrawingArea::invalidate(const Rect& area) {
  // Normalized so that a box given right-to-left still shows; an empty one asks for no paint.
  const Rect r = area.normalized();
  if (!r.isEmpty()) update(QRect(r.left, r.top, r.width(), r.height()));
}

void DrawingArea::rebuildBacking() {
  const qreal ratio = devicePixelRatioF();
  // At least 1 x 1 so that a collapsed widget still has an image; at ratio 1.5 an area of 101 x 60
  // gives an image of 152 x 90.
  const QSize logical(std::max(width(), 1), std::max(height(), 1));
  QImage image(QSize(static_cast<int>(std::ceil(logical.width() * ratio)),
                     static_cast<int>(std::ceil(logical.height() * ratio))),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  // The painter of the old image ends before the image goes.
  device_.reset();
  backing_ = std::move(image);
  // The device is replaced here, so a reference taken from device() before a rebuild must not be
  // used after it.
  device_ = std::make_unique<QtPainterDevice>(&backing_);
}

void DrawingArea::forwardResize() {
  DrawingAreaEvent e;
  e.kind = DrawingAreaEvent::Kind::Resize;
  e.x = width();
  e.y = height();
  forward(e);
}

void DrawingArea::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect r = event->rect();
  const qreal ratio = backing_.devicePixelRatio();
  if (!qFuzzyCompare(ratio, devicePixelRatioF()) && !ratioChangePending_) {
    // Moved to a screen of another pixel ratio: a new image, drawn again,
    // once this paint is over.
    ratioChangePending_ = true;
    // The zero timer runs after this paint returns, so the device is not replaced while this paint
    // runs; the pending flag keeps later paints from queueing more.
    QTimer::singleShot(0, this, [this] {
      ratioChangePending_ = false;
      rebuildBacking();
      forwardResize();
    });
  }
  // Until the image is rebuilt the widget can be larger than the image; that part is painted
  // white.
  const QRect imageArea(QPoint(0, 0), backing_.deviceIndependentSize().toSize());
  const QRect shown = r.intersected(imageArea);
  for (const QRect& rest : QRegion(r).subtracted(QRegion(shown))) p.fillRect(rest, Qt::white);
  // The source is in physical pixels: at ratio 2 the area at 10,10 of 5 x 5 reads 20,20 of 10 x
  // 10.
  if (!shown.isEmpty())
    p.drawImage(QRectF(shown), backing_,
                QRectF(shown.x() * ratio, shown.y() * ratio, shown.width() * ratio, shown.height() * ratio));
}

void DrawingArea::forward(const DrawingAreaEvent& e) {
  // Without a handler events are dropped and eventHandled is not emitted.
  if (!handler_) return;
  handler_(e);
  emit eventHandled();
}

void DrawingArea::forwardMouse(DrawingAreaEvent::Kind kind, QMouseEvent* event) {
  DrawingAreaEvent e;
  e.kind = kind;
  const QPoint p = event->position().toPoint();
  e.x = p.x();
  e.y = p.y();
  // button is the one that caused the event, buttons those held after it.
  e.button = buttonBits(event->button());
  e.buttons = buttonBits(event->buttons());
  setModifiers(e, event->modifiers());
  forward(e);
}

void DrawingArea::mousePressEvent(QMouseEvent* event) { forwardMouse(DrawingAreaEvent::Kind::Press, event); }

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) { forwardMouse(DrawingAreaEvent::Kind::Release, event); }

void DrawingArea::mouseDoubleClickEvent(QMouseEvent* event) {
  forwardMouse(DrawingAreaEvent::Kind::DoubleClick, event);
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) { forwardMouse(DrawingAreaEvent::Kind::Move, event); }

void DrawingArea::wheelEvent(QWheelEvent* event) {
  DrawingAreaEvent e;
  e.kind = DrawingAreaEvent::Kind::Wheel;
  const QPoint p = event->position().toPoint();
  e.x = p.x();
  e.y = p.y();
  e.buttons = buttonBits(event->buttons());
  setModifiers(e, event->modifiers());
  // One notch is 120 eighths of a degree.
  e.wheelSteps = event->angleDelta().y() / 120;
  forward(e);
  event->accept();
}

void DrawingArea::resizeEvent(QResizeEvent* event) {
  // Rebuilt before the handler hears the new size, so it redraws into an image of that size.
  rebuildBacking();
  forwardResize();
}

}  // namespace kalviro
