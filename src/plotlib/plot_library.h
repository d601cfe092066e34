#pragma once
// The plot library: a device-independent plotter in the manner of a pen
// plotter.  A caller opens a picture on one of seventeen numbered devices,
// describes it in user centimetres (pen moves and draws, polylines, texts,
// marker symbols, axes) and ends it; the library scales and shifts the
// coordinates, clips them to a rectangular frame and hands them to the
// driver of the open device (plot_driver.h).
//
// Devices: 0 black-and-white metafile (WMF or EMF), 1 the monitor window,
// 2 the default printer (a PDF file where no printer exists), 3 colour
// metafile; 4 to 16 have no driver and only say so.
//
// A caller keeps this order for every picture:
//   GRAFSYS(0, language)                 optional: messages and their language
//   GINIT1(device)                       device < 0 on return: no picture,
//                                        draw nothing and do not call ENDE
//   WKSIZE(w, h); FACTOR(f)              the factor before the frame and the drawing
//   RAHMEN(x1, y1, x2, y2)               the frame, scaled with the factor in force
//   SETFNT, SETCHR, OFFSET(xo, yo)
//   PLOT, LINES, NEWPEN, SYMBOL, LINAX   the drawing
//   ENDE()                               last; on the monitor it waits until the
//                                        user has closed the window
// A user point (x, y) lies at drawing-area point ((x + xo) * f, (y + yo) * f).
//
// Every message of the library is one line (see GRFERROR) in German or
// English: errors leave the call without effect, warnings correct the value
// and go on.  The library is single-threaded; the monitor's ENDE runs the
// event loop while it waits, so other commands may open further pictures
// meanwhile (the monitor nests up to three windows).

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "plotlib/clipping.h"
#include "plotlib/plot_driver.h"
#include "plotlib/plot_messages.h"
#include "plotlib/plot_state.h"

namespace kalviro {

class PlotLibrary {
 public:
  // Slots 4 to 16 start with their placeholder drivers, 0 to 3 empty until
  // setDriver fills them (installPlotDrivers does).
  explicit PlotLibrary(PlotMessageOutput& messages);
  ~PlotLibrary();
  PlotLibrary(const PlotLibrary&) = delete;
  PlotLibrary& operator=(const PlotLibrary&) = delete;

  // --- devices --------------------------------------------------------------
  void setDriver(int slot, std::unique_ptr<PlotDriver> driver);
  PlotDriver* driver(int slot) const;
  // The monitor device, asked when another device opens or ends while a
  // monitor window is open.
  void setMonitorLevels(MonitorLevels* monitor) { monitor_ = monitor; }

  PlotState& state() { return state_; }
  const PlotState& state() const { return state_; }
  PlotMessageOutput& messageOutput() { return messages_; }

  // --- state, devices and scaling ---------------------------------------------
  // Messages to `unit` (> 0: that unit when connected, else 6; -1: none;
  // anything else: 6) in `language` (1 German, 2 English, else German).
  // Takes effect for the next message.
  void GRAFSYS(int unit, int language);
  // Opens a picture on `device` (0 to 16) and resets the state; `device`
  // becomes -999 when the device was not opened.
  void GINIT1(int& device);
  // The drawing area of the open device, cm.
  void WKSIZE(float& width, float& height) const;
  void OFFSET(float xOffset, float yOffset);
  // factor <= 0 is refused with an error.
  void FACTOR(float factor);
  // The frame from its lower-left and upper-right corners in user cm,
  // scaled by the factor (not shifted by the offset) and kept within the
  // drawing area.
  void RAHMEN(float x1, float y1, float x2, float y2);
  // Writes one message line: a blank and the text.
  void GRFERROR(std::string_view text);

  // --- pen movement -----------------------------------------------------------
  // Pen codes: 2 draw, 3 move, 5 dot (negative: the same, then the user
  // origin moves to the new pen position), 999 end the picture, -999 bring
  // pending output onto the device.
  void PLOT(float x, float y, int pen);
  // The polyline through the first n points (n = 1 or negative: only the
  // move to the first point; n = 0: an error).  Never reads past the spans.
  void LINES(std::span<const float> x, std::span<const float> y, int n);
  // The pen position in user cm.
  void POS(float& x, float& y) const;
  // Selects colour `colour`; -1 returns the device's highest colour index.
  void NEWPEN(int& colour);
  // End of the picture; ENDE waits on the monitor, ENDE0 does not.
  void ENDE();
  void ENDE0();

  // --- text and markers -------------------------------------------------------
  // "STANDARD" (or blank) selects the stroke font; any other name is a
  // TrueType face of the device.
  void SETFNT(std::string_view font);
  // smod 0 resets the character settings; smod -999 sets them: a negative
  // hf is a height factor, ratio the width-to-height ratio of the stroke
  // glyphs (999 keeps it, negative mirrors), slant in degrees (999 keeps
  // it), angle the character angle in degrees.
  void SETCHR(float hf, float ratio, float slant, float angle, float smod);
  // Text or marker at (x, y) (999 continues at the pen in that coordinate),
  // height h, baseline turned by `angle`: n > 0 the first n characters,
  // n = 0 the whole text, n < 0 the marker whose number the text holds,
  // centred on the point.  "@H", "@T", "@N" raise, lower and end raising.
  void SYMBOL(float x, float y, float h, std::string_view text, float angle, int n);
  // The length in user cm of the first n characters at height h.
  void TXTLEN(std::string_view text, int n, float h, float& length);
  // One stroke glyph: the character of cell k (>= 1) of a line starting at
  // (x, y), or with k = -1 the marker centred on (x, y).
  void ASCTAB(int code, float x, float y, float h, float angle, int k);

  // --- axes -----------------------------------------------------------------
  // One linear axis: line, ticks, numbers and label (linear_axis.cpp has
  // the rules).  axp: origin x, origin y, length (its sign the direction),
  // value at the origin, value per cm, tick spacing in cm.
  void LINAX(int ir, const std::array<float, 6>& axp, std::string_view text, int nc, int nint);

  // --- pictures ---------------------------------------------------------------
  // A bitmap file placed at (x, y) user cm; height and width the wanted
  // size (<= 0 not given), on return the size drawn; mode 2 centres.
  void LOADBMP(std::string_view file, float x, float y, float& height, float& width, int mode);

  // --- for drivers ------------------------------------------------------------
  // The message in the language in force.
  void report(std::string_view german, std::string_view english);
  bool germanMessages() const { return state_.messageLanguage == kMessagesGerman; }

 private:
  PlotDriver* currentDriver() const;
  void endPicture(bool wait);
  // CLIPER on the current frame, counting a movement that ends outside.
  bool clip(float& xa, float& ya, float& xb, float& yb);
  void raiseExtents(float xa, float ya, float xb, float yb);
  void strokeText(float x, float y, float h, std::string_view text, float angle, int n);
  void deviceText(float x, float y, float h, std::string_view text, float angle, int n);

  PlotMessageOutput& messages_;
  PlotState state_;
  std::array<std::unique_ptr<PlotDriver>, kPlotDeviceSlots> drivers_;
  MonitorLevels* monitor_ = nullptr;
};

}  // namespace kalviro
