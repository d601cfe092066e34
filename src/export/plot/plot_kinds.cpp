/*
 * Maps the stored quantity-kind codes to their places in the dialog list and back, and supplies
 * the kind, colour, range, side and unit texts the plot dialogs show. Both directions read
 * kKindOfPosition by position; its index 0 is never used. Machine quantities hold list positions 2
 * to 9, which is the array index plus 2.
 */
#include "export/plot/plot_kinds.h"

#include "text/fixed_text.h"

namespace kalviro::plot {

namespace {

// Stored code of each list position (index 1..14).
constexpr std::array<std::int32_t, 15> kKindOfPosition = {1, 1, 2, 3, 9, 10, 4, 5, 6, 7, 11, 12, 8, 13, 14};

// Indexed by position minus 1; the split literal keeps the escape from taking the 'e'.
constexpr std::array<std::string_view, 14> kGermanKinds = {
    "Unbenutzt",     "Spannung",       "Strom",         "Wirkleistung",   "Blindleistung",
    "Maschinengr\xF6\xDF" "e", "Spannungsregler", "Drehzahlregler", "Auswertregler",  "Var-P/Q-Regler",
    "Var-Y-Regler",  "Frequenzabw.",   "Thyristor",     "DFIG-Spgs.regler"};
constexpr std::array<std::string_view, 14> kEnglishKinds = {
    "Unused",          "Voltage",         "Current",           "Active Power",        "Reactive Power",
    "Machine variables", "Voltage controller", "Speed governor", "Evaluate controller", "Var-P/Q controller",
    "Var-Y controller", "Frequency deviation", "Thyristor",      "DFIG volt.contr."};

// An entry's position is its index plus 2, and number is its code read as an integer, as in "03"
// and 3.
constexpr std::array<MachineQuantity, 8> kMachineQuantities = {{
    {"Drehzahl", "Speed", "24", 24, "[pu]", false},
    {"Schlupf", "Slip", "15", 15, "[%]", false},
    {"Polradwinkel", "Rotor angle", "16", 16, "[\xB0]", false},
    {"Wirkleistung", "Active Power", "17", 17, "[MW]", true},
    {"Blindleistung", "Reactive Power", "18", 18, "[Mvar]", true},
    {"Mech. Moment", "Mech. Torque", "20", 20, "[pu]", false},
    {"Elektr. Moment", "Electr. Torque", "12", 12, "[pu]", false},
    {"Strom Phase R", "Current phase a", "03", 3, "[pu]", false},
}};

constexpr std::array<std::string_view, 7> kGermanColours = {"Schwarz", "Rot", "Gr\xFCn", "Blau",
                                                            "Cyan",    "Gelb", "Magenta"};
constexpr std::array<std::string_view, 7> kEnglishColours = {"Black", "Red", "Green", "Blue",
                                                             "Cyan",  "Yellow", "Magenta"};

}  // namespace

// Code 1 sits at indexes 0 and 1, but the loop starts at 1, so it gives position 1. Code 8, for
// example, gives position 12, and code 0 gives 0.
int listPositionOfKind(std::int32_t kind) {
  for (int p = 1; p <= kKindPositions; ++p)
    if (kKindOfPosition[static_cast<std::size_t>(p)] == kind) return p;
  return 0;
}

// Out-of-range positions fall back to code 1, which is unused.
std::int32_t kindOfListPosition(int position) {
  if (position < 1 || position > kKindPositions) return 1;
  return kKindOfPosition[static_cast<std::size_t>(position)];
}

// By the table these positions hold codes 5, 6, 7, 11, 12, 13 and 14.
bool isFreeNameKind(int position) { return (position >= 7 && position <= 11) || position == 13 || position == 14; }

std::string_view kindListText(int position, bool german, bool locus) {
  if (position < 1 || position > kKindPositions) return {};
  if (locus && !german && position == 10) return "VAR-P/Q controller";
  if (locus && !german && position == 11) return "VAR-Y controller";
  return (german ? kGermanKinds : kEnglishKinds)[static_cast<std::size_t>(position - 1)];
}

const std::array<MachineQuantity, 8>& machineQuantities() { return kMachineQuantities; }

// Adds 2 to match machineQuantityUnit, which subtracts it again.
int machineQuantityPosition(std::int32_t number) {
  for (std::size_t i = 0; i < kMachineQuantities.size(); ++i)
    if (kMachineQuantities[i].number == number) return static_cast<int>(i) + 2;
  return 0;
}

std::string machineQuantityUnit(int position, std::int32_t perUnit) {
  if (position < 2 || position > 9) return "[pu]";
  const MachineQuantity& q = kMachineQuantities[static_cast<std::size_t>(position - 2)];
  // Only active and reactive power switch to "[pu]"; the others keep their own unit, such as slip
  // in "[%]".
  if (q.perUnitSwitch && perUnit == 1) return "[pu]";
  return std::string(q.unit);
}

std::string_view colourName(int position, bool german) {
  if (position < 1 || position > 7) return {};
  return (german ? kGermanColours : kEnglishColours)[static_cast<std::size_t>(position - 1)];
}

std::string_view rangeName(int position, bool german) {
  switch (position) {
    case 1: return "+/-";
    case 2: return german ? "Nur +" : "+ only";
    case 3: return german ? "Nur -" : "- only";
    default: return {};
  }
}

std::array<std::string_view, 3> sideNames(bool german) {
  if (german) return {"OS-Seite", "MS-Seite", "US-Seite"};
  return {"h.v. side", "m.v. side", "l.v. side"};
}

// Only perUnit 1 counts as per unit. Frequency is always "[mHz]", and other positions give an
// empty text.
std::string unitText(int position, std::int32_t perUnit, int machinePosition) {
  const bool pu = perUnit == 1;
  switch (position) {
    case POS_VOLTAGE: return pu ? "[pu]" : "[kV]";
    case POS_CURRENT: return pu ? "[pu]" : "[kA]";
    case POS_ACTIVE_POWER: return pu ? "[pu]" : "[MW]";
    case POS_REACTIVE_POWER: return pu ? "[pu]" : "[Mvar]";
    case POS_FREQUENCY: return "[mHz]";
    case POS_MACHINE: return machineQuantityUnit(machinePosition, perUnit);
    default: return {};
  }
}

bool offersPerUnit(int position, std::string_view quantityCode) {
  if (position == POS_VOLTAGE || position == POS_CURRENT || position == POS_FREQUENCY) return true;
  // Trailing blanks are trimmed first, so a code of "17 " still offers the switch.
  const std::string_view code = trimRight(quantityCode);
  return position == POS_MACHINE && (code == "17" || code == "18");
}

}  // namespace kalviro::plot
