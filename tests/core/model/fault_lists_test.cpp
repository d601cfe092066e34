/*
 * Tests how an edit of one element, R, updates the document's fault slots and switching-breaker
 * slots with their counts. Each case builds a FaultScenarioLists from a count and two slot values,
 * runs one update for R, and compares the resulting triple. A line can hold the first fault in
 * slot 1 and its sequential fault in slot 2. A busbar only takes the first fault, and breakers
 * with a switching time fill two slots in order.
 */
#include "core/model/fault_lists.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// Distinct element numbers: R is the element updated, and A and B are other elements already
// holding slots.
constexpr std::int32_t R = 10;  // the element edited
constexpr std::int32_t A = 20;  // other elements
constexpr std::int32_t B = 30;

// Holds the count and both slots, compared as one value, so each expectation reads as a triple.
struct Lists {
  std::int32_t count;
  std::int32_t first;
  std::int32_t second;
  friend bool operator==(const Lists&, const Lists&) = default;
};

std::ostream& operator<<(std::ostream& os, const Lists& l) {
  return os << "{" << l.count << ", " << l.first << ", " << l.second << "}";
}

// Puts a triple into the fault members of an otherwise default FaultScenarioLists. breakers() does
// the same for the breaker members, and the Of functions read the triples back.
FaultScenarioLists faults(Lists l) {
  FaultScenarioLists f;
  f.faultLocationCount = l.count;
  f.faultedElement = {l.first, l.second};
  return f;
}
Lists faultsOf(const FaultScenarioLists& f) { return {f.faultLocationCount, f.faultedElement[0], f.faultedElement[1]}; }
FaultScenarioLists breakers(Lists l) {
  FaultScenarioLists f;
  f.switchedBreakerCount = l.count;
  f.switchedBreaker = {l.first, l.second};
  return f;
}
Lists breakersOf(const FaultScenarioLists& f) {
  return {f.switchedBreakerCount, f.switchedBreaker[0], f.switchedBreaker[1]};
}

TEST(FaultLocations, ALineTakesAndGivesUpItsFaults) {
  const struct {
    const char* what;
    Lists before;
    bool fault;
    bool sequential;
    Lists after;
  } cases[] = {
      {"only a sequential fault on a fresh drawing is not entered", {0, 0, 0}, false, true, {0, 0, 0}},
      {"both faults on a fresh drawing", {0, 0, 0}, true, true, {2, R, R}},
      {"a first fault on a fresh drawing", {0, 0, 0}, true, false, {1, R, 0}},
      {"a first fault while another line keeps its sequential fault", {0, 0, A}, true, false, {2, R, A}},
      {"clearing the first fault keeps the sequential one in slot 2", {2, R, R}, false, true, {0, 0, R}},
      {"clearing the sequential fault", {2, R, R}, true, false, {1, R, 0}},
      {"a sequential fault behind another line's fault", {1, A, 0}, false, true, {2, A, R}},
      {"a line without faults while both slots are others'", {2, A, B}, false, false, {2, A, B}},
      {"clearing the only fault", {1, R, 0}, false, false, {0, 0, 0}},
      {"a sequential fault added to this line's fault", {1, R, 0}, true, true, {2, R, R}},
      {"another line gives up its sequential fault", {2, A, R}, false, false, {1, A, 0}},
  };
  // The count is not always the number of filled slots: clearing R's first fault from {2, R, R}
  // leaves {0, 0, R}.
  for (const auto& c : cases) {
    FaultScenarioLists f = faults(c.before);
    // `fault` says whether R should hold the first fault and `sequential` whether it should hold
    // the sequential one. The call adds or removes R in each slot to match, without touching slots
    // held by others.
    updateFaultsForLine(f, R, c.fault, c.sequential);
    EXPECT_EQ(faultsOf(f), c.after) << c.what;
  }
}

TEST(FaultLocations, ABusbarTakesTheFirstFaultOnlyWhenItsFaultPageWasShown) {
  const struct {
    const char* what;
    Lists before;
    bool fault;
    int pages;
    Lists after;
  } cases[] = {
      {"a fault on a fresh drawing", {0, 0, 0}, true, 2, {1, R, 0}},
      {"clearing its fault frees slot 1, slot 2 stays", {2, R, A}, false, 2, {0, 0, A}},
      {"no fault page: the line's fault stays", {1, A, 0}, false, 1, {1, A, 0}},
      {"a fault typed while it holds the fault changes nothing", {1, R, 0}, true, 2, {1, R, 0}},
  };
  for (const auto& c : cases) {
    FaultScenarioLists f = faults(c.before);
    // With pages 1 the busbar's fault page was not shown, and the slots are left exactly as they
    // were.
    updateFaultsForBusbar(f, R, c.fault, c.pages);
    EXPECT_EQ(faultsOf(f), c.after) << c.what;
  }
}

TEST(SwitchingBreakers, AtMostTwoActiveBreakersWithASwitchingTime) {
  const struct {
    const char* what;
    Lists before;
    bool switching;
    Lists after;
  } cases[] = {
      {"the first switching breaker", {0, 0, 0}, true, {1, R, 0}},
      {"a second one", {1, A, 0}, true, {2, A, R}},
      {"a third one is not entered", {2, A, B}, true, {2, A, B}},
      {"a listed breaker set inactive leaves slot 1, slot 2 moves up", {2, R, A}, false, {1, A, 0}},
      {"the second one leaves", {2, A, R}, false, {1, A, 0}},
      {"a listed breaker keeping its time stays", {2, R, A}, true, {2, R, A}},
      {"a breaker without time is not entered", {1, A, 0}, false, {1, A, 0}},
  };
  for (const auto& c : cases) {
    FaultScenarioLists f = breakers(c.before);
    // A breaker with a switching time takes the next slot while fewer than two are listed. Losing
    // its time removes it, and a breaker left in slot 2 moves up to slot 1 with the count lowered.
    updateSwitchingBreakers(f, R, c.switching);
    EXPECT_EQ(breakersOf(f), c.after) << c.what;
  }
}

}  // namespace
}  // namespace kalviro
