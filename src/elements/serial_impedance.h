#pragma once
// The serial impedance (kind 15): a two-terminal branch element, a series
// R and X, a series capacitor or a current-limiting reactor.

#include <cstdint>

#include "core/model/element_table.h"
#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

enum class SerialVariant : std::uint8_t { Capacitor, Resistance, ResistanceAndReactance, Reactance };

// The look chosen from R, X, C and L of the head row (blank or unreadable
// fields count as 0).
SerialVariant serialVariant(const ElementRow& head);

// TXSER: the four label pages.
void TXSER(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// PLSER: the symbol from terminal 2 and the orientation; writes terminal 1.
void PLSER(SymbolContext& ctx, const SymbolCall& call);
// ROTSER: a quarter turn counter-clockwise about terminal 2; terminal 1
// follows.  An orientation other than 0-3 is left as it is.
void ROTSER(EditorView& view);

}  // namespace kalviro
