#pragma once
// Colours of the voltage levels: which colour index a voltage is drawn in.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/model/name_registry.h"

namespace kalviro {

// SETCOL: 1, or the palette index + 1 of the level within 10 % of |u|
// ((1 - 0.1) L < |u| <= (1 + 0.1) L); when several match, the last level
// in the list decides.  A level of 0 kV matches nothing.
std::int16_t SETCOL(float u, const VoltageLevelList& levels, const std::array<std::int32_t, 10>& palette);

// A voltage field as the symbols read it: a six-character text read as a
// fixed-point number without implied decimals ("380" and "0.4" as
// written); nothing when it is not a number.
std::optional<float> readVoltageField(std::string_view text);

}  // namespace kalviro
