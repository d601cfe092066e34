#pragma once
// What one simulation export run derives about its faults and the trip that
// clears them.  The run-control writer fills the names of the first fault's
// element, the disturbance writer derives the fault kinds, phases and times
// and the trip (relay, breakers found, delays), and the event, line,
// controller and plot writers read the result.  Arrays indexed [0] belong
// to the first fault, [1] to the sequential fault; the trip breakers are
// indexed in the order found.  Texts are blank-padded as they go on the
// cards.

#include <array>
#include <cstdint>

#include "text/fixed_text.h"

namespace kalviro {

struct FaultScenarioBlock {
  // Fault fields, one per fault.
  std::array<FixedText<5>, 2> faultType{};         // as typed, upper case, first five characters
  std::array<FixedText<2>, 2> faultCode{};         // "1 " .. "9 ", "10"
  std::array<std::int16_t, 2> faultEarthed{};      // 1: the fault involves earth
  std::array<FixedText<1>, 2> faultTwoPhase{};     // "*" for a two-phase fault
  std::array<FixedText<2>, 2> faultPhaseCode{};    // "RR", "RS", "SR", ...
  std::array<FixedText<2>, 2> faultPhase1{};       // " R", " S", " T" or blank
  std::array<FixedText<2>, 2> faultPhase2{};
  std::array<FixedText<2>, 2> faultVoltagePhase{};
  std::array<FixedText<2>, 2> faultMaximumPhases{};
  std::array<FixedText<6>, 2> faultVoltageText{};  // "MAX", "*" or a number
  std::array<FixedText<6>, 2> faultTimeText{};     // blank for a busbar
  std::array<FixedText<6>, 2> faultDistanceText{}; // blank for a busbar
  Name8 faultNode;
  Name8 faultReferenceNode;
  std::array<Name8, 2> faultBranch{};
  FixedText<6> faultKvText;
  FixedText<6> closedResistanceText;               // "1.0E-6"
  char lineBreak = '\r';                           // joins the two lines of a message

  // Trip fields.
  std::int16_t tripMode = 0;                       // 0 no trip, 1 trip, 2 trip with reclosing
  std::int16_t tripBreakerCount = 0;               // 0 to 2
  std::array<Name8, 2> tripBreaker{};
  std::array<double, 2> tripBreakerDelay{};        // seconds from decision to opening
  std::array<std::int16_t, 2> tripOrder{};         // breaker (1 or 2) opening first, second
  double firstTripDelay = 0.0;
  double tripGap = 0.0;
  double protectionOperatingTime = 0.0;
  double recloseDeadTime = 0.0;
  std::int16_t backupTrip = 0;                     // 1: breaker 2 came from the backup page
  std::int32_t protectionPage = 0;                 // 0-based page offset in the relay row
  FixedText<5> tripTimeText;
  FixedText<5> tripGapText;
  FixedText<5> recloseTimeText;
  FixedText<5> tripScratchText;

  void clear() { *this = FaultScenarioBlock{}; }
};

}  // namespace kalviro
