#pragma once
// Where the monitor windows of the plot library appear: each window level
// keeps its screen position and outer size in a geometry file of its own in
// the user's configuration folder, "WINSIZE.INI" for level 1 and
// "WINSIZE2.INI", "WINSIZE3.INI" for levels 2 and 3.  A file holds three
// lines of X, Y, W, H (pixels, each right-aligned in 4 characters, commas
// between): line 1 places the level's window, lines 2 and 3 are kept as
// they are read.  Each level reads and writes only its own file and its own
// three slots.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kalviro {

struct WindowRect {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  friend constexpr bool operator==(const WindowRect&, const WindowRect&) = default;
};

using GeometrySlots = std::array<WindowRect, 3>;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// The geometry file of `level` (1 to 3) in `folder` (with its trailing "/").
std::filesystem::path geometryFile(const std::string& folder, int level);

// The rectangle of a missing slot: 0.9 of the screen up to 640 x 480
// (575 x 431 on larger screens), centred.
WindowRect defaultWindowRect(ScreenSize screen);

// STRKOORD: one line of a geometry file (its first 80 characters count).
// Digits between the commas form the numbers, every other character is
// skipped; a line without three commas, with nothing after the third or a
// number that comes out negative in 16 bits gives the centred window of the
// screen up to 640 x 480.  Widths and heights below 100 become 100.
WindowRect STRKOORD(std::string_view line, ScreenSize screen);

// The written form of one slot: "  10,  20, 575, 431".
std::string geometryLine(const WindowRect& r);

// LOADPARAM: reads the level's file into `slots` and returns slot 1.  A
// missing file or one of fewer than three lines gets defaults for the
// missing slots and is written anew; a line that does not parse is not a
// reason to rewrite.  A file that cannot be written is left alone.
WindowRect LOADPARAM(const std::string& folder, int level, ScreenSize screen, GeometrySlots& slots);

// SAVEPARAM: slot 1 := r, then the level's file is written with its three
// slots, unless the window lies off the screen's top or left edge or is
// smaller than 100 pixels either way.  Failures are silent.
void SAVEPARAM(const std::string& folder, int level, const WindowRect& r, GeometrySlots& slots);

}  // namespace kalviro
