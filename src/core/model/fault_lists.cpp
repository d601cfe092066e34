/*
 * Keeps the fault scenario lists in step when a line, busbar or breaker is edited. They hold at
 * most two fault locations and two switched breakers, each as head rows with a count. These lists
 * decide whether a breaker's switching time is hidden.
 */
#include "core/model/fault_lists.h"

namespace kalviro {

void updateFaultsForLine(FaultScenarioLists& f, std::int32_t r, bool fault, bool sequential) {
  std::int32_t& count = f.faultLocationCount;
  std::int32_t& first = f.faultedElement[0];
  std::int32_t& second = f.faultedElement[1];
  // Each step works on what the one before left.
  if (count == 0 && fault) {
    count = 1;
    first = r;
    if (second != 0 && second != r) {
      count = 2;
    } else if (sequential) {
      count = 2;
      second = r;
    }
  }
  // Example: with count 0, a fault on row 12 with sequential set gives count 2 and both entries 12
  // in the first step. The later steps see count 2 and leave it.
  if (count == 1) {
    if (first == r) {
      if (!fault) {
        count = 0;
        first = 0;
      } else if (sequential) {
        count = 2;
        second = r;
      }
    } else if (sequential) {
      count = 2;
      second = r;
    }
  }
  if (count == 2) {
    if (first == r && !fault) {
      count = 0;
      first = 0;
    } else if (second == r && !sequential) {
      count = 1;
      second = 0;
    }
  }
}

void updateFaultsForBusbar(FaultScenarioLists& f, std::int32_t r, bool fault, int pageCount) {
  // A busbar with more than one page only clears its own entry. Otherwise a fault makes it the
  // first entry with count 1.
  if (f.faultLocationCount > 0 && pageCount > 1) {
    if (!fault && f.faultedElement[0] == r) {
      f.faultLocationCount = 0;
      f.faultedElement[0] = 0;
    }
  } else if (fault) {
    f.faultLocationCount = 1;
    f.faultedElement[0] = r;
  }
}

void updateSwitchingBreakers(FaultScenarioLists& f, std::int32_t r, bool switching) {
  std::int32_t& count = f.switchedBreakerCount;
  auto& slot = f.switchedBreaker;
  if (count <= 0) {
    if (switching) {
      count = 1;
      slot[0] = r;
    }
    return;
  }
  const std::int32_t found = count > 2 ? 2 : count;
  for (std::int32_t k = 1; k <= found; ++k) {
    std::int32_t& mine = slot[static_cast<std::size_t>(k - 1)];
    if (mine == r) {
      if (!switching) {
        mine = 0;
        --count;
        // Removing the first breaker moves the second into its place, so slot 1 stays filled while
        // the count is 1.
        if (k == 1) {
          slot[0] = slot[1];
          slot[1] = 0;
        }
      }
    } else if (count < 2 && switching) {
      ++count;
      slot[static_cast<std::size_t>(count - 1)] = r;
    }
  }
}

bool switchingTimeHidden(const FaultScenarioLists& f, std::int32_t h) {
  const bool listed = f.switchedBreaker[0] == h || f.switchedBreaker[1] == h;
  if (listed) return false;
  if (f.faultLocationCount >= 1) return f.switchedBreakerCount >= 1;
  return f.switchedBreakerCount == 2;
}

}  // namespace kalviro
