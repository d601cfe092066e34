#include "element_data/dialog/confirmation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/model/document.h"
#include "editor/connection/node_connection.h"
#include "editor/element_names.h"
#include "editor/pointer_geometry.h"
#include "element_data/dialog/dialog_buffer.h"
#include "core/model/fault_lists.h"
#include "element_data/dialog/plot_rename.h"
#include "element_data/dialog/star_point.h"

namespace kalviro {

namespace {

bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

// A field of the element as the snapshot holds it and as it stands now.
struct Fields {
  const ElementTable& table;
  const ElementSnapshot& old;
  std::int32_t h;

  bool has(int page) const {
    return static_cast<std::size_t>(page) <= old.rows.size() && rowExists(table, h + page - 1);
  }
  std::string_view before(FieldRef f) const { return has(f.page) ? fieldIn(old.rows[f.page - 1], f.row) : ""; }
  std::string_view now(FieldRef f) const { return has(f.page) ? fieldIn(table.row(h + f.page - 1), f.row) : ""; }
  bool changed(FieldRef f) const { return before(f) != now(f); }
  Name8 oldName(int page, int k) const { return Name8::truncated(before({page, k})); }
  Name8 newName(int page, int k) const { return Name8::truncated(now({page, k})); }
};

// The terminals whose node names a question settles: node 1 of every kind
// but the protection relay; node 2 (a two-winding transformer's second
// winding) of every kind but the load, the feeder and the relay.
struct QuestionPairs {
  bool first = false;
  bool second = false;
  FieldRef secondField{1, 2};
};

QuestionPairs questionPairsOf(std::int32_t type) {
  QuestionPairs q;
  q.first = type != PRB;
  q.second = type != LOD && type != NET && type != PRB;
  if (type == TRF) q.secondField = {2, 1};
  return q;
}

// Whether the kind has a terminal of its own for node 2 (a generator's,
// motor's or busbar's second name is a neutral point or a label).
bool hasSecondTerminal(std::int32_t type) {
  return type == TRF || type == LIN || type == BRK || type == SER || type == WDL;
}

// Step 1: the change check of the kind with its redraw, fault lists and
// plot curves.  Node renames that a question settles wait for its answer.
void checkChanges(EditorView& view, const Fields& f, int dialogPageCount) {
  AppState& s = view.state();
  const ElementTable& t = f.table;
  const std::int32_t h = f.h;
  const std::int32_t type = t.typeOf(h);
  PlotDefinition& plot = s.doc.plot;
  const QuestionPairs q = questionPairsOf(type);

  // What the dialog changed shows now: every field the symbol draws
  // counts, not only those compared here.
  const auto redraw = [&] { view.repaintChanges(); };
  const auto branch = [&](int page, int k) { CHGPLOT(plot, PlotRename::Branch, f.oldName(page, k), f.newName(page, k)); };
  const auto node = [&](int page, int k) {
    const bool asked = (page == 1 && k == 1 && q.first) ||
                       (q.second && page == q.secondField.page && k == q.secondField.row);
    if (!asked) CHGPLOT(plot, PlotRename::Node, f.oldName(page, k), f.newName(page, k));
  };

  switch (type) {
    case TRF: {
      redraw();
      node(1, 1);
      node(2, 1);
      branch(1, 3);
      break;
    }
    case BRK:
      redraw();
      updateSwitchingBreakers(s.doc.faults, h, !t.param(h, 4).isBlank() && t.attr(h, 8) == 0);
      node(1, 1);
      node(1, 2);
      branch(1, 3);
      break;
    case LIN: {
      // A line whose dialog had its first page only (both fault slots held
      // elsewhere, no reliability page) is neither redrawn nor renamed in
      // the curves here, and the fault lists keep what they knew.
      if (dialogPageCount <= 1) break;
      updateFaultsForLine(s.doc.faults, h, !f.newName(2, 1).isBlank(), !f.newName(3, 1).isBlank());
      redraw();
      if (!anyFieldChanged(t, f.old, {{1, 14}, {1, 3}, {2, 1}, {3, 1}})) break;
      node(1, 1);
      node(1, 2);
      node(2, 1);
      node(3, 1);
      branch(1, 3);
      const auto before = lineSectionCurveNames(f.oldName(1, 3));
      const auto after = lineSectionCurveNames(f.newName(1, 3));
      for (std::size_t i = 0; i < before.size(); ++i) CHGPLOT(plot, PlotRename::Branch, before[i], after[i]);
      break;
    }
    case WDL:
      redraw();
      node(1, 1);
      node(1, 2);
      branch(1, 3);
      branch(2, 3);
      break;
    case PRB: {
      redraw();
      break;
    }
    case BUS: {
      updateFaultsForBusbar(s.doc.faults, h, !f.newName(2, 1).isBlank(), dialogPageCount);
      redraw();
      node(1, 1);
      branch(2, 1);
      break;
    }
    case LOD: {
      redraw();
      node(1, 1);
      node(1, 2);
      branch(1, 3);
      break;
    }
    case SER: {
      redraw();
      node(1, 1);
      node(1, 2);
      branch(1, 3);
      break;
    }
    default:
      redraw();
      node(1, 1);
      node(1, 2);
      branch(1, 3);
      break;
  }
}

void replaceBranch(Document& doc, const Name8& before, const Name8& after) {
  DELZWG(doc, before.view());
  ADDZWG(doc, after.view());
}

// A line's sections (1 and 2, and 3 when its two fault points differ)
// replace its own name in the branch registry.
void registerLineSections(Document& doc, std::int32_t h) {
  const ElementTable& t = doc.table;
  if (!rowExists(t, h + 2)) return;
  const bool fault = !t.name(h + 1, 1).isBlank();
  const bool sequential = !t.name(h + 2, 1).isBlank();
  const bool third = fault && sequential &&
                     (t.name(h + 1, 1) != t.name(h + 2, 1) || t.param(h + 1, 2).view() != t.param(h + 2, 2).view());
  for (const std::string& section : lineSectionNames(t, h, third ? 3 : 2)) ADDZWG(doc, section);
}

void reregisterLine(Document& doc, const Fields& f) {
  const std::int32_t h = f.h;
  const ElementTable& t = doc.table;
  if (f.changed({1, 3}) || f.changed({1, 14})) {
    DELZWG(doc, f.oldName(1, 3).view());
    for (const Name8& section : lineSectionCurveNames(f.oldName(1, 3))) DELZWG(doc, section.view());
  }
  ADDZWG(doc, t.name(h, 3).view());
  for (int page : {2, 3}) {
    if (!f.has(page)) continue;
    if (f.changed({page, 1})) DELNAM(doc, f.oldName(page, 1).view());
    if (!f.newName(page, 1).isBlank()) {
      DELZWG(doc, t.name(h, 3).view());
      ADDNAM(doc, f.newName(page, 1).view());
      registerLineSections(doc, h);
    }
  }
  for (int page : {2, 3}) {
    if (!f.has(page) || !(f.changed({page, 1}) || f.changed({page, 3}))) continue;
    DELZWG(doc, f.oldName(page, 3).view());
    if (!f.newName(page, 1).isBlank()) ADDZWG(doc, f.newName(page, 3).view());
  }
}

// The registry part of modifying: what changed replaces what was.
void reregister(Document& doc, const Fields& f) {
  switch (f.table.typeOf(f.h)) {
    case LIN: reregisterLine(doc, f); break;
    case BUS:
      if (f.changed({2, 1})) {
        DELZWG(doc, f.oldName(2, 1).view());
        ADDZWG(doc, f.newName(2, 1).view());
      }
      break;
    case PRB: break;
    case TR3:
      if (f.changed({1, 3})) replaceBranch(doc, f.oldName(1, 3), f.newName(1, 3));
      break;
    case WDL:
      for (const FieldRef ref : {FieldRef{1, 3}, FieldRef{2, 3}, FieldRef{1, 13}}) {
        if (!f.changed(ref)) continue;
        DELZWG(doc, f.before(ref));
        ADDZWG(doc, f.now(ref));
      }
      if (f.changed({2, 2})) {
        DELNAM(doc, f.oldName(2, 2).view());
        ADDNAM(doc, f.newName(2, 2).view());
      }
      break;
    default:
      if (f.changed({1, 3})) replaceBranch(doc, f.oldName(1, 3), f.newName(1, 3));
      if (f.table.typeOf(f.h) == TRF && f.changed({3, 3})) replaceBranch(doc, f.oldName(3, 3), f.newName(3, 3));
      break;
  }
}

// A terminal node whose change a question settles: its field, its terminal
// for KNOTEN2, and whether the kind has a terminal there to carry it to.
struct NodeQuestion {
  FieldRef field;
  std::int32_t terminal;
  bool carry;
};

std::vector<NodeQuestion> nodeQuestionsOf(std::int32_t type) {
  if (type == TR3) return {{{1, 1}, 1, true}, {{3, 1}, 2, true}, {{5, 1}, 3, true}};
  const QuestionPairs q = questionPairsOf(type);
  std::vector<NodeQuestion> out;
  if (q.first) out.push_back({{1, 1}, 1, true});
  if (q.second) out.push_back({q.secondField, 2, hasSecondTerminal(type)});
  return out;
}

// The node questions of a modified element, one after the other.
void askNodeQuestions(EditorView& view, const ConfirmationServices& svc, const Fields& f) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = f.h;
  for (const NodeQuestion& q : nodeQuestionsOf(t.typeOf(h))) {
    const Name8 before = Name8::truncated(f.before(q.field));
    const Name8 after = Name8::truncated(f.now(q.field));
    if (before.view() == after.view()) continue;
    if (svc.ui != nullptr && askNodeRename(s, *svc.ui, before, after)) {
      // The connected elements take the name before the old one may leave
      // the registry, so that it leaves only when nothing uses it.
      t.curRow = h;
      if (q.carry && svc.carryNodeName) svc.carryNodeName(q.terminal);
      t.curRow = h;
      DELNAM(s.doc, before.view());
      ADDNAM(s.doc, after.view());
      CHGPLOT(s.doc.plot, PlotRename::Node, before, after);
      continue;
    }
    // No: the element keeps its old node name, and shows it at once.
    setFieldIn(t.row(h + q.field.page - 1), q.field.row, before.view());
    view.repaintChanges();
  }
}

// Node names that the element held before the connection and gave up to
// it leave the registry once nothing uses them.
void releaseConnectionNames(Document& doc, const ElementSnapshot& beforeConnection, const ElementSnapshot& old) {
  const ElementTable& t = doc.table;
  if (beforeConnection.rows.empty()) return;
  for (const NodeCell& cell : nodeCellsOf(t.typeOf(old.head))) {
    const auto i = static_cast<std::size_t>(cell.rowOffset);
    if (i >= beforeConnection.rows.size() || i >= old.rows.size()) continue;
    const Name8& before = beforeConnection.rows[i].name[static_cast<std::size_t>(cell.column - 1)];
    const Name8& after = old.rows[i].name[static_cast<std::size_t>(cell.column - 1)];
    if (before.view() != after.view()) DELNAM(doc, before.view());
  }
}

bool connectionChangedNodes(const ElementTable& t, const ElementSnapshot& beforeConnection, const ElementSnapshot& old) {
  for (const NodeCell& cell : nodeCellsOf(t.typeOf(old.head))) {
    const auto i = static_cast<std::size_t>(cell.rowOffset);
    if (i >= beforeConnection.rows.size() || i >= old.rows.size()) continue;
    const auto c = static_cast<std::size_t>(cell.column - 1);
    if (beforeConnection.rows[i].name[c].view() != old.rows[i].name[c].view()) return true;
  }
  return false;
}

}  // namespace

bool anyFieldChanged(const ElementTable& table, const ElementSnapshot& old, std::initializer_list<FieldRef> fields) {
  const Fields f{table, old, old.head};
  return std::any_of(fields.begin(), fields.end(), [&](FieldRef r) { return f.changed(r); });
}

bool askNodeRename(const AppState& s, UserInteraction& ui, const Name8& oldName, const Name8& newName) {
  const NameQuestion q = nameQuestion(s.texts, oldName, newName);
  return ui.messageBox(q.title, q.text, MessageIcon::Stop, MessageButtons::YesNo) == MessageAnswer::Yes;
}

namespace {

// Step 2 and 3 for every dialog: registries by the edit mode, the node
// questions of a modified element, the star-point check.
void registerAndCheck(EditorView& view, const ConfirmationServices& svc, const Fields& f,
                      const ElementSnapshot& beforeConnection, std::initializer_list<FieldRef> starPoints) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = f.h;
  switch (s.edit.editMode) {
    case EDIT_INSERTING:
      registerNewElement(s.doc, h);
      break;
    case EDIT_MODIFY:
      reregister(s.doc, f);
      askNodeQuestions(view, svc, f);
      // Star points and voltage levels as a new element registers them.
      for (const FieldRef ref : starPoints)
        if (f.changed(ref)) DELNAM(s.doc, f.before(ref));
      releaseConnectionNames(s.doc, beforeConnection, f.old);
      registerNewElement(s.doc, h);
      break;
    default:
      // A move changes no registry unless the connection at the new place
      // gave the element other node names.
      if (connectionChangedNodes(t, beforeConnection, f.old)) {
        releaseConnectionNames(s.doc, beforeConnection, f.old);
        registerNewElement(s.doc, h);
      }
      break;
  }
  t.curRow = h;
  if (svc.ui != nullptr) CHECKSTERN(s, *svc.ui);
}

bool validCall(const ElementTable& t, const ElementSnapshot& old) {
  return rowExists(t, old.head) && t.curRow == old.head;
}

}  // namespace

void confirmElementEdit(EditorView& view, const ConfirmationServices& svc, const ElementSnapshot& beforeConnection,
                        const ElementSnapshot& old, int dialogPageCount) {
  const ElementTable& t = view.state().doc.table;
  if (!validCall(t, old)) return;
  const Fields f{t, old, old.head};
  checkChanges(view, f, dialogPageCount);
  if (t.typeOf(old.head) == TRF)
    registerAndCheck(view, svc, f, beforeConnection, {{1, 2}, {2, 2}});
  else
    registerAndCheck(view, svc, f, beforeConnection, {});
}

void confirmThreeWindingEdit(EditorView& view, const ConfirmationServices& svc, const ElementSnapshot& beforeConnection,
                             const ElementSnapshot& old) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  if (!validCall(t, old)) return;
  const std::int32_t h = old.head;
  const Fields f{t, old, h};
  const std::initializer_list<FieldRef> shown = {{1, 3}, {1, 2}, {3, 2}, {5, 2}, {1, 12},
                                                 {3, 12}, {5, 12}, {1, 13}, {3, 13}, {5, 13}};
  if (anyFieldChanged(t, old, shown)) {
    // An autotransformer is drawn only in orientations 4 to 7.
    static constexpr std::int32_t kAutotransformer[] = {6, 7, 4, 5};
    std::int32_t& orientation = t.attr(h, 3);
    if (t.param(h, 9).view() == "SPAR  " && orientation >= 0 && orientation <= 3)
      orientation = kAutotransformer[orientation];
    storeDerivedPoints(t, h);
  }
  view.repaintChanges();
  CHGPLOT(s.doc.plot, PlotRename::Branch, f.oldName(1, 3), f.newName(1, 3));
  registerAndCheck(view, svc, f, beforeConnection, {{1, 2}, {3, 2}, {5, 2}});
}

}  // namespace kalviro
