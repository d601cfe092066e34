#pragma once
// The ten entries through which the plot library reaches an output device,
// one set per device slot (0 to 16), and the bitmap routine of the slots
// that place pictures.  The core never touches a device itself: it hands
// the entries drawing-area centimetres (origin at the lower left corner of
// the drawing area, y upwards) that are already scaled and clipped; the
// conversion to device units and its rounding belong to each driver.
// Angles are degrees counter-clockwise; texts are Windows-1252 bytes.

#include <string>
#include <string_view>

#include "text/fixed_text.h"

namespace kalviro {

// Line codes of the line entry.
enum PlotLineCode : int {
  kLineDraw = 2,       // from the device's current point to B
  kLineMove = 3,       // current point := B
  kLineMoveDraw = 4,   // move to A, then draw to B (the start was cut)
  kLineDot = 5,        // a dot at B
  kLineFlush = -999,   // bring pending output onto the device now
};

// The points-outside report of the end of a picture, 50 characters.
using PlotEndText = FixedText<50>;

class PlotDriver {
 public:
  virtual ~PlotDriver() = default;

  // GRIN: opens the device and starts a picture.  Returns the drawing
  // area in cm and in `colours` the highest colour index (the caller
  // presets it to 1; the entry may leave it).  width = height = 0 means
  // the device was not opened.
  virtual void open(float& width, float& height, int& colours) = 0;
  // GRHO: takes the open entry's arguments; called by nobody.
  virtual void hold(float& width, float& height, int& colours) {}
  // GRPL: the coordinates are clipped already.
  virtual void line(float xa, float ya, float xb, float yb, int code) = 0;
  // GRCOL: colour index 0 to the device's count.
  virtual void colour(int index) = 0;
  // GRPEN: pen width in cm for later lines.
  virtual void penWidth(float width) = 0;
  // GRFNT: selects the TrueType face `name`; blanks it when the device
  // cannot create the face.
  virtual void font(FixedText<20>& name) = 0;
  // GRTXT: the text with its baseline starting at (x, y), `height` high,
  // turned by `angle`.
  virtual void text(float x, float y, float height, float angle, std::string_view text) = 0;
  // GRTLN: the length in cm of the first n characters at `height`; a
  // driver that cannot measure leaves `length` as preset.
  virtual void textLength(std::string_view text, int n, float height, float& length) = 0;
  // GRVS: ends the picture and starts the next one on the same device.
  virtual void nextPicture(float xmax, float ymax, const PlotEndText& text) = 0;
  // GREN: ends the picture and releases the device.  xmax and ymax are the
  // largest x and y drawn; `text` is the points-outside report or blank,
  // which the entry reports.  With `wait` the device waits until the user
  // has finished looking at the picture.
  virtual void close(bool wait, float xmax, float ymax, const PlotEndText& text) = 0;

  // GRBMP: places a picture from a bitmap file.  (x, y) is the reference
  // point in user cm; `height` and `width` the wanted size in user cm (a
  // value <= 0: not given), on return the size drawn; mode 2 centres the
  // picture in the box of the wanted size.  Devices without pictures do
  // nothing.
  virtual void bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) {}

 protected:
  PlotDriver() = default;
  PlotDriver(const PlotDriver&) = delete;
  PlotDriver& operator=(const PlotDriver&) = delete;
};

// What the core asks of the monitor device when another device is opened
// or ended while a monitor window stays open.
class MonitorLevels {
 public:
  virtual ~MonitorLevels() = default;
  // GRFOPN: a monitor window exists at the top level.
  virtual bool windowOpen() = 0;
  // GETOLDWIN: keeps the plot state of the top level's picture.
  virtual void keepTopLevelState() = 0;
  // SETOLDWIN: makes the top level's window current again with its kept
  // plot state.
  virtual void restoreTopLevel() = 0;
};

}  // namespace kalviro
