#pragma once
// The network feeder (kind 6): the equivalent of the upstream network at
// one node, drawn as a hatched square.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// TXNET: the three label pages.
void TXNET(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// PLNET: the symbol; writes point 1.
void PLNET(SymbolContext& ctx, const SymbolCall& call);
// ROTNET: left, down, right, up in turn.
void ROTNET(EditorView& view);

}  // namespace kalviro
