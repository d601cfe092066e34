#pragma once
// The macros of the network data (VAST_MAC): every macro element active
// for calculation becomes a call of its macro, "#<name>.MAC", after lines
// beginning with "@" that bind the macro's variables to the element's name
// fields (quoted) and parameter fields (as typed, or quoted for a text
// variable).  The variables' names come from the "[VARIABLES]" section of
// the macro's description file, "macro/<NAME>.txt" beside the drawing or
// else in the library folder (NAMEn=, PARAMn= for numbers, STRINGn= for
// texts, n from 1 to 15 for names and 1 to 40 for parameters).  A field
// without a variable is written without one; a variable without a field
// gets ' ' or 0.  A line is ended as soon as its content reaches column
// 50, so no item is ever split.
//
// Nothing written into an item may bind more than its own variable: a
// quote or a comma in an element's text or in a variable's name, and a
// variable number outside its range or one that does not read, stop the
// run with a message naming the macro and the item.

#include <cstdint>
#include <string>
#include <string_view>
#include <array>
#include <vector>

#include "export/common/export_run.h"

namespace kalviro {

// NetworkSections::macros: the head "$--- Macros" and every macro's lines.
bool macroSection(ExportRun& run);

// The variables of a macro from its description text.
struct MacroVariables {
  std::array<std::string, 15> names;    // 8 characters each, blank: none
  std::array<std::string, 40> params;   // 8 characters each, blank: none
  std::array<bool, 40> text{};          // a STRING variable: its value is quoted
  // The first key line refused (number out of range or unreadable), as
  // it stands; empty when none.
  std::string refusedLine;
};
MacroVariables macroVariables(std::string_view description);

}  // namespace kalviro
