/*
 * Fills the thirteen tool entries, each made from one colour by the same rule; the short
 * constructor uses thin width 1 and a dotted erase pen.
 */
#include "platform/pen_set.h"

namespace kalviro {

PenSet::PenSet(std::span<const Rgb, kLevelCount> levelColours, Rgb grey, int thickWidth)
    : PenSet(levelColours, grey, PenWidths{1, thickWidth}, EraseDots::Dotted) {}

PenSet::PenSet(std::span<const Rgb, kLevelCount> levelColours, Rgb grey, PenWidths widths, EraseDots eraseDots) {
  auto make = [widths](Rgb c) {
    return Entry{c, Pen{c, PenStyle::Solid, widths.thin}, Pen::thick(c, widths.thick),
                 Pen{c, PenStyle::Dotted, widths.thin}, Brush::solid(c)};
  };
  entries_[kErase] = make(colours::kWhite);
  // Only the erase entry's dotted pen is switched to solid, after make has built it dotted.
  if (eraseDots == EraseDots::Solid) entries_[kErase].dotted.style = PenStyle::Solid;
  entries_[kBlack] = make(colours::kBlack);
  // Level colour i goes to index 2 + i.
  for (int i = 0; i < kLevelCount; ++i) entries_[kFirstLevel + i] = make(levelColours[i]);
  entries_[kInactive] = make(grey);
}

}  // namespace kalviro
