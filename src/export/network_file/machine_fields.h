#pragma once
// What the writers of the machine and source cards share: the reading of a
// field's text as a number where a decision depends on it, and the test of
// a text left empty.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/files/input_card.h"
#include "external_runs/deck_writer.h"

namespace kalviro {

// A parameter text that was never given: all blanks, or never written
// (a NUL in its first place).
bool notGiven(std::string_view text);

// The whole number a field's text reads as: "1", "       1", "+1", "1."
// and "1.0" all read as 1, since the user sees the same number in each.
// A text that reads as no number, or as one with a fraction ("1.5"), gives
// nothing.  Every decision taken on a code typed as a number (an ANSI
// type) goes through here, never through a comparison of texts.
std::optional<std::int32_t> wholeNumberOf(std::string_view text);

// A parameter of the current element (row offset, column) into a value
// field of `card`, as typed.
void typedValue(DeckWriter& w, InputCard& card, int field, std::int32_t row, int column);

// The same into one of the five-column fields (7 to 9): refused with a
// message when the text would lose more than a last decimal there.
bool typedShortValue(DeckWriter& w, InputCard& card, int field, std::int32_t row, int column);

// The part of a computed number before its point, truncated toward zero,
// into an integer field; a value that has no room (or no value at all)
// leaves the card refused by DeckWriter::card.
void truncatedInteger(InputCard& card, CardField field, float value);

}  // namespace kalviro
