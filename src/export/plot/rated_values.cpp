/*
 * Finds rated voltages and machine powers by name by walking the element heads of the table,
 * reading cells by page (row offset from the head) and column. Each of the three look-ups is a
 * template over a head walker: EveryHead scans every row in use, TheseHeads walks a prepared list.
 * The free functions GETKNTSPG, GETZWGSPG and GETMASCHLEIST scan every head with no description
 * cache. RatedValues instead indexes, once, the heads that hold the asked names, then walks only
 * those plus every macro, in row order, sharing one cache of description texts. Macros answer
 * through the [NODES], [BRANCHES] and [MACHINES] entries of their description, read by
 * parseMacroEntry.
 */
#include "export/plot/rated_values.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/model/element_types.h"
#include "text/fixed_record.h"
#include "text/fortran_number.h"
#include "element_data/dialog/plot_rename.h"
#include "element_data/macros/macro_dialog_texts.h"

namespace kalviro {

namespace {

constexpr std::size_t kLineWidth = 80;

// A parameter text as a number; a text that is not one counts as 0.
float valueOf(const Param6& text) { return fortran::readReal(text.view()).value_or(0.0f); }

// Only heads with attribute 1 above 0 and attribute 8 equal to 0 take part; every look-up and the
// RatedValues index skip all others.
bool counts(const ElementTable& t, std::int32_t r) { return t.attr(r, 1) > 0 && t.attr(r, 8) == 0; }

// Row of page p of the element at `head`, when it lies in the table.
std::optional<std::int32_t> pageRow(const ElementTable& t, std::int32_t head, int page) {
  // Page 1 is the head row itself, so head 10 page 3 is row 12; a row outside 1..capacity gives
  // nothing, and nameAt/paramAt then read blanks instead of reading past the table.
  const std::int32_t r = head + page - 1;
  if (r < 1 || r > t.capacity()) return std::nullopt;
  return r;
}

// Function-local statics, so nameAt and paramAt can return a reference in both branches without it
// dangling.
const Name8& blankName() {
  static const Name8 blank;
  return blank;
}
const Param6& blankParam() {
  static const Param6 blank;
  return blank;
}

const Name8& nameAt(const ElementTable& t, std::int32_t head, int page, int k) {
  const auto r = pageRow(t, head, page);
  return r ? t.name(*r, k) : blankName();
}
const Param6& paramAt(const ElementTable& t, std::int32_t head, int page, int k) {
  const auto r = pageRow(t, head, page);
  return r ? t.param(*r, k) : blankParam();
}

// Lines of a text (LF or CRLF), each cut at 80 columns.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // An empty text gives no lines, and a text ending in LF adds no empty last line, because the
  // loop stops once start passes the end.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The CR is removed before the 80-column cut, so a CRLF file gives the same lines as an LF
    // one.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line.substr(0, kLineWidth));
    start = end + 1;
  }
  return lines;
}

// Gives the index after the header line. Only the line is upper-cased, so callers pass the header
// in capitals. A header on the last line gives lines.size(), which yields an empty entry list
// rather than nothing.
std::optional<std::size_t> sectionStart(const std::vector<std::string_view>& lines, std::string_view header) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (upperAscii(lines[i]).find(header) != std::string::npos) return i + 1;
  return std::nullopt;
}

std::optional<std::vector<MacroEntry>> entriesOf(const std::vector<std::string_view>& lines, std::string_view header) {
  const auto start = sectionStart(lines, header);
  if (!start) return std::nullopt;
  std::vector<MacroEntry> entries;
  for (std::size_t i = *start; i < lines.size(); ++i) {
    // Lines that are not entries are passed over; only a line starting with '[' ends the section.
    if (lines[i].starts_with('[')) break;
    if (auto e = parseMacroEntry(lines[i])) entries.push_back(*e);
  }
  return entries;
}

// Whether the entry's cell holds `name`: a name cell as 8 characters, a
// parameter cell as 6 padded with blanks.
bool entryHolds(const ElementTable& t, std::int32_t head, const MacroEntry& e, const Name8& name) {
  // A STRING entry points at a 6-character parameter cell, so an 8-character name matches only
  // when its first six equal the cell and its last two are blanks, e.g. "ABC     " against "ABC
  // ".
  if (e.isString) return macroParamCell(t, head, e.cell).view() == name.view().substr(0, 6) &&
                         name.view().substr(6) == "  ";
  return macroNameCell(t, head, e.cell) == name;
}

// The description of the macro at `head`, through the command's
// descriptions when it has them.
std::optional<std::string> descriptionOf(const AppState& state, std::int32_t head,
                                         MacroDescriptionCache* descriptions) {
  const ElementTable& t = state.doc.table;
  const Param6& macroName = t.param(head, 1);
  // A macro with a blank file name in parameter 1 of its head row has no description, and all
  // three look-ups give it no value.
  if (macroName.isBlank()) return std::nullopt;
  // The cached overload is used only when RatedValues passes its cache; the free functions pass
  // null.
  if (descriptions != nullptr) return findMacroDescription(upperAscii(macroName.view()), state, *descriptions);
  return findMacroDescription(upperAscii(macroName.view()), state);
}

enum class Side { None, High, Medium, Low };

// Any other text, blank included, gives None, for which windingVoltage answers 0.
Side sideOf(const Name8& text) {
  const std::string_view v = text.view();
  if (v == "OS-Seite" || v == "h.v. sid") return Side::High;
  if (v == "MS-Seite" || v == "m.v. sid") return Side::Medium;
  if (v == "US-Seite" || v == "l.v. sid") return Side::Low;
  return Side::None;
}

// The winding voltage of a side: highest, middle (three windings only) or lowest.
float windingVoltage(std::vector<float> v, Side side) {
  // The copy is sorted ascending: {110, 20} gives 110 for High, 20 for Low and 0 for Medium (two
  // windings); {380, 110, 20} gives 110 for Medium.
  std::sort(v.begin(), v.end());
  switch (side) {
    case Side::High: return v.back();
    case Side::Low: return v.front();
    case Side::Medium: return v.size() == 3 ? v[1] : 0.0f;
    default: return 0.0f;
  }
}

// The branch names of a line: its own while it has no fault location,
// else those of its sections and faults.
bool lineCarries(const ElementTable& t, std::int32_t h, const Name8& branch) {
  const Name8& fault = nameAt(t, h, 2, 1);
  const Name8& sequential = nameAt(t, h, 3, 1);
  // Neither a fault (page 2) nor a sequential (page 3) name: only the line's own branch name on
  // page 1 counts.
  if (fault.isBlank() && sequential.isBlank()) return nameAt(t, h, 1, 3) == branch;
  // A sequential name without a fault name matches no branch at all.
  if (fault.isBlank()) return false;
  const auto sections = lineSectionCurveNames(nameAt(t, h, 1, 3));
  const bool twoBranch = t.code(h).view() == "T ";
  // Sections are taken from index 0 for code "T ", else from 6; e.g. no "T " and no sequential
  // name checks indices 6 and 7, while "T " with a sequential name checks 0 to 5.
  const int count = (sequential.isBlank() ? 2 : 3) * (twoBranch ? 2 : 1);
  const std::size_t first = twoBranch ? 0 : 6;
  for (int i = 0; i < count; ++i)
    if (sections[first + static_cast<std::size_t>(i)] == branch) return true;
  if (nameAt(t, h, 2, 3) == branch) return true;
  return !sequential.isBlank() && nameAt(t, h, 3, 3) == branch;
}

}  // namespace

std::optional<MacroEntry> parseMacroEntry(std::string_view line) {
  MacroEntry e;
  std::size_t keyword = 0;
  if (line.starts_with("STRING")) {
    e.isString = true;
    keyword = 6;
  } else if (line.starts_with("NAME")) {
    keyword = 4;
  } else {
    return std::nullopt;
  }
  // The trimmed end stands in for '=' when there is none and bounds the PARAM number.
  const std::size_t end = trimmedLength(line);
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) eq = end;
  // An empty cell number, as in "NAME=...", rejects the line.
  if (eq <= keyword) return std::nullopt;
  const auto cell = fortran::readInt(line.substr(keyword, eq - keyword));
  // Name cells go up to 15, parameter cells up to 40, matching macroNameCell and macroParamCell.
  if (!cell || *cell < 1 || *cell > (e.isString ? 40 : 15)) return std::nullopt;
  e.cell = *cell;
  // The first "PARAM" in the line is used and its number runs to the trimmed end: "NAME2=BUS
  // PARAM12" gives cell 2, param 12; an unreadable number rejects the entry whole.
  const std::size_t p = line.find("PARAM");
  if (p != std::string_view::npos) {
    const std::size_t from = p + 5;
    const auto m = from < end ? fortran::readInt(line.substr(from, end - from)) : std::nullopt;
    if (!m || *m < 1 || *m > 40) return std::nullopt;
    e.param = *m;
  }
  return e;
}

std::optional<std::vector<MacroEntry>> macroSectionEntries(std::string_view text, std::string_view header) {
  return entriesOf(linesOf(text), header);
}

Name8 macroNameCell(const ElementTable& table, std::int32_t head, int n) {
  if (n < 1 || n > 15) return {};
  // Three name cells per page: n = 7 gives page 3, cell 1; n = 15 gives page 5, cell 3.
  return nameAt(table, head, (n - 1) / 3 + 1, (n - 1) % 3 + 1);
}

Param6 macroParamCell(const ElementTable& table, std::int32_t head, int m) {
  if (m < 1 || m > 40) return {};
  // Eight parameter cells per page from column 2: m = 9 gives page 2, column 2; m = 40 gives page
  // 5, column 9.
  return paramAt(table, head, (m - 1) / 8 + 1, (m - 1) % 8 + 2);
}

namespace {

// The heads of the table in row order, for the look-ups below; `stop`
// ends the walk.
struct EveryHead {
  const ElementTable& t;
  template <typename F>
  void operator()(F&& stop) const {
    // Bounded by capacity as well, so a row count above the table never reads outside it; the
    // callback returns true to end the walk.
    const std::int32_t rows = std::min(t.rowsInUse, t.capacity());
    for (std::int32_t h = 1; h <= rows; ++h)
      if (stop(h)) return;
  }
};

// The heads of `heads`, in its order (row order).
struct TheseHeads {
  const std::vector<std::int32_t>& heads;
  template <typename F>
  void operator()(F&& stop) const {
    for (const std::int32_t h : heads)
      if (stop(h)) return;
  }
};

// GETKNTSPG over the heads `heads` gives: each that counts is asked, the
// first value other than 0 is the answer.
template <typename Heads>
float nodeVoltageOver(const AppState& state, const Name8& node, MacroDescriptionCache* descriptions,
                      const Heads& heads) {
  const ElementTable& t = state.doc.table;
  float voltage = 0.0f;
  heads([&](std::int32_t h) {
    if (!counts(t, h)) return false;
    // Reset per head, so a head that holds the node but reads 0 lets the walk go on, and the
    // result is 0 when no head gives a value.
    voltage = 0.0f;
    const auto on = [&](int page, int k) { return nameAt(t, h, page, k) == node; };
    switch (t.typeOf(h)) {
      case GEN:
        if (on(1, 1)) voltage = valueOf(paramAt(t, h, 2, 3));
        break;
      case TRF:
        // Page 1's two nodes take page 1's rated voltage, page 2's nodes take page 2's.
        if (on(1, 1) || on(1, 2)) voltage = valueOf(paramAt(t, h, 1, 2));
        else if (on(2, 1) || on(2, 2)) voltage = valueOf(paramAt(t, h, 2, 2));
        break;
      case BUS:
        if (on(1, 1)) voltage = valueOf(paramAt(t, h, 1, 1));
        break;
      case LIN:
        if (on(1, 1) || on(1, 2) || on(2, 1) || on(3, 1)) voltage = valueOf(paramAt(t, h, 1, 6));
        break;
      case LOD:
        if (on(1, 1)) voltage = valueOf(paramAt(t, h, 1, 8));
        break;
      case NET:
        if (on(1, 1)) voltage = valueOf(paramAt(t, h, 2, 2));
        break;
      case BRK:
      case SER:
        if (on(1, 1) || on(1, 2)) voltage = valueOf(paramAt(t, h, 1, 6));
        break;
      case WDL:
        if (on(1, 1) || on(1, 2) || on(2, 2)) voltage = valueOf(paramAt(t, h, 1, 1));
        break;
      case TR3:
        // Each of the three windings sits on pages 1, 3 and 5; the first winding holding the node
        // wins.
        for (int page : {1, 3, 5}) {
          if (on(page, 1) || on(page, 2)) {
            voltage = valueOf(paramAt(t, h, page, 2));
            break;
          }
        }
        break;
      case MAC: {
        const auto text = descriptionOf(state, h, descriptions);
        if (!text) break;
        const auto entries = macroSectionEntries(*text, "[NODES]");
        if (!entries) break;
        for (const MacroEntry& e : *entries) {
          // Only entries that hold the node and name a parameter give a value; the first such
          // entry is used.
          if (!entryHolds(t, h, e, node) || !e.param) continue;
          voltage = valueOf(macroParamCell(t, h, *e.param));
          break;
        }
        break;
      }
      default: break;
    }
    return voltage != 0.0f;
  });
  // A negative typed voltage is returned as positive.
  return std::fabs(voltage);
}

// ratedVoltageOfBranchSide over the heads `heads` gives: the first that
// gives a value other than 0 or decides the side is the answer.
template <typename Heads>
float branchVoltageOver(const AppState& state, const Name8& branch, const Name8& sideText,
                        MacroDescriptionCache* descriptions, const Heads& heads) {
  const ElementTable& t = state.doc.table;
  const Side side = sideOf(sideText);
  float voltage = 0.0f;
  heads([&](std::int32_t h) {
    if (!counts(t, h)) return false;
    voltage = 0.0f;
    const auto named = [&](int page, int k) { return nameAt(t, h, page, k) == branch; };
    // Transformer sides end the walk even when their value is 0 (e.g. a Medium side on two
    // windings), so no later element is asked.
    bool stop = false;
    switch (t.typeOf(h)) {
      case GEN:
        if (named(1, 3)) voltage = valueOf(paramAt(t, h, 2, 3));
        break;
      case TRF: {
        const float v1 = valueOf(paramAt(t, h, 1, 2));
        const float v2 = valueOf(paramAt(t, h, 2, 2));
        if (named(1, 3)) {
          voltage = windingVoltage({v1, v2}, side);
          stop = true;
        } else if (named(3, 3)) {
          const auto r = pageRow(t, h, 3);
          const std::string_view connection = r ? t.midcode(*r).view() : std::string_view{};
          if (connection == "OS" || connection == "HV") {
            voltage = std::max(v1, v2);
            stop = true;
          } else if (connection == "US" || connection == "LV") {
            voltage = std::min(v1, v2);
            stop = true;
          }
        }
        break;
      }
      case BUS:
        if (named(2, 1)) voltage = valueOf(paramAt(t, h, 1, 1));
        break;
      case LIN:
        if (lineCarries(t, h, branch)) voltage = valueOf(paramAt(t, h, 1, 6));
        break;
      case LOD:
        if (named(1, 3)) voltage = valueOf(paramAt(t, h, 1, 8));
        break;
      case NET:
        if (named(1, 3)) voltage = valueOf(paramAt(t, h, 2, 2));
        break;
      case BRK:
      case SER:
        if (named(1, 3)) voltage = valueOf(paramAt(t, h, 1, 6));
        break;
      case WDL: {
        const Param6& secondary = paramAt(t, h, 1, 9);
        // Same 6-plus-2-blanks rule as entryHolds, applied to parameter 9 of the first page.
        const bool secondaryMatches =
            secondary.view() == branch.view().substr(0, 6) && branch.view().substr(6) == "  ";
        if (named(1, 3) || secondaryMatches) voltage = valueOf(paramAt(t, h, 1, 1));
        break;
      }
      case TR3:
        if (named(1, 3)) {
          voltage = windingVoltage(
              {valueOf(paramAt(t, h, 1, 2)), valueOf(paramAt(t, h, 3, 2)), valueOf(paramAt(t, h, 5, 2))}, side);
          stop = true;
        }
        break;
      case MAC: {
        const auto text = descriptionOf(state, h, descriptions);
        if (!text) break;
        const auto lines = linesOf(*text);
        const auto branches = entriesOf(lines, "[BRANCHES]");
        if (!branches) break;
        const bool matched = std::any_of(branches->begin(), branches->end(),
                                         [&](const MacroEntry& e) { return entryHolds(t, h, e, branch); });
        if (!matched) break;
        // A macro's branch takes the voltage of its first node entry that
        // names a parameter, whichever node that is.
        const auto nodes = entriesOf(lines, "[NODES]");
        if (!nodes) break;
        for (const MacroEntry& e : *nodes) {
          if (!e.param) continue;
          voltage = valueOf(macroParamCell(t, h, *e.param));
          break;
        }
        break;
      }
      default: break;
    }
    return stop || voltage != 0.0f;
  });
  return std::fabs(voltage);
}

// GETMASCHLEIST over the heads `heads` gives.
template <typename Heads>
float machinePowerOver(const AppState& state, const Name8& machine, MacroDescriptionCache* descriptions,
                       const Heads& heads) {
  const ElementTable& t = state.doc.table;
  // Starts at 1.0 and is never reset between heads, so 1.0 is returned when nothing matches; a
  // matching generator that reads 0 sets 0 and the walk goes on, so 0 is returned if no later head
  // gives a value.
  float power = 1.0f;
  // A text that is not a number leaves the power as it was.
  const auto read = [&power](const Param6& text) {
    if (const auto v = fortran::readReal(text.view())) power = *v;
  };
  heads([&](std::int32_t h) {
    if (!counts(t, h)) return false;
    if (t.typeOf(h) == GEN) {
      if (nameAt(t, h, 1, 3) != machine) return false;
      read(paramAt(t, h, 2, 1));
      return power != 0.0f;
    }
    if (t.typeOf(h) == MAC) {
      const auto text = descriptionOf(state, h, descriptions);
      if (!text) return false;
      const auto entries = macroSectionEntries(*text, "[MACHINES]");
      if (!entries) return false;
      const auto match = std::find_if(entries->begin(), entries->end(),
                                      [&](const MacroEntry& e) { return entryHolds(t, h, e, machine); });
      // Only the first machine entry holding the name is used; without a PARAM the macro gives
      // nothing.
      if (match == entries->end() || !match->param) return false;
      read(macroParamCell(t, h, *match->param));
      return power != 0.0f;
    }
    return false;
  });
  return power;
}

// The side of a transformer a time curve names: its first name.
Name8 sideOfCurve(const AppState& state, int curve) {
  // A curve outside 1..kCurves gives a blank name, which sideOf turns into None.
  return curve >= 1 && curve <= PlotDefinition::kCurves ? state.doc.plot.curve(curve).firstName : Name8{};
}

}  // namespace

float GETKNTSPG(const AppState& state, const Name8& node) {
  return nodeVoltageOver(state, node, nullptr, EveryHead{state.doc.table});
}

float GETZWGSPG(const AppState& state, const Name8& branch, int curve) {
  return ratedVoltageOfBranchSide(state, branch, sideOfCurve(state, curve));
}

float ratedVoltageOfBranchSide(const AppState& state, const Name8& branch, const Name8& side) {
  return branchVoltageOver(state, branch, side, nullptr, EveryHead{state.doc.table});
}

float GETMASCHLEIST(const AppState& state, const Name8& machine) {
  return machinePowerOver(state, machine, nullptr, EveryHead{state.doc.table});
}

RatedValues::RatedValues(const AppState& state, const std::vector<Name8>& names) : state_(state) {
  // Sorted and made unique so isAsked can use binary_search.
  for (const Name8& name : names)
    if (!name.isBlank()) asked_.push_back(nameKey(name));
  std::sort(asked_.begin(), asked_.end());
  asked_.erase(std::unique(asked_.begin(), asked_.end()), asked_.end());
  const ElementTable& t = state.doc.table;
  const std::int32_t rows = std::min(t.rowsInUse, t.capacity());
  for (std::int32_t h = 1; h <= rows; ++h) {
    if (!counts(t, h)) continue;
    // Macros are not indexed by name; they answer only through their descriptions, so every macro
    // that counts is kept for every query.
    if (t.typeOf(h) == MAC) {
      macros_.push_back(h);
      continue;
    }
    const auto add = [&](const Name8& name) {
      // Only names given to the constructor are indexed, keeping the index to what will be asked.
      if (!name.isBlank() && isAsked(name)) names_.add(nameKey(name), {h, h, 0});
    };
    // Every name cell the look-ups may read: no kind reads beyond its
    // fifth page.
    for (int page = 1; page <= 5; ++page)
      if (const auto r = pageRow(t, h, page))
        for (int k = 1; k <= 3; ++k) add(t.name(*r, k));
    // The names a line's sections take, and the secondary's branch of an
    // instrument transformer (six characters of a parameter field).
    if (t.typeOf(h) == LIN)
      for (const Name8& section : lineSectionCurveNames(nameAt(t, h, 1, 3))) add(section);
    // Parameter 9 of an instrument transformer is indexed too, because branchVoltageOver matches a
    // branch against it.
    if (t.typeOf(h) == WDL) add(Name8::truncated(paramAt(t, h, 1, 9).view()));
  }
  // Finished after every add; candidates queries the index only afterwards.
  names_.finish();
}

bool RatedValues::isAsked(const Name8& name) const {
  return std::binary_search(asked_.begin(), asked_.end(), nameKey(name));
}

const std::vector<std::int32_t>& RatedValues::candidates(const Name8& name) {
  // The member vector is reused, so the returned reference holds only until the next call.
  heads_.clear();
  names_.anyOf(nameKey(name), [&](const RowKeyIndex::Entry& e) {
    // Consecutive entries of one head collapse into one, so a head holding the name in several
    // cells is asked once.
    if (heads_.empty() || heads_.back() != e.head) heads_.push_back(e.head);
    return false;
  });
  // The macros answer through their descriptions: each is asked.
  const std::size_t named = heads_.size();
  heads_.insert(heads_.end(), macros_.begin(), macros_.end());
  // Merging the two row-ordered parts keeps the walk in row order, so the first head that answers
  // is the one the full scan would reach first.
  std::inplace_merge(heads_.begin(), heads_.begin() + static_cast<std::ptrdiff_t>(named), heads_.end());
  return heads_;
}

float RatedValues::nodeVoltage(const Name8& node) {
  // The index holds only the names given beforehand, so a blank or unknown name falls back to the
  // full scan.
  if (node.isBlank() || !isAsked(node)) return nodeVoltageOver(state_, node, &descriptions_, EveryHead{state_.doc.table});
  return nodeVoltageOver(state_, node, &descriptions_, TheseHeads{candidates(node)});
}

float RatedValues::branchVoltage(const Name8& branch, const Name8& side) {
  if (branch.isBlank() || !isAsked(branch)) return branchVoltageOver(state_, branch, side, &descriptions_, EveryHead{state_.doc.table});
  return branchVoltageOver(state_, branch, side, &descriptions_, TheseHeads{candidates(branch)});
}

float RatedValues::branchVoltage(const Name8& branch, int curve) {
  return branchVoltage(branch, sideOfCurve(state_, curve));
}

float RatedValues::machinePower(const Name8& machine) {
  if (machine.isBlank() || !isAsked(machine)) return machinePowerOver(state_, machine, &descriptions_, EveryHead{state_.doc.table});
  return machinePowerOver(state_, machine, &descriptions_, TheseHeads{candidates(machine)});
}

}  // namespace kalviro
