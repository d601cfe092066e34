#pragma once
// The drawing tools of the network graphic, by colour index:
//   0       white, used to erase
//   1       black
//   2..11   the ten voltage-level colours of the configuration
//   12      grey, for elements not active for calculation
// Each index has a thin, a thick and a dotted pen, a solid brush and a text
// colour, all of the index colour.

#include <array>
#include <cstdint>
#include <span>

#include "platform/drawing_device.h"

namespace kalviro {

// Widths in device units of the thin and the thick pens of a set; the
// dotted pens take the thin width.
struct PenWidths {
  int thin = 1;
  int thick = 2;
  friend constexpr bool operator==(const PenWidths&, const PenWidths&) = default;
};

// What the dotted pen of the erase index (0) is: a dotted white pen, or a
// solid one, so that wiping a dotted line also covers its gaps.
enum class EraseDots : std::uint8_t { Dotted, Solid };

class PenSet {
 public:
  static constexpr int kErase = 0;
  static constexpr int kBlack = 1;
  static constexpr int kFirstLevel = 2;
  static constexpr int kLevelCount = 10;
  static constexpr int kInactive = 12;
  static constexpr int kCount = 13;
  static constexpr Rgb kDefaultGrey{128, 128, 128};

  explicit PenSet(std::span<const Rgb, kLevelCount> levelColours, Rgb grey = kDefaultGrey,
                  int thickWidth = 2);
  PenSet(std::span<const Rgb, kLevelCount> levelColours, Rgb grey, PenWidths widths, EraseDots eraseDots);

  // An index outside 0..12 (from a damaged file, say) draws in black rather
  // than failing the whole drawing.
  Rgb colour(int index) const { return entry(index).colour; }
  const Pen& thin(int index) const { return entry(index).thin; }
  const Pen& thick(int index) const { return entry(index).thick; }
  const Pen& dotted(int index) const { return entry(index).dotted; }
  const Brush& brush(int index) const { return entry(index).brush; }
  Rgb textColour(int index) const { return entry(index).colour; }

  static constexpr bool isValidIndex(int index) { return index >= 0 && index < kCount; }

 private:
  struct Entry {
    Rgb colour;
    Pen thin;
    Pen thick;
    Pen dotted;
    Brush brush;
  };
  const Entry& entry(int index) const { return entries_[isValidIndex(index) ? index : kBlack]; }

  std::array<Entry, kCount> entries_;
};

}  // namespace kalviro
