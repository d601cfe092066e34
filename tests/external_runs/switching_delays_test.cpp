/*
 * Checks three switching-delay helpers: the name a voltage level is given, the delay a control
 * record's slots assign to a level, and the two-digit code under which a shown delay is stored.
 */
#include "external_runs/switching_delays.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// 1 kV and above keep the integer part only (6.3 gives 6, 10.5 gives 10). Below that, one decimal
// is rounded (0.69 gives 0.7).
TEST(SwitchingDelays, LevelsAreNamedByTheirIntegerPartOrOneDecimalBelow1kV) {
  const struct {
    float kv;
    const char* name;
  } cases[] = {{110.0f, "110"}, {20.0f, "20"}, {6.3f, "6"}, {10.5f, "10"}, {999.0f, "999"},
               {1.0f, "1"},     {0.4f, "0.4"}, {0.69f, "0.7"}, {0.04f, "0.0"}};
  for (const auto& c : cases) EXPECT_EQ(delayLevelText(c.kv), c.name) << c.kv;
}

// A slot reads "level/code", with code 25 giving 0.25. A level with no slot gets 0.10, and the
// last matching slot wins.
TEST(SwitchingDelays, TheDeckFindsALevelByItsNumberOrItsNameAndTheLastSlotCounts) {
  const struct {
    std::array<const char*, 5> slots;  // parameters 2 to 6 of record 3
    float kv;
    const char* delay;
  } cases[] = {
      {{"20/25", "", "", "", ""}, 20.0f, "0.25"},
      {{"20/25", "", "", "", ""}, 110.0f, "0.10"},
      {{"20./05", "", "", "", ""}, 20.0f, "0.05"},    // read as a number
      {{"6/05", "", "", "", ""}, 6.3f, "0.05"},       // by its name
      {{"0.7/02", "", "", "", ""}, 0.69f, "0.02"},
      {{"10/25", "", "", "", ""}, 10.5f, "0.25"},
      {{"20/25", "20/02", "", "", ""}, 20.0f, "0.02"},
      {{"2025", "x/25", "/25", "", ""}, 20.0f, "0.10"},  // no "/", no level
      {{"20/2", "", "", "", ""}, 20.0f, "0.2"},
  };
  for (const auto& c : cases) {
    ControlRecord sc;
    for (int i = 0; i < 5; ++i) sc.param[static_cast<std::size_t>(i + 1)] = Param6::truncated(c.slots[i]);
    EXPECT_EQ(switchingDelayOf(sc, c.kv), c.delay) << c.slots[0] << " " << c.kv;
  }
}

TEST(SwitchingDelays, AShownDelayIsStoredByItsCode) {
  const struct {
    const char* shown;
    const char* code;
  } cases[] = {{".25", "25"}, {"0.25", "25"}, {".1", "10"},  {".05", "05"}, {".02", "02"},
               {".3", "10"},  {"abc", "10"},  {"", "10"},    {"25", "10"}};
  // ".3", text, a blank and "25" all fall back to "10", the code of the default delay.
  for (const auto& c : cases) EXPECT_EQ(delayCode(c.shown), c.code) << c.shown;
}

}  // namespace
}  // namespace kalviro
