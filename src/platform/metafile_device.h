#pragma once
// What the two metafile writers (Windows metafile, enhanced metafile) have
// in common: the little-endian record bytes, the reference device that a
// metafile's device context answers for, text measurement and bitmap files
// through that reference, the lowest-free-slot object table of both
// formats, and bitmaps as 24-bit device-independent bitmaps.
//
// A metafile has no pixels of its own.  As in a device context of a
// metafile, questions about the device (its size and resolution, the width
// of a text) are answered by a reference device: the screen when the
// caller hands it over, else a recorder that measures by its fixed rule.
// The size and resolution reported are always those of a fixed 96-dpi
// reference screen, so that a picture comes out the same on every machine.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing_device.h"

namespace kalviro {

class RecordingDevice;

// The reference device of every metafile: a 96-dpi screen of 1920 x 1080
// pixels (508 x 285.75 mm).
inline constexpr DeviceInfo kMetafileReferenceDevice{{1920, 1080}, {508, 286}, 96, 96};
inline constexpr int kMetafileReferenceMicrometresX = 508000;
inline constexpr int kMetafileReferenceMicrometresY = 285750;

// Bytes of a record or file, little-endian as both formats are.
class LittleEndianBytes {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v);
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v);
  void append(std::string_view bytes) { bytes_.append(bytes); }
  // Zero bytes up to the next multiple of `multiple`.
  void padTo(std::size_t multiple);
  void patchU32(std::size_t offset, std::uint32_t v);

  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::string release() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The values both formats give the drawing state.
std::uint16_t gdiPenStyle(PenStyle style);      // solid 0, dot 2, null 5
// Dotted pens are one unit wide, whatever width they ask for.
int gdiPenWidth(const Pen& pen);
std::uint16_t gdiBrushStyle(BrushStyle style);  // solid 0, null 1
std::uint16_t gdiTextAlign(TextAlign align);
std::uint16_t gdiBackgroundMode(BackgroundMode mode);  // transparent 1, opaque 2
// Font fields every font record of ours carries: ANSI characters,
// TrueType outlines, default clipping, proof quality, Swiss family for
// Arial (any other face: no family).
inline constexpr std::uint8_t kFontCharSet = 0;
inline constexpr std::uint8_t kFontOutPrecision = 4;
inline constexpr std::uint8_t kFontClipPrecision = 0;
inline constexpr std::uint8_t kFontQuality = 2;
std::uint8_t gdiPitchAndFamily(const Font& font);
inline constexpr std::uint32_t kRasterCopy = 0x00CC0020;

// A 16-bit coordinate: values beyond its range stick at its ends.
std::int16_t clampToInt16(std::int64_t v);

// The graphics objects of a metafile live in a table whose slots are
// reused: a new object takes the lowest free slot.
class ObjectSlots {
 public:
  explicit ObjectSlots(int firstSlot) : first_(firstSlot) {}
  int take();
  void release(int slot);
  // The table size a player needs: highest slot ever used plus one.
  int tableSize() const { return tableSize_; }

 private:
  int first_;
  std::vector<bool> used_;
  int tableSize_ = 0;
};

// BITMAPINFOHEADER (40 bytes, 24 bits per pixel, uncompressed) followed by
// the rows from the bottom up, each padded to four bytes.  Pixels row by
// row from the top, as BitmapImage::pixels gives them.
std::string deviceIndependentBitmap(Size size, const std::vector<Rgb>& pixels);
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// The pixels of a bitmap's source area, or nothing when the bitmap carries
// no pixel data (a bitmap of a recorder) or the area lies outside it.
struct BitmapArea {
  Size size;
  std::vector<Rgb> pixels;
};
std::optional<BitmapArea> bitmapArea(const Bitmap& bitmap, const Rect& source);

class MetafileDevice : public DrawingDevice {
 public:
  ~MetafileDevice() override;

  Size textExtent(std::string_view text) const override;
  FontMetrics fontMetrics() const override;
  Bitmap loadBitmap(const std::filesystem::path& file) override;
  // A metafile cannot be read back.
  Bitmap copyRect(const Rect& area) override { return {}; }
  DeviceInfo deviceInfo() const override { return kMetafileReferenceDevice; }

 protected:
  // `reference` measures texts and reads bitmap files; it must outlive
  // the writer.  Without one a recorder measures by its fixed rule.
  // Objects of the format are numbered from `firstSlot`.
  MetafileDevice(DrawingDevice* reference, int firstSlot);

  // Bring what the player has in force up to the drawing state before a
  // primitive, writing only what changed.  A new pen, brush or font takes
  // the lowest free slot, as a player places it, is selected, and the one
  // it replaces is deleted after that.
  void usePen();
  void useBrush();
  void useBackground();
  // Font, text colour, alignment and background.
  void useTextState();
  // The segment of lineTo: a move first where the line does not continue.
  void drawLine(Point from, Point to) override;

  // The table size a player needs for the objects written.
  int objectTableSize() const { return slots_.tableSize(); }

  // The records of each format.
  virtual void writePen(int slot, const Pen& pen) = 0;
  virtual void writeBrush(int slot, const Brush& brush) = 0;
  virtual void writeFont(int slot, const Font& font) = 0;
  virtual void writeSelect(int slot) = 0;
  virtual void writeDelete(int slot) = 0;
  virtual void writeTextColour(Rgb colour) = 0;
  virtual void writeTextAlign(TextAlign align) = 0;
  virtual void writeBackgroundMode(BackgroundMode mode) = 0;
  virtual void writeBackgroundColour(Rgb colour) = 0;
  virtual void writeMoveTo(Point p) = 0;
  virtual void writeLineTo(Point p) = 0;

  // Advance of each byte of the text in the current font, for the
  // character spacing that text records carry.
  std::vector<int> characterAdvances(std::string_view text) const;
  // The four corners of the text's box as it is drawn at `reference` with
  // the current alignment and escapement.
  std::vector<Point> textCorners(Point reference, std::string_view text) const;

 private:
  DrawingDevice& measurer() const;
  // Selects the object just written into `created` and deletes the one in
  // `slot`, which then names the new one.
  void selectReplacing(int& slot, int created);

  DrawingDevice* reference_;
  mutable std::unique_ptr<RecordingDevice> fallback_;
  ObjectSlots slots_;
  std::optional<Pen> pen_;
  std::optional<Brush> brush_;
  std::optional<Font> font_;
  int penSlot_ = -1;
  int brushSlot_ = -1;
  int fontSlot_ = -1;
  std::optional<Rgb> textColour_;
  std::optional<TextAlign> textAlign_;
  std::optional<BackgroundMode> backgroundMode_;
  std::optional<Rgb> backgroundColour_;
  std::optional<Point> position_;  // where the player's current position is
};

}  // namespace kalviro
