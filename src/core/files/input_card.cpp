/*
 * Lays texts into the fixed columns of an 80-column card. Field columns are derived at compile
 * time from a width table, and every setter copies its text through place. InputCard remembers its
 * furthest column so its line stops after the last field set. Its number setters format first and
 * clear numbersFit when the result has no room. PlotCard shares the first five fields but always
 * yields 80 columns.
 */
#include "core/files/input_card.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "text/fixed_record.h"
#include "text/fortran_number.h"

namespace kalviro {
namespace {

// The widths follow the order of CardField and add up to 80.
constexpr std::array<std::uint8_t, kCardFieldCount> kWidths = {1, 8, 8, 8, 2, 6, 6, 6, 6, 6, 6, 5, 5, 5, 2};

// A field's first column is 1 plus the widths before it: Value1 starts at 1+1+8+8+8+2 = 28, and
// Value7 at 28+36 = 64.
constexpr std::array<std::uint8_t, kCardFieldCount> firstColumns() {
  std::array<std::uint8_t, kCardFieldCount> c{};
  std::uint8_t col = 1;
  for (std::size_t i = 0; i < kCardFieldCount; ++i) {
    c[i] = col;
    col = static_cast<std::uint8_t>(col + kWidths[i]);
  }
  return c;
}
constexpr std::array<std::uint8_t, kCardFieldCount> kColumns = firstColumns();
// The card code starts at column 79 with width 2, so it must end at column 80; a width table that
// does not sum to 80 stops the build.
static_assert(kColumns[kCardFieldCount - 1] + kWidths[kCardFieldCount - 1] - 1 == kCardColumns);

// Plot description line: after the code, a 50-column text and a 3-column
// channel field.
constexpr std::size_t kPlotTextColumn = 28;
constexpr std::size_t kPlotTextWidth = 50;
constexpr std::size_t kPlotChannelColumn = 78;
constexpr std::size_t kPlotChannelWidth = 3;

std::size_t index(CardField f) { return static_cast<std::size_t>(f); }

// Puts a field's text into the columns of a line (1-based first column).
void place(std::array<char, kCardColumns>& columns, std::size_t column, std::size_t width, std::string_view text) {
  const std::string t = fieldText(text, width);
  // fieldText yields exactly `width` characters, so the copy stays inside the field; the column is
  // 1-based.
  std::copy(t.begin(), t.end(), columns.begin() + static_cast<std::ptrdiff_t>(column - 1));
}

bool hasAsterisk(std::string_view s) { return s.find('*') != std::string_view::npos; }

}  // namespace

std::size_t cardFieldWidth(CardField field) { return kWidths[index(field)]; }
std::size_t cardFieldColumn(CardField field) { return kColumns[index(field)]; }

// A wrong number is a slip of the writer's code; it still never reaches
// beyond the card.
CardField nameField(int n) {
  assert(n >= 1 && n <= 3);
  // The clamp keeps release builds inside the name fields: nameField(5) gives Name3.
  return static_cast<CardField>(index(CardField::Name1) + static_cast<std::size_t>(std::clamp(n, 1, 3) - 1));
}

CardField valueField(int n) {
  assert(n >= 1 && n <= 9);
  return static_cast<CardField>(index(CardField::Value1) + static_cast<std::size_t>(std::clamp(n, 1, 9) - 1));
}

std::string fieldText(std::string_view text, std::size_t width) {
  std::string out;
  RecordWriter(out).text(text, width);
  return out;
}

FormResult fitNumber(float value, int width) {
  if (width < 1) return {"", false};
  const std::string stars(static_cast<std::size_t>(width), '*');
  if (!std::isfinite(value)) return {stars, false};
  const std::string wide = fortran::writeF(value, 12, 6);
  const std::size_t first = wide.find_first_not_of(' ');
  const std::size_t point = wide.find('.');
  // A value too large for 12 columns gives asterisks, and then there is no point position to count
  // from.
  if (hasAsterisk(wide) || first == std::string::npos || point == std::string::npos) return {stars, false};
  // p counts sign, integer digits and point: 0.05 gives "0.050000" after blanks, so p = 2 and
  // width 6 leaves 4 decimals.
  const int p = static_cast<int>(point - first) + 1;
  // Rounding to the decimals that fit may carry into a new digit in front;
  // one decimal fewer then makes the room for it.
  for (int decimals = width - p; decimals >= 0 && decimals >= width - p - 1; --decimals) {
    std::string text = fortran::writeF(value, width, decimals);
    if (!hasAsterisk(text)) return {std::move(text), true};
  }
  // When p exceeds the width the loop is never entered: 1234567 gives p = 8 and -2 decimals, so
  // the result is asterisks.
  return {stars, false};
}

// ---- InputCard -------------------------------------------------------------

InputCard::InputCard(std::string_view letter) {
  columns_.fill(' ');
  set(CardField::Letter, letter);
}

InputCard& InputCard::set(CardField field, std::string_view text) {
  const std::size_t column = cardFieldColumn(field);
  const std::size_t width = cardFieldWidth(field);
  place(columns_, column, width, text);
  // The length only grows: Value2 ends at column 39, and a later Name2 leaves the length at 39.
  length_ = std::max(length_, column - 1 + width);
  return *this;
}

InputCard& InputCard::number(CardField field, const FormResult& r) {
  // One failed number clears the flag for the whole card; a later fitting number never sets it
  // back.
  if (!r.fits) numbersFit_ = false;
  return set(field, r.text);
}

InputCard& InputCard::form(CardField field, float value) {
  return number(field, FORM(value, static_cast<int>(cardFieldWidth(field))));
}

InputCard& InputCard::fit(CardField field, float value) {
  return number(field, fitNumber(value, static_cast<int>(cardFieldWidth(field))));
}

InputCard& InputCard::fixed(CardField field, float value, int decimals) {
  std::string text = fortran::writeF(value, static_cast<int>(cardFieldWidth(field)), decimals);
  // An infinity or NaN does not fit even when the text shows no asterisks.
  const bool fits = std::isfinite(value) && !hasAsterisk(text);
  return number(field, FormResult{std::move(text), fits});
}

InputCard& InputCard::integer(CardField field, std::int64_t value) {
  std::string text = fortran::writeI(value, static_cast<int>(cardFieldWidth(field)));
  const bool fits = !hasAsterisk(text);
  return number(field, FormResult{std::move(text), fits});
}

InputCard& InputCard::comment(CardField first, std::string_view text) {
  for (std::size_t f = index(first); f < kCardFieldCount && !text.empty(); ++f) {
    const std::size_t width = kWidths[f];
    std::string piece(text.substr(0, width));
    // Padding keeps the piece left-aligned, since fieldText would right-align a shorter text.
    piece.resize(width, ' ');
    set(static_cast<CardField>(f), piece);
    text.remove_prefix(std::min(width, text.size()));
  }
  return *this;
}

// length_ is at least 1, since it starts at 1 and the constructor sets the letter.
std::string InputCard::line() const { return std::string(columns_.data(), length_); }

// ---- PlotCard --------------------------------------------------------------

PlotCard::PlotCard(std::string_view letter) {
  columns_.fill(' ');
  // put keeps no length, so unset fields stay blank up to column 80.
  put(cardFieldColumn(CardField::Letter), cardFieldWidth(CardField::Letter), letter);
}

void PlotCard::put(std::size_t column, std::size_t width, std::string_view text) {
  place(columns_, column, width, text);
}

PlotCard& PlotCard::name(int n, std::string_view text) {
  const CardField f = nameField(n);
  put(cardFieldColumn(f), cardFieldWidth(f), text);
  return *this;
}

PlotCard& PlotCard::code(std::string_view text) {
  put(cardFieldColumn(CardField::Code), cardFieldWidth(CardField::Code), text);
  return *this;
}

PlotCard& PlotCard::text(std::string_view text) {
  put(kPlotTextColumn, kPlotTextWidth, text);
  return *this;
}

PlotCard& PlotCard::channel(std::string_view text) {
  put(kPlotChannelColumn, kPlotChannelWidth, text);
  return *this;
}

// ---- Other lines -----------------------------------------------------------

std::string commentLine(std::string_view text) {
  std::string line = "$";
  line += text;
  return line;
}

std::string_view matrixCardLetter(std::string_view first, int row, int card) {
  // Card 0 of row 1 gives "*"; card 1 of any row gives "+".
  if (card > 0) return kContinuationLetter;
  return row == 0 ? first : kNextRowLetter;
}

std::string withMarker(std::string_view line, std::string_view marker) {
  // The line is cut or padded to exactly 80 columns, so the marker always starts in column 81.
  std::string out(line.substr(0, kCardColumns));
  out.resize(kCardColumns, ' ');
  out += marker;
  return out;
}

}  // namespace kalviro
