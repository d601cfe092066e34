#pragma once
// XDRAW: the one handler of the drawing area's mouse events, with the edit
// modes as a state machine.
//
// Each event carries only the buttons held after it, Shift, the position
// and whether it is a double click; the handler derives presses, drags and
// releases itself from what it saw before:
// - the pointer snaps to the nearest grid point; a press and a release on
//   the same grid point are a click, however far the pointer wandered
//   within the grid cell;
// - a drag begins when the pointer reaches another grid point with the
//   left button still down;
// - a button counts as pressed on the event where it goes down, so holding
//   it while the pointer moves neither places a line twice nor spins an
//   element; a release that was never seen counts at the next event that
//   finds the button up.
//
// Modes: in insert mode the element the toolbar appended follows the
// pointer and a left press places it (a line takes two: the first fixes
// end 1); in modify mode a click hands the element under the pointer to
// its data step and a drag moves it; in moving mode the dragged element
// follows the pointer until the release hands it to its data step; in
// delete mode every event with the left button down deletes what lies
// under the pointer.  A right press turns: in insert mode the new element,
// in modify mode the current element (with the left button held, the
// element under the pointer), in moving mode the dragged one.  A double
// click hands the element under the pointer (in insert and moving mode the
// current one) to its data step with the dialog shown.  While a data step
// runs every event is dropped.

#include <cstdint>
#include <optional>

#include "platform/area_event.h"
#include "editor/background.h"
#include "drawing/editor_view.h"
#include "editor/element_handoff.h"
#include "elements/element_geometry.h"
#include "platform/bmp_file.h"

namespace kalviro {

class CommandRegistry;

// One mouse event of the drawing area as the handler takes it.
struct PointerEvent {
  int x = 0;  // pixels of the drawing area
  int y = 0;
  int buttons = 0;  // kLeftButton | kRightButton held after the event
  bool shift = false;
  bool doubleClick = false;
  // The button that went down with this event, when the window system
  // says so; a button counts as pressed too when it is held now and was
  // not at the previous event.
  int pressed = 0;
};

// The pointer event of an area event; nothing for a resize or the wheel.
std::optional<PointerEvent> pointerEventOf(const DrawingAreaEvent& event);

// STATUS_POSITION_TEXT for a model point at grid pitch G: the point's
// coordinates divided by G in three digits each ("***" beyond 999),
// "xxx : yyy ".
FixedText<10> positionText(ModelPoint point, std::int32_t gridPitch);

class DrawingEditor {
 public:
  explicit DrawingEditor(EditorView& view, EditorServices services = {});
  DrawingEditor(const DrawingEditor&) = delete;
  DrawingEditor& operator=(const DrawingEditor&) = delete;

  EditorView& view() { return view_; }
  EditorServices& services() { return services_; }

  // A mouse event (resizes and the wheel are no mouse events here).
  void XDRAW(const PointerEvent& event);
  // After the drawing area got a new size and was drawn again: a pending
  // press is forgotten.
  void resized();
  // Either of the two for an area event.
  void handle(const DrawingAreaEvent& event);

  // Commands of the Edit menu, the keys and the toolbar.
  int xdraw0();
  // Edit > Modify and Edit > Delete; an element still following the
  // pointer is dropped first, so that it is never kept unplaced.
  int modify();
  int remove();
  // Edit > Undo delete (Alt+Backspace): one deletion back, then modify
  // mode; with nothing deleted only modify mode.  A second relay is
  // refused with a message through the services' user interaction.
  int undoDelete();
  // Ctrl+U.
  int undoMove();

  // The handler's own state between events.
  ModelPoint pointerPoint() const { return pointer_; }
  Point pointerPixels() const { return pixels_; }
  bool pressPending() const { return pressPending_; }

 private:
  void convertPointer(const PointerEvent& event);
  void insertEvent(const PointerEvent& event, bool leftPressed, bool rightPressed);
  void modifyEvent(const PointerEvent& event, bool leftPressed, bool rightPressed);
  void movingEvent(const PointerEvent& event, bool rightPressed);
  void deleteEvent(const PointerEvent& event);
  void doubleClick();

  void startDrag();
  void placed();
  // Restore, turn, save and draw the element of CUR_ROW again.
  void turnFollowingElement();
  void storeAndDraw();
  // In insert and moving mode the element that follows the pointer is the
  // one inserted or dragged, whatever a command made current meanwhile.
  void keepFollowingElementCurrent();
  void dropInsertion();

  EditorView& view_;
  AppState& state_;
  EditorServices services_;
  BitmapSizeLookup bitmapSize_;

  ModelPoint pointer_;        // POINTER_POINT
  Point pixels_;              // POINTER_PIXELS
  bool pressPending_ = false;  // PRESS_PENDING
  ModelPoint pressPoint_;     // PRESS_POINT
  int lastButtons_ = 0;       // the buttons held after the previous event
};

// Registers the editing commands: the toolbar (XDRAW0), Edit > Modify,
// Delete and Undo delete, and undo of a move.
void registerEditingCommands(CommandRegistry& commands, DrawingEditor& editor);

}  // namespace kalviro
