#pragma once
// The star-point check after an element's data were confirmed (CHECKSTERN):
// two elements whose star points bear the same name are joined at their
// neutrals, which is legal but seldom wanted, so every coincidence is
// reported.  Nothing is refused; the user only acknowledges the warnings.
//
// Star points are NAME column 2: of the head row for a load, a feeder and
// a motor; of pages 1 and 2 for the two windings of a two-winding
// transformer; of pages 1, 3 and 5 for the three windings of a
// three-winding transformer.  Only live elements are compared.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

// One coincidence: the other element's head row and the winding digit of
// its star point (0 for an element with one).
struct StarPointConflict {
  std::int32_t row = 0;
  int winding = 0;
  friend bool operator==(const StarPointConflict&, const StarPointConflict&) = default;
};

// Every coincidence of the element with head row h, in the order the
// warnings come: its star points in winding order, then the table in row
// order, then the other element's windings.
std::vector<StarPointConflict> starPointConflicts(const ElementTable& table, std::int32_t h);

// The warning of one coincidence: the first part, the other element's name
// and, for a winding, ", ", the star-point word and its digit.
std::string starPointWarning(const AppState& state, const StarPointConflict& conflict);

// CHECKSTERN for the element of CUR_ROW: one warning box for each
// coincidence.
void CHECKSTERN(const AppState& state, UserInteraction& ui);

}  // namespace kalviro
