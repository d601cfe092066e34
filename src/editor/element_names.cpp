/*
 * Works out, for each element kind, which name and parameter cells of an element's rows feed the
 * node, branch and voltage-level registries. registerNewElement walks a per-kind cell table from
 * registrationsOf, after a line gets its own handling in registerLine, and hands each cell to
 * ADDNAM, ADDZWG or ADDSPG by its Op. forEachRegisteredName answers the same question through two
 * visitors, and both use lineSectionNames for a line split by a fault. Rows past the table's
 * capacity are skipped or read as empty names.
 */
#include "editor/element_names.h"

#include <algorithm>
#include <span>

namespace kalviro {

namespace {

// One cell of an element: NAME column `column` (or PARAM column `column`
// for a parameter cell) of row h + rowOffset.
struct Cell {
  std::int32_t rowOffset;
  int column;
};

// Node and Branch read a NAME cell, BranchParam reads a branch name from a PARAM cell, and Level
// reads a voltage from a PARAM cell; registerNewElement passes them to ADDNAM, ADDZWG, ADDZWG and
// ADDSPG.
enum class Op : std::uint8_t { Node, Branch, BranchParam, Level };

struct Registration {
  Op op;
  Cell cell;
};

// What a newly placed element registers, in the order of the calls.
std::span<const Registration> registrationsOf(std::int32_t type) {
  using enum Op;
  static constexpr Registration kGenerator[] = {{Node, {0, 1}}, {Branch, {0, 3}}, {Level, {1, 3}}};
  static constexpr Registration kTransformer[] = {{Node, {0, 1}},   {Node, {0, 2}},  {Branch, {0, 3}},
                                                  {Node, {1, 1}},   {Node, {1, 2}},  {Branch, {2, 3}},
                                                  {Level, {0, 2}},  {Level, {1, 2}}};
  static constexpr Registration kBusbar[] = {{Node, {0, 1}}, {Branch, {1, 1}}, {Level, {0, 1}}};
  // A line registers only its level here; its nodes, branch and fault sections come from
  // registerLine, which runs before this table is walked.
  static constexpr Registration kLine[] = {{Level, {0, 6}}};
  static constexpr Registration kLoad[] = {{Node, {0, 1}}, {Branch, {0, 3}}, {Level, {0, 8}}};
  static constexpr Registration kSerial[] = {
      {Node, {0, 1}}, {Node, {0, 2}}, {Branch, {0, 3}}, {Level, {0, 6}}, {Level, {1, 6}}};
  static constexpr Registration kFeeder[] = {{Node, {0, 1}}, {Branch, {0, 3}}, {Level, {1, 2}}};
  static constexpr Registration kBreaker[] = {{Node, {0, 1}}, {Node, {0, 2}}, {Branch, {0, 3}}, {Level, {0, 6}}};
  static constexpr Registration kInstrument[] = {{Node, {0, 1}},   {Node, {0, 2}},   {Branch, {0, 3}},
                                                 {BranchParam, {0, 9}}, {Node, {1, 2}}, {Branch, {1, 3}},
                                                 {Level, {0, 1}}};
  static constexpr Registration kMotor[] = {{Node, {0, 1}}, {Branch, {0, 3}}, {Level, {0, 4}}};
  // The three windings as the drawing's reader registers them.
  static constexpr Registration kThreeWinding[] = {
      {Node, {0, 1}}, {Node, {0, 2}}, {Branch, {0, 3}}, {Level, {0, 2}}, {Node, {2, 1}}, {Node, {2, 2}},
      {Level, {2, 2}}, {Node, {4, 1}}, {Node, {4, 2}}, {Level, {4, 2}}};
  // Any kind not listed, the macro included, gets an empty span and so registers nothing.
  switch (type) {
    case GEN: return kGenerator;
    case TRF: return kTransformer;
    case BUS: return kBusbar;
    case LIN: return kLine;
    case LOD: return kLoad;
    case SER: return kSerial;
    case NET: return kFeeder;
    case BRK: return kBreaker;
    case WDL: return kInstrument;
    case MOT: return kMotor;
    case TR3: return kThreeWinding;
    default: return {};
  }
}

bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

// A row beyond capacity reads as an empty name, so a visitor is still called once for each cell of
// the kind.
std::string_view nameAt(const ElementTable& t, std::int32_t r, int column) {
  return rowExists(t, r) ? t.name(r, column).view() : std::string_view{};
}

// A line with a fault location at `faultRow` (page 2 or 3): its node, its
// branch and the sections instead of the line's own name.
void registerLineFault(Document& doc, std::int32_t h, std::int32_t faultRow, int sections) {
  const ElementTable& t = doc.table;
  // The line's own branch name, which registerLine added just before, is taken out again because
  // the fault's branch and the sections stand in for it.
  DELZWG(doc, t.name(h, 3).view());
  ADDNAM(doc, t.name(faultRow, 1).view());
  ADDZWG(doc, t.name(faultRow, 3).view());
  for (const std::string& section : lineSectionNames(t, h, sections)) ADDZWG(doc, section);
}

void registerLine(Document& doc, std::int32_t h) {
  const ElementTable& t = doc.table;
  ADDNAM(doc, t.name(h, 1).view());
  ADDNAM(doc, t.name(h, 2).view());
  ADDZWG(doc, t.name(h, 3).view());
  // Without both following rows no fault row is read, and the line keeps its own branch name.
  if (!rowExists(t, h + 2)) return;
  const bool fault = !t.name(h + 1, 1).isBlank();
  const bool sequential = !t.name(h + 2, 1).isBlank();
  // Two fault points that differ (in node or in distance) make a third section.
  const bool third = fault && sequential &&
                     (t.name(h + 1, 1) != t.name(h + 2, 1) || t.param(h + 1, 2).view() != t.param(h + 2, 2).view());
  // Example: both fault rows name the same node but give different distances in param 2, so
  // sections is 3; with equal node and distance, or with only one fault, it is 2.
  const int sections = third ? 3 : 2;
  if (fault) registerLineFault(doc, h, h + 1, sections);
  if (sequential) registerLineFault(doc, h, h + 2, sections);
}

}  // namespace

std::vector<std::string> lineSectionNames(const ElementTable& table, std::int32_t h, int sections) {
  const std::string_view name = table.name(h, 3).view();
  // Example for two sections: the name LINE01 gives LINE01.1 and LINE01.2; with code "T " its
  // first four characters give LINE.1-1, LINE.1-2, LINE.2-1 and LINE.2-2.
  const bool twoBranches = table.code(h).view() == "T ";
  std::vector<std::string> out;
  for (int s = 1; s <= sections; ++s) {
    const char digit = static_cast<char>('0' + s);
    if (twoBranches) {
      for (char b : {'1', '2'}) out.push_back(std::string(name.substr(0, 4)) + '.' + digit + '-' + b);
    } else {
      out.push_back(std::string(name.substr(0, 6)) + '.' + digit);
    }
  }
  return out;
}

void forEachRegisteredName(const ElementTable& t, std::int32_t h, const NameVisitor& node, const NameVisitor& branch) {
  const auto nodes = [&](std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) node(nameAt(t, h + c.rowOffset, c.column));
  };
  const auto branches = [&](std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) branch(nameAt(t, h + c.rowOffset, c.column));
  };
  // Row h itself is read without a capacity check, so h must be a valid head row; only the offset
  // rows go through nameAt.
  switch (t.typeOf(h)) {
    case GEN:
    case LOD:
    case NET:
    case MOT:
      nodes({{0, 1}});
      branches({{0, 3}});
      break;
    case TRF:
      nodes({{0, 1}, {1, 1}});
      branches({{0, 3}, {2, 3}});
      break;
    case BUS:
      nodes({{0, 1}});
      if (rowExists(t, h + 1) && !t.name(h + 1, 1).isBlank()) branches({{1, 1}});
      break;
    case LIN:
      // A line with no second row, or a blank fault node, keeps its own branch name. With a fault
      // it reports the fault's node and branch and sections 1 and 2 only, and the third row is not
      // read.
      if (!rowExists(t, h + 1) || t.name(h + 1, 1).isBlank()) {
        nodes({{0, 1}, {0, 2}});
        branches({{0, 3}});
      } else {
        nodes({{0, 1}, {0, 2}, {1, 1}});
        branches({{1, 3}});
        for (const std::string& section : lineSectionNames(t, h, 2)) branch(section);
      }
      break;
    case BRK:
    case MAC:
    case SER:
      nodes({{0, 1}, {0, 2}});
      branches({{0, 3}});
      break;
    case WDL:
      nodes({{0, 1}, {0, 2}, {1, 2}});
      branches({{0, 3}, {1, 3}});
      break;
    case TR3:
      nodes({{0, 1}, {2, 1}, {4, 1}});
      branches({{0, 3}});
      break;
    default: break;
  }
}

void registerNewElement(Document& doc, std::int32_t h) {
  const ElementTable& t = doc.table;
  const std::int32_t type = t.typeOf(h);
  if (type == LIN) registerLine(doc, h);
  for (const Registration& reg : registrationsOf(type)) {
    const std::int32_t r = h + reg.cell.rowOffset;
    // Rows past capacity are skipped, so a head near the end of the table registers only the cells
    // that exist.
    if (!rowExists(t, r)) continue;
    switch (reg.op) {
      case Op::Node: ADDNAM(doc, t.name(r, reg.cell.column).view()); break;
      case Op::Branch: ADDZWG(doc, t.name(r, reg.cell.column).view()); break;
      case Op::BranchParam: ADDZWG(doc, t.param(r, reg.cell.column).view()); break;
      case Op::Level: ADDSPG(doc, t.param(r, reg.cell.column).view()); break;
    }
  }
}

}  // namespace kalviro
