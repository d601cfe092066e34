#pragma once
// Carrying a renamed node or branch into the time curves of the plot
// definition (CHGPLOT), so that the curves of a renamed element keep
// showing it.  The locus diagram is not touched.

#include <array>
#include <string>

#include "core/model/control_data.h"

namespace kalviro {

enum class PlotRename : int { Node = 1, Branch = 2 };

// Node: every curve's first name equal to `oldName` becomes `newName`, and
// the second name too for curves of kind 2.  Branch: every curve's second
// name.  Nothing when either name is blank.
void CHGPLOT(PlotDefinition& plot, PlotRename mode, const Name8& oldName, const Name8& newName);

// The nine names of a line's sections as the curves may name them, from
// the element name as stored (blanks included): its first four characters
// with ".1-1" to ".3-2", then its first six with ".1" to ".3".
std::array<Name8, 9> lineSectionCurveNames(const Name8& lineName);

}  // namespace kalviro
