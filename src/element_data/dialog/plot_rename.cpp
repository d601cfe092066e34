/*
 * Rewrites names in the plot definition's time curves when a node or branch is renamed, and lists
 * the names a line's sections may carry in those curves.
 */
#include "element_data/dialog/plot_rename.h"

namespace kalviro {

void CHGPLOT(PlotDefinition& plot, PlotRename mode, const Name8& oldName, const Name8& newName) {
  if (oldName.isBlank() || newName.isBlank()) return;
  for (PlotCurve& c : plot.curves) {
    if (mode == PlotRename::Node) {
      if (c.firstName.view() == oldName.view()) c.firstName = newName;
      if (c.kind == 2 && c.secondName.view() == oldName.view()) c.secondName = newName;
    } else if (c.secondName.view() == oldName.view()) {
      c.secondName = newName;
    }
  }
}

std::array<Name8, 9> lineSectionCurveNames(const Name8& lineName) {
  static constexpr const char* kTwoBranch[] = {".1-1", ".1-2", ".2-1", ".2-2", ".3-1", ".3-2"};
  static constexpr const char* kOneBranch[] = {".1", ".2", ".3"};
  const std::string_view name = lineName.view();
  std::array<Name8, 9> out;
  std::size_t i = 0;
  // For a stored name "LINE01  " this gives "LINE.1-1" to "LINE.3-2", then "LINE01.1" to
  // "LINE01.3", each eight characters.
  for (const char* suffix : kTwoBranch) out[i++] = Name8::truncated(std::string(name.substr(0, 4)) + suffix);
  for (const char* suffix : kOneBranch) out[i++] = Name8::truncated(std::string(name.substr(0, 6)) + suffix);
  return out;
}

}  // namespace kalviro
