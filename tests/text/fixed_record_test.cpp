#include "text/fixed_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalviro {
namespace {

using namespace std::string_literals;

std::vector<std::string> allLines(std::string_view content) {
  LineSource src(content);
  std::vector<std::string> out;
  while (auto l = src.next()) out.emplace_back(*l);
  return out;
}

TEST(LineSource, AcceptsLfAndCrlfAndKeepsOtherBytes) {
  EXPECT_EQ(allLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // Only the CR of the line end goes; a CR as content and NUL bytes stay.
  EXPECT_EQ(allLines("x\r\r\n\0y\n"s), (std::vector<std::string>{"x\r", "\0y"s}));
  EXPECT_EQ(allLines("\n\n"), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(allLines("").empty());
}

TEST(LineSource, RewindsForALookAhead) {
  LineSource src("1\n2\n3\n");
  src.next();
  const auto at = src.position();
  EXPECT_EQ(src.remainingLineEnds(), 2u);
  EXPECT_EQ(*src.next(), "2");
  src.rewind(at);
  EXPECT_EQ(*src.next(), "2");
  EXPECT_EQ(*src.next(), "3");
  EXPECT_FALSE(src.next());
}

TEST(RecordReader, TextFieldsFollowTheAEditDescriptor) {
  struct Case {
    std::string line;
    std::size_t width;
    std::string expected1;  // into a 1-character text
    std::string expected6;  // into a 6-character text
  };
  const Case cases[] = {
      // Wider field than the text: its rightmost characters.
      {"ABCDEFGH", 8, "H", "CDEFGH"},
      {" 1", 2, "1", " 1    "},
      // Narrower field: left-aligned, blank-filled.
      {"12345", 5, "5", "12345 "},
      // Short line: as if padded with blanks.
      {"AB", 8, " ", "      "},
      {"X", 2, " ", "X     "},
      {"", 6, " ", "      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + "/" + std::to_string(c.width));
    FixedText<1> one;
    FixedText<6> six;
    RecordReader(c.line).text(one, c.width);
    RecordReader(c.line).text(six, c.width);
    EXPECT_EQ(one.str(), c.expected1);
    EXPECT_EQ(six.str(), c.expected6);
  }
}

TEST(RecordReader, IntegerFieldsIgnoreBlanksAndRefuseWhatIsNoNumber) {
  struct Case {
    std::string field;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {"      12", 12}, {"     -12", -12}, {"        ", 0}, {"    1  2", 12},
      {"    12ab", std::nullopt}, {"   1.5  ", std::nullopt}, {"   32767", 32767}, {"   32768", std::nullopt},
      {"  -32768", -32768}, {"  -32769", std::nullopt},
  };
  for (const auto& c : cases) {
    RecordReader in(c.field);
    EXPECT_EQ(in.integer(8, -32768, 32767), c.expected) << '"' << c.field << '"';
  }
  // Fields follow one another; a line that ends early reads blanks (0).
  RecordReader in("       1      -2");
  EXPECT_EQ(in.integer(8), 1);
  EXPECT_EQ(in.integer(8), -2);
  EXPECT_EQ(in.integer(8), 0);
}

TEST(RecordWriter, WritesTextsAndIntegersInTheirWidths) {
  std::string out;
  RecordWriter w(out);
  w.text(FixedText<1>::truncated("1"), 2)      // flag: blank and the flag
      .text(Param6::truncated("123456"), 5)    // leftmost five
      .text(Name8::truncated("AB"), 8)         // as stored, blanks included
      .text(std::string_view("A\0B", 3), 3)    // bytes as they are
      .integer(-5, 8)
      .integer(123, 2);                        // does not fit: asterisks
  w.endLine();
  EXPECT_EQ(out, " 112345AB      A\0B      -5**\r\n"s);
}

TEST(UpperAscii, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(upperAscii("macro\\m\xfc" "1.txt"), "MACRO\\M\xfc" "1.TXT");
}

}  // namespace
}  // namespace kalviro
