#pragma once
// The drawing area of the main window: a widget that grows and shrinks with
// the window and passes every mouse event and every resize, in plain terms,
// to one handler (the editor's).  Until the editor paints into it, it shows
// a white sheet.

#include <QWidget>
#include <cstdint>
#include <functional>

namespace kalviro {

// Bits of DrawingAreaEvent::button and ::buttons.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

struct DrawingAreaEvent {
  enum class Kind { Press, Release, DoubleClick, Move, Wheel, Resize };
  Kind kind = Kind::Move;
  // Mouse position in pixels of the area; for Resize the new width and
  // height.
  int x = 0;
  int y = 0;
  int button = 0;   // the button that went down or up
  int buttons = 0;  // the buttons held after the event
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  int wheelSteps = 0;  // notches, positive away from the user
};

using DrawingAreaHandler = std::function<void(const DrawingAreaEvent&)>;

class DrawingArea : public QWidget {
  Q_OBJECT
 public:
  explicit DrawingArea(QWidget* parent = nullptr);

  void setHandler(DrawingAreaHandler handler) { handler_ = std::move(handler); }
  bool hasHandler() const { return static_cast<bool>(handler_); }

  // Size asked for when the window opens.
  void setStartSize(QSize size) { startSize_ = size; }
  QSize sizeHint() const override { return startSize_; }

  // 2 the cross of inserting, any other value the arrow.
  void setCursorSelect(std::int32_t select);

 signals:
  // After the handler has seen an event, so that the window can show what
  // it changed.
  void eventHandled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void forward(const DrawingAreaEvent& e);
  void forwardMouse(DrawingAreaEvent::Kind kind, QMouseEvent* event);

  DrawingAreaHandler handler_;
  QSize startSize_{640, 480};
};

}  // namespace kalviro
