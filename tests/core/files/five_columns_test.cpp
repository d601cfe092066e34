#include "core/files/five_columns.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kalviro
