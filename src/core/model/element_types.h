#pragma once
// Element kind codes as stored in ATTR column 2 of a head row and in the
// drawing file.  Code 7 is no element: its slot in the per-kind tables
// describes the control-data records.

#include <array>
#include <cstdint>
#include <string_view>

namespace kalviro {

enum ElementType : std::int32_t {
  GEN = 1,   // generator
  TRF = 2,   // two-winding transformer
  BUS = 3,   // busbar
  LIN = 4,   // line or cable
  LOD = 5,   // load
  NET = 6,   // network feeder
  CONTROL_DATA_SLOT = 7,
  BRK = 8,   // breaker
  MOT = 9,   // induction motor
  MAC = 10,  // macro
  TXT = 11,  // text
  WDL = 12,  // instrument transformer
  PRB = 13,  // protection relay
  TR3 = 14,  // three-winding transformer
  SER = 15,  // serial impedance
  MET = 16,  // meter
};

constexpr int kTypeSlots = 16;

inline bool isElementType(std::int32_t t) { return t >= 1 && t <= kTypeSlots && t != CONTROL_DATA_SLOT; }

// Short names of the kinds, indexed by code ("" for slot 7).
inline std::string_view elementShortName(std::int32_t t) {
  static constexpr std::array<std::string_view, 17> names = {
      "", "GEN", "TRF", "BUS", "LIN", "LOD", "NET", "", "BRK",
      "MOT", "MAC", "TXT", "WDL", "PRB", "TR3", "SER", "MET"};
  return (t >= 0 && t <= kTypeSlots) ? names[static_cast<std::size_t>(t)] : std::string_view{};
}

// Counts per slot 1..16; index 0 unused.
using TypeSlots = std::array<std::int32_t, kTypeSlots + 1>;

}  // namespace kalviro
