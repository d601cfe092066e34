/*
 * Tests how 80-column input cards are laid out: where each field starts and how wide it is, how a
 * text is cut or right-aligned into its field, and how InputCard builds a line from fields set in
 * any order. The number helpers form, fit, fixed and integer write a number into its field's
 * width, and numbersFit records whether any of them overflowed into asterisks. Further tests cover
 * comments laid across fields, the ruler and comment lines, the continuation letters of matrix
 * cards, markers in columns 81 to 83, and the plot card with its 50-column text.
 */
#include "core/files/input_card.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kalviro {
namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Columns count from 1 and the fields leave no gaps: Value1 starts at 28 and is six wide, so
// Value6 starts at 28 + 5 * 6 = 58. The three five-wide values follow at 64, 69 and 74, and the
// card code takes 79 to 80, so the fields fill exactly eighty columns.
TEST(InputCardLayout, FieldsTileTheEightyColumns) {
  const struct {
    CardField field;
    std::size_t column;
    std::size_t width;
  } cases[] = {
      {CardField::Letter, 1, 1},  {CardField::Name1, 2, 8},   {CardField::Name2, 10, 8},
      {CardField::Name3, 18, 8},  {CardField::Code, 26, 2},   {CardField::Value1, 28, 6},
      {CardField::Value6, 58, 6}, {CardField::Value7, 64, 5}, {CardField::Value8, 69, 5},
      {CardField::Value9, 74, 5}, {CardField::CardCode, 79, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(cardFieldColumn(c.field), c.column);
    EXPECT_EQ(cardFieldWidth(c.field), c.width);
  }
  EXPECT_EQ(nameField(3), CardField::Name3);
  EXPECT_EQ(valueField(1), CardField::Value1);
  EXPECT_EQ(valueField(9), CardField::Value9);
}

// A text longer than the width keeps its first characters. A shorter one gets leading blanks. Its
// own leading and trailing blanks count as characters, so "AB  " in six columns becomes "  AB  ",
// and bytes are copied without any character-set conversion.
TEST(InputCardField, TextsAreCutOrRightAlignedNeverTrimmed) {
  const struct {
    const char* text;
    std::size_t width;
    const char* expected;
  } cases[] = {
      {"1.0", 6, "   1.0"},
      {" ", 8, "        "},
      {"", 2, "  "},
      {"12.345", 5, "12.34"},           // a parameter text in value 7 to 9
      {"LONGNAME9", 8, "LONGNAME"},
      {"1.      ", 8, "1.      "},      // left-aligned by its writer
      {"  4     ", 8, "  4     "},
      {"0.5   ", 6, "0.5   "},
      {"AB  ", 6, "  AB  "},            // trailing blanks stay part of it
      {"\xE4x", 3, " \xE4x"},           // Windows-1252 bytes as they are
  };
  // The empty text in two columns still yields two blanks, so a field that is set is never left
  // out of the line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fieldText(c.text, c.width), c.expected);
  }
}

TEST(InputCard, EndsAfterItsLastFieldGiven) {
  const struct {
    const char* name;
    InputCard card;
    std::string expected;
  } cases[] = {
      {"letter only", InputCard("E"), "E"},
      {"letter and one name", InputCard("S").name(1, "BUS1"), "S    BUS1"},
      {"blank name is blanks", InputCard("R").name(1, " "), "R        "},
      {"name 3 gives blank names before it", InputCard(" ").name(3, "FEEDER"), blanks(19) + "FEEDER"},
      {"up to value 6",
       InputCard("T").name(1, "N1").name(2, "N2").name(3, "TR1").code("01").value(1, "110.").value(2, "20.")
           .value(3, "1.0").value(4, "2").value(5, ".5").value(6, "100"),
       "T      N1      N2     TR101  110.   20.   1.0     2    .5   100"},
      {"parameter text in value 7 keeps five", InputCard("X").value(7, "1.2345").value(8, "-12.34").value(9, "ABCDEF"),
       "X" + blanks(62) + "1.234-12.3ABCDE"},
      {"card code reaches column 80", InputCard("L").cardCode(" T"), "L" + blanks(78) + "T"},
      {"order of the calls does not matter", InputCard("A").code("T0").name(1, "N"),
       "A       N" + blanks(16) + "T0"},
      {"a field set again is replaced", InputCard("R").name(1, "OLD").name(1, "NEW"), "R     NEW"},
  };
  // Names come before values on the card but may be set in any order; setting a field again
  // replaces its text and does not append to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.card.line(), c.expected);
  }
  // A line ends at the last column of the furthest field set: column 9 after Name1, 63 after
  // Value6, 78 after Value9 and 80 after the card code. Unset fields before that point are written
  // as blanks.
  EXPECT_EQ(InputCard("S").name(1, "BUS1").line().size(), 9u);
  EXPECT_EQ(InputCard("S").value(6, "1").line().size(), 63u);
  EXPECT_EQ(InputCard("S").value(9, "1").line().size(), 78u);
  EXPECT_EQ(InputCard("S").cardCode("02").line().size(), 80u);
}

TEST(InputCard, ComputedNumbersGoIntoTextsOfTheFieldsWidth) {
  const struct {
    const char* name;
    InputCard card;
    std::string fields;  // columns 28 on
    bool fit;
  } cases[] = {
      {"FORM, six columns", InputCard(" ").form(CardField::Value1, 0.5f).form(CardField::Value2, 12345.6f), ".5    12346.", true},
      {"FORM, five columns", InputCard(" ").form(CardField::Value7, 1.25f), blanks(36) + "1.25 ", true},
      {"FORM of zero is blank", InputCard(" ").form(CardField::Value1, 0.0f), "      ", true},
      {"FORM too large", InputCard(" ").form(CardField::Value1, 1234567.0f), "******", false},
      {"fit", InputCard(" ").fit(CardField::Value1, 0.05f).fit(CardField::Value2, -1234.4f), "0.0500-1234.", true},
      {"F6.3", InputCard(" ").fixed(CardField::Value1, 1.1f, 3).fixed(CardField::Value2, 0.55f, 3), " 1.100 0.550", true},
      {"F6.2 too large", InputCard(" ").fixed(CardField::Value1, 1000.0f, 2), "******", false},
      {"I6", InputCard(" ").integer(CardField::Value1, 375).integer(CardField::Value2, -12), "   375   -12", true},
      {"I6 too large", InputCard(" ").integer(CardField::Value1, 1234567), "******", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 27 is column 28, the first column of Value1, so only the value fields are compared.
    // FORM writes zero as six blanks, and an overflow fills the field with asterisks.
    EXPECT_EQ(c.card.line().substr(27), c.fields);
    EXPECT_EQ(c.card.numbersFit(), c.fit);
  }
  // A number in a name field: eight columns with five decimals.
  EXPECT_EQ(InputCard("Z").fixed(CardField::Name1, 0.57735f, 5).line(), "Z 0.57735");
}

// One overflow makes numbersFit false for the whole card, even when a later number on the same
// card fits.
TEST(InputCard, OneNumberThatDoesNotFitIsRemembered) {
  InputCard card("V");
  card.fit(CardField::Value1, 123456.0f).form(CardField::Value2, 1.0f);
  EXPECT_FALSE(card.numbersFit());
}

// In six columns, 12345.6 has no room left for a decimal and becomes "12346.". With four decimals,
// 9.99999 would round to "10.0000", which is seven characters, so one decimal fewer gives
// "10.000". Rounding 99999.5 gives "100000.", which needs seven columns, so the field is filled
// with asterisks.
TEST(FitNumber, FillsTheFieldWithTheDecimalsThatFit) {
  const struct {
    float value;
    const char* expected;
    bool fits;
  } cases[] = {
      {0.05f, "0.0500", true},
      {-0.5f, "-0.500", true},
      {12.5f, "12.500", true},
      {0.15f, "0.1500", true},
      {1234.5f, "1234.5", true},
      {-1234.4f, "-1234.", true},
      {1.0f / (0.8f * 0.95f), "1.3158", true},
      {0.2582f, "0.2582", true},
      {12345.6f, "12346.", true},
      {99999.4f, "99999.", true},
      // Rounding carries into a new digit: one decimal fewer keeps it readable.
      {9.99999f, "10.000", true},
      {-99.9999f, "-100.0", true},
      {99999.5f, "******", false},
      {100000.0f, "******", false},
      {-12345.6f, "******", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const FormResult r = fitNumber(c.value, 6);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_EQ(r.fits, c.fits);
  }
  EXPECT_EQ(fitNumber(1.5f, 5).text, "1.500");
  EXPECT_FALSE(fitNumber(std::numeric_limits<float>::infinity(), 6).fits);
  EXPECT_FALSE(fitNumber(std::numeric_limits<float>::quiet_NaN(), 6).fits);
  // A width of zero yields empty text rather than asterisks.
  EXPECT_EQ(fitNumber(1.0f, 0).text, "");
}

// The comment starts at Value2, which is column 34 (index 33). It is cut into pieces of each
// field's width: six columns each for Value2, Value3 and Value4. The last piece is padded to six
// columns, so this line is 51 columns long.
TEST(InputCard, TrailingCommentIsLaidOverTheFieldsInPieces) {
  const InputCard card = InputCard("F").name(1, "K1").value(1, "1.0").comment(CardField::Value2, "! System 1 Begin");
  EXPECT_EQ(card.line(), "F      K1" + blanks(18) + "   1.0! System 1 Begin  ");
  EXPECT_EQ(card.line().substr(33), "! Syst" "em 1 B" "egin  ");
  // Past column 80 nothing is written.
  const InputCard end = InputCard("F").comment(CardField::Value9, "! a long remark");
  // A comment starting at Value9 gets five columns there and two in the card code; anything beyond
  // column 80 is dropped.
  EXPECT_EQ(end.line().size(), 80u);
  EXPECT_EQ(end.line().substr(73), "! a l" "on");
}

// The ruler has "$" in column 1, "AA" over the code field (columns 26 to 27) and "ZZ" over the
// card code (columns 79 to 80).
TEST(InputCardLines, RulerCommentsAndContinuationLetters) {
  EXPECT_EQ(kRulerLine.size(), 80u);
  EXPECT_EQ(kRulerLine.substr(0, 1), "$");
  EXPECT_EQ(kRulerLine.substr(25, 2), "AA");
  EXPECT_EQ(kRulerLine.substr(78, 2), "ZZ");
  // Each bound stands at the last column of its field and the first of the next.
  EXPECT_EQ(kRulerLine.substr(cardFieldColumn(CardField::Name2) - 2, 2), "12");
  EXPECT_EQ(kRulerLine.substr(cardFieldColumn(CardField::Value7) - 2, 2), "67");

  EXPECT_EQ(commentLine(" Network Data"), "$ Network Data");
  EXPECT_EQ(commentLine(""), "$");

  // Only the first card of row 0 keeps the given letter. The first card of each later row gets
  // "*", and the second card of every row gets "+".
  std::string letters;
  for (int row = 0; row < 3; ++row)
    for (int card = 0; card < 2; ++card) letters += matrixCardLetter("M", row, card);
  EXPECT_EQ(letters, "M+*+*+");
  EXPECT_EQ(matrixCardLetter("Z", 0, 0), "Z");
}

// withMarker pads or cuts the line to eighty columns and then adds the three-character marker, so
// the result is always 83 characters long.
TEST(InputCardLines, MarkersStandInColumns81To83) {
  EXPECT_EQ(withMarker(kRulerLine, kRunControlMarker),
            "$1......12......23......3AA1....12....23....3"
            "4....45....56....67...78...89...9ZZ>02");
  const std::string head = withMarker("[End]", kRunControlMarker);
  EXPECT_EQ(head.size(), 83u);
  EXPECT_EQ(head, "[End]" + std::string(75, ' ') + ">02");
  EXPECT_EQ(withMarker("", kPlotTitleMarker), std::string(80, ' ') + "<04");
  EXPECT_EQ(withMarker(std::string(90, 'x'), kPlotDescriptionMarker), std::string(80, 'x') + "<05");
  // A card of the run control file: the card filled to 80 columns.
  EXPECT_EQ(withMarker(InputCard("S").name(1, "1.      ").line(), kRunControlMarker),
            "S1.      " + std::string(71, ' ') + ">02");
}

TEST(PlotCard, FieldsOfThePlotDescriptionLayout) {
  const PlotCard card = PlotCard("U").name(1, "BUS1").name(3, "0.03").code("R").text("Voltage||L1||[kV]").channel("020");
  const std::string line = card.line();
  ASSERT_EQ(line.size(), 80u);
  // Name3 right-aligns "0.03" within columns 18 to 25, and the code " R" fills columns 26 to 27.
  EXPECT_EQ(line.substr(0, 27), "U    BUS1" + blanks(12) + "0.03 R");
  // The 50-column text is right-aligned like any text; writers hand over
  // a full 50-character text where it must stand left.
  EXPECT_EQ(line.substr(27, 50), std::string(33, ' ') + "Voltage||L1||[kV]");
  // The channel takes columns 78 to 80, right after the 50-column text in columns 28 to 77.
  EXPECT_EQ(line.substr(77), "020");
  EXPECT_EQ(withMarker(line, kPlotDescriptionMarker).size(), 83u);
  EXPECT_EQ(PlotCard(" ").line(), std::string(80, ' '));
}

}  // namespace
}  // namespace kalviro
