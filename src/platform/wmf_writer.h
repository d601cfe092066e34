#pragma once
// A drawing device that writes a Windows metafile: each primitive becomes
// a metafile record, each change of pen, brush or font a created, selected
// and deleted object, each change of text colour, background or alignment
// its own record, written just before the primitive that needs it.
// Coordinates are 16-bit in this format; larger values stick at its ends.
//
// The mapping of the picture (mapping mode, window origin and extent) is
// written by the caller before the drawing, as the records a player applies
// first.  metafile() gives the metafile proper; a file on disk carries the
// placeable header in front of it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/metafile_device.h"

namespace kalviro {

// The placeable header of a picture, 22 bytes: key, box in metafile units,
// metafile units per inch, checksum.  Nothing when the box does not fit
// the header's signed 16-bit fields.
std::optional<std::string> placeableHeader(const Rect& box, int unitsPerInch);
inline constexpr std::size_t kPlaceableHeaderSize = 22;
inline constexpr std::size_t kWmfHeaderSize = 18;

// Mapping modes of the set-mapping-mode record.
inline constexpr int kMapModeText = 1;
inline constexpr int kMapModeAnisotropic = 8;

class WmfWriter final : public MetafileDevice {
 public:
  explicit WmfWriter(DrawingDevice* reference = nullptr) : MetafileDevice(reference, 0) {}

  void setMapMode(int mode);
  void setWindowOrigin(Point origin);
  void setWindowExtent(Size extent);

  // The header (whose size field counts the whole metafile in 16-bit
  // words), the records and the end record.
  std::string metafile() const;

  void polyline(std::span<const Point> points) override;
  void rectangle(const Rect& box) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void setPixel(Point p, Rgb colour) override;
  void textOut(Point reference, std::string_view text) override;
  void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;

 private:
  class Record;
  void emit(const Record& r);
  void writePen(int slot, const Pen& pen) override;
  void writeBrush(int slot, const Brush& brush) override;
  void writeFont(int slot, const Font& font) override;
  void writeSelect(int slot) override;
  void writeDelete(int slot) override;
  void writeTextColour(Rgb colour) override;
  void writeTextAlign(TextAlign align) override;
  void writeBackgroundMode(BackgroundMode mode) override;
  void writeBackgroundColour(Rgb colour) override;
  void writeMoveTo(Point p) override;
  void writeLineTo(Point p) override;

  LittleEndianBytes records_;
  std::uint32_t largestRecordWords_ = 3;  // the end record
};

}  // namespace kalviro
