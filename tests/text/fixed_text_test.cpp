/*
 * Checks Name8, which pads text with blanks to eight bytes and compares it with trailing blanks
 * ignored. fromBytes refuses text with more than eight bytes before its trailing blanks, while
 * truncated cuts such text to eight bytes.
 */
#include "text/fixed_text.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

TEST(FixedText, PadsComparesWithoutTrailingBlanksAndRefusesOverlongInput) {
  auto a = Name8::fromBytes("AB");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->view(), "AB      ");
  EXPECT_TRUE(*a == "AB");
  EXPECT_TRUE(*a == Name8::truncated("AB        "));
  EXPECT_FALSE(*a == "ab");    // case-sensitive
  EXPECT_FALSE(*a == " AB");   // leading blanks count
  EXPECT_TRUE(Name8::fromBytes("ABCDEFGH  ").has_value());  // trailing blanks may overhang
  EXPECT_FALSE(Name8::fromBytes("ABCDEFGHI").has_value());
  EXPECT_EQ(Name8::truncated("ABCDEFGHI").view(), "ABCDEFGH");
  EXPECT_TRUE(Name8().isBlank());
}

TEST(FixedText, KeepsNulBytesAsContent) {
  // The explicit length of 2 keeps the leading NUL byte in the view instead of ending the string
  // there.
  auto t = Name8::truncated(std::string_view("\0X", 2));
  EXPECT_FALSE(t.isBlank());
  EXPECT_EQ(t[0], '\0');
  EXPECT_EQ(t.trimmed().size(), 2u);
}

}  // namespace
}  // namespace kalviro
