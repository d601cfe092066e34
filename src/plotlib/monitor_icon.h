#pragma once
// The monitor window's icon as a pattern of 32 lines of 32 characters, one
// character a pixel, top line first: a blank leaves the background, b is
// black, Y yellow, w white, M magenta and R red.  It shows a small black
// lettering, a yellow line across, white axes with ticks, a magenta line
// rising from the origin and a red wave near the bottom.

#include <array>
#include <optional>
#include <string_view>

#include "platform/drawing_device.h"

namespace kalviro {

inline constexpr int kMonitorIconSize = 32;

const std::array<std::string_view, kMonitorIconSize>& monitorIconPattern();

// The colour of a pattern character; nothing for the background.
std::optional<Rgb> monitorIconColour(char c);

}  // namespace kalviro
