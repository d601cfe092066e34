#pragma once
// The load (kind 5): a power demand or infeed given by P and Q, or a shunt
// impedance given by R, X, L or C, hanging down from its node.

#include <cstdint>

#include "core/model/element_table.h"
#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// The four looks of the load symbol.
enum class LoadVariant : std::uint8_t { Resistance, Capacitor, Reactance, ResistanceAndReactance };

// The look chosen from the head row: by P and Q when either is not 0,
// else by which of R, X, L and C are filled in.
LoadVariant loadVariant(const ElementRow& head);

// TXLOD: the three label pages.
void TXLOD(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// PLLOD: the symbol; writes point 1.
void PLLOD(SymbolContext& ctx, const SymbolCall& call);
// ROTLOD: orientations 0 to 5 in turn.
void ROTLOD(EditorView& view);

}  // namespace kalviro
