#pragma once
// The 80-column input card: the one record layout of every file written for
// the external calculation programs (network data file and its macro form,
// load-flow and short-circuit decks, run control and disturbance files,
// generated and template macro files), and the other lines that stand
// between cards (comments, the ruler, free lines).
//
// A card is one line of fixed fields without separators:
//
//   col  1      letter       what the card is ("$" makes it a comment)
//   col  2- 25  name 1..3    8 columns each
//   col 26- 27  code         2 columns
//   col 28- 63  value 1..6   6 columns each
//   col 64- 78  value 7..9   5 columns each
//   col 79- 80  card code    2 columns
//
// Every field is text and gets its text by one rule (the Fortran A edit
// descriptor the peer programs read with): a longer text keeps its leftmost
// characters, a shorter one stands right-aligned after blanks.  Texts are
// never trimmed: a writer that wants a text left-aligned hands it over
// padded with blanks to the field's width ("1.      " in a name field).
// The line ends after the last field given; fields after it are not
// written, so most cards are shorter than 80 columns.
//
// All texts are Windows-1252 bytes, as the element table holds them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/form.h"

namespace kalviro {

enum class CardField : std::uint8_t {
  Letter,
  Name1,
  Name2,
  Name3,
  Code,
  Value1,
  Value2,
  Value3,
  Value4,
  Value5,
  Value6,
  Value7,  // values 7 to 9 have five columns: a six-character
  Value8,  // parameter text loses its last character there
  Value9,
  CardCode,
};

inline constexpr std::size_t kCardFieldCount = 15;
inline constexpr std::size_t kCardColumns = 80;

// Width of a field in columns, and its first column (1-based).
std::size_t cardFieldWidth(CardField field);
std::size_t cardFieldColumn(CardField field);

// The fields named by their number: nameField(1..3), valueField(1..9).
// Out-of-range numbers are a programming error (an assertion in debug
// builds; otherwise the nearest field).
CardField nameField(int n);
CardField valueField(int n);

// A text in a field of `width` columns: its leftmost `width` characters, or
// right-aligned after blanks when shorter; an empty text gives blanks.
std::string fieldText(std::string_view text, std::size_t width);

// A computed number with as many decimals as fill `width` columns exactly,
// keeping its leading zero and trailing zeros: written first with 12
// columns and 6 decimals, the position p of the point in that text (from
// its first non-blank character) gives width - p decimals.  For width 6:
// 0.05 -> "0.0500", -0.5 -> "-0.500", 1234.5 -> "1234.5", -1234.4 ->
// "-1234.".  When rounding adds a digit in front (9.99999 -> "10.0000"),
// one decimal fewer is written, so the text still fits.  A value whose
// integer part has no room, infinities and NaN give asterisks and
// fits == false.  Unlike FORM the text fills its field, right-aligned.
FormResult fitNumber(float value, int width);

// One card, built field by field.  Setters may come in any order; setting
// a field again replaces it.
//
//   InputCard card("R");
//   card.name(1, node1).name(2, node2).name(3, branch).code("01")
//       .value(1, "1.0").form(CardField::Value2, x);
//   sink.card(card);
class InputCard {
 public:
  // A blank letter (" ") gives a card whose column 1 is blank.
  explicit InputCard(std::string_view letter);

  InputCard& set(CardField field, std::string_view text);
  InputCard& name(int n, std::string_view text) { return set(nameField(n), text); }
  InputCard& code(std::string_view text) { return set(CardField::Code, text); }
  InputCard& value(int n, std::string_view text) { return set(valueField(n), text); }
  InputCard& cardCode(std::string_view text) { return set(CardField::CardCode, text); }

  // Computed numbers, each written into a text of the field's own width:
  // with as many decimals as fit by FORM (left-aligned, trailing zeros
  // dropped) or by fitNumber (filling the field), with a fixed number of
  // decimals (Fw.d: "6 columns with 3 decimals", "8 columns with 5" in a
  // name field), or as an integer (Iw).  A number that has no room is
  // written as the formats give it (asterisks or blanks) and clears
  // numbersFit(), so that a writer can refuse the card.
  InputCard& form(CardField field, float value);
  InputCard& fit(CardField field, float value);
  InputCard& fixed(CardField field, float value, int decimals);
  InputCard& integer(CardField field, std::int64_t value);

  // Lays a trailing comment over the fields from `first` on, in pieces of
  // the fields' widths, each piece left-aligned and the last one padded
  // with blanks: "! System 1 Begin" from value 2 gives "! Syst", "em 1 B",
  // "egin  ".  The peer programs ignore a card's rest from its "!" on.
  // Text beyond column 80 is dropped.
  InputCard& comment(CardField first, std::string_view text);

  // Whether every number given so far fitted its field.
  bool numbersFit() const { return numbersFit_; }

  // The card up to its last field given (at least the letter), without a
  // line end.
  std::string line() const;

 private:
  InputCard& number(CardField field, const FormResult& r);

  std::array<char, kCardColumns> columns_;
  std::size_t length_ = 1;  // columns up to the end of the last field given
  bool numbersFit_ = true;
};

// The line of a plot description file: letter, three names and code as on
// an input card, then one text field of 50 columns (28-77) and one of 3
// columns (78-80), both by the same field rule.  Its line always runs to
// column 80.
class PlotCard {
 public:
  explicit PlotCard(std::string_view letter);

  PlotCard& name(int n, std::string_view text);
  PlotCard& code(std::string_view text);
  PlotCard& text(std::string_view text);     // columns 28-77
  PlotCard& channel(std::string_view text);  // columns 78-80

  std::string line() const { return std::string(columns_.data(), columns_.size()); }

 private:
  void put(std::size_t column, std::size_t width, std::string_view text);

  std::array<char, kCardColumns> columns_;
};

// Comment line: "$" in column 1, then the text as given ("$" + " Network
// Data").  A line of "$" alone separates.
std::string commentLine(std::string_view text);

// The ruler under a section heading: each field bounded by its number,
// "AA" over the code, "ZZ" over the card code; exactly 80 columns.
inline constexpr std::string_view kRulerLine =
    "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ";

// Letters of the cards that go on from a card instead of starting a new one:
// a matrix row continues on a "+" card, and the next row of the same matrix
// starts on a "*" card.
inline constexpr std::string_view kContinuationLetter = "+";
inline constexpr std::string_view kNextRowLetter = "*";

// The letter of a card of a matrix written row by row, each row over one
// or more cards: `first` ("M", "Z") on the first card of row 0, "*" on the
// first card of every later row, "+" on every further card of a row.  Row
// and card count from 0.  So rows of two cards give "M", "+", "*", "+", ...
std::string_view matrixCardLetter(std::string_view first, int row, int card);

// Markers of the two files whose lines go beyond column 80: every line of
// the run control file, and the title and description lines of the plot
// description file.
inline constexpr std::string_view kRunControlMarker = ">02";
inline constexpr std::string_view kPlotTitleMarker = "<04";
inline constexpr std::string_view kPlotDescriptionMarker = "<05";

// A line of such a file: the 80 columns (the line filled with blanks, or
// cut at column 80), then the marker.
std::string withMarker(std::string_view line, std::string_view marker);

}  // namespace kalviro
