#pragma once
// The monitor device's windows on Qt: a top-level window per level with a
// title, the plot icon and a close button but no minimise or maximise
// button, drawing on a white image that keeps what is drawn.  A wait runs a
// nested event loop until the driver's condition holds; the driver wakes it
// when a window closes, so nothing polls.
//
// The geometry a window is created with and reports at its close is its
// frame's position and its client area's size, so that a window put back
// where it was has the same size whatever frame the desktop gives it.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "plotlib/monitor_driver.h"

class QEventLoop;

namespace kalviro {

class QtPainterDevice;

class MonitorWindow : public QWidget {
  Q_OBJECT
 public:
  MonitorWindow(int id, const QString& title, const WindowRect& outer, bool modal, MonitorWindowEvents& events);
  ~MonitorWindow() override;

  QtPainterDevice& surface() { return *surface_; }
  const QImage& image() const { return image_; }
  int id() const { return id_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void reportMouse(QMouseEvent* event, MonitorWindowEvents::Mouse kind);

  int id_;
  MonitorWindowEvents& events_;
  QImage image_;
  std::unique_ptr<QtPainterDevice> surface_;
};

// The window's icon, from the 32 x 32 pattern.
QIcon monitorIcon();

class QtMonitorWindowSystem : public MonitorWindowSystem {
 public:
  QtMonitorWindowSystem();
  ~QtMonitorWindowSystem() override;

  Window createWindow(std::string_view title, const WindowRect& outer, bool modal,
                      MonitorWindowEvents& events) override;
  void destroyWindow(Window window) override;
  DrawingDevice* surface(Window window) override;
  Rect clientRect(Window window) const override;
  Rect clipBox(Window window) const override;
  ScreenInfo screen(Window window) const override;
  ScreenSize screenSize() const override;
  WindowRect outerRect(Window window) const override;
  void refresh(Window window) override;
  void takeFocus(Window window) override;
  void waitUntil(const std::function<bool()>& done) override;
  void wake() override;
  bool faceAvailable(std::string_view face) const override;
  void setCrossCursor(Window window, bool on) override;

  // The window of an id, for tests; null when it does not exist.
  MonitorWindow* window(Window window) const;

 private:
  std::map<Window, QPointer<MonitorWindow>> windows_;
  std::vector<QEventLoop*> loops_;
  Window next_ = 1;
  bool quitting_ = false;
};

// Whether Qt can give a TrueType face of that name (after the faces that
// stand in for absent ones).
bool qtFaceAvailable(std::string_view face);

}  // namespace kalviro
