#pragma once
// The load-flow deck of the external load-flow and short-circuit program:
// the drawing's network in 80-column cards, section by section, each
// element's data checked through the typed access while it is written.
//
//   caption lines 1-3 of the plot definition (70 characters each)
//   "T" header card from control record 2
//   per section a heading, the ruler, the cards:
//     generators (V, G or S), feeders (V, G or S), transformers (T, R;
//     X, Y, Z, R), lines, breakers and instrument transformers (L),
//     serial impedances (K, L or C), loads (V or I), motors (A)
//   "E", "ENDE" (written by the run, which closes the deck)
//
// Busbars, macros, texts, protection relays and meters give no cards; an
// active macro is mentioned once per deck in a warning.

#include "external_runs/deck_writer.h"

namespace kalviro {

// The value of pi the calculation programs use for reactances.
inline constexpr float kDeckPi = 3.14159265f;

// The three caption lines of the plot definition as the decks begin.
void writeDeckCaption(DeckWriter& w);

// Macros take no part in the external program's calculations: when the
// drawing holds an active one, one warning says so (the deck goes on).
void warnAboutMacros(DeckWriter& w);

// Everything of the load-flow deck before its end lines, with the network
// frequency read by the run.  False when the deck stops (a cancelled data
// dialog, or a refusal already told).
bool writeLoadflowDeck(DeckWriter& w, float frequency);

}  // namespace kalviro
