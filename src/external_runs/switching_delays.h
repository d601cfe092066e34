#pragma once
// The switching delays of the short-circuit calculation, one per voltage
// level, kept in parameters 2 to 6 of control record 3 as "level text",
// "/" and a two-digit delay code: "110/25" is 0.25 s for the 110 kV level.
//
// Six characters hold little: a level is named by its integer part from
// 1 kV on and by one decimal below ("6.3 kV" is "6", "10.5 kV" is "10",
// "0.69 kV" is "0.7").  The dialog and the deck both find a level's slot by
// this name as well as by its number, so that a level that is not a whole
// number of kV keeps its delay.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/control_data.h"

namespace kalviro {

// The name of a level in a slot: the integer part without leading blanks
// from 1 kV on, else the level with one decimal in four columns, leading
// blanks removed.
std::string delayLevelText(float kv);

// A stored slot taken apart: the text before its first "/" and the
// characters after it (trailing blanks dropped); nothing for a blank text
// or one without "/".
struct DelaySlotText {
  std::string level;
  std::string code;
};
std::optional<DelaySlotText> splitDelaySlot(std::string_view stored);

// Whether a slot's level text names the level `kv`: it reads as exactly
// that number, or it is the name delayLevelText gives the level.
bool delaySlotNamesLevel(std::string_view levelText, float kv);

// The delay of the level `kv` as the deck writes it, four characters:
// "0.10" unless a slot of record 3 names the level; then "0." and that
// slot's code ("0.25").  The last such slot counts.
std::string switchingDelayOf(const ControlRecord& shortCircuit, float kv);

// The code stored for a delay shown in the dialog: the shown text read as a
// number (a text that is none counts as 0.1 s); 0.25, 0.1, 0.05 and 0.02 s
// give "25", "10", "05" and "02", any other value "10".
std::string delayCode(std::string_view shown);

}  // namespace kalviro
