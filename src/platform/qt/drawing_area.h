#pragma once
// The drawing area of the main window: a widget that grows and shrinks with
// the window and passes every mouse event and every resize, in plain terms,
// to one handler (the editor's).
//
// It keeps a persistent backing image, as large as the area in the
// screen's physical pixels (its device pixel ratio makes it sharp on HiDPI
// screens), into which the editor draws through the drawing device; a
// paint only copies the changed rectangle of that image to the screen.
// The image is made anew, white, before a resize reaches the handler.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/area_event.h"
#include "platform/drawing_device.h"

namespace kalviro {

class QtPainterDevice;

using DrawingAreaHandler = std::function<void(const DrawingAreaEvent&)>;

class DrawingArea : public QWidget {
  Q_OBJECT
 public:
  explicit DrawingArea(QWidget* parent = nullptr);
  ~DrawingArea() override;

  void setHandler(DrawingAreaHandler handler) { handler_ = std::move(handler); }
  bool hasHandler() const { return static_cast<bool>(handler_); }

  // Size asked for when the window opens.
  void setStartSize(QSize size) { startSize_ = size; }
  QSize sizeHint() const override { return startSize_; }

  // 2 the cross of inserting, any other value the arrow.
  void setCursorSelect(std::int32_t select);

  // The device that draws into the backing image; replaced on every resize.
  DrawingDevice& device();
  // The backing image itself (take a copy() to keep a snapshot: the device
  // goes on drawing into the shared pixels).
  const QImage& backingImage() const { return backing_; }
  // The area's size in device-independent pixels, as the handler sees it.
  Size areaSize() const { return {width(), height()}; }

  // Screen pixels per millimetre from the logical resolution, which is
  // what makes a nominal pixel 1/4.3 mm; a fixed resolution in dots per
  // inch replaces the screen's when set (0: the screen's).
  float pixelsPerMm() const;
  void setFixedDpi(int dpi) { fixedDpi_ = dpi; }

  // Shows the rectangle of the backing image (area pixels) again.
  void invalidate(const Rect& area);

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
  void rebuildBacking();
  void forwardResize();

  DrawingAreaHandler handler_;
  QSize startSize_{640, 480};
  QImage backing_;
  std::unique_ptr<QtPainterDevice> device_;
  int fixedDpi_ = 0;
  bool ratioChangePending_ = false;
};

}  // namespace kalviro
