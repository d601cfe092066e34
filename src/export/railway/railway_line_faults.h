#pragma once
// The fault cards of a railway line, and the cut of a line that carries
// both fault locations of the run.
//
// Per conductor a fault has a fault branch named by the fault's branch
// name B (first six characters) and ".U" or ".V"; the disturbance events
// switch it by that name.  It is written closed ("1.0E-6") for the first
// fault when it exists from the start of the simulation, open ("1.0E+6")
// otherwise.  With a fault resistance (R or R2 given) the branch starts
// behind a resistance card "A" at the fault point B.G (U) or B.H (V), else
// at the fault node's conductor nodes.
//
// A fault of both conductors (every open branch, and a closed one of a
// three-phase type "ABC"/"RST") runs from each fault point to earth, or to
// the common node M without earth.  A closed fault of another type is
// written per conductor: fault points to the nodes I (U) and J (V), then
// one card per faulted phase (R: conductor U, S: conductor V; in the order
// of the scenario's phase fields) from I or J to earth or M.
//
// A line carrying one fault location only, whose first fault exists from
// the start, names the fault point and the nodes I, J and M after its
// fault node (F.G, F.H, F.I, F.J, F.M), writes the resistance cards also
// without resistances, and leaves the code of its two per-conductor
// branches blank.

#include <cstdint>
#include <vector>

#include "core/model/fault_scenario.h"
#include "export/lines/fault_branches.h"
#include "export/lines/line_cards.h"
#include "export/railway/railway_lines.h"

namespace kalviro {

// The cards of one fault location: `closed` as above; `oneLocation` for a
// line that carries this fault alone.
bool railwayFaultCards(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, bool closed,
                       bool oneLocation);

// A line carrying both fault locations: checks both fault distances
// against the line's length, orders them (the first fault is the nearer
// one unless it lies strictly further), asks again for the sequential
// fault's node when it is named like the first fault's at another
// distance, and cuts the line into three sections (".1"/".4", ".2"/".5",
// ".3"/".6"), two when both lie on one node at one distance.  `sites`
// holds the first fault, then the sequential fault.
LineCheck planTwoFaultLocations(ExportRun& run, LineModel model, std::vector<RailwaySection>& sections,
                                std::vector<FaultSite>& sites);

// The fault location of page k+1 as its cards need it.
FaultSite railwayFaultSite(const DeckWriter& w, int k);

}  // namespace kalviro
