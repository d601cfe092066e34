/*
 * Each MonitorWindow is a top-level widget with a white off-screen image. The image takes all
 * drawing through a QtPainterDevice, and paintEvent copies it to the screen. The widget passes its
 * keys, mouse input, close requests and activations to MonitorWindowEvents under its id.
 * QtMonitorWindowSystem maps ids to guarded pointers, creates and disposes of windows and answers
 * geometry and screen queries by id. waitUntil runs nested event loops until the driver's
 * condition holds; wake ends every running loop so that each one checks its condition again.
 */
#include "plotlib/qt/monitor_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "text/cp1252.h"
#include "platform/qt/qt_painter_device.h"
#include "plotlib/monitor_icon.h"

namespace kalviro {

namespace {

// Decodes window titles from Windows-1252 into a QString.
QString fromCp1252(std::string_view text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }

// The virtual-key code of a key, as the key hook receives it.
int virtualKey(const QKeyEvent& e) {
  const int k = e.key();
  // Qt's codes for A to Z and 0 to 9 equal their ASCII codes, so they pass through unchanged.
  // Shifted letters still give the capital's code.
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
  // F1 gives 0x70, F5 gives 0x74 (0x70 + 4), and F24 gives 0x87.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    // Other keys keep the low 16 bits of Qt's code; for example, Qt::Key_Comma passes through as
    // 0x2C.
    default: return k & 0xFFFF;
  }
}

}  // namespace

// Builds the icon pixel by pixel from the pattern. A cell for which monitorIconColour gives no
// colour stays transparent; every other cell gets that opaque colour.
QIcon monitorIcon() {
  QImage image(kMonitorIconSize, kMonitorIconSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const auto& pattern = monitorIconPattern();
  for (int y = 0; y < kMonitorIconSize; ++y)
    for (int x = 0; x < kMonitorIconSize; ++x)
      if (const auto c = monitorIconColour(pattern[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]))
        image.setPixel(x, y, qRgb(c->r, c->g, c->b));
  return QIcon(QPixmap::fromImage(image));
}

// Sets only the face, lets toQFont pick the Qt family for it, and asks the font database whether
// that family exists.
bool qtFaceAvailable(std::string_view face) {
  Font f;
  f.face = std::string(face);
  return QFontDatabase::hasFamily(toQFont(f, nullptr).family());
}

// --- the window ---------------------------------------------------------------------------

MonitorWindow::MonitorWindow(int id, const QString& title, const WindowRect& outer, bool modal,
                             MonitorWindowEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      id_(id),
      events_(events) {
  // A new monitor window does not take the focus from the window in use.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(title);
  setWindowIcon(monitorIcon());
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // An application-modal window blocks input to all other windows while it is open.
  if (modal) setWindowModality(Qt::ApplicationModal);
  move(outer.x, outer.y);
  // A zero or negative width or height becomes 1, so the image below is never empty.
  resize(std::max<int>(outer.width, 1), std::max<int>(outer.height, 1));
  // The image keeps the size the window was created with, since nothing here resizes it. clipBox
  // reports this size, while clientRect reports the widget's current size.
  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Qt::white);
  // The surface draws into image_, so what is drawn stays and reappears on every repaint.
  surface_ = std::make_unique<QtPainterDevice>(&image_);
  show();
}

// Releases the drawing surface before the image it draws on.
MonitorWindow::~MonitorWindow() { surface_.reset(); }

void MonitorWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The white fill covers any part of a widget that has grown beyond the image.
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, image_);
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
  // The driver decides: accepting lets the window close, and ignoring keeps it open.
  if (events_.closeRequested(id_))
    event->accept();
  else
    event->ignore();
}

void MonitorWindow::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  // The key hook first, then the character, as a window receives them.
  QPointer<MonitorWindow> alive(this);
  events_.keyPressed(id_, virtualKey(*event), shift, control);
  if (!alive) return;
  // Return and Enter always give character 13. Other keys give the first UTF-16 unit of their
  // text. Keys without text, such as arrows or Shift, reach only the key hook.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    events_.characterTyped(id_, 13);
  else if (!event->text().isEmpty())
    events_.characterTyped(id_, event->text().front().unicode());
}

void MonitorWindow::reportMouse(QMouseEvent* event, MonitorWindowEvents::Mouse kind) {
  // The position is in client coordinates, rounded to whole pixels.
  const QPoint p = event->position().toPoint();
  events_.mouse(id_, kind, p.x(), p.y(), event->modifiers().testFlag(Qt::ShiftModifier),
                event->modifiers().testFlag(Qt::ControlModifier));
}

void MonitorWindow::mousePressEvent(QMouseEvent* event) {
  using M = MonitorWindowEvents::Mouse;
  // Only the left, right and middle buttons are reported.
  if (event->button() == Qt::LeftButton) reportMouse(event, M::LeftDown);
  if (event->button() == Qt::RightButton) reportMouse(event, M::RightDown);
  if (event->button() == Qt::MiddleButton) reportMouse(event, M::MiddleDown);
}

void MonitorWindow::mouseReleaseEvent(QMouseEvent* event) {
  using M = MonitorWindowEvents::Mouse;
  if (event->button() == Qt::LeftButton) reportMouse(event, M::LeftUp);
  if (event->button() == Qt::RightButton) reportMouse(event, M::RightUp);
  if (event->button() == Qt::MiddleButton) reportMouse(event, M::MiddleUp);
}

void MonitorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  using M = MonitorWindowEvents::Mouse;
  // A middle double click is reported only as its presses and releases.
  if (event->button() == Qt::LeftButton) reportMouse(event, M::LeftDouble);
  if (event->button() == Qt::RightButton) reportMouse(event, M::RightDouble);
}

// Mouse tracking, set in the constructor, makes this report every movement, not only drags.
void MonitorWindow::mouseMoveEvent(QMouseEvent* event) { reportMouse(event, MonitorWindowEvents::Mouse::Move); }

void MonitorWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only gaining activation is reported, not losing it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) events_.activated(id_);
}

// --- the window system --------------------------------------------------------------------------

QtMonitorWindowSystem::QtMonitorWindowSystem() = default;

QtMonitorWindowSystem::~QtMonitorWindowSystem() {
  // Windows Qt has already deleted show up as null guards, and deleting null does nothing.
  for (auto& [id, w] : windows_) delete w.data();
}

MonitorWindow* QtMonitorWindowSystem::window(Window window) const {
  const auto it = windows_.find(window);
  // A window that has been deleted gives null even while its id is still mapped.
  return it == windows_.end() ? nullptr : it->second.data();
}

MonitorWindowSystem::Window QtMonitorWindowSystem::createWindow(std::string_view title, const WindowRect& outer,
                                                                bool modal, MonitorWindowEvents& events) {
  // Ids start at 1 and are never reused, so an old id cannot reach a newer window.
  const Window id = next_++;
  windows_[id] = new MonitorWindow(id, fromCp1252(title), outer, modal, events);
  return id;
}

void QtMonitorWindowSystem::destroyWindow(Window id) {
  const auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (MonitorWindow* w = it->second.data()) {
    // The window is hidden at once, before the deferred deletion runs.
    w->hide();
    // It may be the window whose close event is under way.
    w->deleteLater();
  }
  // The id is erased now, so later queries for it give null or empty results.
  windows_.erase(it);
}

DrawingDevice* QtMonitorWindowSystem::surface(Window id) {
  MonitorWindow* w = window(id);
  return w != nullptr ? &w->surface() : nullptr;
}

Rect QtMonitorWindowSystem::clientRect(Window id) const {
  const MonitorWindow* w = window(id);
  // An unknown id gives an empty Rect.
  return w != nullptr ? Rect{0, 0, w->width(), w->height()} : Rect{};
}

Rect QtMonitorWindowSystem::clipBox(Window id) const {
  const MonitorWindow* w = window(id);
  return w != nullptr ? Rect{0, 0, w->image().width(), w->image().height()} : Rect{};
}

MonitorWindowSystem::ScreenInfo QtMonitorWindowSystem::screen(Window id) const {
  const MonitorWindow* w = window(id);
  // Uses the primary screen when the window is unknown or has no screen. With no screen at all,
  // the default ScreenInfo is returned.
  const QScreen* s = w != nullptr && w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  ScreenInfo info;
  if (s == nullptr) return info;
  info.pixels = {s->size().width(), s->size().height()};
  // The physical size is truncated to whole millimetres; for example, 527.9 becomes 527.
  info.millimetres = {static_cast<int>(s->physicalSize().width()), static_cast<int>(s->physicalSize().height())};
  info.depth = s->depth();
  return info;
}

ScreenSize QtMonitorWindowSystem::screenSize() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  // With no screen, 640 x 480 is assumed.
  if (s == nullptr) return {640, 480};
  // Uses the available geometry, which leaves out areas the desktop reserves, such as a taskbar.
  return {s->availableGeometry().width(), s->availableGeometry().height()};
}

WindowRect QtMonitorWindowSystem::outerRect(Window id) const {
  const MonitorWindow* w = window(id);
  if (w == nullptr) return {};
  const QPoint at = w->frameGeometry().topLeft();
  // Each value is clamped to 16 bits; for example, x = 40000 gives 32767 and -50000 gives -32768.
  const auto clamp16 = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
  return {clamp16(at.x()), clamp16(at.y()), clamp16(w->width()), clamp16(w->height())};
}

void QtMonitorWindowSystem::refresh(Window id) {
  // repaint draws at once instead of queuing an update. Hidden windows are skipped.
  if (MonitorWindow* w = window(id); w != nullptr && w->isVisible()) w->repaint();
}

void QtMonitorWindowSystem::takeFocus(Window id) {
  if (MonitorWindow* w = window(id)) {
    // Raising, activating and then focusing sends keyboard input to this window.
    w->raise();
    w->activateWindow();
    w->setFocus();
  }
}

void QtMonitorWindowSystem::waitUntil(const std::function<bool()>& done) {
  // When the application starts to quit, this marks the system as quitting and ends the waiting
  // loops. The connection is undone at the end, so later quits do not reach this wait.
  QMetaObject::Connection quit = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                                  [this] {
                                                    quitting_ = true;
                                                    wake();
                                                  });
  // If done() already holds, no loop runs. Once quitting_ is set, this wait and every later one
  // return without running a loop.
  while (!done() && !quitting_) {
    QEventLoop loop;
    // Nested waits stack their loops here. wake ends all of them; each returns, checks its own
    // condition and starts a fresh loop if that condition is still false.
    loops_.push_back(&loop);
    loop.exec();
    loops_.pop_back();
  }
  QObject::disconnect(quit);
}

void QtMonitorWindowSystem::wake() {
  for (QEventLoop* loop : loops_) loop->quit();
}

bool QtMonitorWindowSystem::faceAvailable(std::string_view face) const { return qtFaceAvailable(face); }

// Switches between the cross cursor and the widget's default cursor.
void QtMonitorWindowSystem::setCrossCursor(Window id, bool on) {
  if (MonitorWindow* w = window(id)) {
    if (on)
      w->setCursor(Qt::CrossCursor);
    else
      w->unsetCursor();
  }
}

}  // namespace kalviro
