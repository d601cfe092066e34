/*
 * Draws plot-library pictures into up to three stacked screen windows, one per level, where level
 * 1 is the lowest. open pushes a level and creates or reuses its window. It measures centimetres
 * per pixel from the screen and copies the geometry into the level. Drawing calls convert
 * centimetres to pixels with y turned upwards from the bottom of the area. close waits for the
 * user and pops the level, after which restoreTopLevel brings back the lower level's window,
 * geometry and plot state. Window events find their level through levelOf and go on to the user's
 * key and mouse hooks.
 */
#include "plotlib/monitor_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/program_starter.h"
#include "plotlib/bitmap_output.h"

namespace kalviro {

namespace {

constexpr int kEnterKey = 13;
// Counts strokes on the top level; after this many, line forces a refresh of the window.
constexpr int kRefreshEvery = 500;
// Used when the screen reports no size: 0.03 cm per pixel, about 33 pixels per cm.
constexpr float kFallbackCmPerPixel = 0.03f;

// A pixel coordinate from a float, kept where an int holds it.
int pixel(double v) {
  // A NaN fails both tests and gives the low bound; for example 2.5e9 gives 1000000000.
  if (!(v > -1.0e9)) return -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<int>(v);
}

std::string_view windowTitle(const PlotLibrary& library) {
  return library.germanMessages() ? "GRAFIK-AUSGABE" : "GRAPHIC OUTPUT";
}

}  // namespace

// Sixteen entries, indexed by colourIndex_, which colour keeps in 0..15; index 1 is the pen of
// each newly opened or restored level.
const std::array<Rgb, 16>& plotPalette() {
  static constexpr std::array<Rgb, 16> kPalette = {
      Rgb{255, 255, 255}, Rgb{0, 0, 0},     Rgb{255, 0, 0},     Rgb{0, 191, 0},   Rgb{0, 0, 255},   Rgb{0, 255, 255},
      Rgb{255, 255, 0},   Rgb{255, 0, 255}, Rgb{192, 192, 192}, Rgb{128, 128, 128}, Rgb{170, 0, 0}, Rgb{0, 170, 0},
      Rgb{0, 0, 170},     Rgb{128, 128, 0}, Rgb{128, 64, 64},   Rgb{0, 0, 170}};
  return kPalette;
}

// Shift wins when both keys are held: shift+control gives 1.
std::int16_t plotKeyFlag(bool shift, bool control) { return shift ? 1 : control ? 2 : 0; }

MonitorDriver::MonitorDriver(PlotLibrary& library, MonitorWindowSystem& windows, std::string configFolder,
                             ProgramStarter* starter)
    : library_(library), windows_(windows), configFolder_(std::move(configFolder)), starter_(starter) {}

// Only windows of levels still marked as existing are destroyed; closed levels destroyed theirs
// already.
MonitorDriver::~MonitorDriver() {
  for (Level& lv : levels_)
    if (lv.exists) windows_.destroyWindow(lv.window);
}

MonitorDriver::Window MonitorDriver::levelWindow(int n) const { return n >= 1 && n <= 3 ? level(n).window : 0; }

bool MonitorDriver::levelExists(int n) const { return n >= 1 && n <= 3 && level(n).exists; }

// Out-of-range numbers fall back to the nearest level, e.g. 0 reads level 1 and 7 reads level 3.
const GeometrySlots& MonitorDriver::geometrySlots(int n) const { return level(std::clamp(n, 1, 3)).geometry; }

int MonitorDriver::levelOf(Window window) const {
  // 0 means the window belongs to no level; callers ignore such windows.
  if (window == 0) return 0;
  for (int n = 1; n <= kMonitorLevels; ++n)
    if (level(n).exists && level(n).window == window) return n;
  return 0;
}

DrawingDevice* MonitorDriver::surface() { return window_ != 0 ? windows_.surface(window_) : nullptr; }

void MonitorDriver::selectPen() {
  if (DrawingDevice* d = surface())
    d->setPen(Pen{plotPalette()[static_cast<std::size_t>(colourIndex_)], PenStyle::Solid, penWidthPx_});
}

// x = trunc(x*pxPerCmX + shiftX + 2), y = areaHeight + shiftY - trunc(y*pxPerCmY). With 40 px/cm,
// no shift and a 500 px area, (1, 2) cm gives pixel (42, 420).
Point MonitorDriver::pixelOf(float x, float y) const {
  return {pixel(std::trunc(x * pxPerCmX_ + static_cast<float>(originShiftX_) + 2.0f)),
          pixel(static_cast<double>(areaHeightPx_ + originShiftY_) - std::trunc(y * pxPerCmY_))};
}

// --- opening -------------------------------------------------------------------------

void MonitorDriver::open(float& width, float& height, int& colours) {
  // Width and height set to 0 tell the caller nothing was opened; the level count is unchanged.
  if (topLevel_ >= kMonitorLevels) {
    // A fourth window would have to draw over the third, whose picture is
    // still waiting for its user.
    library_.report(" FEHLER IN GRIN1: SCHON 3 GRAFIKFENSTER OFFEN (KEIN WEITERES MOEGLICH)",
                    " ERROR IN GRIN1: 3 GRAPHIC WINDOWS ALREADY OPEN (NO FURTHER ONE POSSIBLE)");
    width = 0.0f;
    height = 0.0f;
    return;
  }
  // A negative count left over from earlier state is treated as no level.
  if (topLevel_ < 0) topLevel_ = 0;
  const int previous = topLevel_;
  ++topLevel_;
  currentLevel_ = topLevel_;
  Level& lv = level(topLevel_);
  lv.closable = true;
  lv.closed = false;
  lv.savedRects = {};
  ttFontName_.clear();
  crossCursor_ = 0;
  lv.strokeCount = 0;
  // The lower level's window is refreshed and its plot state kept, so close can restore it when
  // this level ends.
  if (previous >= 1) {
    if (window_ != 0) windows_.refresh(window_);
    level(previous).saved = savedPart(library_.state());
  }

  const bool existed = lv.exists;
  // A new window is placed by LOADPARAM from the config folder and the level's geometry slots; a
  // reused window keeps its place.
  if (!existed) {
    windowRect_ = LOADPARAM(configFolder_, topLevel_, windows_.screenSize(), lv.geometry);
    window_ = windows_.createWindow(windowTitle(library_), windowRect_, modalWait_, *this);
  } else {
    window_ = lv.window;
  }
  lv.window = window_;

  const MonitorWindowSystem::ScreenInfo screen = windows_.screen(window_);
  // Depth 4 or more reports 15 colours, otherwise 2^depth with depth at least 1: depth 3 gives 8,
  // depth 0 gives 2.
  colours = screen.depth >= 4 ? 15 : 1 << std::max(screen.depth, 1);

  float cmPerPxX = kFallbackCmPerPixel;
  float cmPerPxY = kFallbackCmPerPixel;
  // All four measures must be positive. For example, 340 mm over 1280 px gives 34/1280 = 0.0266 cm
  // per pixel.
  if (screen.pixels.width > 0 && screen.pixels.height > 0 && screen.millimetres.width > 0 &&
      screen.millimetres.height > 0) {
    cmPerPxX = static_cast<float>(screen.millimetres.width) * 0.1f / static_cast<float>(screen.pixels.width);
    cmPerPxY = static_cast<float>(screen.millimetres.height) * 0.1f / static_cast<float>(screen.pixels.height);
  }
  const Rect client = windows_.clientRect(window_);
  const Rect clip = windows_.clipBox(window_);
  // The shift is how far the clip box ends short of the client area. The usable area also loses a
  // 2-pixel margin: client and clip right both 800 give shift 0 and width 798.
  originShiftX_ = client.right - clip.right;
  originShiftY_ = client.bottom - clip.bottom;
  areaWidthPx_ = std::max(clip.right - originShiftX_ - 2, 0);
  areaHeightPx_ = std::max(clip.bottom - originShiftY_ - 2, 0);
  width = static_cast<float>(areaWidthPx_) * cmPerPxX;
  height = static_cast<float>(areaHeightPx_) * cmPerPxY;
  pxPerCmX_ = 1.0f / cmPerPxX;
  pxPerCmY_ = 1.0f / cmPerPxY;
  // Per-level copies used by restoreTopLevel after a close and by PIXINCM for events on lower
  // windows.
  lv.shiftX = originShiftX_;
  lv.shiftY = originShiftY_;
  lv.widthPx = areaWidthPx_;
  lv.heightPx = areaHeightPx_;
  lv.pxPerCmX = pxPerCmX_;
  lv.pxPerCmY = pxPerCmY_;

  // A reused window still shows its last picture; the 999 corners make ERASERECT clear the whole
  // frame.
  if (existed) ERASERECT(0.0f, 0.0f, 999.0f, 999.0f);
  // 0.02 cm rounded to pixels, never under 1: at 40 px/cm, 0.8 rounds to 1.
  penWidthPx_ = std::max(1, static_cast<int>(std::lround(0.02f * pxPerCmX_)));
  colourIndex_ = 1;
  selectPen();
  // Set last, after the window and pen are ready.
  lv.exists = true;
}

// --- drawing -----------------------------------------------------------------------

void MonitorDriver::refreshCounting(bool now) {
  if (topLevel_ < 1) return;
  Level& lv = level(topLevel_);
  // With a forced refresh, the count is set so the increment below passes the limit at once.
  // Otherwise a refresh follows every 501st stroke.
  if (now) lv.strokeCount = kRefreshEvery;
  if (++lv.strokeCount > kRefreshEvery) {
    if (window_ != 0) windows_.refresh(window_);
    lv.strokeCount = 0;
  }
}

// kLineDraw and kLineMove use only b and continue from the device's current position; a matters
// only for kLineMoveDraw.
void MonitorDriver::line(float xa, float ya, float xb, float yb, int code) {
  DrawingDevice* d = surface();
  const Point a = pixelOf(xa, ya);
  const Point b = pixelOf(xb, yb);
  bool now = false;
  if (d != nullptr) {
    switch (code) {
      case kLineDraw: d->lineTo(b); break;
      case kLineMove: d->moveTo(b); break;
      case kLineMoveDraw:
        d->moveTo(a);
        d->lineTo(b);
        now = true;
        break;
      // A line to the pixel below paints exactly the pixel itself.
      case kLineDot:
        d->moveTo(b);
        d->lineTo({b.x, b.y + 1});
        break;
      // Draws nothing and only forces the refresh.
      case kLineFlush: now = true; break;
      default: break;
    }
  }
  // Counting runs even without a surface, so the stroke counter keeps advancing.
  refreshCounting(now);
}

void MonitorDriver::colour(int index) {
  // Indexes outside the palette are ignored and the current pen is kept.
  if (index < 0 || index > 15) return;
  colourIndex_ = index;
  selectPen();
}

void MonitorDriver::penWidth(float width) {
  // Width in cm converted to rounded pixels, at least 1.
  penWidthPx_ = std::max(1, pixel(std::lround(width * pxPerCmX_)));
  selectPen();
}

void MonitorDriver::font(FixedText<20>& name) {
  // A blank name keeps the face already chosen.
  if (name.isBlank()) return;
  ttFontName_ = std::string(name.trimmed());
  DrawingDevice* d = surface();
  // An unknown face, or no window, clears both the caller's name and the face, so text and
  // textLength then draw and measure nothing.
  if (!windows_.faceAvailable(ttFontName_) || d == nullptr) {
    name.clear();
    ttFontName_.clear();
    return;
  }
  const StateSaver keep(*d);
  Font f;
  // Measures a face asked for at height -50. The ratio makes later fonts reach the requested
  // ascent: an ascent of 40 gives 1.25.
  f.height = -50;
  f.face = ttFontName_;
  d->setFont(f);
  const int ascent = d->fontMetrics().ascent;
  fontRatio_ = ascent > 0 ? 50.0f / static_cast<float>(ascent) : 1.0f;
}

Font MonitorDriver::textFont(float height, float angle) const {
  Font f;
  // cm to pixels, times 96/72, times the ratio, then negated and kept at -1 or less. 0.5 cm at 40
  // px/cm with ratio 1.25 gives trunc(33.3), so -33.
  f.height = std::min(-1, -pixel(std::trunc(height * pxPerCmX_ * 96.0f / 72.0f * fontRatio_)));
  // Escapement in tenths of a degree: 45 degrees gives 450.
  f.escapement = pixel(std::trunc(angle * 10.0f));
  f.face = ttFontName_;
  return f;
}

void MonitorDriver::text(float x, float y, float height, float angle, std::string_view text) {
  DrawingDevice* d = surface();
  if (d == nullptr || trimmedLength(text) == 0 || ttFontName_.empty()) return;
  const StateSaver keep(*d);
  d->setFont(textFont(height, angle));
  d->setTextColour(plotPalette()[static_cast<std::size_t>(colourIndex_)]);
  // The point is the baseline start of the text, and the background stays visible behind it.
  d->setTextAlign({HAlign::Left, VAlign::Baseline});
  d->setBackgroundMode(BackgroundMode::Transparent);
  d->textOut(pixelOf(x, y), text);
}

void MonitorDriver::textLength(std::string_view text, int n, float height, float& length) {
  DrawingDevice* d = surface();
  // On any early return, length keeps the caller's value.
  if (d == nullptr || trimmedLength(text) == 0 || ttFontName_.empty() || n <= 0) return;
  const StateSaver keep(*d);
  d->setFont(textFont(height, 0.0f));
  // Only the first n characters are measured; an n beyond the text measures all of it.
  const int width = d->textExtent(text.substr(0, static_cast<std::size_t>(n))).width;
  length = static_cast<float>(width) / pxPerCmX_;
}

void MonitorDriver::bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) {
  DrawingDevice* d = surface();
  const BitmapPixels px = GET_BMP_SIZE(file);
  Bitmap picture;
  // Loaded only when GET_BMP_SIZE reports a positive size and a window is open; otherwise picture
  // stays null and the error path runs.
  if (d != nullptr && px.width > 0 && px.height > 0) picture = d->loadBitmap(std::string(file));
  if (picture.isNull()) {
    library_.messageOutput().standardOutput(kBitmapReadError);
    if (window_ != 0) windows_.refresh(window_);
    // On failure, height and width keep the caller's values.
    return;
  }
  const PlotState& s = library_.state();
  const BitmapSize size = bitmapSize(px, width, height, s.scaleFactor, pxPerCmX_, pxPerCmY_);
  // Unlike pixelOf, this applies the plot offset and scale factor itself.
  const float cx = (x + s.xOffset) * s.scaleFactor;
  const float cy = (y + s.yOffset) * s.scaleFactor;
  // Bottom row of the picture; the -1 lowers it by one pixel relative to pixelOf's row.
  const int base = areaHeightPx_ + originShiftY_ - pixel(std::trunc(cy * pxPerCmY_ - 1.0f));
  int left = pixel(std::trunc(cx * pxPerCmX_ + static_cast<float>(originShiftX_) + 2.0f));
  int top = base - size.drawnHeight;
  // Mode 2 centres the drawn size inside the target box: a target 200 px wide and drawn 150 px
  // moves left by 25, and top likewise by half the spare height.
  if (mode == 2) {
    left = pixel(std::trunc(static_cast<float>(size.targetWidth - size.drawnWidth) * 0.5f + cx * pxPerCmX_ +
                            static_cast<float>(originShiftX_) + 2.0f));
    top = pixel(std::trunc(static_cast<float>(base - size.drawnHeight) -
                           static_cast<float>(size.targetHeight - size.drawnHeight) * 0.5f));
  }
  // The size actually drawn goes back in plot cm, with the scale factor undone.
  height = static_cast<float>(size.drawnHeight) / pxPerCmY_ / s.scaleFactor;
  width = static_cast<float>(size.drawnWidth) / pxPerCmX_ / s.scaleFactor;
  d->drawBitmap(picture, Rect::fromPointSize({left, top}, {size.drawnWidth, size.drawnHeight}),
                Rect::fromPointSize({0, 0}, picture.size()));
  windows_.refresh(window_);
}

// --- end of a picture ------------------------------------------------------------------

void MonitorDriver::close(bool wait, float xmax, float ymax, const PlotEndText& text) {
  if (window_ != 0) windows_.refresh(window_);
  // The level this call ends; CLOSEWIN or a user close may pop it while the call waits.
  const int waiting = topLevel_;
  if (topLevel_ > 0 && level(topLevel_).closable) {
    // Blocks until the level is closed or popped. Without a modal wait, a ForeignWait under the
    // window title can close the top window through its callback until counted leaves scope.
    if (wait) {
      windows_.takeFocus(level(topLevel_).window);
      std::optional<ProgramStarter::ForeignWait> counted;
      if (!modalWait_ && starter_ != nullptr)
        counted.emplace(*starter_, std::string(windowTitle(library_)), [this] {
          if (topLevel_ > 0) closeRequested(level(topLevel_).window);
        });
      windows_.waitUntil(
          [this, waiting] { return topLevel_ < 1 || topLevel_ < waiting || level(topLevel_).closed; });
    } else {
      // Acts as an Enter key, so a closable window shuts at once without waiting.
      characterTyped(level(topLevel_).window, kEnterKey);
    }
  }
  if (!text.isBlank()) library_.GRFERROR(" " + text.str());
  // A level that was closed and left while this end waited (CLOSEWIN) is
  // not left a second time.
  if (topLevel_ > 0 && topLevel_ == waiting && level(topLevel_).closable) {
    // The level below becomes current again, with its window, geometry and saved plot state.
    --topLevel_;
    currentLevel_ = topLevel_;
    restoreTopLevel();
  }
}

void MonitorDriver::nextPicture(float xmax, float ymax, const PlotEndText& text) {
  // With waiting: close pops the level and open pushes a new one in its place. A window that close
  // destroyed is created anew; the sizes it reports are dropped.
  close(true, xmax, ymax, text);
  float w = 0.0f;
  float h = 0.0f;
  int n = 1;
  open(w, h, n);
}

// --- levels --------------------------------------------------------------------------------

bool MonitorDriver::windowOpen() {
  // An out-of-range count resets all levels to not existing, without destroying any window.
  if (topLevel_ < 1 || topLevel_ > kMonitorLevels) {
    topLevel_ = 0;
    for (Level& lv : levels_) lv.exists = false;
    return false;
  }
  return level(topLevel_).exists;
}

void MonitorDriver::keepTopLevelState() {
  if (topLevel_ >= 1) level(topLevel_).saved = savedPart(library_.state());
}

void MonitorDriver::restoreTopLevel() {
  if (topLevel_ < 1) return;
  const Level& lv = level(topLevel_);
  window_ = lv.window;
  // The pen returns to colour 1, not the colour the level last used.
  colourIndex_ = 1;
  selectPen();
  originShiftX_ = lv.shiftX;
  originShiftY_ = lv.shiftY;
  areaWidthPx_ = lv.widthPx;
  areaHeightPx_ = lv.heightPx;
  pxPerCmX_ = lv.pxPerCmX;
  pxPerCmY_ = lv.pxPerCmY;
  restoreSavedPart(library_.state(), lv.saved);
}

void MonitorDriver::CLOSEWIN(bool close) {
  // The flag decides whether Enter or a close request may end this level.
  if (topLevel_ > 0) level(topLevel_).closable = close;
  if (close && topLevel_ > 0 && currentLevel_ == topLevel_) {
    closeRequested(level(topLevel_).window);
    // Popping here makes close's final test fail, so a close waiting on this level does not pop
    // again.
    topLevel_ = std::max(topLevel_ - 1, 0);
    currentLevel_ = topLevel_;
    restoreTopLevel();
  }
}

void MonitorDriver::UPDATE() {
  if (window_ != 0) windows_.refresh(window_);
  // Resets the stroke counter so the next forced refresh comes a full count later.
  if (topLevel_ >= 1) level(topLevel_).strokeCount = 0;
}

// --- rectangles ------------------------------------------------------------------------------

void MonitorDriver::ERASERECT(float x1, float y1, float x2, float y2) {
  DrawingDevice* d = surface();
  if (d == nullptr) return;
  const PlotState& s = library_.state();
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  // Both at 999 clears the frame frameXmax by frameYmax from the bottom-left of the area. Other
  // corners are plot cm with offset and scale, one pixel added to each size.
  if (x2 == 999.0f && y2 == 999.0f) {
    width = pixel(std::trunc(pxPerCmX_ * s.frameXmax));
    height = pixel(std::trunc(pxPerCmY_ * s.frameYmax));
    left = originShiftX_ + 2;
    top = areaHeightPx_ + originShiftY_ - height;
  } else {
    const float xa = (x1 + s.xOffset) * s.scaleFactor;
    const float ya = (y1 + s.yOffset) * s.scaleFactor;
    const float xb = (x2 + s.xOffset) * s.scaleFactor;
    const float yb = (y2 + s.yOffset) * s.scaleFactor;
    width = pixel(std::trunc((xb - xa) * pxPerCmX_ + 1.0f));
    height = pixel(std::trunc((yb - ya) * pxPerCmY_ + 1.0f));
    left = pixel(std::trunc(xa * pxPerCmX_ + static_cast<float>(originShiftX_) + 2.0f));
    top = areaHeightPx_ + originShiftY_ - pixel(std::trunc(ya * pxPerCmY_ - 1.0f)) - height;
  }
  const StateSaver keep(*d);
  // No pen, so only the white fill is drawn with no outline.
  d->setPen(Pen::null());
  d->setBrush(Brush::solid(colours::kWhite));
  // normalized lets the corners come in either order.
  d->rectangle(Rect::fromPointSize({left, top}, {width, height}).normalized());
}

void MonitorDriver::SAVERECT(int n, float x1, float y1, float x2, float y2) {
  if (n < 1 || n > 3 || topLevel_ < 1) return;
  auto& slot = level(topLevel_).savedRects[static_cast<std::size_t>(n - 1)];
  // The old copy is dropped even when no window is open to copy from.
  slot.reset();
  DrawingDevice* d = surface();
  if (d == nullptr) return;
  const PlotState& s = library_.state();
  const float xa = (x1 + s.xOffset) * s.scaleFactor;
  const float ya = (y1 + s.yOffset) * s.scaleFactor;
  const float xb = (x2 + s.xOffset) * s.scaleFactor;
  const float yb = (y2 + s.yOffset) * s.scaleFactor;
  SavedRect saved;
  // Two pixels added in each direction. The signed height is kept for RESTRECT, while the copy
  // uses absolute sizes.
  saved.width = pixel(std::trunc((xb - xa) * pxPerCmX_ + 2.0f));
  saved.height = pixel(std::trunc((yb - ya) * pxPerCmY_ + 2.0f));
  const int left = pixel(std::trunc(xa * pxPerCmX_ + static_cast<float>(originShiftX_) + 2.0f));
  const int top = areaHeightPx_ + originShiftY_ - pixel(std::trunc(ya * pxPerCmY_ - 1.0f)) - saved.height;
  saved.bitmap = d->copyRect(Rect::fromPointSize({left, top}, {std::abs(saved.width), std::abs(saved.height)}));
  slot = std::move(saved);
}

void MonitorDriver::RESTRECT(int n, float x, float y) {
  if (n < 1 || n > 3 || topLevel_ < 1) return;
  const auto& slot = level(topLevel_).savedRects[static_cast<std::size_t>(n - 1)];
  DrawingDevice* d = surface();
  if (!slot || d == nullptr) return;
  const PlotState& s = library_.state();
  const float cx = (x + s.xOffset) * s.scaleFactor;
  const float cy = (y + s.yOffset) * s.scaleFactor;
  const int left = pixel(std::trunc(cx * pxPerCmX_ + static_cast<float>(originShiftX_) + 2.0f));
  // The copy is placed with its bottom-left at the plot point, shifted up by its saved height.
  const int top = areaHeightPx_ + originShiftY_ - pixel(std::trunc(cy * pxPerCmY_ - 1.0f)) - slot->height;
  d->blit(slot->bitmap, {left, top});
}

void MonitorDriver::SET_CURSOR(int mode) {
  // Any mode but 1 means the normal cursor; the choice is applied to every existing level's
  // window.
  crossCursor_ = mode == 1 ? 1 : 0;
  for (int n = 1; n <= topLevel_; ++n)
    if (level(n).exists) windows_.setCrossCursor(level(n).window, crossCursor_ == 1);
}

// --- the window procedure ----------------------------------------------------------------------

void MonitorDriver::closeTopWindow() {
  Level& lv = level(topLevel_);
  lv.exists = false;
  lv.closed = true;
  if (crossCursor_ == 1) windows_.setCrossCursor(lv.window, false);
  // The window's outer rectangle is stored by SAVEPARAM for this level number.
  windowRect_ = windows_.outerRect(lv.window);
  SAVEPARAM(configFolder_, topLevel_, windowRect_, lv.geometry);
  lv.savedRects = {};
  windows_.destroyWindow(lv.window);
  // Wakes the waitUntil in close so its condition is checked again.
  windows_.wake();
}

bool MonitorDriver::closeRequested(Window window) {
  // Only the top level's own window closes: a lower one waits below it.
  const int n = levelOf(window);
  // Returns false, and nothing changes, when the window is not the top level's or its level is not
  // closable.
  if (n == 0 || n != topLevel_ || !level(n).closable) return false;
  closeTopWindow();
  return true;
}

void MonitorDriver::characterTyped(Window window, int character) {
  if (character == kEnterKey) closeRequested(window);
}

void MonitorDriver::activated(Window window) {
  // CLOSEWIN closes only when the activated level is also the top one.
  if (const int n = levelOf(window); n > 0) currentLevel_ = n;
}

void MonitorDriver::keyPressed(Window window, int virtualKey, bool shift, bool control) {
  // A hook that causes another key event is not re-entered.
  if (keyGuard_) return;
  keyGuard_ = true;
  if (hooks_.KEYDOWN) hooks_.KEYDOWN(plotKeyFlag(shift, control), static_cast<std::int16_t>(virtualKey & 0xFFFF));
  keyGuard_ = false;
}

void MonitorDriver::PIXINCM(int n, int px, int py, float& x, float& y) const {
  const Level& lv = level(std::clamp(n, 1, 3));
  const PlotState& live = library_.state();
  // The live plot state counts only for the top level while the monitor is the active device;
  // other levels use their saved state.
  const bool current = n == topLevel_ && live.device == kMonitorDevice;
  const float xOffset = current ? live.xOffset : lv.saved.xOffset;
  const float yOffset = current ? live.yOffset : lv.saved.yOffset;
  const float factor = current ? live.scaleFactor : lv.saved.scaleFactor;
  // Inverse of pixelOf with offset and scale: pixel 42 with no shift, 40 px/cm, factor 1 and
  // offset 0 gives x = 1.0.
  const float xc = static_cast<float>(px - lv.shiftX - 2) / lv.pxPerCmX;
  // The row count is narrowed to 16 bits before conversion.
  const auto rows = static_cast<std::int16_t>(lv.heightPx - py + lv.shiftY);
  const float yc = static_cast<float>(rows) / lv.pxPerCmY;
  x = xc / factor - xOffset;
  y = yc / factor - yOffset;
}

void MonitorDriver::mouse(Window window, Mouse kind, int px, int py, bool shift, bool control) {
  const int n = levelOf(window);
  // Events from windows of no level are dropped before any hook runs.
  if (n == 0) return;
  float x = 0.0f;
  float y = 0.0f;
  PIXINCM(n, px, py, x, y);
  const std::int16_t flag = plotKeyFlag(shift, control);
  const auto call = [&](const std::function<void(std::int16_t, float, float)>& hook) {
    if (hook) hook(flag, x, y);
  };
  switch (kind) {
    case Mouse::LeftDown: call(hooks_.LBDOWN); break;
    case Mouse::LeftUp: call(hooks_.LBUP); break;
    case Mouse::RightDown: call(hooks_.RBDOWN); break;
    case Mouse::RightUp: call(hooks_.RBUP); break;
    case Mouse::MiddleDown: call(hooks_.MBDOWN); break;
    case Mouse::MiddleUp: call(hooks_.MBUP); break;
    case Mouse::Move: call(hooks_.MMOVE); break;
    case Mouse::LeftDouble: call(hooks_.LBDBLCLK); break;
    case Mouse::RightDouble: call(hooks_.RBDBLCLK); break;
  }
}

}  // namespace kalviro
