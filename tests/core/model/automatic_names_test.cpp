/*
 * Tests that automatic node and branch names grow longer past their short form instead of
 * wrapping. It also checks that only the exact forms handed out read back as numbers, and that
 * ADDNAM raises a document's automatic node counter but never lowers it.
 */
#include "core/model/automatic_names.h"

#include <gtest/gtest.h>

#include "core/model/document.h"

namespace kalviro {
namespace {

TEST(AutomaticNames, NodeNamesGrowLongerInsteadOfWrapping) {
  struct Case {
    std::int32_t n;
    std::string_view name;
  };
  // The short form pads the number to four digits after N. From 10000 the name simply takes more
  // digits, up to seven, so that N plus the digits still fits the eight characters of Name8.
  const Case cases[] = {
      {1, "N0001"}, {42, "N0042"}, {9999, "N9999"}, {10000, "N10000"}, {123456, "N123456"}, {9999999, "N9999999"},
  };
  for (const Case& c : cases) {
    const auto name = automaticNodeName(c.n);
    ASSERT_TRUE(name) << c.n;
    EXPECT_EQ(name->view(), Name8::truncated(c.name).view()) << c.n;
    EXPECT_EQ(automaticNodeNumber(name->view()), c.n) << "the number reads back";
  }
  // Zero and any number needing eight digits get no name, so the result is empty rather than a cut
  // or wrapped name.
  EXPECT_EQ(automaticNodeName(0), std::nullopt);
  EXPECT_EQ(automaticNodeName(10'000'000), std::nullopt) << "no ninth character";
}

TEST(AutomaticNames, OnlyTheFormsHandedOutReadAsAutomatic) {
  // Each of these is refused: padding that differs from the form handed out ("N42", "N00420",
  // "N012345"), letters, a lower-case n, a blank or sign inside, eight digits, and another first
  // letter.
  for (std::string_view name : {"N42", "N00420", "N012345", "NABCD", "n0099", "N 042", "N-001", "N12345678", "X0001"})
    EXPECT_EQ(automaticNodeNumber(name), std::nullopt) << name;
  EXPECT_EQ(automaticNodeNumber("N0042   "), 42);
  // N0000 reads as 0 even though automaticNodeName(0) hands out no name.
  EXPECT_EQ(automaticNodeNumber("N0000"), 0);
}

TEST(AutomaticNames, RegisteringALongAutomaticNameRaisesTheCounter) {
  Document d;
  d.autoNodeCounter = 17;
  ADDNAM(d, "N12345");
  EXPECT_EQ(d.autoNodeCounter, 12345);
  ADDNAM(d, "N9999");
  EXPECT_EQ(d.autoNodeCounter, 12345) << "the counter never goes back";
}

TEST(AutomaticNames, BranchNamesStayDistinctBeyondRow9999) {
  struct Case {
    std::int32_t row;
    std::int32_t digit;
    std::string_view name;
  };
  // A branch name is B, the row padded to four digits, then the digit. From row 10000 the row
  // keeps all its digits, so row 10000 with digit 1 gives B100001.
  const Case cases[] = {
      {23, 1, "B00231"}, {7, 2, "B00072"}, {9999, 3, "B99993"}, {10000, 1, "B100001"}, {999999, 2, "B9999992"},
  };
  for (const Case& c : cases) {
    const auto name = automaticBranchName(c.row, c.digit);
    ASSERT_TRUE(name) << c.row;
    EXPECT_EQ(name->view(), Name8::truncated(c.name).view());
  }
  // Row 1234 with digit 5 and row 12345 with digit 1 would share "B12345"
  // if the long form had the short form's length.
  EXPECT_NE(automaticBranchName(1234, 5)->view(), automaticBranchName(12345, 1)->view());
  // Row 1000000 would need nine characters, and digit 0 is refused.
  EXPECT_EQ(automaticBranchName(1'000'000, 1), std::nullopt);
  EXPECT_EQ(automaticBranchName(5, 0), std::nullopt);
}

}  // namespace
}  // namespace kalviro
