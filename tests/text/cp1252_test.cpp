/*
 * Tests the Windows-1252 conversions: decoding and encoding single characters, converting byte
 * strings to and from UTF-8 and UTF-16, refusing text with no byte form, and the lossy conversion
 * that substitutes instead of refusing. Round trips are driven from a table of byte, character and
 * UTF-8 triples. A whole-range test then checks that all 256 bytes decode to distinct characters,
 * so any byte string comes back unchanged. Refusals are checked for the offset, the reported
 * character and the exact message.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kalviro {
namespace {

// Each row ties one byte to the character it decodes to and to that character's UTF-8 form. For
// undefined bytes such as 0x81 the character equals the byte value, which UTF-8 writes as two
// bytes.
struct RoundTrip {
  unsigned char byte;
  char32_t character;
  std::string utf8;
};

// The undefined bytes, both ends of the 0x80..0x9F block and characters of
// the languages we support.
const RoundTrip kRoundTrips[] = {
    {0x41, U'A', "A"},        {0x00, 0, std::string(1, '\0')},
    {0x80, U'€', "€"},        {0x81, 0x81, "\xC2\x81"},
    {0x82, U'‚', "‚"},        {0x8E, U'Ž', "Ž"},
    {0x8F, 0x8F, "\xC2\x8F"}, {0x9D, 0x9D, "\xC2\x9D"},
    {0x9F, U'Ÿ', "Ÿ"},        {0xA0, 0xA0, "\xC2\xA0"},
    {0xB5, U'µ', "µ"},        {0xDF, U'ß', "ß"},
    {0xE7, U'ç', "ç"},        {0xFC, U'ü', "ü"},
    {0xFF, U'ÿ', "ÿ"},
};

// Runs all six conversions on every row. The UTF-16 expectation is a single code unit, which holds
// because every character in the table lies below U+10000.
TEST(Cp1252, ConvertsCharactersBothWaysThroughUtf8AndUtf16) {
  for (const RoundTrip& c : kRoundTrips) {
    // Names the byte in hex so that a failure shows which row broke.
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.byte));
    const std::string byte(1, static_cast<char>(c.byte));
    const std::string& utf8 = c.utf8;

    EXPECT_EQ(decodeCp1252(c.byte), c.character);
    EXPECT_EQ(encodeCp1252(c.character), int(c.byte));
    EXPECT_EQ(cp1252ToUtf8(byte), utf8);
    EXPECT_EQ(cp1252ToUtf16(byte), std::u16string(1, static_cast<char16_t>(c.character)));

    const Cp1252Result fromUtf8 = utf8ToCp1252(utf8);
    // ASSERT ends this row before the failed result is dereferenced.
    ASSERT_TRUE(fromUtf8) << fromUtf8.error().message;
    EXPECT_EQ(*fromUtf8, byte);
    const Cp1252Result fromUtf16 = utf16ToCp1252(std::u16string(1, static_cast<char16_t>(c.character)));
    ASSERT_TRUE(fromUtf16) << fromUtf16.error().message;
    EXPECT_EQ(*fromUtf16, byte);
  }
}

// Builds the 256-byte string of every value in order. If 256 distinct characters come back, the
// mapping is one-to-one, and the string, NUL included, must then survive both round trips whole.
TEST(Cp1252, EveryByteStringSurvivesTheTripToUnicodeAndBack) {
  std::string all;
  std::set<char32_t> decoded;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
    decoded.insert(decodeCp1252(static_cast<unsigned char>(b)));
  }
  EXPECT_EQ(decoded.size(), 256u) << "two bytes decode to the same character";

  const Cp1252Result viaUtf8 = utf8ToCp1252(cp1252ToUtf8(all));
  ASSERT_TRUE(viaUtf8);
  EXPECT_EQ(*viaUtf8, all);
  const Cp1252Result viaUtf16 = utf16ToCp1252(cp1252ToUtf16(all));
  ASSERT_TRUE(viaUtf16);
  EXPECT_EQ(*viaUtf16, all);
}

struct Refusal {
  const char* name;
  std::string utf8;
  std::size_t position;
  char32_t character;
  std::string message;
};

// Position is the byte offset where the offending sequence starts; for "KAB" followed by a
// two-byte letter, that is 3. Character is the refused code point, or U+FFFD when the bytes are
// not valid UTF-8.
TEST(Cp1252, RefusesUtf8WithoutAWindows1252Form) {
  const Refusal cases[] = {
      {"Polish letter",
       "KAB\xC5\x81\xC3\x93"
       "D",
       3, U'Ł', "The character \"Ł\" (U+0141) cannot be stored in a KALVIRO file."},
      {"CJK", "\xE9\x9B\xBB", 0, U'電', "The character \"電\" (U+96FB) cannot be stored in a KALVIRO file."},
      {"outside the BMP", "x\xF0\x9F\x94\x8C", 1, U'🔌',
       "The character \"🔌\" (U+1F50C) cannot be stored in a KALVIRO file."},
      // U+0080 is a control character; byte 0x80 is the euro sign.
      {"C1 control without a byte", "\xC2\x80", 0, 0x80,
       "The character (U+0080) cannot be stored in a KALVIRO file."},
      {"stray continuation byte", "ab\x80", 2, 0xFFFD,
       "The text is not valid UTF-8 (byte 0x80 at position 2)."},
      {"Windows-1252 byte given as UTF-8", "Gr\xFC\xDF", 2, 0xFFFD,
       "The text is not valid UTF-8 (byte 0xFC at position 2)."},
      {"truncated sequence", "a\xC3", 1, 0xFFFD, "The text is not valid UTF-8 (byte 0xC3 at position 1)."},
      {"bad continuation", "\xC3(", 0, 0xFFFD, "The text is not valid UTF-8 (byte 0xC3 at position 0)."},
      {"overlong slash", "\xC0\xAF", 0, 0xFFFD, "The text is not valid UTF-8 (byte 0xC0 at position 0)."},
      {"overlong three bytes", "\xE0\x80\xAF", 0, 0xFFFD,
       "The text is not valid UTF-8 (byte 0xE0 at position 0)."},
      {"encoded surrogate", "\xED\xA0\x80", 0, 0xFFFD,
       "The text is not valid UTF-8 (byte 0xED at position 0)."},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0xFFFD,
       "The text is not valid UTF-8 (byte 0xF4 at position 0)."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const Cp1252Result r = utf8ToCp1252(c.utf8);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().position, c.position);
    EXPECT_EQ(r.error().character, c.character);
    EXPECT_EQ(r.error().message, c.message);
  }
}

// Here position counts UTF-16 code units, and a lone surrogate is reported as itself rather than
// as U+FFFD. Only the message for the single character U+0141 is pinned exactly.
TEST(Cp1252, RefusesUtf16WithoutAWindows1252Form) {
  const struct {
    const char* name;
    std::u16string utf16;
    std::size_t position;
    char32_t character;
  } cases[] = {
      {"Polish letter", u"LÓDŹ", 3, U'Ź'},
      {"surrogate pair", u"ab\U0001F50C", 2, U'\U0001F50C'},
      {"lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, 1, 0xD83D},
      {"lone low surrogate", std::u16string{char16_t(0xDD0C)}, 0, 0xDD0C},
      {"high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}, 1, 0xD83D},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Cp1252Result r = utf16ToCp1252(c.utf16);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().position, c.position);
    EXPECT_EQ(r.error().character, c.character);
    EXPECT_FALSE(r.error().message.empty());
  }
  EXPECT_EQ(utf16ToCp1252(u"\u0141").error().message,
            "The character \"Ł\" (U+0141) cannot be stored in a KALVIRO file.");
}

// A character with no byte becomes '?' unless another replacement is given. In "a\xFF\xC3b", 0xFF
// is invalid and 0xC3 lacks its continuation, so each gives one '?'.
TEST(Cp1252, LossyConversionReplacesOnlyWhatCannotBeShown) {
  EXPECT_EQ(utf8ToCp1252Lossy("Łódź €.kvr"),
            "?\xF3"
            "d? \x80.kvr");
  EXPECT_EQ(utf8ToCp1252Lossy("a\xFF\xC3"
                              "b"),
            "a??b");  // each invalid byte once
  // A valid four-byte character outside the BMP yields one replacement, not four.
  EXPECT_EQ(utf8ToCp1252Lossy("\xF0\x9F\x94\x8C", '_'), "_");
  EXPECT_EQ(utf8ToCp1252Lossy(""), "");
}

}  // namespace
}  // namespace kalviro
