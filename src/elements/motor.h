#pragma once
// The induction motor (kind 9): a machine at one node, its star point
// earthed or connected to a named node.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// TXMOT: the six label pages.
void TXMOT(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// PLMOT: the symbol; writes point 1.
void PLMOT(SymbolContext& ctx, const SymbolCall& call);
// ROTMOT: left, down, right in turn.
void ROTMOT(EditorView& view);

}  // namespace kalviro
