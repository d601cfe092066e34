#pragma once
// The short-circuit deck of the external load-flow and short-circuit
// program, in the frame of the load-flow deck:
//
//   caption lines 1-3 of the plot definition
//   the header card (columns fixed: frequency, c-factors, ip method,
//     topology, impedance correction, "2" two-pole or "0" three-pole)
//   transformers (T; X, Y, Z)
//   one block per voltage level, highest first: "$", the level card "N",
//     the ruler, the generators (G), motors (A), feeders (F), lines (L,
//     the faulted one split in two at the fault), serial impedances (K or
//     C), breakers and instrument transformers (L) of that level
//   without a fault in the drawing: one fault-location card "N" per
//     transformer terminal that nothing else is connected to
//   "E", "ENDE" (written by the run)
//
// Every element value passes the typed access; a cancelled dialog or a
// refused value stops the deck.

#include <string>

#include "core/model/row_key_index.h"
#include "external_runs/deck_writer.h"

namespace kalviro {

// The fault placed in the drawing: the first active line whose fault page
// names a fault-location node, or busbar whose fault page names a fault
// branch.
struct ShortCircuitFault {
  bool found = false;
  Name8 node;
  float voltage = 0.0f;
  // The first five characters of the fault type, in capitals; "RST" and
  // two blanks when no fault is placed.
  std::string type = "RST  ";
};

// FIND_CONNECT: whether an active element other than the current one
// (CUR_ROW) has a terminal of exactly this name: lines, transformers,
// breakers, instrument transformers, serial impedances, generators,
// feeders, motors and loads count; busbars, macros, meters, texts and the
// protection relay do not.
bool FIND_CONNECT(const AppState& state, std::string_view node);

// FIND_CONNECT for every transformer terminal of one deck: the terminals
// of the active elements by name, taken once and again after a confirmed
// data dialog (see TableStamp).
class ConnectedTerminals {
 public:
  bool FIND_CONNECT(const AppState& state, std::string_view node);

 private:
  TableStamp stamp_;
  RowKeyIndex index_;
};

// The two-pole form is asked for by the stored fault type "4" of control
// record 3 (shown as 2 in the dialog).
bool twoPoleShortCircuit(const ControlRecord& shortCircuit);

// The deck from its fault search to the fault-location cards: the fault
// search (only while faults are placed), the warning for a fault type other
// than three-phase, the caption, the frequency of control record 3 (its
// absence is told and stops the deck), the header card, transformers,
// level blocks, the macro warning and the fault-location section.  False
// when the deck stops.
bool writeShortCircuitDeck(DeckWriter& w);

// Tells that a fault location lies beyond the line's end (shared with the
// simulation export's line cards).
void faultDistanceTooLarge(DeckWriter& w);

}  // namespace kalviro
