/*
 * Supplies the monitor window's icon as a static table of 32 text rows and turns each character of
 * it into a pixel colour. monitorIconPattern hands out the same table on every call, and
 * monitorIconColour maps one character to black, yellow, white, magenta or red, or to nothing for
 * the background.
 */
#include "plotlib/monitor_icon.h"

namespace kalviro {

const std::array<std::string_view, kMonitorIconSize>& monitorIconPattern() {
  // A function-local static constexpr table, so the returned reference stays valid for the whole
  // run and no copy is built per call; each row holds 32 characters, one per pixel, top row first.
  static constexpr std::array<std::string_view, kMonitorIconSize> kPattern = {
      "                                ",
      "  bbb  bbb   b  bbb bbb         ",
      "  b    b  b b b b    b          ",
      "  b bb bbb  bbb bbb  b          ",
      "  b  b b b  b b b    b          ",
      "  bbbb b  b b b b    b          ",
      "                                ",
      "                                ",
      "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
      "                                ",
      "                                ",
      "   w                            ",
      "   w                         MM ",
      "  ww                       MM   ",
      "   w                     MM     ",
      "   w                   MM       ",
      "  ww                 MM         ",
      "   w               MM           ",
      "   w             MM             ",
      "  ww           MM               ",
      "   w         MM                 ",
      "   w       MM                   ",
      "  ww     MM       RRR           ",
      "   w   MM  RRR   R   R      RRR ",
      "   w MM   R   R R     R    R    ",
      "  wwM    R     R       R  R     ",
      "   wR   R               RR      ",
      "   w R R                        ",
      "   w  R                         ",
      "  wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
      "     w    w    w    w    w    w ",
      "                                ",
  };
  return kPattern;
}

std::optional<Rgb> monitorIconColour(char c) {
  switch (c) {
    case 'b': return Rgb{0, 0, 0};
    case 'Y': return Rgb{255, 255, 0};
    case 'w': return Rgb{255, 255, 255};
    case 'M': return Rgb{255, 0, 255};
    case 'R': return Rgb{255, 0, 0};
    // Every other character, the blank included, gives nothing, and the match is case-sensitive:
    // 'B' or 'y' also count as background.
    default: return std::nullopt;
  }
}

}  // namespace kalviro
