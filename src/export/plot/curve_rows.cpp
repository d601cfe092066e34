/*
 * Builds and keeps the rows of the curve dialogs. Each CurveRowBlock holds one CurveRow per stored
 * record and builds the name lists that rows point to (nodes, branches, power elements, machines,
 * quantities, sides) on first use, at most once per block. prepareStored sets a row from its
 * stored kind and names when a dialog opens. CHGMODE, CHGNAM1 and CHGNAM2 then answer a changed
 * kind, a chosen list-1 name or a chosen machine quantity, and refreshUnits rewrites the units. A
 * name at index i of a list sits at selection position i + 2, because position 1 is the blank or
 * typed entry 0. The stored records are only read, never written.
 */
#include "export/plot/curve_rows.h"

#include <unordered_map>

#include "core/model/element_types.h"
#include "text/fixed_record.h"
#include "text/fortran_number.h"
#include "element_data/macros/macro_dialog_texts.h"
#include "export/plot/plot_kinds.h"
#include "export/plot/rated_values.h"

namespace kalviro::plot {

namespace {

// Index i counts entries from 1. A null list, i below 1 or i past the end all give an empty
// string, so a selection beyond a list reads blank.
std::string entryOf(const SharedNames& list, int i) {
  if (!list || i < 1 || static_cast<std::size_t>(i) > list->size()) return {};
  return (*list)[static_cast<std::size_t>(i - 1)];
}

// Caps a list at kMaxListNames (2500) entries before freezing it. Rows then share one const
// vector, so a shared list is never edited.
SharedNames share(NameEntries names) {
  if (names.size() > kMaxListNames) names.resize(kMaxListNames);
  return std::make_shared<const NameEntries>(std::move(names));
}

// Copies at most 2500 trimmed registry entries, reading the NameList's 1-based entries 1..n.
SharedNames namesOf(const NameList& list) {
  NameEntries names;
  const std::int32_t n = std::min<std::int32_t>(list.count(), static_cast<std::int32_t>(kMaxListNames));
  names.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) names.emplace_back(list.entry(i).trimmed());
  return share(std::move(names));
}

// The types whose third name can carry a power curve.
bool isPowerElement(std::int32_t type) {
  return type == NET || type == GEN || type == LIN || type == BRK || type == LOD || type == MOT || type == SER;
}
// Only these types give list 2 of a power row a second terminal node; the others leave it blank.
bool hasSecondTerminal(std::int32_t type) { return type == LIN || type == BRK || type == SER; }

// A stored code read as a two-digit integer; nothing for a blank code or
// one that is not an integer.
std::optional<std::int32_t> quantityNumber(const Code2& code) {
  if (code.isBlank()) return std::nullopt;
  return fortran::readInt(code.view());
}

// Whether an older curve's first name names a node.  Older drawings hold a
// placeholder beginning "**" (such as "***" before a branch) where there is
// none, and the plot files read it so: taken for a node, it would open the
// curve as the voltage of a node the drawing lacks, and the next OK would
// blank the curve.
bool namesNode(const Name8& first) {
  const std::string_view v = first.view();
  return !first.isBlank() && !(v.size() >= 2 && v[0] == '*' && v[1] == '*');
}

// Position of the side entry whose first 8 characters equal `name`; 2 (the
// first side) when none does.
int sidePosition(const SharedNames& sides, const Name8& name) {
  // A missing side list leaves the selection at 1. A match at index i gives i + 2, so two sides
  // map to positions 2 and 3.
  if (!sides) return 1;
  for (std::size_t i = 0; i < sides->size(); ++i)
    if (Name8::truncated((*sides)[i]) == name) return static_cast<int>(i) + 2;
  return 2;
}

}  // namespace

// Trace: entries {"A","B","A"} and name "A " give 2 with last false, because the loop stops at
// index 0. With last true they give 4, because index 2 overrides.
int positionOf(const SharedNames& list, std::string_view name, bool last) {
  if (!list) return 1;
  const std::string_view wanted = trimRight(name);
  int found = 1;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (trimRight((*list)[i]) != wanted) continue;
    found = static_cast<int>(i) + 2;
    if (!last) break;
  }
  return found;
}

// Position 0 is the typed name of a free-name row, so chosen1 with sel1 = 1 returns what the box
// holds, not a list entry.
std::string CurveRow::entry1(int i) const { return i == 0 ? std::string(typed1.trimmed()) : entryOf(list1, i); }
std::string CurveRow::entry2(int i) const { return i == 0 ? std::string(typed2.trimmed()) : entryOf(list2, i); }

// There is one row per stored record, so the stored vector's size sets rowCount. Both option flags
// count any nonzero value as on.
CurveRowBlock::CurveRowBlock(const AppState& state, std::vector<StoredNames> stored, bool locus)
    : state_(state),
      stored_(std::move(stored)),
      rows_(stored_.size()),
      german_(germanTexts(state.language())),
      locus_(locus),
      autoColours_(state.options.plotColoursAuto != 0),
      autoGrid_(state.options.gridAuto != 0) {}

// Built on first use and kept for the block's life, so every row shares one list. Later registry
// edits are not seen by this block.
SharedNames CurveRowBlock::nodeList() {
  if (!nodes_) nodes_ = namesOf(state_.doc.nodeNames);
  return nodes_;
}

SharedNames CurveRowBlock::branchList() {
  if (!branches_) branches_ = namesOf(state_.doc.branchNames);
  return branches_;
}

// The names follow machineQuantities() order, so position p stands for table entry p - 2. CHGMODE
// and CHGNAM2 use that index for the code.
SharedNames CurveRowBlock::quantityList() {
  if (!quantities_) {
    NameEntries names;
    for (const MachineQuantity& q : machineQuantities()) names.emplace_back(german_ ? q.german : q.english);
    quantities_ = share(std::move(names));
  }
  return quantities_;
}

SharedNames CurveRowBlock::sideList(bool threeWinding) {
  // Index 1 caches the three-winding list. A two-winding transformer offers only the first and
  // third side names.
  SharedNames& list = sides_[threeWinding ? 1 : 0];
  if (!list) {
    const auto s = sideNames(german_);
    list = threeWinding ? share({std::string(s[0]), std::string(s[1]), std::string(s[2])})
                        : share({std::string(s[0]), std::string(s[2])});
  }
  return list;
}

// Always has two entries; the second is blank unless the type has a second terminal. A new list is
// built on each call and is not cached.
SharedNames CurveRowBlock::terminalsOf(std::int32_t head) {
  const ElementTable& t = state_.doc.table;
  NameEntries names{std::string(t.name(head, 1).trimmed()), {}};
  if (hasSecondTerminal(t.typeOf(head))) names[1] = std::string(t.name(head, 2).trimmed());
  return share(std::move(names));
}

const CurveRowBlock::PowerList& CurveRowBlock::powerList() {
  if (!power_) {
    PowerList p;
    NameEntries names;
    // names and heads grow together, so names[i] belongs to element heads[i]. Once 2500 names are
    // taken, the remaining elements are skipped.
    state_.doc.table.forEachLiveElement([&](std::int32_t h) {
      const ElementTable& t = state_.doc.table;
      if (!isPowerElement(t.typeOf(h)) || t.name(h, 3).isBlank() || names.size() == kMaxListNames) return;
      names.emplace_back(t.name(h, 3).trimmed());
      p.heads.push_back(h);
    });
    p.names = share(std::move(names));
    power_ = std::move(p);
  }
  return *power_;
}

const CurveRowBlock::MacroMachines& CurveRowBlock::machineCells(std::int32_t head) {
  // The cache key is the upper-cased name, so names differing only in case share one read. A
  // missing description still caches an empty entry, so each name counts once in
  // descriptionReads_.
  const std::string name = upperAscii(state_.doc.table.param(head, 1).trimmed());
  auto it = machineCells_.find(name);
  if (it != machineCells_.end()) return it->second;
  MacroMachines m;
  ++descriptionReads_;
  if (const auto text = findMacroDescription(name, state_)) {
    std::string_view rest = *text;
    bool inSection = false;
    bool languageSeen = false;
    while (!rest.empty()) {
      // Each line is split at '\n', loses a trailing '\r' and is cut to 80 characters before any
      // test.
      std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      line = line.substr(0, 80);
      // Headers are found case-insensitively anywhere in a line. "[LANGUAGE]" only matters when it
      // comes before "[MACHINES]".
      if (!inSection) {
        const std::string upper = upperAscii(line);
        if (upper.find("[MACHINES]") != std::string::npos) {
          inSection = true;
          m.afterLanguage = languageSeen;
        } else if (upper.find("[LANGUAGE]") != std::string::npos) {
          languageSeen = true;
        }
        continue;
      }
      // The next line starting with '[' ends the section. A repeated NAMEk line adds its cell
      // again.
      if (line.starts_with('[')) break;
      // Declarations are read as written: "name1" in lower case is none.
      if (line.size() >= 5 && line.starts_with("NAME") && line[4] >= '1' && line[4] <= '6')
        m.cells.push_back(line[4] - '0');
    }
  }
  return machineCells_.emplace(name, std::move(m)).first->second;
}

const CurveRowBlock::MachineList& CurveRowBlock::machineList(bool opening) {
  // Index 0 caches the list built at opening and index 1 the list built on a kind change; each is
  // built once.
  std::optional<MachineList>& cached = machines_[opening ? 0 : 1];
  if (cached) return *cached;
  const ElementTable& t = state_.doc.table;
  // Every machine in table order, then grouped by the branch registry.
  struct Item {
    std::string name;
    bool generator;
  };
  std::vector<Item> items;
  // A generator or motor adds its third name. A macro with a first parameter adds one item per
  // declared cell, except at opening when its section follows "[LANGUAGE]".
  t.forEachLiveElement([&](std::int32_t h) {
    const std::int32_t type = t.typeOf(h);
    if (type == GEN || type == MOT) {
      items.push_back({std::string(t.name(h, 3).trimmed()), true});
    } else if (type == MAC && !t.param(h, 1).isBlank()) {
      const MacroMachines& m = machineCells(h);
      if (opening && m.afterLanguage) return;
      for (int k : m.cells) items.push_back({std::string(macroNameCell(t, h, k).trimmed()), false});
    }
  });
  // Grouping by name lets the registry walk emit, for each branch name in registry order, every
  // item of that name in table order. Items whose name is not in the registry never appear, and a
  // name the registry holds twice appears twice.
  std::unordered_map<std::string, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < items.size(); ++i) byName[items[i].name].push_back(i);
  MachineList list;
  NameEntries names;
  const NameList& branches = state_.doc.branchNames;
  for (std::int32_t b = 1; b <= branches.count() && names.size() < kMaxListNames; ++b) {
    const auto found = byName.find(std::string(branches.entry(b).trimmed()));
    if (found == byName.end()) continue;
    for (std::size_t i : found->second) {
      if (names.size() == kMaxListNames) break;
      names.push_back(items[i].name);
      list.generator.push_back(items[i].generator);
    }
  }
  list.names = share(std::move(names));
  cached = std::move(list);
  return *cached;
}

// Keeps one entry per registry name, so a name lands at its registry position. Example: registry
// {L1, G1} with generator G1 gives {"", "G1"}, and G1 selects position 3.
SharedNames CurveRowBlock::oldMachineList() {
  if (!oldMachines_) {
    const ElementTable& t = state_.doc.table;
    std::unordered_map<std::string, bool> machines;
    t.forEachLiveElement([&](std::int32_t h) {
      if (t.typeOf(h) == GEN || t.typeOf(h) == MOT) machines[std::string(t.name(h, 3).trimmed())] = true;
    });
    // Each branch name that is a generator's or motor's stays at its own
    // registry position; the others are blank.
    NameEntries names;
    const NameList& branches = state_.doc.branchNames;
    for (std::int32_t b = 1; b <= branches.count() && names.size() < kMaxListNames; ++b) {
      std::string name(branches.entry(b).trimmed());
      names.push_back(machines.contains(name) ? std::move(name) : std::string());
    }
    oldMachines_ = share(std::move(names));
  }
  return oldMachines_;
}

void CurveRowBlock::emptyLists(CurveRow& r) {
  r.list1.reset();
  r.list2.reset();
  r.typed1.clear();
  r.typed2.clear();
}

void CurveRowBlock::fillVoltage(CurveRow& r, const StoredNames& s, bool last) {
  // Both lists are the same node list. sel1 follows the stored first name and sel2 the stored
  // second name.
  r.list1 = nodeList();
  r.list2 = nodeList();
  r.sel1 = positionOf(r.list1, s.first.view(), last);
  r.sel2 = positionOf(r.list2, s.second.view(), last);
  r.codeOn = true;
  r.unit = unitText(POS_VOLTAGE, r.perUnit, 0);
}

void CurveRowBlock::fillCurrent(CurveRow& r, const StoredNames& s, bool last, bool sides) {
  // The stored second name is the branch. With sides, the last live transformer of that name sets
  // list 2, and sel2 is 2 when the stored first name names no side. With no such transformer, sel2
  // stays 1.
  r.list1 = branchList();
  r.sel1 = positionOf(r.list1, s.second.view(), last);
  r.list2.reset();
  r.sel2 = 1;
  if (sides) {
    const ElementTable& t = state_.doc.table;
    t.forEachLiveElement([&](std::int32_t h) {
      if ((t.typeOf(h) == TRF || t.typeOf(h) == TR3) && t.name(h, 3) == s.second)
        r.list2 = sideList(t.typeOf(h) == TR3);
    });
    if (r.list2) r.sel2 = sidePosition(r.list2, s.first);
  }
  r.codeOn = true;
  r.unit = unitText(POS_CURRENT, r.perUnit, 0);
}

void CurveRowBlock::fillPower(CurveRow& r, const StoredNames& s, bool last) {
  const PowerList& p = powerList();
  r.list1 = p.names;
  r.list2.reset();
  r.sel1 = 1;
  r.sel2 = 1;
  // Each element whose name matches sets sel1 and its terminals as list 2. sel2 becomes 2 or 3
  // when the stored first name is a terminal, and otherwise keeps its value. With last true, a
  // later match overrides an earlier one.
  for (std::size_t i = 0; i < p.heads.size(); ++i) {
    if ((*p.names)[i] != s.second.trimmed()) continue;
    r.sel1 = static_cast<int>(i) + 2;
    r.list2 = terminalsOf(p.heads[i]);
    if (s.first.trimmed() == (*r.list2)[0]) r.sel2 = 2;
    else if (s.first.trimmed() == (*r.list2)[1]) r.sel2 = 3;
    if (!last) break;
  }
  r.codeOn = true;
  r.unit = unitText(r.kind, r.perUnit, 0);
}

void CurveRowBlock::fillMachine(CurveRow& r, const StoredNames& s, bool last, std::optional<std::int32_t> quantity) {
  // prepareStored always passes a quantity (0 when the code is unreadable). So only CHGMODE's
  // nullopt falls back to the stored code, and only through a generator or motor entry.
  const MachineList& m = machineList(!last);
  r.list1 = m.names;
  r.sel1 = 1;
  std::optional<std::int32_t> q = quantity;
  for (std::size_t i = 0; i < m.names->size(); ++i) {
    if ((*m.names)[i] != s.second.trimmed()) continue;
    r.sel1 = static_cast<int>(i) + 2;
    // Only a generator or motor brings its stored quantity along.
    if (!quantity && m.generator[i]) {
      if (const auto n = quantityNumber(s.code)) q = n;
    }
    if (!last) break;
  }
  r.list2 = quantityList();
  r.codeOn = false;
  // A quantity with no place in the table (position 0) leaves sel2 at the blank entry and the unit
  // empty.
  const int position = q ? machineQuantityPosition(*q) : 0;
  r.sel2 = position == 0 ? 1 : position;
  r.unit = position == 0 ? std::string() : machineQuantityUnit(position, r.perUnit);
}

void CurveRowBlock::fillFrequency(CurveRow& r, const StoredNames& s, bool last) {
  r.list1 = nodeList();
  r.list2.reset();
  r.sel1 = positionOf(r.list1, s.first.view(), last);
  r.sel2 = 1;
  r.codeOn = true;
  r.unit = unitText(POS_FREQUENCY, r.perUnit, 0);
}

void CurveRowBlock::prepareStored(int n, std::int32_t storedKind) {
  CurveRow& r = row(n);
  const StoredNames& s = stored_.at(static_cast<std::size_t>(n - 1));
  emptyLists(r);
  r.sel1 = 1;
  r.sel2 = 1;
  r.unit.clear();
  r.codeOn = true;
  r.boxesShown = false;
  // For storedKind 0 the names decide, checked in order. A node first name means voltage. A second
  // name with an integer code means a machine quantity from the registry-aligned list. Any other
  // nonblank second name means a current without sides.
  int position = listPositionOfKind(storedKind);
  if (storedKind == 0) {
    // A curve of an older file: its names tell what it was.
    if (namesNode(s.first)) {
      position = POS_VOLTAGE;
    } else if (!s.second.isBlank() && quantityNumber(s.code)) {
      r.kind = POS_MACHINE;
      r.list1 = oldMachineList();
      r.sel1 = positionOf(r.list1, s.second.view(), false);
      r.list2 = quantityList();
      const int q = machineQuantityPosition(*quantityNumber(s.code));
      // Here an unplaced quantity selects position 2, the first quantity, whereas fillMachine
      // leaves such a row at the blank entry.
      r.sel2 = q == 0 ? 2 : q;
      r.unit = machineQuantityUnit(r.sel2, r.perUnit);
      r.codeOn = false;
      r.prevKind = r.kind;
      return;
    } else if (!s.second.isBlank()) {
      // A blank code is taken as a current too: the branch is all it names.
      r.kind = POS_CURRENT;
      fillCurrent(r, s, false, false);
      r.prevKind = r.kind;
      return;
    }
  }
  // A kind no list offers shows as unused.
  r.kind = position == 0 ? POS_UNUSED : position;
  switch (r.kind) {
    case POS_UNUSED: break;
    case POS_VOLTAGE: fillVoltage(r, s, false); break;
    case POS_CURRENT: fillCurrent(r, s, false, true); break;
    case POS_ACTIVE_POWER:
    case POS_REACTIVE_POWER: fillPower(r, s, false); break;
    case POS_MACHINE: fillMachine(r, s, false, quantityNumber(s.code).value_or(0)); break;
    case POS_FREQUENCY: fillFrequency(r, s, false); break;
    // Free-name kinds show the stored names in the boxes and remember them under the kind's index,
    // so switching away and back restores them.
    default:
      r.typed1 = s.first;
      r.typed2 = FixedText<20>::truncated(s.second.view());
      r.typedMemory[static_cast<std::size_t>(r.kind)] = {s.first, s.second};
      r.codeOn = false;
      r.boxesShown = true;
      break;
  }
  r.prevKind = r.kind;
}

// Handles one row per call: the lowest-numbered row with a changed kind. Since prevKind is updated
// at the end, repeated calls reach the other changed rows until 0 is returned.
int CurveRowBlock::CHGMODE() {
  int n = 0;
  for (int i = 1; i <= rowCount(); ++i) {
    if (row(i).kind != row(i).prevKind) {
      n = i;
      break;
    }
  }
  if (n == 0) return 0;
  CurveRow& r = row(n);
  const StoredNames& s = stored_.at(static_cast<std::size_t>(n - 1));
  const int newKind = r.kind;
  const int oldKind = r.prevKind;
  // List kinds start from empty lists. Free-name kinds keep their typed names so the default
  // branch can save them.
  if (isListKind(newKind)) {
    emptyLists(r);
    r.sel1 = 1;
    r.sel2 = 1;
  }
  // Colours are applied only with automatic colours on: 3 for voltage, 2 for current, 4 for either
  // power. Machine and frequency rows keep their colour.
  const auto autoColour = [&](int colour) {
    if (autoColours_) r.colour = colour;
  };
  switch (newKind) {
    case POS_UNUSED:
      r.code.clear();
      r.codeOn = true;
      r.maximum.clear();
      r.unit.clear();
      r.label.clear();
      r.perUnit = 0;
      r.range = 1;
      // The locus diagram keeps its colour and grid in row 1's options.
      if (!locus_) {
        r.colour = 1;
        r.grid = 0;
        r.ref1Value.clear();
        r.ref2Value.clear();
        r.ref1Text.clear();
        r.ref2Text.clear();
      }
      break;
    case POS_VOLTAGE:
      // A kind change matches the last equal name (lastMatch true), whereas opening takes the
      // first.
      fillVoltage(r, s, true);
      r.code.clear();
      autoColour(3);
      break;
    case POS_CURRENT:
      fillCurrent(r, s, true, false);
      r.code.clear();
      autoColour(2);
      break;
    case POS_ACTIVE_POWER:
    case POS_REACTIVE_POWER:
      fillPower(r, s, true);
      r.code.clear();
      autoColour(4);
      break;
    case POS_MACHINE: {
      fillMachine(r, s, true, std::nullopt);
      // A position p of 2 or more takes the code of quantity p - 2, cut to two characters.
      const int position = r.sel2;
      r.code = position >= 2 ? Code2::truncated(machineQuantities()[static_cast<std::size_t>(position - 2)].code)
                             : Code2{};
      break;
    }
    case POS_FREQUENCY:
      fillFrequency(r, s, true);
      r.code.clear();
      break;
    default:
      // The old free-name kind's names are saved first, the second cut to 8 characters. The new
      // kind's saved pair then fills the boxes; the stored record is not used.
      if (isFreeNameKind(oldKind))
        r.typedMemory[static_cast<std::size_t>(oldKind)] = {r.typed1, Name8::truncated(r.typed2.view())};
      if (newKind >= 1 && newKind <= kKindPositions) {
        const auto& memory = r.typedMemory[static_cast<std::size_t>(newKind)];
        r.typed1 = memory.first;
        r.typed2 = FixedText<20>::truncated(memory.second.view());
      }
      r.codeOn = false;
      r.code.clear();
      r.unit.clear();
      r.sel1 = 1;
      r.sel2 = 1;
      break;
  }
  // This runs after the switch, so with automatic grid even an unused row ends with grid 1.
  if (autoGrid_) r.grid = 1;
  // The boxes appear only when moving from a list kind to a free-name kind, and hide on the way
  // back. A change between two free-name kinds leaves them as they are.
  if (isFreeNameKind(newKind) && !isFreeNameKind(oldKind)) r.boxesShown = true;
  else if (isListKind(newKind) && isFreeNameKind(oldKind)) r.boxesShown = false;
  r.prevKind = newKind;
  return n;
}

void CurveRowBlock::CHGNAM1(int n) {
  // An out-of-range n is ignored. chosen1 reads the entry at sel1, so the selection must already
  // be set.
  if (n < 1 || n > rowCount()) return;
  CurveRow& r = row(n);
  const StoredNames& s = stored_.at(static_cast<std::size_t>(n - 1));
  const std::string chosen = r.chosen1();
  const ElementTable& t = state_.doc.table;
  if (r.kind == POS_CURRENT) {
    // Any live transformer with the chosen name sets its sides as list 2 and selects the first
    // side. If none matches, list 2 keeps what it held.
    t.forEachLiveElement([&](std::int32_t h) {
      const std::int32_t type = t.typeOf(h);
      if ((type != TRF && type != TR3) || t.name(h, 3).trimmed() != chosen) return;
      r.list2 = sideList(type == TR3);
      r.sel2 = 2;
    });
  } else if (r.kind == POS_ACTIVE_POWER || r.kind == POS_REACTIVE_POWER) {
    // Any live element with the chosen third name counts, not only power types. sel2 moves to the
    // second terminal only when the stored first name matches it and not the first terminal.
    t.forEachLiveElement([&](std::int32_t h) {
      if (t.name(h, 3).trimmed() != chosen) return;
      r.list2 = terminalsOf(h);
      r.sel2 = 2;
      if (hasSecondTerminal(t.typeOf(h)) && s.first.trimmed() != (*r.list2)[0] &&
          s.first.trimmed() == (*r.list2)[1])
        r.sel2 = 3;
    });
  }
}

void CurveRowBlock::CHGNAM2() {
  for (int n = 1; n <= rowCount(); ++n) {
    CurveRow& r = row(n);
    if (r.kind != POS_MACHINE) continue;
    // Only positions 2..9 give a code, taken from quantity sel2 - 2. Any other selection clears
    // the code.
    r.code = r.sel2 >= 2 && r.sel2 <= 9
                 ? Code2::truncated(machineQuantities()[static_cast<std::size_t>(r.sel2 - 2)].code)
                 : Code2{};
    r.unit = machineQuantityUnit(r.sel2, r.perUnit);
  }
}

void CurveRowBlock::refreshUnits() {
  for (int n = 1; n <= rowCount(); ++n) {
    CurveRow& r = row(n);
    // Unused rows keep their unit. The others get unitText of their kind, per-unit flag and sel2.
    if (r.kind == POS_UNUSED) continue;
    r.unit = unitText(r.kind, r.perUnit, r.sel2);
  }
}

}  // namespace kalviro::plot
