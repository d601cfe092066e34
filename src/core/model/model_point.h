#pragma once
// A point of the drawing in model units (15 per grid step), as the element
// table stores it.

#include <algorithm>
#include <cstdint>

namespace kalviro {

struct ModelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const ModelPoint&, const ModelPoint&) = default;
};

// The values an attribute of an element row can have in the drawing file,
// whose attribute columns are eight wide.
inline constexpr std::int32_t kMaxStoredAttribute = 99999999;
inline constexpr std::int32_t kMinStoredAttribute = -9999999;

// The point with each coordinate moved to the nearest value the drawing
// file holds: a point derived from another one (a terminal three grid steps
// from point 2) must not push a drawing that could be saved out of the
// file's reach.
constexpr ModelPoint storablePoint(ModelPoint p) {
  return {std::clamp(p.x, kMinStoredAttribute, kMaxStoredAttribute),
          std::clamp(p.y, kMinStoredAttribute, kMaxStoredAttribute)};
}

}  // namespace kalviro
