#include "editor/insertion.h"

#include "core/results/meter_fields.h"

#include "core/shell/menu_model.h"
#include "core/shell/status_line.h"
#include "editor/background.h"
#include "editor/deletion.h"
#include "editor/pointer_geometry.h"
#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

constexpr int kRelayButton = 14;

// The status text of toolbar button b (1 to 15): the insert texts follow
// the button order, the two transformers sharing one.
int insertStatusText(int button) {
  if (button <= 3) return 5 + button;
  if (button == 4) return 8;
  return 4 + button;
}

int firstPressedButton(const EditState& e) {
  for (int b = 1; b <= kToolbarButtonCount; ++b)
    if (toolbarButtonPressed(e, b)) return b;
  return 0;
}

void backToModify(AppState& s) {
  s.edit.editMode = EDIT_MODIFY;
  s.options.editMarks = {1, 0, 0};
  setStatusText(s, 1);
}

// Appends the rows of a new element of `type`; it becomes current.  Only
// the cells a new element needs are written: rows reused after a dropped
// element keep the rest.
std::int32_t appendNewElement(AppState& s, std::int32_t type) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.appendElement(type, rowsPerElement(s, type));
  ElementRow& head = t.row(h);
  switch (type) {
    case LIN:
      // Until its first end is fixed, a new line lies four grid steps long
      // to the right of the pointer.
      head.attr[6] = 4 * kGridStepUnits;
      s.edit.twoPointEndFlag = kEnd1Moves;
      break;
    case TRF:
    case TR3: s.edit.twoPointEndFlag = kEnd1Moves; break;
    case TXT: head.name[0][0] = '\0'; break;
    case MET: setMeterInsertionDefaults(t, h); break;
    default: break;
  }
  s.edit.insertingRow = h;
  return h;
}

// Insert mode for a new element: the element that follows the pointer is
// dropped, or insert mode begins.
void enterInsertMode(EditorView& view) {
  AppState& s = view.state();
  if (s.edit.editMode == EDIT_INSERTING) {
    dropUnplacedElement(view);
    return;
  }
  s.edit.editMode = EDIT_INSERTING;
  s.options.editMarks = {0, 0, 0};
}

}  // namespace

std::int32_t rowsPerElement(const AppState& state, std::int32_t type) {
  const std::int32_t pages = state.labels.pages(type);
  if (pages > 0) return pages;
  return isElementType(type) ? kStandardPageCounts[static_cast<std::size_t>(type)] : 1;
}

void dropUnplacedElement(EditorView& view) {
  AppState& s = view.state();
  EditState& e = s.edit;
  if (e.editMode != EDIT_INSERTING) return;
  ElementTable& t = s.doc.table;
  const std::int32_t h = e.insertingRow;
  // The appended element is the last one of the table.
  if (h >= 1 && h <= t.rowsInUse && t.isLiveHead(h) && h + rowsPerElement(s, t.typeOf(h)) - 1 == t.rowsInUse) {
    t.abandonInsertion(t.rowsInUse - h + 1);
    t.curRow = liveHeadBefore(t, h);
  }
  e.insertingRow = 0;
  RESTORE_BMP(view);
}

int XDRAW0(EditorView& view) {
  AppState& s = view.state();
  EditState& e = s.edit;
  enterInsertMode(view);

  const int button = firstPressedButton(e);
  if (button == 0) {
    e.cursorSelect = 1;
    backToModify(s);
    return kStayOpen;
  }
  if (button == kRelayButton && s.doc.probex.present == 1) {
    // Only one relay per drawing: the button pops out again, silently.
    e.toolbarButtons[static_cast<std::size_t>(toolbarButtons()[kRelayButton - 1].stateWord)] = 0;
    e.cursorSelect = 1;
    backToModify(s);
    return kStayOpen;
  }
  // The cross while an element follows the pointer: switching from one
  // button to another is one call, so the cursor is set, not flipped.
  e.cursorSelect = 2;
  const std::int32_t type = toolbarButtons()[static_cast<std::size_t>(button - 1)].elementType;
  setStatusText(s, insertStatusText(button));
  e.curType = type;
  appendNewElement(s, type);
  // The first pointer event must not paint back a picture taken elsewhere.
  discardBackground(view);
  return kStayOpen;
}

void XDRAW1(EditorView& view, const Name8& node, const Param6& voltage) {
  AppState& s = view.state();
  s.edit.cursorSelect = 2;
  enterInsertMode(view);
  setStatusText(s, insertStatusText(5));
  s.edit.curType = BUS;
  const std::int32_t h = appendNewElement(s, BUS);
  ElementTable& t = s.doc.table;
  t.attr(h, 3) = 1;
  t.name(h, 1) = node;
  t.param(h, 1) = voltage;
}

}  // namespace kalviro
