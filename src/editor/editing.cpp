#include "editor/editing.h"

#include <cstdio>

#include "core/shell/menu_model.h"
#include "core/shell/start_program.h"
#include "core/shell/status_line.h"
#include "editor/deletion.h"
#include "editor/hit_test.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

constexpr int kModifyText = 1;
constexpr int kMoveText = 3;

void writeThreeDigits(char* at, std::int32_t v) {
  if (v < 0 || v > 999) {
    at[0] = at[1] = at[2] = '*';
    return;
  }
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(v));
  at[0] = digits[0];
  at[1] = digits[1];
  at[2] = digits[2];
}

bool validHead(const ElementTable& t, std::int32_t r) {
  return r >= 1 && r <= t.rowsInUse && r <= t.capacity() && t.isLiveHead(r);
}

}  // namespace

std::optional<PointerEvent> pointerEventOf(const DrawingAreaEvent& e) {
  using Kind = DrawingAreaEvent::Kind;
  if (e.kind == Kind::Resize || e.kind == Kind::Wheel) return std::nullopt;
  PointerEvent p;
  p.x = e.x;
  p.y = e.y;
  p.buttons = e.buttons & (kLeftButton | kRightButton);
  p.shift = e.shift;
  p.doubleClick = e.kind == Kind::DoubleClick;
  if (e.kind == Kind::Press) p.pressed = e.button & (kLeftButton | kRightButton);
  return p;
}

FixedText<10> positionText(ModelPoint point, std::int32_t gridPitch) {
  FixedText<10> text = FixedText<10>::truncated("000 : 000 ");
  const std::int32_t g = gridPitch > 0 ? gridPitch : 15;
  writeThreeDigits(text.data(), point.x / g);
  writeThreeDigits(text.data() + 6, point.y / g);
  return text;
}

DrawingEditor::DrawingEditor(EditorView& view, EditorServices services)
    : view_(view),
      state_(view.state()),
      services_(std::move(services)),
      // The bitmap cache reads a macro's symbol once, not on every step.
      bitmapSize_([this](const std::filesystem::path& file) { return view_.bitmaps().size(file); }) {}

void DrawingEditor::handle(const DrawingAreaEvent& event) {
  if (event.kind == DrawingAreaEvent::Kind::Resize) {
    resized();
    return;
  }
  if (const auto pointer = pointerEventOf(event)) XDRAW(*pointer);
}

void DrawingEditor::resized() {
  if (state_.edit.dialogGuard != 0) return;
  pressPending_ = false;
}

void DrawingEditor::convertPointer(const PointerEvent& event) {
  const std::int32_t g = state_.view.gridPitch;
  const DeviceFactors f = view_.output().devFac;
  pixels_ = {event.x, event.y};
  pointer_ = {mouseToModel(event.x, g, f.x, state_.view.scrollX), mouseToModel(event.y, g, f.y, state_.view.scrollY)};
  const FixedText<10> text = positionText(pointer_, g);
  if (text.view() != state_.status.cursorPosition.view()) {
    state_.status.cursorPosition = text;
    state_.hooks.notifyStatus();
  }
}

void DrawingEditor::XDRAW(const PointerEvent& event) {
  EditState& e = state_.edit;
  // A press is a button held now that was up before, or one the window
  // system reports going down (its release may have been lost while a
  // dialog had the mouse).
  const auto pressed = [&](int button) {
    return (event.buttons & button) != 0 && ((lastButtons_ & button) == 0 || (event.pressed & button) != 0);
  };
  const bool leftPressed = pressed(kLeftButton);
  const bool rightPressed = pressed(kRightButton);
  lastButtons_ = event.buttons;
  // While a command waits for an outside program, the drawing stays as that
  // command left it: a click is refused with the question that offers to
  // stop the program, a mere move of the pointer does nothing.
  if (services_.starter != nullptr && services_.starter->isWaiting()) {
    if ((leftPressed || rightPressed || event.doubleClick) && services_.ui != nullptr)
      refuseWhileWaiting(*services_.starter, state_, *services_.ui);
    return;
  }
  if (e.dialogGuard != 0) return;

  if (event.doubleClick) {
    e.doubleClickFlag = 1;
    convertPointer(event);
    doubleClick();
    return;
  }
  e.doubleClickFlag = 0;
  convertPointer(event);
  switch (e.editMode) {
    case EDIT_INSERTING: insertEvent(event, leftPressed, rightPressed); break;
    case EDIT_MODIFY: modifyEvent(event, leftPressed, rightPressed); break;
    case EDIT_MOVING: movingEvent(event, rightPressed); break;
    case EDIT_DELETE: deleteEvent(event); break;
    default: break;  // reading a drawing, or a mode no event belongs to
  }
  // Whatever the event changed that its steps did not show yet.
  view_.repaintChanges();
}

void DrawingEditor::keepFollowingElementCurrent() {
  const EditState& e = state_.edit;
  ElementTable& t = state_.doc.table;
  const std::int32_t row = e.editMode == EDIT_INSERTING ? e.insertingRow : e.moveUndo.row;
  if (validHead(t, row)) t.curRow = row;
}

void DrawingEditor::storeAndDraw() {
  // The saved background reaches as far as the element is drawn, so the
  // next step puts back every pixel it draws now.
  STORE_BMP(view_, pixels_, bitmapSize_);
  state_.view.colourIndex = 1;
  view_.NETPLOT();
  view_.refresh();
}

void DrawingEditor::turnFollowingElement() {
  RESTORE_BMP(view_);
  ROTATE_ELEMENT(view_);
  storeAndDraw();
}

void DrawingEditor::insertEvent(const PointerEvent& event, bool leftPressed, bool rightPressed) {
  EditState& e = state_.edit;
  ElementTable& t = state_.doc.table;
  keepFollowingElementCurrent();
  if (!validHead(t, t.curRow)) return;
  RESTORE_BMP(view_);
  e.curType = t.typeOf(t.curRow);
  followPointer(t, t.curRow, pointer_, e.twoPointEndFlag, event.shift, false);
  storeAndDraw();

  if (leftPressed) {
    if (e.curType == LIN && e.twoPointEndFlag == kEnd1Moves) {
      // The first click of a line fixes end 1; end 2 follows from now on.
      e.twoPointEndFlag = kEnd2Moves;
      return;
    }
    e.cursorSelect = 1;
    EDITELEMENT(view_, services_, pointer_.x, pointer_.y);
    placed();
    return;
  }
  if (rightPressed && e.editMode == EDIT_INSERTING) turnFollowingElement();
}

// After the element that followed the pointer was handed to its data step.
void DrawingEditor::placed() {
  EditState& e = state_.edit;
  const ElementTable& t = state_.doc.table;
  // A cancelled relay has made the element before it current.
  if (validHead(t, t.curRow) && t.typeOf(t.curRow) == PRB) state_.doc.probex.present = 1;
  e.editMode = EDIT_MODIFY;
  e.insertingRow = 0;
  pressPending_ = false;
  state_.options.editMarks = {1, 0, 0};
  setStatusText(state_, kModifyText);
}

void DrawingEditor::modifyEvent(const PointerEvent& event, bool leftPressed, bool rightPressed) {
  EditState& e = state_.edit;
  ElementTable& t = state_.doc.table;
  const bool leftDown = (event.buttons & kLeftButton) != 0;
  if (!pressPending_) {
    if (leftPressed) {
      pressPending_ = true;
      pressPoint_ = pointer_;
    } else if (!leftDown && rightPressed && validHead(t, t.curRow)) {
      // A right click without selection turns the current element wherever
      // the pointer is.
      e.curType = t.typeOf(t.curRow);
      ROTATE_ELEMENT(view_);
      view_.repaintChanges();
    }
    return;
  }
  if (!leftDown) {
    // A click: the release came without a drag.
    pressPending_ = false;
    EDITELEMENT(view_, services_, pointer_.x, pointer_.y);
    return;
  }
  if (pointer_ != pressPoint_) {
    startDrag();
    return;
  }
  if (rightPressed) {
    // The left button held, a right press turns the element under the pointer.
    const std::int32_t row = SEARCH(t, pointer_);
    if (row < 1) return;
    t.curRow = row;
    e.curType = t.typeOf(row);
    ROTATE_ELEMENT(view_);
    view_.repaintChanges();
  }
}

void DrawingEditor::startDrag() {
  EditState& e = state_.edit;
  ElementTable& t = state_.doc.table;
  const std::int32_t row = SEARCH(t, pressPoint_);
  if (row < 1) {
    // A drag that begins on empty space does nothing, and its release
    // opens nothing.
    pressPending_ = false;
    return;
  }
  t.curRow = row;
  ElementRow& head = t.row(row);
  e.curType = head.attr[2];
  e.moveUndo = {{head.attr[4], head.attr[5], head.attr[6], head.attr[7], head.attr[3]}, row, head.attr[1], head.attr[2]};
  // Even a drag of a single step can be undone.
  e.undoPending = 1;

  if (e.curType == LIN) {
    e.twoPointEndFlag = lineEndForDrag(head, pressPoint_);
    const int x = e.twoPointEndFlag == kEnd1Moves ? 4 : 6;
    head.attr[x] = pointer_.x;
    head.attr[x + 1] = pointer_.y;
  } else if (e.curType == TXT) {
    followText(head, pointer_);
  } else {
    head.attr[4] = head.attr[6] = pointer_.x;
    head.attr[5] = head.attr[7] = pointer_.y;
  }
  storeDerivedPoints(t, row);
  // From now on the element follows the pointer: its old place is painted
  // again without it, then it is drawn over the background of its new one.
  e.editMode = EDIT_MOVING;
  view_.touch(row);
  view_.repaintChanges(row);
  storeAndDraw();
  e.cursorSelect = 2;
  setStatusText(state_, kMoveText);
}

void DrawingEditor::movingEvent(const PointerEvent& event, bool rightPressed) {
  EditState& e = state_.edit;
  ElementTable& t = state_.doc.table;
  keepFollowingElementCurrent();
  if ((event.buttons & kLeftButton) == 0) {
    // The drag ends: the element is handed to its data step at its new
    // place, which ends in a repaint of what the move changed.
    pressPending_ = false;
    EDITELEMENT(view_, services_, pointer_.x, pointer_.y);
    e.cursorSelect = 1;
    e.editMode = EDIT_MODIFY;
    setStatusText(state_, kModifyText);
    return;
  }
  if (!validHead(t, t.curRow)) return;
  RESTORE_BMP(view_);
  e.undoPending = 1;
  e.curType = t.typeOf(t.curRow);
  followPointer(t, t.curRow, pointer_, e.twoPointEndFlag, event.shift, true);
  storeAndDraw();
  if (rightPressed) turnFollowingElement();
}

void DrawingEditor::deleteEvent(const PointerEvent& event) {
  if ((event.buttons & kLeftButton) == 0) return;
  ElementTable& t = state_.doc.table;
  const std::int32_t row = SEARCH(t, pointer_);
  if (row < 1) return;
  t.curRow = row;
  DELACTOBJ(view_);
}

void DrawingEditor::doubleClick() {
  EditState& e = state_.edit;
  const bool inserting = e.editMode == EDIT_INSERTING;
  if (inserting) keepFollowingElementCurrent();
  EDITELEMENT(view_, services_, pointer_.x, pointer_.y);
  // A double click that placed the new element ends insert mode as a
  // click would.
  if (inserting && e.editMode != EDIT_INSERTING) placed();
  view_.repaintChanges();
}

void DrawingEditor::dropInsertion() {
  EditState& e = state_.edit;
  if (e.editMode != EDIT_INSERTING) return;
  dropUnplacedElement(view_);
  e.toolbarButtons.fill(0);
  e.cursorSelect = 1;
}

int DrawingEditor::xdraw0() {
  const int result = XDRAW0(view_);
  view_.repaintChanges();
  return result;
}

int DrawingEditor::modify() {
  dropInsertion();
  const int result = MODIFY(state_);
  view_.repaintChanges();
  return result;
}

int DrawingEditor::remove() {
  dropInsertion();
  const int result = REMOVE(state_);
  view_.repaintChanges();
  return result;
}

int DrawingEditor::undoDelete() {
  dropInsertion();
  ADDDELOBJ(view_, services_.ui);
  return MODIFY(state_);
}

int DrawingEditor::undoMove() { return UNDOMOVE(view_); }

void registerEditingCommands(CommandRegistry& commands, DrawingEditor& editor) {
  commands.set(Command::Xdraw0, [&editor] { return editor.xdraw0(); });
  commands.set(Command::Modify, [&editor] { return editor.modify(); });
  commands.set(Command::Remove, [&editor] { return editor.remove(); });
  commands.set(Command::Undodel, [&editor] { return editor.undoDelete(); });
  commands.set(Command::Undomove, [&editor] { return editor.undoMove(); });
}

}  // namespace kalviro
