#pragma once
// Edit > Search: finds the next element, after the current one and
// wrapping around once, that carries a name in one of its node,
// star-point or element-name cells, makes it the current element and
// scrolls so that its second point lies in the middle of the drawing area.

#include <cstdint>
#include <optional>
#include <span>

#include "core/model/document.h"
#include "drawing/editor_view.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The name cells compared per kind, in order; none for macros, texts,
// protection relays and meters, which are never found.
std::span<const NodeCell> searchCellsOf(std::int32_t type);

// The head row of the first live element after `current` (then from the
// first row up to `current` itself) with a cell equal to `name` in all
// eight bytes: case, leading and trailing blanks count.  0 when none.
std::int32_t findElementByName(const ElementTable& table, std::int32_t current, const Name8& name);

// The scroll origin (grid steps) that puts the model coordinate `v` in the
// middle of `surfacePixels` of the drawing area at grid pitch G, kept
// between 0 and the scroll range (0 when the range is negative).
std::int32_t centredScrollOrigin(std::int32_t v, std::int32_t gridPitch, std::int32_t surfacePixels,
                                 float screenPxPerMm, std::int32_t range);

// What the search dialog opens with: a NUL followed by seven blanks, so
// that a field left untouched is searched and not found.
Name8 untouchedSearchText();

// KNSEARCH once the dialog has ended: nothing when it was cancelled
// (`typed` empty) or the text is all blanks; the not-found message when no
// element carries the name; else the element becomes current, the view
// scrolls to it and everything is redrawn with the element on top.
// Returns 2.
int searchElement(EditorView& view, UserInteraction& ui, const std::optional<Name8>& typed);

}  // namespace kalviro
