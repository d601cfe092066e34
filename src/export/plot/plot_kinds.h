#pragma once
// The lists the plot dialogs show and the codes behind them: quantity
// kinds (stored as a code, shown in a list whose order differs), machine
// quantities, colours, ranges, transformer sides and unit texts.  German
// texts for a German interface, English ones for every other language.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/ui_texts.h"

namespace kalviro::plot {

inline constexpr int kKindPositions = 14;

inline bool germanTexts(Language language) { return language == Language::German; }

// List position 1..14 of a stored kind code; 0 for a code that has none
// (0 = a curve of an older file, or anything outside 1..14).
int listPositionOfKind(std::int32_t kind);
// Stored kind code of a list position 1..14; 1 (unused) for anything else.
std::int32_t kindOfListPosition(int position);

// List positions of the kinds whose two names are typed, not chosen.
bool isFreeNameKind(int position);
// Positions that fill their rows from lists: 1..6 and 12.
inline bool isListKind(int position) { return (position >= 1 && position <= 6) || position == 12; }

enum : int {
  POS_UNUSED = 1,
  POS_VOLTAGE = 2,
  POS_CURRENT = 3,
  POS_ACTIVE_POWER = 4,
  POS_REACTIVE_POWER = 5,
  POS_MACHINE = 6,
  POS_FREQUENCY = 12,
};

// Text of list position 1..14; the locus dialog spells positions 10 and 11
// with capital "VAR" in English.
std::string_view kindListText(int position, bool german, bool locus = false);

struct MachineQuantity {
  std::string_view german;
  std::string_view english;
  std::string_view code;  // two digits
  std::int32_t number;    // the code read as an integer
  std::string_view unit;
  bool perUnitSwitch;     // active and reactive power show "[pu]" per unit
};
// Positions 2..9 of the machine-quantity list (position 1 is blank).
const std::array<MachineQuantity, 8>& machineQuantities();
// Position 2..9 of a quantity number, 0 when it is none of the eight.
int machineQuantityPosition(std::int32_t number);
// Unit of a machine-quantity position; "[pu]" for any position that names
// no quantity.
std::string machineQuantityUnit(int position, std::int32_t perUnit);

std::string_view colourName(int position, bool german);  // 1..7
std::string_view rangeName(int position, bool german);   // 1..3

// Side names as the lists show them (up to 20 characters): high, medium,
// low voltage side.
std::array<std::string_view, 3> sideNames(bool german);

// The unit beside a row's maximum for list position `position`: voltage,
// current and power in their unit or "[pu]", frequency "[mHz]", blank for
// unused and the free-name kinds.  Machine variables by `machinePosition`
// (machineQuantityUnit).
std::string unitText(int position, std::int32_t perUnit, int machinePosition);

// Whether the options offer the per-unit switch for a row.
bool offersPerUnit(int position, std::string_view quantityCode);

// Help contexts of the plot dialogs.
inline constexpr int kHelpCaption = 171;
inline constexpr int kHelpTimeCurves = 172;
inline constexpr int kHelpTimeCurveOptions = 173;
inline constexpr int kHelpLocus = 174;
inline constexpr int kHelpLocusOptions = 175;

}  // namespace kalviro::plot
