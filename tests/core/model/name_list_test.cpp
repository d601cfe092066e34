#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/model/name_registry.h"

namespace kalviro {
namespace {

// The list against a plain vector: registration order, positions after
// removals, and membership, through enough names to fill and grow the
// index many times and to make names share slots.
TEST(NameList, BehavesLikeAnOrderedListOfDistinctNames) {
  std::mt19937 random(7);
  NameList list;
  std::vector<std::string> model;
  auto position = [&](const std::string& name) {
    const auto it = std::find(model.begin(), model.end(), name);
    return it == model.end() ? 0 : static_cast<std::int32_t>(it - model.begin()) + 1;
  };
  for (int step = 0; step < 20000; ++step) {
    // Names of up to eight characters from a small alphabet, so that the
    // same name comes again and again.
    std::string name = "K" + std::to_string(random() % 3000);
    if (random() % 4 == 0) name += "  ";  // trailing blanks name the same
    const Name8 key = Name8::truncated(name);
    const std::string trimmed(key.trimmed());
    if (random() % 3 == 0) {
      const bool present = position(trimmed) != 0;
      ASSERT_EQ(list.remove(key), present) << step;
      if (present) model.erase(std::find(model.begin(), model.end(), trimmed));
    } else {
      const bool absent = position(trimmed) == 0;
      ASSERT_EQ(list.add(key), absent) << step;
      if (absent) model.push_back(trimmed);
    }
    ASSERT_EQ(list.count(), static_cast<std::int32_t>(model.size())) << step;
    ASSERT_EQ(list.find(key), position(trimmed)) << step;
  }
  for (std::int32_t i = 1; i <= list.count(); ++i) {
    EXPECT_EQ(list.entry(i).trimmed(), model[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(list.find(list.entry(i)), i);
  }
  for (int n = 0; n < 3000; ++n) {
    const std::string name = "K" + std::to_string(n);
    EXPECT_EQ(list.contains(Name8::truncated(name)), position(name) != 0) << name;
  }
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(list.contains(Name8::truncated("K1")));
  EXPECT_FALSE(list.remove(Name8::truncated("K1")));
  EXPECT_TRUE(list.add(Name8::truncated("K1")));
  EXPECT_EQ(list.find(Name8::truncated("K1")), 1);
}

}  // namespace
}  // namespace kalviro
