#include "editor/deletion.h"

#include <algorithm>

#include "core/files/modified_state.h"
#include "core/shell/menu_model.h"
#include "editor/element_names.h"
#include "editor/pointer_geometry.h"

namespace kalviro {

namespace {

std::int32_t lastRow(const ElementTable& t) { return std::min(t.rowsInUse, t.capacity()); }

// Fault locations and the last switched breaker that the element carried.
void releaseFaultScenario(AppState& s, std::int32_t h) {
  ElementTable& t = s.doc.table;
  FaultScenarioLists& f = s.doc.faults;
  switch (t.typeOf(h)) {
    case BUS:
      if (f.faultedElement[0] == h) {
        f.faultLocationCount = 0;
        f.faultedElement[0] = 0;
      }
      break;
    case LIN:
      if (f.faultLocationCount == 2 && f.faultedElement[1] == h) {
        f.faultLocationCount = 1;
        f.faultedElement[1] = 0;
      }
      if (f.faultedElement[0] == h) {
        f.faultLocationCount = 0;
        f.faultedElement[0] = 0;
      }
      break;
    case BRK: {
      const std::int32_t n = f.switchedBreakerCount;
      if (n < 1 || n > static_cast<std::int32_t>(f.switchedBreaker.size())) break;
      std::int32_t& last = f.switchedBreaker[static_cast<std::size_t>(n - 1)];
      // Only the breaker entered last gives up its switching time.
      if (last == h && t.attr(h, 8) == 0) {
        t.param(h, 4).clear();
        last = 0;
        --f.switchedBreakerCount;
      }
      break;
    }
    default: break;
  }
}

// A deleted breaker's relays draw their links again without it.
void redrawLinkedRelays(EditorView& view, std::int32_t breaker) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const Name8 name = t.name(breaker, 3);
  if (name.isBlank()) return;
  const std::int32_t mode = s.edit.editMode;
  for (std::int32_t r = 1; r <= lastRow(t); ++r) {
    if (!t.isLiveHead(r) || t.typeOf(r) != PRB) continue;
    if (t.name(r, 1).view() != name.view() && t.name(r, 2).view() != name.view()) continue;
    t.curRow = r;
    s.view.colourIndex = 1;
    s.edit.editMode = EDIT_MODIFY;
    view.NETPLOT();
    view.refresh();
  }
  t.curRow = breaker;
  s.edit.editMode = mode;
}

}  // namespace

std::int32_t liveHeadBefore(const ElementTable& table, std::int32_t r) {
  for (std::int32_t i = std::min(r - 1, lastRow(table)); i >= 1; --i)
    if (table.isLiveHead(i)) return i;
  return 0;
}

void DELACTOBJ(EditorView& view) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  if (h < 1 || h > lastRow(t) || !t.isLiveHead(h)) return;
  if (s.file.savedFlag != 0) UNSAVED(s);

  s.view.colourIndex = 0;
  view.NETPLOT();
  view.refresh();
  const std::int32_t type = t.typeOf(h);
  s.edit.curType = type;
  releaseFaultScenario(s, h);
  t.markDeleted(h);

  if (type == PRB) {
    s.doc.probex.present = 0;
  } else {
    if (type == BRK) redrawLinkedRelays(view, h);
    forEachRegisteredName(
        t, h, [&](std::string_view n) { DELNAM(s.doc, n); }, [&](std::string_view n) { DELZWG(s.doc, n); });
  }
  view.refresh();
  view.redrawOthersAfterErase();

  // The element before it, else the last one after it.  The deleted rows
  // stay in use even when nothing live remains, so that the deletion can
  // be undone.
  std::int32_t next = liveHeadBefore(t, h);
  if (next == 0) {
    const std::int32_t last = liveHeadBefore(t, lastRow(t) + 1);
    next = last > h ? last : 0;
  }
  t.curRow = next;
}

void ADDDELOBJ(EditorView& view) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  if (t.deletionCounter >= 0) return;
  const std::int32_t h = t.restoreNewestDeletion();
  if (h == 0) return;
  const std::int32_t type = t.typeOf(h);
  s.edit.curType = type;
  if (type == PRB)
    s.doc.probex.present = 1;
  else
    forEachRegisteredName(
        t, h, [&](std::string_view n) { ADDNAM(s.doc, n); }, [&](std::string_view n) { ADDZWG(s.doc, n); });
  view.GITTER();
  if (s.file.savedFlag != 0) UNSAVED(s);
}

int UNDOMOVE(EditorView& view) {
  AppState& s = view.state();
  EditState& e = s.edit;
  if (e.editMode != EDIT_MODIFY || e.undoPending != 1) return kStayOpen;
  ElementTable& t = s.doc.table;
  const MoveUndoBuffer& m = e.moveUndo;
  // The buffer belongs to one element; a row that no longer holds it (the
  // element was deleted, or another drawing was opened) is not moved.
  if (m.row < 1 || m.row > lastRow(t) || !t.isLiveHead(m.row) || t.attr(m.row, 1) != m.serial ||
      t.typeOf(m.row) != m.type) {
    e.undoPending = 0;
    return kStayOpen;
  }
  if (s.file.savedFlag != 0) UNSAVED(s);

  t.curRow = m.row;
  s.view.colourIndex = 0;
  view.NETPLOT();
  view.refresh();
  t.attr(m.row, 4) = m.values[0];
  t.attr(m.row, 5) = m.values[1];
  t.attr(m.row, 6) = m.values[2];
  t.attr(m.row, 7) = m.values[3];
  t.attr(m.row, 3) = m.values[4];
  storeDerivedPoints(t, m.row);
  e.curType = m.type;
  // The others are drawn again once the element is back (so that links to
  // it lead to where it is), then the element on top.
  view.redrawOthersAfterErase();
  s.view.colourIndex = 1;
  view.NETPLOT();
  view.updateRect() = view.output().surface;
  view.refresh();
  e.undoPending = 0;
  return kStayOpen;
}

}  // namespace kalviro
