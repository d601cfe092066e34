/*
 * Connects the element of CUR_ROW to the node names and voltages at its terminal points, and
 * spreads a renamed node onward. Every public step first calls refresh(), which brings the macro
 * terminal cache and the terminal index up to date. KNOTEN10 checks each fixed terminal of the
 * kind and up to fifteen macro terminal lines. KNOTEN1 links a macro's point 2 or fills a
 * protection relay's breakers, instrument transformer and protected object. KNOTEN2 writes one
 * terminal's name onto the terminals at its point and along a chain of busbars. A refused rename
 * question stops KNOTEN10 and KNOTEN1, but what was written before stays.
 */
#include "editor/connection/node_connection.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "core/model/automatic_names.h"
#include "core/shell/sound_option.h"
#include "text/fortran_number.h"
#include "editor/deletion.h"
#include "drawing/editor_view.h"
#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

// Larger than any row, so std::min over the found heads picks the lowest one.
constexpr std::int32_t kNoRow = std::numeric_limits<std::int32_t>::max();

// A row counts only within 1..min(rowsInUse, capacity) and when the table marks it a live head.
bool isHead(const ElementTable& t, std::int32_t h) {
  return h >= 1 && h <= std::min(t.rowsInUse, t.capacity()) && t.isLiveHead(h);
}

// Kinds whose terminals KNOTEN10 connects.
bool connectsByPoint(std::int32_t kind) {
  switch (kind) {
    case GEN: case TRF: case BUS: case LIN: case LOD: case NET: case BRK: case MOT: case MAC: case WDL:
    case TR3: case SER:
      return true;
    default:
      return false;
  }
}

// KNOTEN2 takes these kinds' terminal at point 2 with NAME 1 of the head row, and renamePass
// renames only their first entry.
bool isOneTerminal(std::int32_t kind) {
  return kind == GEN || kind == BUS || kind == LOD || kind == NET || kind == MOT;
}

// A PARAM text as a number; a blank text and one that is no number read 0.
float voltageValue(const Param6& text) { return fortran::readReal(text.view()).value_or(0.0f); }

// Two node names as the cell can hold them: a PARAM text keeps six
// characters, so a found name that agrees in those is what the cell holds.
bool holds(CellRef cell, const Name8& content, const Name8& found) {
  // In a PARAM cell, "ABCDEF" and a found "ABCDEFGH" agree, so no question is asked. In a NAME
  // cell they differ.
  if (cell.kind == CellRef::Param) return content.view().substr(0, 6) == found.view().substr(0, 6);
  return content.view() == found.view();
}

std::string trimmed(std::string_view s) { return std::string(trimRight(s)); }

// The busbar's reach: one and two grid steps along y, then along x.
constexpr std::array<ModelPoint, 8> kBusbarReach = {{
    {0, kGridStepUnits},
    {0, 2 * kGridStepUnits},
    {0, -kGridStepUnits},
    {0, -2 * kGridStepUnits},
    {kGridStepUnits, 0},
    {2 * kGridStepUnits, 0},
    {-kGridStepUnits, 0},
    {-2 * kGridStepUnits, 0},
}};

}  // namespace

// ---- Texts ----------------------------------------------------------------------

NameQuestion nameQuestion(const UiTexts& texts, const Name8& cell, const Name8& found) {
  // The title is common text 5 cut to 15 characters, trailing blanks dropped. The text joins
  // element-data texts 15 to 17 with both names, and a carriage return comes before the last text.
  const std::string& title = texts.common(5);
  NameQuestion q;
  q.title = trimmed(std::string_view(title).substr(0, std::min<std::size_t>(title.size(), 15)));
  q.text = trimmed(texts.elementData(15)) + cell.str() + " - " + trimmed(texts.elementData(16)) + " " + found.str() +
           "\r" + trimmed(texts.elementData(17));
  return q;
}

// Names that agree in their first six characters, such as "ABCDEFGH" and "ABCDEFXY", give the same
// key.
std::uint64_t prefixKey(const Name8& name) { return nameKey(Name8::truncated(name.view().substr(0, 6))); }

std::optional<Name8> freeSecondaryName(std::int32_t h, const std::unordered_set<std::uint64_t>& taken) {
  constexpr std::int32_t kLast = 9999;
  // Names run "W%03d3" over 1..9999, starting from the row. For h = 10002 the start is 10001 %
  // 9999 + 1 = 3, so the tries are n = 3, ..., 9999, 1, 2. For n = 5 the name is "W0053". When all
  // are taken, the result is nullopt.
  const std::int32_t start = h >= 1 ? (h - 1) % kLast + 1 : 1;
  for (std::int32_t i = 0; i < kLast; ++i) {
    const std::int32_t n = (start - 1 + i) % kLast + 1;
    char text[16];
    std::snprintf(text, sizeof text, "W%03d3", static_cast<int>(n));
    const Name8 name = Name8::truncated(text);
    if (!taken.contains(prefixKey(name))) return name;
  }
  return std::nullopt;
}

// ---- NodeConnection -------------------------------------------------------------

NodeConnection::NodeConnection(AppState& state, UserInteraction& ui, SoundPlayer& sound)
    : state_(state), ui_(ui), sound_(sound) {}

// The index is refreshed on every call. changed tells it whether the macro terminals may differ
// from before.
void NodeConnection::refresh() {
  bool changed = true;
  try {
    changed = macros_.update(state_.file.drawingPath, state_.config.paths.libraryFolder);
  } catch (const std::bad_alloc&) {
    // The descriptions are looked at again next time; until then the
    // macros keep what the index holds.
  }
  index_.refresh(state_.doc.table, macros_, changed);
}

// The counter advances only when a name was made. At the int32 maximum, or when no name results,
// the name is blank and the counter is unchanged.
Name8 NodeConnection::nextAutomaticNode() {
  std::int32_t& counter = state_.doc.autoNodeCounter;
  if (counter == std::numeric_limits<std::int32_t>::max()) return {};
  const auto name = automaticNodeName(counter + 1);
  if (!name) return {};
  ++counter;
  return *name;
}

TerminalCheck NodeConnection::check(ModelPoint p, std::int32_t digit, const Name8& name) {
  const ElementTable& t = state_.doc.table;
  const std::int32_t current = t.curRow;
  const bool autoNames = state_.options.autoNames == 1;

  // The first element in row order with a terminal at p, and within it the
  // first terminal; a connecting busbar also reaches busbars nearby.
  // Entries are copied: those of the index's fallback scan do not outlive
  // the call that hands them out.
  std::optional<IndexedTerminal> found;
  // Index into kBusbarReach of a busbar found nearby. It stays -1 when the chosen terminal lies on
  // p itself.
  std::int32_t reach = -1;
  index_.forEachAt(p, [&](const IndexedTerminal& e) {
    if (e.renameOnly || e.head == current) return;
    // Lowest head first, then lowest order within it, so the choice does not depend on the order
    // in which the index hands out entries.
    if (!found || e.head < found->head || (e.head == found->head && e.order < found->order)) found = e;
  });
  if (isHead(t, current) && t.typeOf(current) == BUS) {
    for (std::size_t i = 0; i < kBusbarReach.size(); ++i) {
      const auto q = offsetPoint(p, kBusbarReach[i].x, kBusbarReach[i].y);
      if (!q) continue;
      index_.forEachAt(*q, [&](const IndexedTerminal& e) {
        if (e.renameOnly || e.head == current || e.kind != BUS) return;
        // Offsets are scanned in array order. Only a strictly lower head replaces the current
        // choice, so a tie keeps the earlier offset.
        if (!found || e.head < found->head) {
          found = e;
          reach = static_cast<std::int32_t>(i);
        }
      });
    }
  }

  TerminalCheck r;
  r.name = name;
  if (found) {
    r.name = nodeNameIn(t, found->node);
    r.voltage = paramTextIn(t, found->voltage);
    // Indices 0–3 lie along y and give 0; indices 4–7 give 1. KNOTEN2 reads attribute 3 as 0 for
    // along y. For example, reach 5 (two steps along x) gives 1.
    if (reach >= 0) state_.doc.table.attr(current, 3) = reach < 4 ? 0 : 1;
  } else {
    // Nothing is connected here. A given name is kept unless another element's terminal carries
    // it; otherwise it is replaced. This is the only place kept is set to 0.
    bool usedElsewhere = false;
    if (!name.isBlank()) {
      index_.forEachNamed(name, [&](const IndexedTerminal& e) {
        if (e.head != current) usedElsewhere = true;
      });
    }
    if (name.isBlank() || usedElsewhere) {
      r.name = autoNames ? nextAutomaticNode() : Name8{};
      r.kept = 0;
    }
  }
  // A branch name is made for the current row and the digit; it is blank when none can be made.
  if (autoNames) r.branch = automaticBranchName(current, digit).value_or(Name8{});
  return r;
}

TerminalCheck NodeConnection::KNCHECK(std::int32_t x, std::int32_t y, std::int32_t digit, const Name8& name) {
  refresh();
  try {
    return check({x, y}, digit, name);
  } catch (const std::bad_alloc&) {
    // Under memory shortage the given name comes back unchanged, with kept 1.
    return TerminalCheck{name, {}, {}, 1};
  }
}

bool NodeConnection::userTakes(const Name8& present, const Name8& found) {
  const NameQuestion q = nameQuestion(state_.texts, present, found);
  return ui_.messageBox(q.title, q.text, MessageIcon::Stop, MessageButtons::YesNo) == MessageAnswer::Yes;
}

// A blank cell takes the found name without a question. A cell already holding it, within the
// cell's width, is left as it is. Any other content is replaced only after a Yes.
ConnectionResult NodeConnection::adopt(CellRef cell, const Name8& found) {
  ElementTable& t = state_.doc.table;
  const Name8 content = nodeNameIn(t, cell);
  if (!content.isBlank()) {
    if (holds(cell, content, found)) return ConnectionResult::Done;
    if (!userTakes(content, found)) return ConnectionResult::Refused;
  }
  setNodeName(t, cell, found);
  return ConnectionResult::Done;
}

ConnectionResult NodeConnection::KNSET(Name8& cell, const Name8& found) {
  // Compares the full text, since the caller's Name8 has no narrower cell width.
  if (!cell.isBlank() && cell.view() != found.view() && !userTakes(cell, found)) return ConnectionResult::Refused;
  cell = found;
  return ConnectionResult::Done;
}

void NodeConnection::applyVoltage(CellRef own, const Param6& found, VoltageRule rule) {
  ElementTable& t = state_.doc.table;
  const Param6 mine = paramTextIn(t, own);
  // Fill only fills a blank own voltage.
  if (rule == VoltageRule::Fill) {
    if (mine.isBlank()) setParamText(t, own, found);
    return;
  }
  // A blank or non-numeric text reads 0. Own "110" with found "20" gives the message and keeps
  // "110". A blank own voltage takes "20". Own "110" with a blank found voltage stays as it is.
  const float a = voltageValue(mine);
  const float b = voltageValue(found);
  if (a > 0.0f && b > 0.0f && a != b) {
    const Language lang = state_.language();
    ui_.messageBox(pickText(lang, "Input error", "Eingabe-Fehler", "Erreur entr\xE9" "e"),
                   pickText(lang, "Different nominal system voltages\rat node 1 and node 2!",
                            "Unterschiedliche Netz-Nennspannungen\ram Anfangs- und Endknoten!",
                            "Tensions nominales r\xE9seauaux noeuds 1 et 2\rdiff\xE9rentes!"),
                   MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  if (a == 0.0f) setParamText(t, own, found);
}

void NodeConnection::nameInstrumentSecondary(std::int32_t h) {
  ElementTable& t = state_.doc.table;
  // The secondary's name is NAME 2 of the row after the head.
  const CellRef secondary = nameCell(h + 1, 2);
  const Name8 present = nodeNameIn(t, secondary);

  // Six-character prefixes of every other node: the terminals' names, the
  // other instrument transformers' secondaries, the registered node names.
  // The element's own terminals count with the names they took just now.
  std::unordered_set<std::uint64_t> taken;
  index_.forEachName([&](std::uint64_t key, const IndexedTerminal&) {
    Name8 n;
    // Rebuilds each indexed name from the bytes of its key.
    std::memcpy(n.data(), &key, sizeof key);
    if (!n.isBlank()) taken.insert(prefixKey(n));
  });
  for (const Name8& own : {std::as_const(t).name(h, 1), std::as_const(t).name(h, 2)})
    if (!own.isBlank()) taken.insert(prefixKey(own));
  for (const std::int32_t w : index_.headsOf(WDL)) {
    if (w == h) continue;
    const Name8 other = nodeNameIn(t, nameCell(w + 1, 2));
    if (!other.isBlank()) taken.insert(prefixKey(other));
  }
  // The registry holds this cell's own name once it was registered: only
  // other registered names that share its prefix count against it.
  bool keep = !present.isBlank() && !taken.contains(prefixKey(present));
  const NameList& registered = state_.doc.nodeNames;
  for (std::int32_t i = 1; i <= registered.count(); ++i) {
    const Name8& n = registered.entry(i);
    // If the present name is "ABCDEF1" and the registry holds "ABCDEF2", the prefixes clash and a
    // new name is sought. A registry entry equal to the present name does not count against it.
    if (keep && n.view() != present.view() && prefixKey(n) == prefixKey(present)) keep = false;
    taken.insert(prefixKey(n));
  }
  // A name given before stays, so that saved drawings keep it.
  if (keep) return;
  // When no free name remains, the cell keeps what it had.
  if (const auto name = freeSecondaryName(h, taken)) setNodeName(t, secondary, *name);
}

ConnectionResult NodeConnection::KNOTEN10() {
  ElementTable& t = state_.doc.table;
  const std::int32_t h = t.curRow;
  // Rows that are not a live head, and kinds without point terminals, are left untouched but count
  // as done.
  if (!isHead(t, h) || !connectsByPoint(t.typeOf(h))) return ConnectionResult::Done;
  refresh();
  try {
    const std::int32_t kind = t.typeOf(h);
    const ElementPoints points = elementPoints(std::as_const(t), h);
    bool connected = false;

    for (const FixedTerminal& f : fixedTerminalsOf(kind)) {
      const CellRef node = nameCell(h + f.node.rowOffset, f.node.column);
      const TerminalCheck r = check(pointOf(points, f.point), f.digit, nodeNameIn(t, node));
      // The click sounds when any terminal of the element was connected to an existing one.
      if (r.kept == 1) connected = true;
      if (!r.name.isBlank()) {
        // A refusal stops at once. Terminals already handled keep what they took.
        if (adopt(node, r.name) == ConnectionResult::Refused) return ConnectionResult::Refused;
        if (f.branch.column != 0) {
          const CellRef branch = nameCell(h + f.branch.rowOffset, f.branch.column);
          // A branch cell is written only when it is blank.
          if (nodeNameIn(t, branch).isBlank()) setNodeName(t, branch, r.branch);
        }
      }
      applyVoltage(paramCell(h + f.ownVoltage.rowOffset, f.ownVoltage.column), r.voltage, f.rule);
      // An instrument transformer whose second terminal stays unnamed has its secondary named, but
      // only with automatic names on.
      if (kind == WDL && f.digit == 2 && r.name.isBlank() && state_.options.autoNames == 1)
        nameInstrumentSecondary(h);
    }

    if (kind == MAC) {
      // Only the first fifteen terminal lines connect.
      const std::vector<MacroTerminal> lines = macros_.terminalsOf(std::as_const(t).param(h, 1));
      const std::size_t n = std::min<std::size_t>(lines.size(), 15);
      for (std::size_t i = 0; i < n; ++i) {
        // A line whose point cannot be formed from point 2 is skipped.
        const auto at = macroTerminalPoint(points.p2, lines[i]);
        if (!at) continue;
        const CellRef node = macroCell(h, lines[i].cell);
        const TerminalCheck r = check(*at, 1, nodeNameIn(t, node));
        if (r.kept == 1) connected = true;
        if (!r.name.isBlank() && adopt(node, r.name) == ConnectionResult::Refused) return ConnectionResult::Refused;
        // Only lines that name a voltage cell fill it, and only when that cell is blank.
        if (lines[i].voltage) applyVoltage(macroCell(h, *lines[i].voltage), r.voltage, VoltageRule::Fill);
      }
    }

    if (connected) playSound(state_, sound_, Sound::Click);
  } catch (const std::bad_alloc&) {
    // Out of memory: the terminals handled so far stay connected.
  }
  return ConnectionResult::Done;
}

// ---- KNOTEN1 ------------------------------------------------------------------

ConnectionResult NodeConnection::connectMacroToPoint2(std::int32_t h) {
  const ElementTable& t = state_.doc.table;
  const ModelPoint p{t.attr(h, 6), t.attr(h, 7)};
  // The lowest row with a terminal on p; of a two-terminal element the one
  // at point 1 first.  Three-winding transformers and macros are not looked at.
  std::optional<IndexedTerminal> found;
  index_.forEachAt(p, [&](const IndexedTerminal& e) {
    if (e.renameOnly || e.head == h || e.kind == TR3 || e.kind == MAC) return;
    // Within one head, the terminal at point 1 wins.
    if (!found || e.head < found->head || (e.head == found->head && isAtPoint1(e.kind, e.order))) found = e;
  });
  if (!found) return ConnectionResult::Done;
  if (adopt(nameCell(h, 1), nodeNameIn(t, found->node)) == ConnectionResult::Refused) return ConnectionResult::Refused;
  // The click sounds whenever a terminal was found and its name accepted, even when the cell
  // already held it.
  playSound(state_, sound_, Sound::Click);
  return ConnectionResult::Done;
}

void NodeConnection::linkProtectionRelay(std::int32_t h) {
  ElementTable& t = state_.doc.table;
  const ElementTable& ct = t;
  auto& links = state_.doc.probex.links;

  // The first two breakers in row order, wherever they are.
  const std::vector<std::int32_t> breakers = index_.headsOf(BRK);
  // Each unset NAME 1 or NAME 2 of the relay takes NAME 3 of the first or second breaker, and
  // links[2] or links[3] records that breaker.
  for (std::size_t n = 1; n <= 2 && n <= breakers.size(); ++n) {
    const std::int32_t b = breakers[n - 1];
    if (!ct.name(h, static_cast<int>(n)).isBlank()) continue;
    t.name(h, static_cast<int>(n)) = ct.name(b, 3);
    links[n + 1] = b;
  }

  // The instrument transformer whose point 2 lies on the relay's point 1.
  const ModelPoint p = elementPoints(ct, h).p1;
  std::int32_t w = kNoRow;
  index_.forEachAt(p, [&](const IndexedTerminal& e) {
    // Order 0 picks the instrument transformer's terminal on its point 2. The lowest such head is
    // chosen.
    if (!e.renameOnly && e.kind == WDL && e.order == 0 && e.head != h) w = std::min(w, e.head);
  });
  const bool attached = w != kNoRow;
  if (attached) {
    const Param6 voltage = ct.param(w, 1);
    const Param6 node = Param6::truncated(ct.name(w, 2).view());
    const Param6 current = Param6::truncated(ct.name(w, 3).view());
    // The voltage and the node name go to rows h+1 and h+2. The current name fills row h+2's
    // second cell and rows h+3 and h+4. Names are cut to six characters.
    const CellRef cells[] = {paramCell(h + 1, 1), paramCell(h + 2, 1), paramCell(h + 2, 2), paramCell(h + 3, 1),
                             paramCell(h + 4, 1)};
    const Param6 texts[] = {voltage, node, current, current, current};
    for (std::size_t i = 0; i < std::size(cells); ++i) setParamText(t, cells[i], texts[i]);
    links[4] = w;
    links[5] = w;
  }

  // The protected object: the last line or two-winding transformer in row
  // order with a node of the instrument transformer.
  const std::int32_t m5 = links[4];
  if (ct.name(h, 3).isBlank() && m5 >= 1 && m5 <= ct.capacity()) {
    std::int32_t object = 0;
    for (const Name8& node : {ct.name(m5, 1), ct.name(m5, 2)}) {
      index_.forEachNamed(node, [&](const IndexedTerminal& e) {
        // The highest head is the last in row order. The relay itself is excluded.
        if ((e.kind == LIN || e.kind == TRF) && e.head != h) object = std::max(object, e.head);
      });
    }
    if (object != 0) {
      t.name(h, 3) = ct.name(object, 3);
      links[1] = object;
    }
  }
  // The click sounds only when an instrument transformer was attached.
  if (attached) playSound(state_, sound_, Sound::Click);
}

ConnectionResult NodeConnection::KNOTEN1() {
  const ElementTable& t = state_.doc.table;
  const std::int32_t h = t.curRow;
  if (!isHead(t, h) || (t.typeOf(h) != MAC && t.typeOf(h) != PRB)) return ConnectionResult::Done;
  refresh();
  try {
    // A macro returns at once. Any other kind reaching here is a relay.
    if (t.typeOf(h) == MAC) return connectMacroToPoint2(h);
    linkProtectionRelay(h);
  } catch (const std::bad_alloc&) {
    // Out of memory: what was linked stays.
  }
  return ConnectionResult::Done;
}

bool NodeConnection::connectCurrentElement() {
  const ElementTable& t = state_.doc.table;
  const std::int32_t h = t.curRow;
  // A row that is not a live head has nothing to connect and reports success.
  if (!isHead(t, h)) return true;
  // After a drag, the undo of the move gives back what this writes.
  keepStateBeforeMoveConnection(state_);
  bool done = true;
  switch (t.typeOf(h)) {
    case PRB: done = KNOTEN1() == ConnectionResult::Done; break;
    case MAC: {
      const bool connected = KNOTEN10() == ConnectionResult::Done;
      // KNOTEN1 runs even after KNOTEN10 was refused. The result is true only when both completed.
      done = KNOTEN1() == ConnectionResult::Done && connected;
      break;
    }
    default: done = KNOTEN10() == ConnectionResult::Done; break;
  }
  keepStateAfterMoveConnection(state_);
  return done;
}

// ---- KNOTEN2 ------------------------------------------------------------------

struct NodeConnection::Pass {
  // chainStart is the first busbar reached, or 0 when there is none. current is the piece the
  // chain walk stands on.
  std::int32_t chainStart = 0;
  std::int32_t current = 0;
};

// Only marks the row for the repaint at the end of KNOTEN2.
void NodeConnection::redrawBusbar(std::int32_t row, EditorView* view) {
  if (view != nullptr) view->touch(row);
}

void NodeConnection::renamePass(std::int32_t source, ModelPoint p, const Name8& name, Pass& pass,
                                EditorView* view) {
  ElementTable& t = state_.doc.table;
  std::vector<IndexedTerminal> here;
  index_.forEachAt(p, [&](const IndexedTerminal& e) {
    if (e.head != source) here.push_back(e);
  });
  // Sorting by head, then order, puts each element's entries together for the grouping below.
  std::sort(here.begin(), here.end(),
            [](const IndexedTerminal& a, const IndexedTerminal& b) { return a.head != b.head ? a.head < b.head : a.order < b.order; });

  for (std::size_t i = 0; i < here.size();) {
    std::size_t end = i;
    while (end < here.size() && here[end].head == here[i].head) ++end;
    const IndexedTerminal& first = here[i];
    const std::int32_t kind = first.kind;
    if (isOneTerminal(kind)) {
      setNodeName(t, first.node, name);
      if (kind == BUS) {
        redrawBusbar(first.head, view);
        // The first busbar met starts the chain when none was started.
        if (pass.chainStart == 0) pass.chainStart = pass.current = first.head;
      }
    } else if (kind == MAC && !first.renameOnly) {
      // A macro entry that is not rename-only has every terminal on the point renamed.
      for (std::size_t j = i; j < end; ++j) setNodeName(t, here[j].node, name);
    } else if (kind == MAC) {
      // Point 1 (order 0) before point 2.
      setNodeName(t, first.node, name);
    } else if (kind == TR3) {
      // The highest winding on the point.
      setNodeName(t, here[end - 1].node, name);
    } else {
      // Two terminals: the one at point 1 first, only one of them.
      const IndexedTerminal* chosen = &first;
      for (std::size_t j = i; j < end; ++j)
        if (isAtPoint1(kind, here[j].order)) chosen = &here[j];
      // Among the element's entries, the last one at point 1 is chosen; if none is at point 1, the
      // first entry is used.
      setNodeName(t, chosen->node, name);
    }
    i = end;
  }
}

void NodeConnection::KNOTEN2(std::int32_t terminal, EditorView* view) {
  ElementTable& t = state_.doc.table;
  const ElementTable& ct = t;
  const std::int32_t h = t.curRow;
  if (!isHead(ct, h)) return;
  refresh();
  try {
    const std::int32_t kind = ct.typeOf(h);
    const ElementPoints points = elementPoints(ct, h);

    // The source terminal: its point and the name it carries.
    std::optional<ModelPoint> p;
    Name8 name;
    if (isOneTerminal(kind)) {
      p = points.p2;
      name = ct.name(h, 1);
    } else if (kind == MAC && ct.param(h, 1).isBlank()) {
      if (terminal == 1 || terminal == 2) {
        p = terminal == 1 ? points.p1 : points.p2;
        name = ct.name(h, terminal);
      }
    } else if (kind == MAC) {
      const std::vector<MacroTerminal> lines = macros_.terminalsOf(ct.param(h, 1));
      const auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const MacroTerminal& m) { return m.number == terminal; });
      // A numbered line that is not found falls back to point 2 for terminals 1 and 2. Any other
      // number leaves no point, and nothing is renamed.
      p = line != lines.end() ? macroTerminalPoint(points.p2, *line) : points.p2;
      if (terminal == 1 || terminal == 2)
        name = ct.name(h, terminal);
      else if (line != lines.end())
        name = nodeNameIn(ct, macroCell(h, line->cell));
      else
        p.reset();
    } else {
      const auto fixed = fixedTerminalsOf(kind);
      if (terminal >= 1 && static_cast<std::size_t>(terminal) <= fixed.size()) {
        const FixedTerminal& f = fixed[static_cast<std::size_t>(terminal - 1)];
        p = pointOf(points, f.point);
        name = nodeNameIn(ct, nameCell(h + f.node.rowOffset, f.node.column));
      }
    }
    if (!p) return;

    Pass pass;
    // A busbar source starts the chain from itself.
    if (kind == BUS) pass.chainStart = pass.current = h;
    std::int32_t source = h;
    std::int32_t direction = 1;
    for (;;) {
      renamePass(source, *p, name, pass, view);
      if (pass.chainStart == 0) break;
      // The next piece of the chain, two grid steps on along the current
      // piece's axis; once one way ends, the other way from the start.
      std::int32_t next = 0;
      for (;;) {
        const std::int32_t c = pass.current;
        // Computed in 64 bits, so the step cannot overflow. offsetPoint gives nullopt for a point
        // out of range.
        const std::int64_t step = std::int64_t{2} * kGridStepUnits * direction;
        // Attribute 3 equal to 0 means the piece runs along y; check() sets it from its nearby
        // search.
        const bool alongY = ct.attr(c, 3) == 0;
        const auto q = offsetPoint({ct.attr(c, 6), ct.attr(c, 7)}, alongY ? 0 : step, alongY ? step : 0);
        std::int32_t j = kNoRow;
        if (q) {
          index_.forEachAt(*q, [&](const IndexedTerminal& e) {
            if (!e.renameOnly && e.kind == BUS) j = std::min(j, e.head);
          });
        }
        if (j != kNoRow) {
          next = j;
          p = q;
          break;
        }
        // The walk first goes in the positive direction until no busbar follows, then once from
        // chainStart in the negative one. For pieces at +2 and +4 steps from the start, it visits
        // +2 and +4, finds nothing at +6, then looks at -2.
        if (direction == -1) break;
        direction = -1;
        pass.current = pass.chainStart;
      }
      if (next == 0) break;
      // The next piece takes the name in its NAME 1. The following renamePass then renames the
      // other terminals at its point.
      setNodeName(t, nameCell(next, 1), name);
      redrawBusbar(next, view);
      pass.current = next;
      source = next;
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: the terminals reached so far keep the new name.
  }
  // CUR_ROW ends as it was at the start.
  t.curRow = h;
  // The busbar pieces that took the name show it.
  if (view != nullptr) view->repaintChanges();
}

}  // namespace kalviro
