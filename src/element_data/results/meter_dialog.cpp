/*
 * Finds a meter's node and branch, and its mark, from the element table's geometry. meterNodeAt
 * scans rows for the first live element with a terminal at the meter's point 2. branchesAtNode
 * lists the branch names attached to that node. placeMeterMark then moves the meter's connection
 * point onto the chosen element's terminal and stores a mark half a grid step inside it.
 * MeterDialogController copies the meter's cells into MeterDialogState and writes them back in
 * store. meterDialog runs the view under the dialog guard and handles counting and deletion for a
 * meter being inserted.
 */
#include "element_data/results/meter_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/files/modified_state.h"
#include "core/results/meter_fields.h"
#include "element_data/results/result_display.h"

namespace kalviro {

namespace {

constexpr std::int32_t kStep = 15;  // one grid step in model units
// How near a line's middle point the meter must be to measure its middle
// node: within 0.6 grid steps on both axes.
constexpr double kMiddleReach = 0.6 * kStep;

// A mark offset, in grid steps.
struct Offset {
  double dx = 0;
  double dy = 0;
};

// Point 1 is held in attributes 4 and 5, point 2 in attributes 6 and 7.
ModelPoint point1(const ElementTable& t, std::int32_t r) { return {t.attr(r, 4), t.attr(r, 5)}; }
ModelPoint point2(const ElementTable& t, std::int32_t r) { return {t.attr(r, 6), t.attr(r, 7)}; }

// A node cell on a later row of the element; blank beyond the table.
const Name8& nodeOnRow(const ElementTable& t, std::int32_t r) {
  // The blank is a static so that its address stays valid: branchNodeCells keeps pointers to what
  // this returns.
  static const Name8 blank;
  return r <= t.capacity() ? t.name(r, 1) : blank;
}

// The node cells of an element at which a branch of it is attached, in the
// order they are tested, with the terminal each belongs to.
enum class Terminal : std::uint8_t { Point1, Point2, Winding };
struct BranchNodeCell {
  const Name8* node;
  Terminal terminal;
};

// The order matters, because placeMeterMark uses the first matching cell. A transformer's second
// node is on row r+1. A three-winding transformer's nodes are on rows r, r+2 and r+4. Busbars and
// unlisted kinds give no cells, so they never count as branches.
std::vector<BranchNodeCell> branchNodeCells(const ElementTable& t, std::int32_t r) {
  switch (t.typeOf(r)) {
    case GEN:
    case LOD:
    case NET:
    case MOT:
      return {{&t.name(r, 1), Terminal::Point2}};
    case TRF:
      return {{&t.name(r, 1), Terminal::Point2}, {&nodeOnRow(t, r + 1), Terminal::Point1}};
    case LIN:
      return {{&t.name(r, 1), Terminal::Point1}, {&t.name(r, 2), Terminal::Point2}};
    case BRK:
    case SER:
    case WDL:
      return {{&t.name(r, 1), Terminal::Point2}, {&t.name(r, 2), Terminal::Point1}};
    case TR3:
      return {{&t.name(r, 1), Terminal::Winding},
              {&nodeOnRow(t, r + 2), Terminal::Winding},
              {&nodeOnRow(t, r + 4), Terminal::Winding}};
    default:
      return {};
  }
}

// Whether a busbar with point 2 at p and orientation o reaches c: on its
// point 2 or one grid step along the bar from it.
bool busbarReaches(ModelPoint p, std::int32_t o, ModelPoint c) {
  // With orientation 0 the bar runs along y. Any other value means along x. For example, p=(30,45)
  // and o=0 reach (30,45), (30,30) and (30,60).
  if (o == 0) return c.x == p.x && (c.y == p.y || std::abs(c.y - p.y) == kStep);
  return c.y == p.y && (c.x == p.x || std::abs(c.x - p.x) == kStep);
}

// The node of element r at point c, if it has a terminal there.
std::optional<MeterNodeAt> nodeOfElementAt(const ElementTable& t, std::int32_t r, ModelPoint c) {
  const ModelPoint p1 = point1(t, r);
  const ModelPoint p2 = point2(t, r);
  switch (t.typeOf(r)) {
    case GEN:
    case LOD:
    case NET:
    case MOT:
      if (p2 == c) return MeterNodeAt{t.name(r, 1), {}};
      break;
    case BUS:
      if (busbarReaches(p2, t.attr(r, 3), c)) return MeterNodeAt{t.name(r, 1), {}};
      break;
    case TRF:
      if (p2 == c) return MeterNodeAt{t.name(r, 1), {}};
      if (p1 == c) return MeterNodeAt{nodeOnRow(t, r + 1), {}};
      break;
    case BRK:
    case SER:
    case WDL:
      if (p2 == c) return MeterNodeAt{t.name(r, 1), {}};
      if (p1 == c) return MeterNodeAt{t.name(r, 2), {}};
      break;
    case TR3:
      // Each winding has its own row with its own point 2. Rows past the capacity are skipped.
      for (std::int32_t k : {0, 2, 4})
        if (r + k <= t.capacity() && point2(t, r + k) == c) return MeterNodeAt{t.name(r + k, 1), {}};
      break;
    case LIN: {
      if (p2 == c) return MeterNodeAt{t.name(r, 2), {}};
      if (p1 == c) return MeterNodeAt{t.name(r, 1), {}};
      const Name8& middleNode = nodeOnRow(t, r + 1);
      if (middleNode.isBlank()) break;
      const std::optional<ModelPoint> m = lineMiddlePoint(t.attr(r, 3), p1, p2);
      // For example, m=(60,30) and c=(54,30) give |6| < 9 on x and 0 on y. The node is the middle
      // node, with a mark built from (0.4, 0).
      if (m && std::abs(m->x - c.x) < kMiddleReach && std::abs(m->y - c.y) < kMiddleReach)
        return MeterNodeAt{middleNode, computedMeterMark(static_cast<float>(m->x - c.x) / kStep,
                                                         static_cast<float>(m->y - c.y) / kStep)};
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

// Offsets of a one-port source or a winding by the element's orientation
// (0 to 3; another value as 0), half a grid step into the element from
// point 2; `towardsPoint1` the reverse.
Offset sourceOffset(std::int32_t o, bool reversed) {
  static constexpr Offset kOffsets[4] = {{-0.5, 0}, {0, 0.5}, {0.5, 0}, {0, -0.5}};
  // Orientation 1 gives (0, 0.5), and reversed gives (0, -0.5).
  const Offset f = kOffsets[o >= 0 && o <= 3 ? o : 0];
  return reversed ? Offset{-f.dx, -f.dy} : f;
}

// A load's mark lies below its terminal, beside it where the body stands
// to the side.
Offset loadOffset(std::int32_t o) {
  // Orientations 1 and 4 share an offset, as do 2 and 5. Every other value uses the default.
  switch (o) {
    case 1:
    case 4:
      return {1.0, 0.5};
    case 2:
    case 5:
      return {-1.0, 0.5};
    default:
      return {0, 0.5};
  }
}

double towards(bool increasing) { return increasing ? 0.5 : -0.5; }

// Half a grid step from a line's terminal into the line, by routing shape;
// nothing for the sagging line.  An unknown shape counts as the direct
// line.
std::optional<Offset> lineOffset(std::int32_t shape, ModelPoint p1, ModelPoint p2, bool atPoint1) {
  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  const bool rightwards = p1.x < p2.x;
  const bool downwards = p1.y < p2.y;
  switch (shape) {
    case 1:
      // The longer axis decides. For example, p1=(0,0) and p2=(60,15) at point 1 give (0.5, 0); at
      // point 2 they give (-0.5, 0).
      if (std::abs(dy) < std::abs(dx)) return Offset{towards(rightwards == atPoint1), 0};
      return Offset{0, towards(downwards == atPoint1)};
    case 2:
      return atPoint1 ? Offset{towards(rightwards), 0} : Offset{0, towards(!downwards)};
    case 3:
      return atPoint1 ? Offset{0, towards(downwards)} : Offset{towards(!rightwards), 0};
    case 4:
      // Shapes 4 and 5 ignore which terminal is meant.
      return p1.x == p2.x ? Offset{0.5, 0} : Offset{0, 0.5};
    case 5:
      return p1.x == p2.x ? Offset{-0.5, 0} : Offset{0, -0.5};
    case 6:
      return atPoint1 ? Offset{towards(rightwards), 0} : Offset{0, towards(!downwards)};
    case 7:
      return atPoint1 ? Offset{0, towards(rightwards)} : Offset{towards(!downwards), 0};
    case 8:
      return Offset{towards(rightwards == atPoint1), 0};
    case 9:
      return Offset{0, towards(downwards == atPoint1)};
    case 10:
      return std::nullopt;
    default: {
      // The offset runs half a step along the straight line. For example, p1=(0,0) and p2=(30,30)
      // at point 1 give about (0.354, 0.354).
      const double a = std::atan2(dy, dx);
      const double s = atPoint1 ? 0.5 : -0.5;
      return Offset{s * std::cos(a), s * std::sin(a)};
    }
  }
}

// The mark of a branch chosen at element r's terminal, and where that
// terminal is; nothing to move for a three-winding transformer.
struct BranchMark {
  Name8 mark;
  std::optional<ModelPoint> connection;
};

BranchMark branchMarkAt(const ElementTable& t, std::int32_t r, Terminal terminal) {
  // Attribute 3 is the orientation, and for a line it is the routing shape given to lineOffset.
  const std::int32_t o = t.attr(r, 3);
  const ModelPoint p1 = point1(t, r);
  const ModelPoint p2 = point2(t, r);
  const ModelPoint at = terminal == Terminal::Point1 ? p1 : p2;
  const auto fixed = [&](Offset f) { return BranchMark{fixedMeterMark(f.dx, f.dy), at}; };
  switch (t.typeOf(r)) {
    case GEN:
    case NET:
    case MOT:
      return fixed(sourceOffset(o, false));
    case LOD:
      return fixed(loadOffset(o));
    case TRF:
      // A transformer's mark goes the reverse way at point 1. A breaker, series element or WDL
      // goes the reverse way at point 2.
      return fixed(sourceOffset(o, terminal == Terminal::Point1));
    case BRK:
    case SER:
    case WDL:
      return fixed(sourceOffset(o, terminal == Terminal::Point2));
    case LIN: {
      const std::optional<Offset> f = lineOffset(o, p1, p2, terminal == Terminal::Point1);
      // When lineOffset gives nothing (shape 10), the mark is blank but the connection point still
      // moves.
      return {f ? computedMeterMark(f->dx, f->dy) : Name8(), at};
    }
    default:
      // Three-winding transformers and other kinds end here: blank mark and no connection point,
      // so the meter stays where it is.
      return {Name8(), std::nullopt};
  }
}

bool someLineHasMiddleNode(const ElementTable& t, std::int32_t meterRow, const Name8& node) {
  bool found = false;
  // forEachLiveElement cannot be stopped early, so found keeps later rows from overwriting a
  // match.
  t.forEachLiveElement([&](std::int32_t r) {
    if (!found && r != meterRow && t.typeOf(r) == LIN) found = nodeOnRow(t, r + 1) == node;
  });
  return found;
}

// Only the Iec and Ansi pages reach this. For LoadFlow it would give ansi, which is why setTicked
// handles LoadFlow first.
std::array<bool, 6>& boxesOf(MeterDialogState& s, MeterPage page) { return page == MeterPage::Iec ? s.iec : s.ansi; }

}  // namespace

MeterNodeAt meterNodeAt(const ElementTable& t, std::int32_t meterRow) {
  const ModelPoint c = point2(t, meterRow);
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  // Rows are scanned up to min(rowsInUse, capacity), and the first hit wins. If nothing matches,
  // the result has a blank node and no mark.
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == meterRow || !t.isLiveHead(r)) continue;
    if (std::optional<MeterNodeAt> found = nodeOfElementAt(t, r, c)) return *found;
  }
  return {};
}

std::vector<Name8> branchesAtNode(const ElementTable& t, std::int32_t meterRow, const Name8& node) {
  std::vector<Name8> names;
  t.forEachLiveElement([&](std::int32_t r) {
    // The meter and elements with a blank branch name are skipped. The return after a match lists
    // each element at most once.
    if (r == meterRow || t.name(r, 3).isBlank()) return;
    for (const BranchNodeCell& cell : branchNodeCells(t, r)) {
      if (*cell.node == node) {
        names.push_back(t.name(r, 3));
        return;
      }
    }
  });
  return names;
}

void placeMeterMark(ElementTable& t, std::int32_t h) {
  const Name8 node = meterNode(t, h);
  const Name8 branch = meterBranch(t, h);
  // Without a branch, the mark set by the controller's constructor survives only while some line
  // has this node as its middle node.
  if (branch.isBlank()) {
    if (!someLineHasMiddleNode(t, h, node)) t.name(h, 2).clear();
    return;
  }
  // The mark is cleared first, so if no element of that branch touches the node, the mark stays
  // blank and the connection point does not move.
  t.name(h, 2).clear();
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == h || !t.isLiveHead(r) || !(t.name(r, 3) == branch)) continue;
    for (const BranchNodeCell& cell : branchNodeCells(t, r)) {
      if (!(*cell.node == node)) continue;
      const BranchMark m = branchMarkAt(t, r, cell.terminal);
      t.name(h, 2) = m.mark;
      if (m.connection) {
        t.attr(h, 6) = m.connection->x;
        t.attr(h, 7) = m.connection->y;
      }
      return;
    }
  }
}

MeterDialogController::MeterDialogController(AppState& state, std::int32_t h) : state_(state), h_(h) {
  ElementTable& t = state.doc.table;
  const MeterNodeAt found = meterNodeAt(t, h);
  // The middle mark is written into the table here, so it stays even if the dialog is cancelled or
  // never shown.
  if (found.middleMark) t.name(h, 2) = *found.middleMark;
  s_.node = found.node;
  s_.branch = meterBranch(t, h);

  // SETMETER.
  s_.branchQuantityA = s_.branchQuantityB = !s_.branch.isBlank();
  s_.branchList.emplace_back();
  for (const Name8& name : branchesAtNode(t, h, s_.node)) {
    s_.branchList.push_back(name);
    // If the stored branch is not found, selected stays 0, which is the blank entry.
    if (name == s_.branch) s_.selected = s_.branchList.size() - 1;
  }
  for (int i = 1; i <= kMeterFlowQuantities; ++i) s_.flow[static_cast<std::size_t>(i - 1)] = meterFlowSelected(t, h, i);
  for (int i = 1; i <= kMeterFaultQuantities; ++i) {
    s_.iec[static_cast<std::size_t>(i - 1)] = meterIecSelected(t, h, i);
    s_.ansi[static_cast<std::size_t>(i - 1)] = meterAnsiSelected(t, h, i);
  }
}

std::string_view MeterDialogController::caption() const {
  switch (state_.language()) {
    case Language::German:
      return "Messung";
    case Language::Polish:
      return "Pomiar";
    default:
      return "Metering";
  }
}

MeterPage MeterDialogController::initialPage() const {
  const std::optional<ResultKind> kind = shownResultKind(state_.options);
  if (kind == ResultKind::IecShortCircuit) return MeterPage::Iec;
  if (kind == ResultKind::AnsiShortCircuit) return MeterPage::Ansi;
  return MeterPage::LoadFlow;
}

std::string_view MeterDialogController::label(MeterPage page, int line) const {
  const FieldLabelTable& labels = state_.labels;
  const std::int32_t first = labels.firstPage[MET];
  // For example, firstPage[MET]=40 with the Ansi page (3) gives label page 42. Out-of-range pages
  // or lines give an empty label.
  const int p = first + static_cast<int>(page) - 1;
  if (first < 1 || labels.pages(MET) < static_cast<int>(page) || p > FieldLabelTable::kMaxText || line < 0 ||
      line >= FieldLabelTable::kLines)
    return {};
  return labels.line(p, line).trimmed();
}

void MeterDialogController::selectBranch(std::size_t index) {
  if (index >= s_.branchList.size()) return;
  s_.selected = index;
  s_.branchQuantityA = s_.branchQuantityB = !s_.branchList[index].isBlank();
}

void MeterDialogController::setTicked(MeterPage page, int box, bool on) {
  if (page == MeterPage::LoadFlow) {
    if (box >= 1 && box <= kMeterFlowQuantities) s_.flow[static_cast<std::size_t>(box - 1)] = on;
    return;
  }
  if (box >= 1 && box <= kMeterFaultQuantities) boxesOf(s_, page)[static_cast<std::size_t>(box - 1)] = on;
}

bool MeterDialogController::ticked(MeterPage page, int box) const {
  if (page == MeterPage::LoadFlow)
    return box >= 1 && box <= kMeterFlowQuantities && s_.flow[static_cast<std::size_t>(box - 1)];
  const std::array<bool, 6>& boxes = page == MeterPage::Iec ? s_.iec : s_.ansi;
  return box >= 1 && box <= kMeterFaultQuantities && boxes[static_cast<std::size_t>(box - 1)];
}

void MeterDialogController::store() {
  ElementTable& t = state_.doc.table;
  t.name(h_, 1) = s_.node;
  // selected is always a valid index: selectBranch checks it, and the constructor sets it only
  // from positions in the list.
  s_.branch = s_.branchList[s_.selected];
  t.name(h_, 3) = s_.branch;
  for (std::size_t i = 0; i < s_.flow.size(); ++i)
    t.param(h_, static_cast<int>(i) + 1) = Param6::truncated(s_.flow[i] ? "1     " : "0     ");
  const auto flags = [](const std::array<bool, 6>& boxes) {
    std::string text;
    for (bool on : boxes) text += on ? '1' : '0';
    // Six ticks become six flag characters. For example, {on, off, off, on, off, off} gives
    // "100100".
    return Param6::truncated(text);
  };
  t.param(h_, 5) = flags(s_.ansi);
  t.param(h_, 6) = flags(s_.iec);
  // This runs last because it reads the node and branch just stored.
  placeMeterMark(t, h_);
}

int meterDialog(EditorView& view, MeterDialogView& dialog) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  // Anything but a live meter head at CUR_ROW is left alone, and the result is 0.
  if (h < 1 || h > t.capacity() || !t.isLiveHead(h) || t.typeOf(h) != MET) return 0;
  const bool inserting = s.edit.editMode == EDIT_INSERTING;
  // A new meter counts once it is confirmed, with or without its dialog.
  const auto confirm = [&] {
    if (inserting) ++t.typeCounts[MET];
    if (s.file.savedFlag != 0) UNSAVED(s);
  };

  // The controller is built before the option check, so its constructor's writes happen even when
  // no dialog is shown.
  MeterDialogController controller(s, h);
  if (s.options.openDialogBox != 1) {
    if (inserting) confirm();
    return 0;
  }

  std::int32_t& guard = s.edit.dialogGuard;
  const std::int32_t guardBefore = guard;
  // While the guard is set, ElementDialogs::openFor refuses to open another dialog. The old value
  // is restored after run.
  guard = 1;
  const DialogResult result = dialog.run(controller);
  guard = guardBefore;

  // The box may change its size with what it shows: its old box and its
  // new one are painted again from the table.
  if (result == DialogResult::Ok) {
    controller.store();
    confirm();
    view.repaintChanges();
    return 0;
  }
  // Cancel on an existing meter changes nothing further.
  if (!inserting) return -1;
  // Never counted, so the deletion leaves the count as it is.
  const std::int32_t counted = t.typeCounts[MET];
  t.markDeleted(h);
  // markDeleted may change the count. The count is restored because this meter was never added to
  // it.
  t.typeCounts[MET] = counted;
  std::int32_t r = h - 1;
  while (r > 0 && !t.isLiveHead(r)) --r;
  t.curRow = r;
  view.repaintChanges();
  return -1;
}

}  // namespace kalviro
