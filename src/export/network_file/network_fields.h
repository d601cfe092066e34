#pragma once
// What the writers of the network data's branch sections share (the
// transformers, breakers, faulted busbars, serial impedances, loads,
// instrument transformers, non-linearities and macros): names built from
// the first six characters of a name, the few decisions taken on a number
// that a text shows, and the refusal of a text that should read as a
// number but does not.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/fixed_text.h"
#include "external_runs/deck_writer.h"

namespace kalviro {

// The first six characters of a name, blanks included, followed by a
// two-character suffix: "FB1" and ".F" give "FB1   .F".
std::string suffixedName(std::string_view name, std::string_view suffix);

// The text in upper case (ASCII letters only).
std::string upperText(std::string_view text);

// Reads a text that a decision depends on as a number; a text that does
// not read stops the run with a message naming the element's field
// (`field`, as "page 2, parameter 8") and the text: nothing.
std::optional<float> numberOrRefuse(DeckWriter& w, std::string_view text, std::int32_t rowOffset,
                                    std::string_view field);

// The same for a whole number (a switch, a side, a winding number): "1",
// " 1", "1." and "1.0" are 1; a blank text is 0.
std::optional<std::int32_t> wholeOrRefuse(DeckWriter& w, std::string_view text, std::int32_t rowOffset,
                                          std::string_view field);

// A stop message of the current element in the run's caption: its name,
// then `english` or `german` by the interface language, then the line
// that the calculation was not started.  False, for the writer to return.
bool refuseElement(DeckWriter& w, const std::string& english, const std::string& german);

}  // namespace kalviro
