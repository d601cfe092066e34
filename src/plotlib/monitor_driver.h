#pragma once
// Device 1 of the plot library: pictures in windows of their own on the
// screen, up to three nested levels.  A picture opened while an earlier
// monitor picture still waits for its user gets a new window one level
// above; ending it closes that window and makes the window below current
// again, with the plot state of its picture.  A fourth level is refused
// with a message.
//
// The driver converts drawing-area centimetres to window pixels with the
// scale of the screen's physical size; the window system behind it (Qt in
// the program, a fake in tests) provides the windows, their drawing
// surfaces, the event loop it waits in and the user's events, which come
// back through MonitorWindowEvents.  The end of a picture waits in the
// event loop until the user closes the window (no polling): modally for a
// caller that runs in a modal dialog, or non-modally, when the wait counts
// as one that commands changing the program's state must respect, as the
// wait for a started program does.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drawing_device.h"
#include "plotlib/plot_driver.h"
#include "plotlib/plot_library.h"
#include "plotlib/window_geometry.h"

namespace kalviro {

class ProgramStarter;

inline constexpr int kMonitorLevels = 3;

// The 16 colours of the monitor, the printer and the colour metafile.
const std::array<Rgb, 16>& plotPalette();

// Shift wins over Control: 1 with Shift, else 2 with Control, else 0.
std::int16_t plotKeyFlag(bool shift, bool control);

// The user's events of a monitor window, as the window system reports them.
class MonitorWindowEvents {
 public:
  using Window = int;
  enum class Mouse { LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp, Move, LeftDouble, RightDouble };

  virtual ~MonitorWindowEvents() = default;
  // The close button or the system menu: true when the window may close
  // (the driver has then done its close steps and destroyed it).
  virtual bool closeRequested(Window window) = 0;
  // A character typed in the window (13: Enter, which closes the top level).
  virtual void characterTyped(Window window, int character) = 0;
  virtual void activated(Window window) = 0;
  virtual void keyPressed(Window window, int virtualKey, bool shift, bool control) = 0;
  // (px, py): the pointer's pixel in the window's client area.
  virtual void mouse(Window window, Mouse kind, int px, int py, bool shift, bool control) = 0;
};

// What the monitor needs of the window system.
class MonitorWindowSystem {
 public:
  using Window = MonitorWindowEvents::Window;  // 0: none

  struct ScreenInfo {
    Size pixels;       // the screen the window is on
    Size millimetres;  // its physical size; 0 when unknown
    int depth = 32;    // colour planes times bits per pixel
  };

  virtual ~MonitorWindowSystem() = default;
  // A top-level window with `title`, outer rectangle `outer` on the screen,
  // the plot icon, no minimise or maximise button, a white surface that
  // keeps what is drawn, shown without taking the keyboard focus; its
  // events go to `events`.  A modal window blocks every other window of
  // the program while it is shown.
  virtual Window createWindow(std::string_view title, const WindowRect& outer, bool modal,
                              MonitorWindowEvents& events) = 0;
  virtual void destroyWindow(Window window) = 0;
  // What is drawn on it shows on the screen at the next refresh; nothing
  // for a window that does not exist.
  virtual DrawingDevice* surface(Window window) = 0;
  // The client rectangle and the clip box of the surface (which differ when
  // the surface is smaller than the client area).
  virtual Rect clientRect(Window window) const = 0;
  virtual Rect clipBox(Window window) const = 0;
  virtual ScreenInfo screen(Window window) const = 0;
  // The screen the first window appears on.
  virtual ScreenSize screenSize() const = 0;
  virtual WindowRect outerRect(Window window) const = 0;
  virtual void refresh(Window window) = 0;
  virtual void takeFocus(Window window) = 0;
  // Runs the event loop until `done` holds; `done` is asked again after
  // every wake().
  virtual void waitUntil(const std::function<bool()>& done) = 0;
  virtual void wake() = 0;
  // Whether TrueType face `face` can be created.
  virtual bool faceAvailable(std::string_view face) const = 0;
  virtual void setCrossCursor(Window window, bool on) = 0;
};

// The hooks through which a monitor window passes keyboard and mouse input
// to the program, with the key flag first (plotKeyFlag) and the pointer in
// user cm.  All empty in this program.
struct MonitorHooks {
  std::function<void(std::int16_t flag, std::int16_t key)> KEYDOWN;
  std::function<void(std::int16_t flag, float x, float y)> LBDOWN, LBUP, MBDOWN, MBUP, RBDOWN, RBUP, LBDBLCLK,
      RBDBLCLK, MMOVE;
};

class MonitorDriver final : public PlotDriver, public MonitorLevels, public MonitorWindowEvents {
 public:
  // `configFolder`: where the geometry files live (with its trailing "/").
  // `starter`: a non-modal wait is registered there so that commands that
  // refuse to run during waits refuse during this one too; may be null.
  MonitorDriver(PlotLibrary& library, MonitorWindowSystem& windows, std::string configFolder,
                ProgramStarter* starter = nullptr);
  ~MonitorDriver() override;

  // Whether the end of a picture waits modally (the default: the library's
  // caller runs in a modal dialog).
  void setModalWait(bool modal) { modalWait_ = modal; }
  void setHooks(MonitorHooks hooks) { hooks_ = std::move(hooks); }

  // --- driver entries -----------------------------------------------------------
  void open(float& width, float& height, int& colours) override;
  void line(float xa, float ya, float xb, float yb, int code) override;
  void colour(int index) override;
  void penWidth(float width) override;
  void font(FixedText<20>& name) override;
  void text(float x, float y, float height, float angle, std::string_view text) override;
  void textLength(std::string_view text, int n, float height, float& length) override;
  void nextPicture(float xmax, float ymax, const PlotEndText& text) override;
  void close(bool wait, float xmax, float ymax, const PlotEndText& text) override;
  void bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) override;

  // --- levels -------------------------------------------------------------------
  bool windowOpen() override;  // GRFOPN
  void keepTopLevelState() override;  // GETOLDWIN
  void restoreTopLevel() override;  // SETOLDWIN
  // Whether the top level's window may be closed; true also closes it now
  // when it is the current level.
  void CLOSEWIN(bool close);
  void USERWIN(int id) { userWindowId_ = id; }
  int userWindowId() const { return userWindowId_; }
  // Refreshes the window and restarts the stroke count.
  void UPDATE();
  // The window takes the keyboard focus while the end of a picture waits.
  void ACTIVATE() {}
  // Paints a rectangle white (user units; x2 = y2 = 999: from the drawing
  // area's origin to the frame's upper right corner).
  void ERASERECT(float x1, float y1, float x2, float y2);
  // Keeps a copy of a screen rectangle in slot n (1 to 3) of the top level,
  // and puts it back with its lower left corner at (x, y).
  void SAVERECT(int n, float x1, float y1, float x2, float y2);
  void RESTRECT(int n, float x, float y);
  // 1 switches the cross-hair cursor on, anything else off.
  void SET_CURSOR(int mode);

  // --- window events ----------------------------------------------------------------
  bool closeRequested(Window window) override;
  void characterTyped(Window window, int character) override;
  void activated(Window window) override;
  void keyPressed(Window window, int virtualKey, bool shift, bool control) override;
  void mouse(Window window, Mouse kind, int px, int py, bool shift, bool control) override;

  // --- for tests and the message of a refused level ------------------------------------
  int topLevel() const { return topLevel_; }
  int currentLevel() const { return currentLevel_; }
  Window levelWindow(int level) const;
  bool levelExists(int level) const;
  int penWidthPx() const { return penWidthPx_; }
  int colourIndex() const { return colourIndex_; }
  float pxPerCmX() const { return pxPerCmX_; }
  float pxPerCmY() const { return pxPerCmY_; }
  int areaHeightPx() const { return areaHeightPx_; }
  int originShiftX() const { return originShiftX_; }
  int originShiftY() const { return originShiftY_; }
  // The pixel of a drawing-area point.
  Point pixelOf(float x, float y) const;
  // PIXINCM: a pixel of the window of `level` in user units.
  void PIXINCM(int level, int px, int py, float& x, float& y) const;
  const GeometrySlots& geometrySlots(int level) const;

 private:
  struct SavedRect {
    Bitmap bitmap;
    int width = 0;
    int height = 0;
  };
  struct Level {
    Window window = 0;
    bool exists = false;
    bool closable = true;
    bool closed = false;
    int strokeCount = 0;
    int shiftX = 0;
    int shiftY = 0;
    int widthPx = 0;
    int heightPx = 0;
    float pxPerCmX = 0.0f;
    float pxPerCmY = 0.0f;
    std::array<std::optional<SavedRect>, 3> savedRects;
    SavedPlotState saved;
    GeometrySlots geometry{};
  };

  Level& level(int n) { return levels_[static_cast<std::size_t>(n - 1)]; }
  const Level& level(int n) const { return levels_[static_cast<std::size_t>(n - 1)]; }
  int levelOf(Window window) const;
  DrawingDevice* surface();
  void selectPen();
  void refreshCounting(bool now);
  // The close steps of the top level's window.
  void closeTopWindow();
  Font textFont(float height, float angle) const;

  PlotLibrary& library_;
  MonitorWindowSystem& windows_;
  std::string configFolder_;
  ProgramStarter* starter_;
  bool modalWait_ = true;
  MonitorHooks hooks_;

  int topLevel_ = 0;
  int currentLevel_ = 0;
  Window window_ = 0;
  int areaWidthPx_ = 0;
  int areaHeightPx_ = 0;
  int originShiftX_ = 0;
  int originShiftY_ = 0;
  float pxPerCmX_ = 0.0f;
  float pxPerCmY_ = 0.0f;
  int colourIndex_ = 1;
  int penWidthPx_ = 1;
  std::string ttFontName_;  // blank: no face
  float fontRatio_ = 1.0f;
  WindowRect windowRect_;
  int crossCursor_ = 0;
  bool keyGuard_ = false;
  int userWindowId_ = 0;
  std::array<Level, kMonitorLevels> levels_;
};

}  // namespace kalviro
