#pragma once
// A point of the drawing in model units (15 per grid step), as the element
// table stores it.

#include <cstdint>

namespace kalviro {

struct ModelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const ModelPoint&, const ModelPoint&) = default;
};

}  // namespace kalviro
