#pragma once
// The one seam through which everything draws: element symbols, the grid,
// meter boxes, printing, metafiles and the plot library.  Drawing logic sees
// only this interface, so it stays free of widgets and is tested against a
// recorder.
//
// The model is that of a GDI-style device context:
// - all coordinates are integer device pixels, y grows downwards;
// - drawing state (pen, brush, font, text colour, background mode and colour,
//   text alignment) is set explicitly and stays in force until changed; the
//   base class holds it, so every backend reads the same state at the moment
//   a primitive is drawn;
// - rectangles are half-open: right and bottom are exclusive; a box given
//   with its corners swapped is drawn as if normalized;
// - lineTo draws from the current position and moves it; the end pixel is
//   not part of the line;
// - text is Windows-1252 bytes.
// The defaults of a fresh device are those of a fresh device context: black
// thin pen, white solid brush, black text, opaque white background, text
// aligned left/top.

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalviro {

// Screen resolution assumed when the screen reports none.
inline constexpr float kDefaultScreenPxPerMm = 4.72441f;

// Screen pixels per millimetre from the logical resolution in dots per inch
// (the mean of both axes); the default when either is not positive.
float screenPxPerMm(int dpiX, int dpiY);

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  // The configuration stores colours as red + 256*green + 65536*blue.  The
  // top byte carries flags in that format and is ignored.
  static constexpr Rgb fromColourRef(std::uint32_t ref) {
    return {static_cast<std::uint8_t>(ref & 0xFFu), static_cast<std::uint8_t>((ref >> 8) & 0xFFu),
            static_cast<std::uint8_t>((ref >> 16) & 0xFFu)};
  }
  constexpr std::uint32_t colourRef() const {
    return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
  }

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
}  // namespace colours

struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Half-open: the pixels covered are left..right-1 and top..bottom-1.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect fromPointSize(Point p, Size s) { return {p.x, p.y, p.x + s.width, p.y + s.height}; }
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr Point topLeft() const { return {left, top}; }
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }
  // The same area with left <= right and top <= bottom.
  constexpr Rect normalized() const {
    return {left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
            top < bottom ? bottom : top};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

enum class PenStyle : std::uint8_t { Solid, Dotted, Null };

// Width is in device pixels; 0 and 1 both mean the one-pixel line.  Pens
// wider than one pixel have round ends and joins.  A dotted pen is always
// one pixel wide.
struct Pen {
  Rgb colour;
  PenStyle style = PenStyle::Solid;
  int width = 1;

  static constexpr Pen thin(Rgb c) { return {c, PenStyle::Solid, 1}; }
  static constexpr Pen thick(Rgb c, int width = 2) { return {c, PenStyle::Solid, width}; }
  static constexpr Pen dotted(Rgb c) { return {c, PenStyle::Dotted, 1}; }
  static constexpr Pen null() { return {colours::kBlack, PenStyle::Null, 0}; }

  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : std::uint8_t { Solid, Hollow };

struct Brush {
  Rgb colour;
  BrushStyle style = BrushStyle::Solid;

  static constexpr Brush solid(Rgb c) { return {c, BrushStyle::Solid}; }
  static constexpr Brush hollow() { return {colours::kBlack, BrushStyle::Hollow}; }

  friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

inline constexpr int kFontWeightNormal = 400;
inline constexpr int kFontWeightBold = 700;

struct Font {
  // Negative: character height (em size) in pixels.  Positive: cell height,
  // i.e. ascent + descent.  Zero: the default cell height below.
  int height = kDefaultCellHeight;
  // Direction of the baseline in tenths of a degree, counter-clockwise:
  // 0 reads left to right, 900 bottom to top, 2700 top to bottom.
  int escapement = 0;
  int weight = kFontWeightNormal;  // 100..900; 0 means normal
  bool italic = false;
  std::string face = "Arial";

  static constexpr int kDefaultCellHeight = 16;

  friend bool operator==(const Font&, const Font&) = default;
};

struct FontMetrics {
  int ascent = 0;   // baseline to top of the cell
  int descent = 0;  // baseline to bottom of the cell
  int height = 0;   // ascent + descent: the cell height
  friend constexpr bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// Where the reference point of textOut lies on the text box.  The box is as
// wide as textExtent and as high as the font cell; Baseline means the point
// lies on the baseline.  With an escapement the box turns about the
// reference point.
enum class HAlign : std::uint8_t { Left, Centre, Right };
enum class VAlign : std::uint8_t { Top, Baseline, Bottom };

struct TextAlign {
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
  friend constexpr bool operator==(const TextAlign&, const TextAlign&) = default;
};

// The four corners of the box a text takes when drawn at `reference`: as
// wide as its extent, as high as the font cell, placed by the alignment and
// turned about the reference point by the escapement (tenths of a degree,
// counter-clockwise as seen with y growing down).  Top left, top right,
// bottom right, bottom left before the turn.
std::array<Point, 4> textBoxCorners(Point reference, int width, const FontMetrics& metrics, TextAlign align,
                                    int escapement);

// Opaque fills the text box with the background colour before the glyphs
// are drawn, and the gaps of dotted lines too.
enum class BackgroundMode : std::uint8_t { Transparent, Opaque };

struct DrawState {
  Pen pen = Pen::thin(colours::kBlack);
  Brush brush = Brush::solid(colours::kWhite);
  Font font;
  Rgb textColour = colours::kBlack;
  BackgroundMode backgroundMode = BackgroundMode::Opaque;
  Rgb backgroundColour = colours::kWhite;
  TextAlign textAlign;
  friend bool operator==(const DrawState&, const DrawState&) = default;
};

// The backend's own image behind a Bitmap.
class BitmapImage {
 public:
  virtual ~BitmapImage() = default;
  virtual Size size() const = 0;
  // Pixels row by row from the top, for backends that must re-encode a
  // bitmap of another backend (metafile writers).  Empty when the backend
  // holds no pixel data.
  virtual std::vector<Rgb> pixels() const = 0;
};

// A picture given by its pixels, each 0xAARRGGBB, row by row from the top
// (the layout of a decoded image file): every device draws it.  The pixels
// are not copied; `owner` keeps them alive as long as the bitmap lives.  A
// pixel span shorter than the size asks for gives an empty picture.
class PixelBitmap final : public BitmapImage {
 public:
  PixelBitmap(Size size, std::span<const std::uint32_t> argb, std::shared_ptr<const void> owner);
  // Keeps its own copy of the pixels.
  PixelBitmap(Size size, std::vector<std::uint32_t> argb);

  Size size() const override { return size_; }
  // The colours as they show on the drawing's white ground: a pixel that is
  // not opaque is blended with white by its alpha.
  std::vector<Rgb> pixels() const override;
  std::span<const std::uint32_t> argb() const { return argb_; }

 private:
  PixelBitmap(Size size, std::shared_ptr<const std::vector<std::uint32_t>> held);

  Size size_;
  std::span<const std::uint32_t> argb_;
  std::shared_ptr<const void> owner_;
};

// How stretchBitmap combines a bitmap with the destination, after the
// raster operations of a device context of the same names:
// SourceCopy    the bitmap's pixels (SRCCOPY);
// Whiteness     the destination rectangle white, the bitmap unused
//               (WHITENESS: erasing a picture);
// BrushOrSource each pixel the bitwise OR of the brush colour and the
//               bitmap's pixel (0x00FC008A: a picture greyed by a grey
//               brush keeps its white and lightens everything else); a
//               hollow brush adds nothing.
enum class RasterOp : std::uint8_t { SourceCopy, Whiteness, BrushOrSource };

// The code of the raster operation in metafile records.
constexpr std::uint32_t rasterOpCode(RasterOp op) {
  switch (op) {
    case RasterOp::Whiteness: return 0x00FF0062;
    case RasterOp::BrushOrSource: return 0x00FC008A;
    default: return 0x00CC0020;
  }
}

// A shared, immutable image handle.  A bitmap is made by one device
// (loadBitmap, copyRect); devices draw the bitmaps of their own kind and
// PixelBitmaps, and may ignore others.  A null bitmap draws nothing.
class Bitmap {
 public:
  Bitmap() = default;
  explicit Bitmap(std::shared_ptr<const BitmapImage> image) : image_(std::move(image)) {}

  bool isNull() const { return image_ == nullptr; }
  Size size() const { return image_ ? image_->size() : Size{}; }
  const BitmapImage* image() const { return image_.get(); }
  template <class T>
  const T* as() const {
    return dynamic_cast<const T*>(image_.get());
  }

  friend bool operator==(const Bitmap& a, const Bitmap& b) { return a.image_ == b.image_; }

 private:
  std::shared_ptr<const BitmapImage> image_;
};

// What a printer backend needs to compute its scale factors.
struct DeviceInfo {
  Size pixels;       // drawable width and height in pixels
  Size millimetres;  // the same area in millimetres
  int dpiX = 96;     // logical pixels per inch
  int dpiY = 96;
  friend constexpr bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

class DrawingDevice {
 public:
  virtual ~DrawingDevice() = default;
  DrawingDevice(const DrawingDevice&) = delete;
  DrawingDevice& operator=(const DrawingDevice&) = delete;

  // --- state ---------------------------------------------------------------
  void setPen(const Pen& pen) { state_.pen = pen; }
  void setBrush(const Brush& brush) { state_.brush = brush; }
  void setFont(const Font& font) { state_.font = font; }
  void setTextColour(Rgb colour) { state_.textColour = colour; }
  void setBackgroundMode(BackgroundMode mode) { state_.backgroundMode = mode; }
  void setBackgroundColour(Rgb colour) { state_.backgroundColour = colour; }
  void setTextAlign(TextAlign align) { state_.textAlign = align; }

  const DrawState& state() const { return state_; }
  // Whole-state restore, as after a temporary change (see StateSaver).
  void setState(const DrawState& state) { state_ = state; }

  // --- lines ---------------------------------------------------------------
  void moveTo(Point p) { position_ = p; }
  // Draws from the current position to p, which becomes the current position.
  void lineTo(Point p) {
    const Point from = position_;
    position_ = p;
    drawLine(from, p);
  }
  Point currentPosition() const { return position_; }

  // Connected segments; fewer than two points draw nothing.  Leaves the
  // current position alone.
  virtual void polyline(std::span<const Point> points) = 0;

  // --- areas (filled with the brush, outlined with the pen) ----------------
  virtual void rectangle(const Rect& box) = 0;
  virtual void ellipse(const Rect& box) = 0;
  // Outline of the ellipse in box, counter-clockwise (as seen on the screen)
  // from the ray centre->start to the ray centre->end.  The points need not
  // lie on the ellipse.  Equal rays give the full ellipse.
  virtual void arc(const Rect& box, Point start, Point end) = 0;

  virtual void setPixel(Point p, Rgb colour) = 0;

  // --- text ----------------------------------------------------------------
  // One line of Windows-1252 text at the reference point, placed by the
  // text alignment and turned by the font's escapement.
  virtual void textOut(Point reference, std::string_view text) = 0;
  // Width (advance) and cell height of the text in the current font, along
  // the baseline: escapement does not swap the two.
  virtual Size textExtent(std::string_view text) const = 0;
  virtual FontMetrics fontMetrics() const = 0;

  // --- bitmaps -------------------------------------------------------------
  // Reads an image file (BMP); a null bitmap when it cannot be read.
  virtual Bitmap loadBitmap(const std::filesystem::path& file) = 0;
  // The current pixels of an area, for saving the background under a moving
  // element.  A null bitmap on devices that cannot be read back (printers,
  // metafiles).
  virtual Bitmap copyRect(const Rect& area) = 0;
  // Draws the source area of the bitmap stretched into dest, without
  // smoothing.
  virtual void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) = 0;
  // drawBitmap with a raster operation.  The base draws Whiteness as a white
  // rectangle without outline covering dest and BrushOrSource as a copy of the merged
  // pixels (nothing for a bitmap without pixel data); so every backend,
  // metafiles included, shows the same picture.
  virtual void stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op);
  // The whole bitmap at its own size, e.g. a saved area back to where it was.
  void blit(const Bitmap& bitmap, Point topLeft) {
    const Rect whole = Rect::fromPointSize({0, 0}, bitmap.size());
    drawBitmap(bitmap, Rect::fromPointSize(topLeft, whole.size()), whole);
  }

  virtual DeviceInfo deviceInfo() const = 0;

  // --- clipping ------------------------------------------------------------
  // Limits what the primitives change to the union of the rectangles; an
  // empty list lifts the limit.  A device that cannot limit its drawing
  // (a metafile, a recorder) draws everywhere.
  virtual void setClip(std::span<const Rect> area) {}

 protected:
  DrawingDevice() = default;
  // The segment of lineTo; the current position has already moved to `to`.
  virtual void drawLine(Point from, Point to) = 0;

 private:
  DrawState state_;
  Point position_;
};

// Restores the drawing state on leaving a scope, for code that changes
// pen or font for one symbol only.
class StateSaver {
 public:
  explicit StateSaver(DrawingDevice& device) : device_(device), saved_(device.state()) {}
  ~StateSaver() { device_.setState(saved_); }
  StateSaver(const StateSaver&) = delete;
  StateSaver& operator=(const StateSaver&) = delete;

 private:
  DrawingDevice& device_;
  DrawState saved_;
};

}  // namespace kalviro
