/*
 * Turns Qt's mouse, wheel and resize events on the drawing widget into DrawingAreaEvent values and
 * hands each one to the single installed handler. After the handler has run, the widget emits
 * eventHandled so the window can show the result. Button states become plain bits and keyboard
 * modifiers become three flags. Without a handler, events are dropped and no signal is sent.
 * Painting only clears the widget to white.
 */
#include "core/shell/qt/drawing_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

namespace kalviro {

namespace {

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
  // With this attribute Qt does not erase the background first, so paintEvent must cover every
  // pixel itself, which the white fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Keyboard focus comes only from a click, never from Tab.
  setFocusPolicy(Qt::ClickFocus);
}

void DrawingArea::setCursorSelect(std::int32_t select) {
  setCursor(select == 2 ? Qt::CrossCursor : Qt::ArrowCursor);
}

void DrawingArea::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
}

void DrawingArea::forward(const DrawingAreaEvent& e) {
  // With no handler, the event goes nowhere and eventHandled is not emitted, so the window does
  // not refresh either.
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
  // For a press or release this is the one changing button. For a move Qt reports NoButton, so the
  // result is 0 while buttons still holds what is down.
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
  // Accepting stops the wheel event from going on to the parent widget.
  event->accept();
}

void DrawingArea::resizeEvent(QResizeEvent* event) {
  DrawingAreaEvent e;
  e.kind = DrawingAreaEvent::Kind::Resize;
  // Resize reuses x and y to carry the new width and height.
  e.x = event->size().width();
  e.y = event->size().height();
  forward(e);
}

}  // namespace kalviro
