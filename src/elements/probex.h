#pragma once
// The protection relay (PROBEX element, kind 13): a box with a caption band
// and the protection name, linked by dotted lines to the two breakers it
// names.  It has no terminals and no rotation.

#include <array>
#include <cstdint>

#include "core/model/element_table.h"
#include "core/model/field_labels.h"
#include "drawing/element_lookup.h"
#include "drawing/symbol_table.h"
#include "elements/probex_links.h"

namespace kalviro {

// TXPRB: the eight label pages.
void TXPRB(FieldLabelTable& table, int firstPage, int& pageCount, Language language);

// The breakers relay `relayRow` names in NAME 1 and NAME 2: per name the
// last live breaker whose branch name equals it, with its point 2 in
// nominal pixels (G times the model value over 15, less the offset) and
// its orientation.  A blank name names none.
std::array<BreakerLink, 2> relayBreakerLinks(const ElementTable& table, ElementLookup& lookup, std::int32_t relayRow,
                                             std::int32_t gridPitch, std::int32_t xoff, std::int32_t yoff);

// PRBLINE: the link lines of relay `relayRow`, whose point 2 lies at
// (x2, y2) in nominal pixels; grey for a relay not active for calculation,
// white when erasing.
void PRBLINE(SymbolContext& ctx, std::int32_t relayRow, std::int16_t x2, std::int16_t y2, std::int16_t xoff,
             std::int16_t yoff);

// PLPRB: the symbol with its links and texts; writes point 1.
void PLPRB(SymbolContext& ctx, const SymbolCall& call);

}  // namespace kalviro
