#pragma once
// The fault branches written after the sections of a line (or of the
// coupled pair) split at a fault location: the small group of R and F
// cards that lets the simulation program put the fault of the run on the
// fault node.
//
// A fault branch is written closed ("1.0E-6") when the fault exists from
// the start of the simulation, and open ("1.0E+6") otherwise: the
// disturbance events close it at the fault's time.  Only the first fault
// can exist from the start (the run's fault-at-start flag is about it);
// the sequential fault always waits for its delay, so its branch is open.
//
// Names are built from the first six characters of the fault's branch name
// B (trailing blanks kept): B6.F is the fault point behind a fault
// resistance, B6.M the star node, B6.R, B6.S, B6.T the phase nodes.

#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "external_runs/deck_writer.h"
#include "external_runs/shortcircuit_deck.h"

namespace kalviro {

inline constexpr std::string_view kClosedBranch = "1.0E-6";
inline constexpr std::string_view kOpenBranch = "1.0E+6";

// One fault location as its cards need it.
struct FaultSite {
  int k = 1;             // 1 first fault, 2 sequential fault
  Name8 node;            // the fault node N
  Name8 branch;          // FAULT_BRANCH(k)
  Param6 resistance;     // "Fault resistance R [Ohm]" as typed
  Param6 earthResistance;  // "Fault resistance R2 [Ohm]" as typed
  Param6 voltage;        // value field 6 of every card
};

// The name `text` cut or padded to six characters, followed by `suffix`.
Name8 derivedName(std::string_view text, std::string_view suffix);

// Whether fault k (1 or 2) of the scenario is a three-phase fault: its
// type begins with "ABC" or "RST".
bool threePhaseFault(const FaultScenarioBlock& fs, int k);

// Whether the fault's branch starts behind a resistance card.
bool hasFaultResistance(const FaultSite& f);
// The fault point: N without fault resistances, else B6.F.
Name8 faultPoint(const FaultSite& f);

// The fault resistances of the line at CUR_ROW, page `page` (row offset):
// each blank or a number.  A text that is no number is refused with a
// message naming the line and the field (false): it would reach the card
// as typed, or be taken for no resistance at all.
bool checkFaultResistances(DeckWriter& w, std::int32_t page);

// The resistance card from N to the fault point (when there is a fault
// resistance): value field 1 "0.5" for a two-phase fault without earth,
// value field 2 R as typed (closed) or R' (open: R when above zero, else
// "1.0E-6").
bool resistanceCard(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, bool closed);

// The closed fault branch of a line's fault (SINGLELINE): a three-phase
// fault one card to earth or the star node; other types the F card of the
// phase nodes, the card from the fault point to phase R and one card per
// faulted phase to earth or to `phaseStar`.
bool closedFaultBranch(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, const Name8& phaseStar);
// The open fault branch: to the star node and from it to earth through R2'
// (two-phase fault with earth), to earth, or to the star node.
bool openFaultBranch(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f);

// The message of a sequential fault whose node is named like the first
// fault's at another place of the line (a fault beyond the line's end is
// told by faultDistanceTooLarge, shortcircuit_deck.h).
void sequentialNodeIsFirstNode(DeckWriter& w);

// The whole group of one fault location of a single line: its resistance
// card and its branch, closed or open.
bool lineFaultCards(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, bool closed);

}  // namespace kalviro
