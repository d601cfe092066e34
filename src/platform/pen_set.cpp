#include "platform/pen_set.h"

namespace kalviro {

PenSet::PenSet(std::span<const Rgb, kLevelCount> levelColours, Rgb grey, int thickWidth) {
  auto make = [thickWidth](Rgb c) {
    return Entry{c, Pen::thin(c), Pen::thick(c, thickWidth), Pen::dotted(c), Brush::solid(c)};
  };
  entries_[kErase] = make(colours::kWhite);
  entries_[kBlack] = make(colours::kBlack);
  for (int i = 0; i < kLevelCount; ++i) entries_[kFirstLevel + i] = make(levelColours[i]);
  entries_[kInactive] = make(grey);
}

}  // namespace kalviro
