#include "editor/element_handoff.h"

#include <array>

#include "core/files/modified_state.h"
#include "editor/background.h"
#include "editor/deletion.h"
#include "editor/element_names.h"
#include "editor/hit_test.h"
#include "editor/pointer_geometry.h"

namespace kalviro {

namespace {

bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

// The relay's trip channels (page 6 values 1 to 5: trip L1, L2, L3,
// three-pole trip, reclosing) and the names of its 16 channels (pages 7 and
// 8, values 2 to 9), "K01" to "K16" in the first three characters.
void relayChannelDefaults(ElementTable& t, std::int32_t h) {
  if (!rowExists(t, h + 7)) return;
  for (int v = 1; v <= 5; ++v) t.param(h + 5, v) = Param6::truncated(std::string(1, static_cast<char>('0' + v)));
  for (int channel = 1; channel <= 16; ++channel) {
    Param6& field = t.param(h + 6 + (channel - 1) / 8, 2 + (channel - 1) % 8);
    field[0] = 'K';
    field[1] = static_cast<char>('0' + channel / 10);
    field[2] = static_cast<char>('0' + channel % 10);
  }
}

}  // namespace

int runDataStep(const EditorServices& services, AppState& state, EditorView& view, const FieldRequest& request) {
  if (services.dataStep) return services.dataStep(state, view, request);
  return defaultDataStep(state, view, request, services.connect);
}

void fillNewElementDefaults(AppState& s) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  if (!rowExists(t, h)) return;
  switch (t.typeOf(h)) {
    case PRB:
      if (s.edit.editMode == EDIT_INSERTING) relayChannelDefaults(t, h);
      break;
    case SER:
      if (!rowExists(t, h + 1)) break;
      t.row(h + 1).name = t.row(h).name;
      t.param(h + 1, 6) = t.param(h, 6);
      break;
    default: break;
  }
}

void cancelNewElement(EditorView& view) {
  ElementTable& t = view.state().doc.table;
  const std::int32_t h = t.curRow;
  if (!rowExists(t, h) || !t.isLiveHead(h)) return;
  // A new element was never counted, so its kind's count stays.
  const std::int32_t type = t.typeOf(h);
  const bool counted = isElementType(type);
  const std::int32_t kept = counted ? t.typeCounts[static_cast<std::size_t>(type)] : 0;
  t.markDeleted(h);
  if (counted) t.typeCounts[static_cast<std::size_t>(type)] = kept;
  RESTORE_BMP(view);
  t.curRow = liveHeadBefore(t, h);
}

void confirmElement(AppState& s, EditorView& view) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  if (!rowExists(t, h)) return;
  const std::int32_t mode = s.edit.editMode;
  if ((mode == EDIT_INSERTING || mode == EDIT_MOVING) && s.file.savedFlag != 0) UNSAVED(s);
  if (mode == EDIT_INSERTING) {
    const std::int32_t type = t.typeOf(h);
    if (isElementType(type)) ++t.typeCounts[static_cast<std::size_t>(type)];
    registerNewElement(s.doc, h);
  }
  discardBackground(view);
}

void finishDataStep(AppState& s) {
  s.edit.toolbarButtons.fill(0);
  if (s.edit.editMode == EDIT_INSERTING) s.edit.editMode = EDIT_MODIFY;
  s.edit.dialogGuard = 0;
}

int defaultDataStep(AppState& s, EditorView& view, const FieldRequest&, const ConnectStep& connect) {
  s.edit.dialogGuard = 1;
  ElementTable& t = s.doc.table;
  const std::int32_t type = rowExists(t, t.curRow) ? t.typeOf(t.curRow) : 0;
  const std::int32_t mode = s.edit.editMode;
  fillNewElementDefaults(s);
  if (connect && type != MET && type != TXT) {
    const bool joined = connect(s, view);
    // The dialogs of the three-winding transformer and the macro open
    // whatever the connection answered.
    if (!joined && type != TR3 && type != MAC) {
      if (mode == EDIT_INSERTING) {
        cancelNewElement(view);
      } else if (mode == EDIT_MOVING) {
        s.edit.editMode = EDIT_MODIFY;
        UNDOMOVE(view);
      }
      finishDataStep(s);
      return -1;
    }
  }
  confirmElement(s, view);
  finishDataStep(s);
  return 0;
}

void EDITELEMENT(EditorView& view, const EditorServices& services, std::int32_t x, std::int32_t y) {
  AppState& s = view.state();
  EditState& e = s.edit;
  ElementTable& t = s.doc.table;
  // A waiting arrangement of an import goes on after any call.
  struct ClearWait {
    EditState& e;
    ~ClearWait() { e.placementWaitFlag = 0; }
  } clearWait{e};

  const bool current = e.editMode == EDIT_INSERTING || e.editMode == EDIT_MOVING;
  const std::int32_t row = current ? t.curRow : SEARCH(t, {x, y});
  if (row <= 0 || !rowExists(t, row) || e.dialogGuard == 1) return;

  e.dialogGuard = 1;
  t.curRow = row;
  const std::int32_t type = t.typeOf(row);
  e.curType = type;
  switch (type) {
    case BUS: e.previousName = t.name(row, 1); break;
    case LOD:
      e.oldMidcode = t.midcode(row);
      e.oldCode = t.code(row);
      break;
    case TXT:
      e.oldTextBox = {t.attr(row, 4), t.attr(row, 6), t.attr(row, 5), t.attr(row, 7)};
      e.oldMidcode = t.midcode(row);
      e.oldCode = t.code(row);
      break;
    default: e.previousName = t.name(row, 3); break;
  }

  int result = 0;
  try {
    result = runDataStep(services, s, view, FieldRequest{});
  } catch (...) {
    // The drawing area must not stay locked after a failed step.
    e.dialogGuard = 0;
    throw;
  }

  // The element is put down: whatever the step changed is painted again,
  // the element in its place among the others (an element placed or
  // dragged was drawn on top while it followed the pointer).  Nothing
  // follows the pointer while this is drawn, whatever the mode still says.
  e.dialogGuard = 1;
  if (result >= 0) view.touch(row);
  view.repaintChanges();
  e.dialogGuard = 0;
}

void ROTATE_ELEMENT(EditorView& view) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  if (!rowExists(t, t.curRow) || t.curRow > t.rowsInUse) return;
  const SymbolKind* kind = view.symbols().find(s.edit.curType);
  if (kind != nullptr && kind->rotate != nullptr && s.edit.curType != TXT && s.edit.curType != PRB) {
    kind->rotate(view);
    storeDerivedPoints(t, t.curRow);
  }
  if (s.file.savedFlag != 0) UNSAVED(s);
}

}  // namespace kalviro
