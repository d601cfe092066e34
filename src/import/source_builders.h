#pragma once
// The builders of sources and machines: network feeders from the
// fixed-frequency source cards (ADD_GRID), generators and induction motors
// from the machine blocks (ADD_GEN, ADD_MOT, head card and continuation
// cards "1" to "8", a motor's voltage card "T"), their completion from the
// network cards "S", "G" and "J" (ADD_SLACK, ADD_GTYP, ADD_JTYP), and the
// nominal system voltage that a source or machine without one takes from
// another element at its node, or else a machine from its rated voltage
// (CHECK_UN).
// Every feeder, generator and motor built is listed in st.sources
// (MGENLIST), where the completion cards look for it.
//
// Each works on the card in st.card and returns 0, or 1 when the import
// cannot go on (the drawing would grow too large).  A card that cannot be
// converted is kept in the import macro (import_macro.h): a continuation
// card of a machine block as a comment after its note, any other card as
// it stands.

#include <cstdint>

#include "import/import_state.h"

namespace kalviro {

// The generator's d- or q-axis page from the six values of a card "3" or
// "4" (a1..a6), the leakage reactance xas and the angular frequency:
// PARAM 1 to 5 = Td'', xd'', Td', xd', xd (q-axis alike).  Divisions by
// zero are recorded in the conversion.
class Conversion;
struct AxisValues {
  float subtransientTime = 0.0f;      // Td''
  float subtransientReactance = 0.0f; // xd''
  float transientTime = 0.0f;         // Td'
  float transientReactance = 0.0f;    // xd'
  float synchronousReactance = 0.0f;  // xd
};
AxisValues generatorAxis(const float (&a)[6], float xas, float omega, Conversion& c);

// The inertia constant TA in s from the rated power Sn (MVA), the speed n
// (1/min) and the flywheel effect GD^2 (Mp m^2).
float inertiaConstant(float ratedPower, float speed, float flywheel);

int ADD_GRID(ImportRun& run);
int ADD_GEN(ImportRun& run, int lineNumber);
int ADD_MOT(ImportRun& run, int lineNumber);
// The voltage card "T" of a machine block: the nominal system voltage of
// its motor or generator.
int machineVoltageCard(ImportRun& run);
int ADD_SLACK(ImportRun& run);
// A feeder whose zero-sequence ratios put it behind an internal impedance
// stands at an inner node, named after its node's first six characters
// and ".0", joined to its node by an "A" card of code "T0" (named after
// its branch name likewise) and, unless both ratios are 0.5, followed by
// an "M" card of the link.  feederOfImpedanceLink: the feeder whose link
// the card in hand is, 0 when it is none.  ADD_FEEDER_IMPEDANCE puts the
// feeder at its node and takes its c-factor and ratios from the link
// and the "M" card; 1 when the card after the link cannot be read.
std::int32_t feederOfImpedanceLink(ImportRun& run);
int ADD_FEEDER_IMPEDANCE(ImportRun& run, std::int32_t feeder);
int ADD_GTYP(ImportRun& run);
int ADD_JTYP(ImportRun& run);
int CHECK_UN(ImportRun& run);

}  // namespace kalviro
