#include "core/files/five_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kalviro {
namespace {

// The rule the drawing file and the input decks share for a six-character
// text in five columns.
TEST(FiveColumns, ATextKeepsItsMeaningWhenOnlyADecimalIsLost) {
  const struct {
    const char* text;
    bool keeps;
  } cases[] = {
      {"150   ", true},  {"0.2   ", true},  {"12345 ", true},  {"1.1000", true},  {"16.001", true},
      {"-1.234", true},  {".12345", true},  {"1.0E-4", false}, {"123456", false}, {"12345.", false},
      {"abcdef", false}, {"1.E+04", false}, {"-12345", false},
  };
  for (const auto& c : cases) EXPECT_EQ(keepsMeaningInFiveColumns(c.text), c.keeps) << c.text;
}

TEST(FiveColumns, FieldsAreNamedAsTheDrawingFileNumbersTheElements) {
  ElementTable t;
  t.appendElement(BUS, 2);
  const std::int32_t deleted = t.appendElement(GEN, 8);
  const std::int32_t h = t.appendElement(NET, 3);
  t.name(h, 3) = Name8::truncated("F1");
  t.markDeleted(deleted);
  EXPECT_EQ(elementFieldName(t, h, h + 1, "parameter 7"), "Element 2 (NET F1), page 2, parameter 7");
  EXPECT_EQ(controlFieldName(2, "parameter 9"), "Control data record 2, parameter 9");
}

// A writer names elements through numbers counted once: they are those of
// the count from row 1, after deletions, restores and new elements alike,
// as long as the writer tells of each change by its generation.
TEST(FiveColumns, ElementsNumberedOnceAreNamedAsByTheCountFromRowOne) {
  std::mt19937 rng(5);
  ElementTable t;
  ElementNumbering numbering;
  std::uint64_t generation = 0;
  for (int step = 0; step < 400; ++step) {
    switch (rng() % 5) {
      case 0:
        if (t.rowsInUse > 0) {
          const std::int32_t r = 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(t.rowsInUse));
          if (t.isLiveHead(r)) t.markDeleted(r);
        }
        ++generation;
        break;
      case 1:
        t.restoreNewestDeletion();
        ++generation;
        break;
      default: {
        const std::int32_t h = t.appendElement(BUS, 1 + static_cast<std::int32_t>(rng() % 4));
        t.name(h, 3) = Name8::truncated("B" + std::to_string(step));
        break;  // a new element changes the rows in use, which count by themselves
      }
    }
    // Rows just past those in use count as the last one in use.
    for (std::int32_t h = 1; h <= std::min(t.rowsInUse + 2, t.capacity()); ++h) {
      if (h <= t.rowsInUse && !t.isLiveHead(h)) continue;
      ASSERT_EQ(numbering.elementFieldName(t, h, h, "parameter 7", generation), elementFieldName(t, h, h, "parameter 7"))
          << "step " << step << " row " << h;
    }
  }
}

}  // namespace
}  // namespace kalviro
