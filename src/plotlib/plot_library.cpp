/*
 * Implements the plot library's core: it keeps one PlotState, turns user coordinates into
 * drawing-area cm through offset and factor, clips them to the frame and passes them to the driver
 * in the slot named by the state's device. Problems go through report, which picks the German or
 * English text and writes one line through GRFERROR unless messages are off. GINIT1 opens a device
 * and resets the state; PLOT and LINES then move the pen, and ENDE or ENDE0 close the picture.
 * While a monitor window stays open, opening or ending another device keeps the monitor's state
 * and then hands control back to it through MonitorLevels.
 */
#include "plotlib/plot_library.h"

#include <algorithm>
#include <cmath>

#include "text/fortran_number.h"
#include "plotlib/empty_slot.h"

namespace kalviro {

namespace {

// PLOT's pen code that ends the picture, and the pen code that only asks the driver to flush
// pending output.
constexpr int kEndPicture = 999;
constexpr int kFlushPen = -999;

// Numbers outside 0 to kPlotDeviceSlots - 1 map to no driver, so driver() returns null for them.
bool validSlot(int slot) { return slot >= 0 && slot < kPlotDeviceSlots; }

}  // namespace

PlotLibrary::PlotLibrary(PlotMessageOutput& messages) : messages_(messages) {
  // Only slots 4 upwards get placeholder drivers here; slots 0 to 3 stay null until setDriver, and
  // GINIT1 on such a slot opens nothing.
  for (int slot = 4; slot < kPlotDeviceSlots; ++slot)
    drivers_[static_cast<std::size_t>(slot)] = std::make_unique<EmptySlotDriver>(slot, messages_);
}

PlotLibrary::~PlotLibrary() = default;

void PlotLibrary::setDriver(int slot, std::unique_ptr<PlotDriver> driver) {
  // An invalid slot is ignored without a message; a null driver empties the slot.
  if (validSlot(slot)) drivers_[static_cast<std::size_t>(slot)] = std::move(driver);
}

PlotDriver* PlotLibrary::driver(int slot) const {
  return validSlot(slot) ? drivers_[static_cast<std::size_t>(slot)].get() : nullptr;
}

PlotDriver* PlotLibrary::currentDriver() const { return driver(state_.device); }

void PlotLibrary::report(std::string_view german, std::string_view english) {
  // The language is chosen when the message is written, so a GRAFSYS call changes later messages
  // only.
  GRFERROR(germanMessages() ? german : english);
}

// --- state, devices and scaling -----------------------------------------------

void PlotLibrary::GRAFSYS(int unit, int language) {
  // A positive unit is kept only while it is connected. Example: GRAFSYS(9, 2) with unit 9 not
  // connected writes English messages to the standard output unit.
  if (unit > 0)
    state_.messageUnit = messages_.isConnected(unit) ? unit : kStandardOutputUnit;
  else if (unit == kNoMessages)
    state_.messageUnit = kNoMessages;
  else
    state_.messageUnit = kStandardOutputUnit;
  state_.messageLanguage = language == kMessagesGerman || language == kMessagesEnglish ? language : kMessagesGerman;
}

void PlotLibrary::GINIT1(int& device) {
  PlotState& s = state_;
  // The settings are checked again here because the unit may have been disconnected since GRAFSYS,
  // or the state changed directly through state().
  if (s.messageUnit > 0 && !messages_.isConnected(s.messageUnit)) s.messageUnit = kStandardOutputUnit;
  if (s.messageUnit <= 0 && s.messageUnit != kNoMessages) s.messageUnit = kStandardOutputUnit;
  if (s.messageLanguage != kMessagesGerman && s.messageLanguage != kMessagesEnglish)
    s.messageLanguage = kMessagesGerman;

  const bool monitorOpen = monitor_ != nullptr && monitor_->windowOpen();
  // The monitor's state must be kept before the reset below overwrites the shared state; when the
  // monitor itself is opened, no copy is taken here.
  if (monitorOpen && device != kMonitorDevice) monitor_->keepTopLevelState();

  s.pi = std::acos(-1.0);
  s.degree = s.pi / 180.0;
  // Preset to 1 as the open entry expects; the driver may raise it to its highest colour index.
  s.colorCount = 1;
  s.device = device;

  // A slot without a driver, or a number outside the table, opens nothing:
  // its own open entry says so, and the picture counts as not opened.
  PlotDriver* d = currentDriver();
  // For a slot with a driver but no device name, the area is zeroed first, so the picture counts
  // as not opened unless the driver's open sets a size.
  if (d != nullptr && plotDeviceName(device).empty()) {
    s.areaWidth = 0.0f;
    s.areaHeight = 0.0f;
  }
  if (d != nullptr) {
    d->open(s.areaWidth, s.areaHeight, s.colorCount);
  } else {
    s.areaWidth = 0.0f;
    s.areaHeight = 0.0f;
  }

  // Only both sizes at zero mean failure. If a monitor window is still open and the failed device
  // is not the monitor, the monitor becomes current again with its kept state and an open picture.
  if (s.areaWidth == 0.0f && s.areaHeight == 0.0f) {
    device = kDeviceNotOpened;
    s.pictureOpen = false;
    if (monitor_ != nullptr && monitor_->windowOpen() && s.device != kMonitorDevice) {
      s.device = kMonitorDevice;
      monitor_->restoreTopLevel();
      s.pictureOpen = true;
    }
    return;
  }

  // The frame starts as the whole drawing area; the text settings, offset, factor, counters and
  // pen are reset for the new picture.
  s.frameXmax = s.areaWidth;
  s.frameYmax = s.areaHeight;
  s.frameXmin = 0.0f;
  s.frameYmin = 0.0f;
  s.fontName = FixedText<20>::truncated(kStrokeFontName);
  s.charHeightFactor = 1.0f;
  s.charWidthFactor = 1.0f;
  s.charSlant = 0.0f;
  s.charAngle = 0.0f;
  s.charMirror = 1.0f;
  s.xOffset = 0.0f;
  s.yOffset = 0.0f;
  s.scaleFactor = 1.0f;
  s.pointsOutside = 0;
  s.drawn = 0.0f;
  s.xmaxDrawn = 0.0f;
  s.ymaxDrawn = 0.0f;
  s.xPen = 0.0f;
  s.yPen = 0.0f;
  s.pictureOpen = true;
}

void PlotLibrary::WKSIZE(float& width, float& height) const {
  width = state_.areaWidth;
  height = state_.areaHeight;
}

void PlotLibrary::OFFSET(float xOffset, float yOffset) {
  state_.xOffset = xOffset;
  state_.yOffset = yOffset;
}

void PlotLibrary::FACTOR(float factor) {
  // A factor of zero or below leaves the previous factor in force.
  if (factor > 0.0f) {
    state_.scaleFactor = factor;
    return;
  }
  report(" FEHLER IN FACTOR: FAKTOR KLEINER GLEICH 0.0", " ERROR IN FACTOR: FAKTOR LESS EQUAL 0.0");
}

void PlotLibrary::RAHMEN(float x1, float y1, float x2, float y2) {
  PlotState& s = state_;
  // The corners are scaled by the factor but not shifted by the offset. Example: factor 2 and
  // RAHMEN(1, 1, 10, 8) give (2, 2) to (20, 16); with an area 18 cm wide, x2 is then cut to 18
  // with a warning.
  x1 *= s.scaleFactor;
  y1 *= s.scaleFactor;
  x2 *= s.scaleFactor;
  y2 *= s.scaleFactor;
  // The errors are tested on the scaled values and leave the frame unchanged; the warnings below
  // correct one value each and go on.
  if (x2 <= 0.0f || x1 >= x2) {
    report(" FEHLER IN RAHMEN: X1 GROESSER GLEICH X2 UND/ODER X2 KLEINER GLEICH 0.0",
           " ERROR IN RAHMEN: X1 GREATER EQUAL X2 AND/OR X2 LESS EQUAL 0.0");
    return;
  }
  if (y2 <= 0.0f || y1 >= y2) {
    report(" FEHLER IN RAHMEN: Y1 GROESSER GLEICH Y2 UND/ODER Y2 KLEINER GLEICH 0.0",
           " ERROR IN RAHMEN: Y1 GREATER EQUAL Y2 AND/OR Y2 LESS EQUAL 0.0");
    return;
  }
  if (x1 < 0.0f) {
    report(" WARNUNG IN RAHMEN: X1 KLEINER 0.0 (ES WIRD X1 GLEICH 0.0 ANGENOMMEN)",
           " WARNING IN RAHMEN: X1 LESS THEN 0.0 (X1 EQUAL 0.0 ASSUMED)");
    x1 = 0.0f;
  }
  if (y1 < 0.0f) {
    report(" WARNUNG IN RAHMEN: Y1 KLEINER 0.0 (ES WIRD Y1 GLEICH 0.0 ANGENOMMEN)",
           " WARNING IN RAHMEN: Y1 LESS THEN 0.0 (Y1 EQUAL 0.0 ASSUMED)");
    y1 = 0.0f;
  }
  if (x2 > s.areaWidth) {
    // The size is written in a field of 6 with 2 decimals, and each message is padded to 80
    // characters.
    const std::string w = fortran::writeF(s.areaWidth, 6, 2);
    report(paddedTo(" WARNUNG IN RAHMEN: X2 GROESSER " + w + " (ES WIRD X2 GLEICH " + w + " ANGENOMMEN)", 80),
           paddedTo(" WARNING IN RAHMEN: X2 GREATER THEN " + w + " (X2 EQUAL " + w + " ASSUMED)", 80));
    x2 = s.areaWidth;
  }
  if (y2 > s.areaHeight) {
    const std::string h = fortran::writeF(s.areaHeight, 6, 2);
    report(paddedTo(" WARNUNG IN RAHMEN: Y2 GROESSER " + h + " (ES WIRD Y2 GLEICH " + h + " ANGENOMMEN)", 80),
           paddedTo(" WARNING IN RAHMEN: Y2 GREATER THEN " + h + " (Y2 EQUAL " + h + " ASSUMED)", 80));
    y2 = s.areaHeight;
  }
  s.frameXmin = x1;
  s.frameYmin = y1;
  s.frameXmax = x2;
  s.frameYmax = y2;
}

void PlotLibrary::GRFERROR(std::string_view text) {
  // A unit of zero or below, as for no messages, drops the line.
  if (state_.messageUnit <= 0) return;
  std::string line = " ";
  line += text;
  messages_.writeLine(state_.messageUnit, line);
}

// --- pen movement ---------------------------------------------------------------

bool PlotLibrary::clip(float& xa, float& ya, float& xb, float& yb) {
  const PlotState& s = state_;
  // CLIPER changes the endpoints in place to the part inside the frame; each call adds at most one
  // to the count of points outside.
  const ClipResult r = CLIPER({s.frameXmin, s.frameYmin, s.frameXmax, s.frameYmax}, xa, ya, xb, yb);
  if (r.endOutside) ++state_.pointsOutside;
  return r.visible;
}

void PlotLibrary::raiseExtents(float xa, float ya, float xb, float yb) {
  // The largest x and y are raised from the endpoints as clip returned them, whether or not the
  // segment is visible.
  state_.xmaxDrawn = std::max({state_.xmaxDrawn, xa, xb});
  state_.ymaxDrawn = std::max({state_.ymaxDrawn, ya, yb});
}

void PlotLibrary::PLOT(float x, float y, int pen) {
  PlotState& s = state_;
  PlotDriver* d = currentDriver();
  // A flush skips the transform and the clipping and leaves the pen position as it is.
  if (pen == kFlushPen) {
    if (d != nullptr) d->line(0.0f, 0.0f, 0.0f, 0.0f, kLineFlush);
    return;
  }
  // Example: offset (1, 0), factor 2 and PLOT(3, 4, 2) give B = (8, 8).
  const float bx = (x + s.xOffset) * s.scaleFactor;
  const float by = (y + s.yOffset) * s.scaleFactor;
  // The start is the previous pen position, which may lie outside the frame; clip may then move it
  // onto the frame's edge.
  float xa = s.xPen;
  float ya = s.yPen;
  float xb = bx;
  float yb = by;
  const bool visible = clip(xa, ya, xb, yb);
  raiseExtents(xa, ya, xb, yb);
  if (visible) {
    s.drawn = 1.0f;
    int code = 0;
    switch (std::abs(pen)) {
      // When clipping moved the start, the driver's current point is not A, so it gets
      // move-then-draw. Example: pen at (-1, 1) with the frame from x = 0 moves A to x = 0 and
      // sends code 4.
      case 2: code = xa == s.xPen && ya == s.yPen ? kLineDraw : kLineMoveDraw; break;
      case 3: code = kLineMove; break;
      case 5: code = kLineDot; break;
      default:
        // Code 999 ends the picture and returns before the pen position is updated.
        if (pen == kEndPicture) {
          ENDE();
          return;
        }
        // Any other code is an error that leaves the pen where it was.
        report(" FEHLER IN PLOT: ABS(IPEN) UNGLEICH 2, 3, 5 ODER 999",
               " ERROR IN PLOT: ABS(IPEN) NOT EQUAL 2, 3, 5 OR 999");
        return;
    }
    if (d != nullptr) d->line(xa, ya, xb, yb, code);
  }
  // The pen keeps the unclipped target, so the next segment starts at the true point even outside
  // the frame.
  s.xPen = bx;
  s.yPen = by;
  // A negative code puts the user origin at the new pen position.
  if (pen == -2 || pen == -3 || pen == -5) OFFSET(s.xPen / s.scaleFactor, s.yPen / s.scaleFactor);
}

void PlotLibrary::LINES(std::span<const float> x, std::span<const float> y, int n) {
  // n = 0 is an error; empty spans return without a message.
  if (n == 0) {
    report(" FEHLER IN LINES: N GLEICH 0", " ERROR IN LINES: N EQUAL 0");
    return;
  }
  const std::size_t available = std::min(x.size(), y.size());
  if (available == 0) return;
  PLOT(x[0], y[0], 3);
  // A negative n or n = 1 leaves only the move; n beyond the spans is cut to them. Example: n = 5
  // with three points moves to point 0 and draws to points 1 and 2.
  const std::size_t count = std::min(available, static_cast<std::size_t>(std::max(n, 1)));
  for (std::size_t i = 1; i < count; ++i) PLOT(x[i], y[i], 2);
}

void PlotLibrary::POS(float& x, float& y) const {
  // PLOT's transform undone: with the example (8, 8), factor 2 and offset (1, 0), this gives (3,
  // 4).
  x = state_.xPen / state_.scaleFactor - state_.xOffset;
  y = state_.yPen / state_.scaleFactor - state_.yOffset;
}

void PlotLibrary::NEWPEN(int& colour) {
  // -1 asks for the highest colour index and returns it in the argument without changing the
  // colour.
  if (colour == -1) {
    colour = state_.colorCount;
    return;
  }
  if (colour < -1) {
    report(" FEHLER IN NEWPEN: NCOLOR KLEINER -1", " ERROR IN NEWPEN: NCOLOR LESS THEN -1");
    return;
  }
  // Above the highest index a warning is written and the colour stays as it was; 0 up to
  // colorCount reach the driver.
  if (colour > state_.colorCount) {
    const std::string count = fortran::writeI(state_.colorCount, 4);
    report(paddedTo(" WARNUNG IN NEWPEN: NCOLOR GROESSER ALS MAXIMALE FARBANZAHL " + count, 80),
           paddedTo(" WARNING IN NEWPEN: NCOLOR GREATER THEN MAXIMUM NUMBER OF COLORS " + count, 80));
    return;
  }
  if (PlotDriver* d = currentDriver()) d->colour(colour);
}

void PlotLibrary::ENDE() { endPicture(true); }

void PlotLibrary::ENDE0() { endPicture(false); }

void PlotLibrary::endPicture(bool wait) {
  PlotState& s = state_;
  // The end steps also run when the current device is the monitor, even with no picture marked
  // open.
  if (s.pictureOpen || s.device == kMonitorDevice) {
    if (s.drawn == 0.0f)
      report(" WARNUNG IN ENDE: DIE LETZTE TEILZEICHNUNG IST LEER", " WARNING IN ENDE: EMPTY LAST DRAWING");
    std::string outside;
    // Counts above one are written in a field of 5 ahead of the text; none leaves the report
    // blank.
    if (s.pointsOutside == 1)
      outside = germanMessages() ? " 1 AUSSERHALB LIEGENDER PUNKT" : " 1 POINT OUTSIDE THE FRAME";
    else if (s.pointsOutside > 1)
      outside = fortran::writeI(s.pointsOutside, 5) +
                (germanMessages() ? " AUSSERHALB LIEGENDE PUNKTE" : " POINTS OUTSIDE THE FRAME");
    // The report is cut to the 50 characters of PlotEndText.
    const PlotEndText text = PlotEndText::truncated(outside);
    if (PlotDriver* d = currentDriver()) d->close(wait, s.xmaxDrawn, s.ymaxDrawn, text);
    s.pictureOpen = false;
  }
  // After a device other than the monitor ends while a monitor window is open, the monitor becomes
  // current again with its kept state, and later calls draw on its window.
  if (monitor_ != nullptr && monitor_->windowOpen() && s.device != kMonitorDevice) {
    s.device = kMonitorDevice;
    monitor_->restoreTopLevel();
    s.pictureOpen = true;
  }
}

// --- pictures -----------------------------------------------------------------------

void PlotLibrary::LOADBMP(std::string_view file, float x, float y, float& height, float& width, int mode) {
  // Only devices 0 to kMetafileColourDevice get the bitmap; for others height and width stay as
  // passed in.
  if (state_.device >= 0 && state_.device <= kMetafileColourDevice)
    if (PlotDriver* d = currentDriver()) d->bitmap(file, x, y, height, width, mode);
  // drawn is set from the sizes as they stand after the call, both above zero.
  if (height > 0.0f && width > 0.0f) state_.drawn = 1.0f;
}

}  // namespace kalviro
