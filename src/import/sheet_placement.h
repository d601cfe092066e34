#pragma once
// The sheet an import lands on.  The builders give every element a
// provisional place in columns by kind (feeders, generators, transformers,
// lines, loads, impedances, motors, breakers, three-winding transformers),
// each column growing downwards with the count of its kind.  Until the
// arrangement places the network by its topology, this makes that layout
// fit a sheet: when a column runs beyond the largest sheet, the elements
// below its bottom move up into a band of the same columns to the right,
// and so on; then the smallest sheet format that holds everything is
// chosen.  Only the points the builders set move; the points a symbol
// derives from them are written when it is drawn.

#include <cstdint>

#include "core/model/element_table.h"

namespace kalviro {

// Margin, in grid steps, that the elements keep from the sheet's far edges.
inline constexpr std::int32_t kSheetMargin = 3;
// Width of one band of columns, in grid steps.
inline constexpr std::int32_t kBandWidth = 48;

// Folds and measures the live elements of `t`; returns the sheet format
// that holds them (0 A4, 1 A3, 2 A2, 3 A1, 4 A0; 4 also when even A0 is
// too small).
int placeOnSheet(ElementTable& t);

}  // namespace kalviro
