#pragma once
// One event of the drawing area in plain terms: a mouse event or a new
// size.  The widget turns the window system's events into these, so that
// the editor's handler needs no widget library.

namespace kalviro {

// Bits of DrawingAreaEvent::button and ::buttons.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

struct DrawingAreaEvent {
  enum class Kind { Press, Release, DoubleClick, Move, Wheel, Resize };
  Kind kind = Kind::Move;
  // Mouse position in pixels of the area; for Resize the new width and
  // height.
  int x = 0;
  int y = 0;
  int button = 0;   // the button that went down or up
  int buttons = 0;  // the buttons held after the event
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  int wheelSteps = 0;  // notches, positive away from the user
};

}  // namespace kalviro
