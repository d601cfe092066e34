#pragma once
// The names the program gives nodes and branches by itself while automatic
// names are on.  The short forms are those of older drawings; numbers that
// do not fit them give longer names instead of wrapping, so that a name
// handed out can never be one already in use.

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/fixed_text.h"

namespace kalviro {

// Node n: "N" and n in four digits with leading zeros (N0001) up to 9999,
// beyond that "N" and the digits of n (N10000) up to 8 characters.
// Nothing for n below 1 or above 9 999 999.
std::optional<Name8> automaticNodeName(std::int32_t n);

// n when `name` (blank-padded) has one of the forms above, else nothing.
// "N00420" is no automatic name: five digits never start with a zero.
std::optional<std::int32_t> automaticNodeNumber(std::string_view name);

// Branch at terminal `digit` (1 to 9) of the element with head row h: "B",
// h in four digits with leading zeros and the digit (B00231); beyond row
// 9999 "B", the digits of h and the digit (B123451), up to 8 characters.
// The forms differ in length, so no two rows share a name.  Nothing for a
// row below 1 or above 999 999 or another digit.
std::optional<Name8> automaticBranchName(std::int32_t headRow, std::int32_t digit);

}  // namespace kalviro
