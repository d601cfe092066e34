#pragma once
// The instrument transformer (kind 12): a current transformer in the
// branch between its two nodes, a voltage transformer tapping it, or both.
// Which of them the element is follows from the branch names it carries.

#include <cstdint>

#include "core/model/element_table.h"
#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

enum class InstrumentVariant : std::uint8_t { CurrentTransformer, VoltageTransformer, Both };

// A current-transformer branch name alone (head row) shows a current
// transformer, a voltage-transformer branch name alone (second row) a
// voltage transformer, both or neither the two together.  `secondRow` is
// null when the element's second row lies beyond the table.
InstrumentVariant instrumentVariant(const ElementRow& head, const ElementRow* secondRow);

// TXWDL: the four label pages.
void TXWDL(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// PLWDL: the symbol from point 2 and the orientation; writes point 1.
void PLWDL(SymbolContext& ctx, const SymbolCall& call);
// ROTWDL: right, up, down in turn.
void ROTWDL(EditorView& view);

}  // namespace kalviro
