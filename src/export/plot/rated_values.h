#pragma once
// Rated values by name, the scale bases of the plot files: the rated
// voltage of a node (GETKNTSPG), of one side of a branch (GETZWGSPG) and
// the rated power of a machine (GETMASCHLEIST).  Each call scans the live,
// active elements in row order and stops at the first that gives a value
// other than 0; macros answer through the sections of their description
// file, found by the macro file name rule beside the drawing, then in the
// library folder.  Nothing is cached between calls; a command that asks
// for many values asks RatedValues.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/files/macro_description.h"
#include "core/model/app_state.h"
#include "core/model/row_key_index.h"

namespace kalviro {

// kV, never negative; 0 when no element gives a value.
float GETKNTSPG(const AppState& state, const Name8& node);

// kV, never negative; 0 when nothing gives a value.  The side of a
// transformer is the first name of time curve `curve` (1..36; any other
// number names no side).
float GETZWGSPG(const AppState& state, const Name8& branch, int curve);
// The same with the side text given directly.
float ratedVoltageOfBranchSide(const AppState& state, const Name8& branch, const Name8& side);

// In the unit of the field read (MVA for a generator); 1.0 when no
// generator or macro machine of that name exists; not made positive.
float GETMASCHLEIST(const AppState& state, const Name8& machine);

// The same values for a command that asks for many (the plot scaling file,
// a curve after the other): the elements are indexed once by those of the
// names to be asked for that their fields hold (the names of a line's
// sections and the secondary's branch of an instrument transformer too),
// and a value is asked of the elements that hold the name and of the
// macros, in row order, as the scan asks every element; a name not given
// beforehand is answered by the scan.  Each description file is read once.
// Nothing may change the table while it is used.
class RatedValues {
 public:
  RatedValues(const AppState& state, const std::vector<Name8>& names);

  float nodeVoltage(const Name8& node);                         // GETKNTSPG
  float branchVoltage(const Name8& branch, int curve);          // GETZWGSPG
  float branchVoltage(const Name8& branch, const Name8& side);  // ratedVoltageOfBranchSide
  float machinePower(const Name8& machine);                     // GETMASCHLEIST

 private:
  bool isAsked(const Name8& name) const;
  // The heads that could give a value for `name`, in row order.
  const std::vector<std::int32_t>& candidates(const Name8& name);

  const AppState& state_;
  MacroDescriptionCache descriptions_;
  std::vector<std::uint64_t> asked_;  // the keys of the names given, sorted
  RowKeyIndex names_;                 // the elements but the macros, by those names they hold
  std::vector<std::int32_t> macros_;  // the macros that count, in row order
  std::vector<std::int32_t> heads_;
};

// ---- the entries of a macro description section ----

// "NAME<n>=...[PARAM<m>]" names name cell n (1..15); "STRING<n>=...[PARAM<m>]"
// parameter cell n (1..40).  m is a parameter cell 1..40.
struct MacroEntry {
  bool isString = false;
  int cell = 0;
  std::optional<int> param;
};

// One line of a section read as an entry; nothing for a line that is none:
// not "NAME"/"STRING" in capitals from column 1, "=" directly after the
// keyword, a cell number that does not read as an integer or lies outside
// the macro's cells, or a "PARAM" whose number does not (such an entry
// could only read outside the element, so it is passed over whole).
std::optional<MacroEntry> parseMacroEntry(std::string_view line);

// The entries of the first section whose header (any letter case, anywhere
// in a line) holds `header`, up to the next line beginning with "[" or
// the end; lines are cut at 80 columns.  Nothing when the header is missing.
std::optional<std::vector<MacroEntry>> macroSectionEntries(std::string_view text, std::string_view header);

// Name cell n (1..15) and parameter cell m (1..40) of the macro whose head
// row is `head`; blank when the cell lies outside the table.
Name8 macroNameCell(const ElementTable& table, std::int32_t head, int n);
Param6 macroParamCell(const ElementTable& table, std::int32_t head, int m);

}  // namespace kalviro
