#include "editor/deletion.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/modified_state.h"
#include "core/model/fault_lists.h"
#include "core/shell/menu_model.h"
#include "editor/element_names.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "platform/user_interaction.h"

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
      t.row(h).switchingTimeBeforeDeletion.clear();
      const std::int32_t n = f.switchedBreakerCount;
      if (n < 1 || n > static_cast<std::int32_t>(f.switchedBreaker.size())) break;
      std::int32_t& last = f.switchedBreaker[static_cast<std::size_t>(n - 1)];
      // Only the breaker entered last gives up its switching time; the
      // deletion keeps it for its undo.
      if (last == h && t.attr(h, 8) == 0) {
        t.row(h).switchingTimeBeforeDeletion = t.param(h, 4);
        t.param(h, 4).clear();
        last = 0;
        --f.switchedBreakerCount;
      }
      break;
    }
    default: break;
  }
}

// A breaker brought back gets the switching time its deletion blanked,
// and its place among the switching breakers, when there is room for it
// there still; otherwise it stays without one, as a breaker whose time
// field the dialog would not offer.
void restoreSwitchingTime(AppState& s, std::int32_t h) {
  ElementTable& t = s.doc.table;
  Param6& kept = t.row(h).switchingTimeBeforeDeletion;
  if (kept.isBlank()) return;
  if (t.attr(h, 8) == 0 && !switchingTimeHidden(s.doc.faults, h)) {
    t.param(h, 4) = kept;
    updateSwitchingBreakers(s.doc.faults, h, true);
  }
  kept.clear();
}

// The head row of a live relay, 0 when the drawing holds none.
std::int32_t liveRelay(const ElementTable& t) {
  for (std::int32_t r = 1; r <= lastRow(t); ++r)
    if (t.isLiveHead(r) && t.typeOf(r) == PRB) return r;
  return 0;
}

// The undo of a relay's deletion while another relay was placed meanwhile:
// the drawing may hold only one, so the deletion stays as it is.
void refuseSecondRelay(const AppState& s, UserInteraction* ui) {
  if (ui == nullptr) return;
  const Language l = s.language();
  ui->messageBox(s.texts.common(5),
                 pickText(l, "Only one PROBEX element may exist.\rDelete the other one first.",
                          "Es darf nur ein PROBEX-Element geben.\rZuerst das andere l\xF6schen.",
                          "Un seul \xE9l\xE9ment PROBEX est permis.\rSupprimez d'abord l'autre."),
                 MessageIcon::Exclamation, MessageButtons::Ok);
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

  const std::int32_t type = t.typeOf(h);
  s.edit.curType = type;
  releaseFaultScenario(s, h);
  t.markDeleted(h);

  if (type == PRB) {
    s.doc.probex.present = 0;
  } else {
    forEachRegisteredName(
        t, h, [&](std::string_view n) { DELNAM(s.doc, n); }, [&](std::string_view n) { DELZWG(s.doc, n); });
  }
  // Its place is painted again without it; relays that linked a deleted
  // breaker show their links without it.
  view.repaintChanges();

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

void ADDDELOBJ(EditorView& view, UserInteraction* ui) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  if (t.deletionCounter >= 0) return;
  const std::int32_t newest = t.newestDeletion();
  if (newest == 0) return;
  if (t.typeOf(newest) == PRB && liveRelay(t) != 0) {
    refuseSecondRelay(s, ui);
    return;
  }
  const std::int32_t h = t.restoreNewestDeletion();
  if (h == 0) return;
  const std::int32_t type = t.typeOf(h);
  s.edit.curType = type;
  if (type == BRK) restoreSwitchingTime(s, h);
  if (type == PRB)
    s.doc.probex.present = 1;
  else
    forEachRegisteredName(
        t, h, [&](std::string_view n) { ADDNAM(s.doc, n); }, [&](std::string_view n) { ADDZWG(s.doc, n); });
  view.repaintChanges();
  if (s.file.savedFlag != 0) UNSAVED(s);
}

namespace {

bool connectionOfDraggedElement(const AppState& s) {
  const ElementTable& t = s.doc.table;
  const MoveUndoBuffer& m = s.edit.moveUndo;
  return s.edit.editMode == EDIT_MOVING && m.row >= 1 && t.curRow == m.row && m.row <= lastRow(t) &&
         t.isLiveHead(m.row);
}

std::vector<ElementRow> rowsOfElement(const AppState& s, std::int32_t h) {
  const ElementTable& t = s.doc.table;
  const std::int32_t last = std::min(h + rowsPerElement(s, t.typeOf(h)) - 1, t.capacity());
  std::vector<ElementRow> rows;
  for (std::int32_t r = h; r <= last; ++r) rows.push_back(t.row(r));
  return rows;
}

// A cell the connection changed gets back its old value, unless something
// after the connection (the dialog) changed it again.
template <typename T>
void giveBack(T& now, const T& before, const T& after) {
  if (!(after == before) && now == after) now = before;
}

void giveBackRow(ElementRow& now, const ElementRow& before, const ElementRow& after) {
  for (std::size_t c = 0; c < now.attr.size(); ++c) giveBack(now.attr[c], before.attr[c], after.attr[c]);
  for (std::size_t c = 0; c < now.name.size(); ++c) giveBack(now.name[c], before.name[c], after.name[c]);
  for (std::size_t c = 0; c < now.param.size(); ++c) giveBack(now.param[c], before.param[c], after.param[c]);
  giveBack(now.midcode, before.midcode, after.midcode);
  giveBack(now.code, before.code, after.code);
}

struct RegisteredNames {
  std::vector<std::string> nodes;
  std::vector<std::string> branches;

  static RegisteredNames of(const ElementTable& t, std::int32_t h) {
    RegisteredNames n;
    forEachRegisteredName(
        t, h, [&](std::string_view name) { n.nodes.emplace_back(name); },
        [&](std::string_view name) { n.branches.emplace_back(name); });
    return n;
  }
};

bool among(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What the connection at the new place wrote goes back; the registries
// follow the names the element holds now.
void undoMoveConnection(AppState& s, std::int32_t h) {
  ElementTable& t = s.doc.table;
  MoveUndoBuffer& m = s.edit.moveUndo;
  const RegisteredNames was = RegisteredNames::of(t, h);
  const std::size_t rows = std::min(m.beforeConnection.size(), m.afterConnection.size());
  for (std::size_t i = 0; i < rows; ++i) {
    const auto r = h + static_cast<std::int32_t>(i);
    if (r > t.capacity()) break;
    giveBackRow(t.row(r), m.beforeConnection[i], m.afterConnection[i]);
  }
  for (std::size_t k = 0; k < m.linksBeforeConnection.size(); ++k)
    giveBack(s.doc.probex.links[k], m.linksBeforeConnection[k], m.linksAfterConnection[k]);
  m.beforeConnection.clear();
  m.afterConnection.clear();

  const RegisteredNames is = RegisteredNames::of(t, h);
  for (const std::string& n : was.nodes)
    if (!among(is.nodes, n)) DELNAM(s.doc, n);
  for (const std::string& n : was.branches)
    if (!among(is.branches, n)) DELZWG(s.doc, n);
  for (const std::string& n : is.nodes)
    if (!among(was.nodes, n)) ADDNAM(s.doc, n);
  for (const std::string& n : is.branches)
    if (!among(was.branches, n)) ADDZWG(s.doc, n);
}

}  // namespace

// Connections of other elements, or of this one when it is opened later,
// leave what the drag's connection wrote as it is.
void keepStateBeforeMoveConnection(AppState& s) {
  if (!connectionOfDraggedElement(s)) return;
  MoveUndoBuffer& m = s.edit.moveUndo;
  m.beforeConnection = rowsOfElement(s, m.row);
  m.afterConnection.clear();
  m.linksBeforeConnection = s.doc.probex.links;
}

void keepStateAfterMoveConnection(AppState& s) {
  if (!connectionOfDraggedElement(s)) return;
  MoveUndoBuffer& m = s.edit.moveUndo;
  m.afterConnection = rowsOfElement(s, m.row);
  m.linksAfterConnection = s.doc.probex.links;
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
  undoMoveConnection(s, m.row);
  t.attr(m.row, 4) = m.values[0];
  t.attr(m.row, 5) = m.values[1];
  t.attr(m.row, 6) = m.values[2];
  t.attr(m.row, 7) = m.values[3];
  t.attr(m.row, 3) = m.values[4];
  storeDerivedPoints(t, m.row);
  e.curType = m.type;
  // Both places, and the links that lead to it, are painted again.
  view.touch(m.row);
  view.repaintChanges();
  e.undoPending = 0;
  return kStayOpen;
}

}  // namespace kalviro
