/*
 * Builds names padded to six characters and upper-cases text. Reads texts that a decision depends
 * on as numbers, and stops the run with a message naming the element, or the element's field, when
 * a text does not read.
 */
#include "export/network_file/network_fields.h"

#include "core/files/five_columns.h"
#include "text/fortran_number.h"
#include "export/network_file/machine_fields.h"

namespace kalviro {

std::string suffixedName(std::string_view name, std::string_view suffix) {
  // A longer name loses its end and a shorter one is padded, so the suffix always starts at the
  // seventh character.
  std::string first(name.substr(0, 6));
  first.resize(6, ' ');
  return first + std::string(suffix);
}

std::string upperText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

namespace {

bool refuseNumber(DeckWriter& w, std::string_view text, std::int32_t rowOffset, std::string_view field) {
  // The location is the field at rowOffset rows below the head; "\r" separates the lines of the
  // message.
  const std::string where = elementFieldName(w.table(), w.head(), w.head() + rowOffset, field);
  const std::string quoted = "\"" + std::string(trimRight(text)) + "\"";
  if (w.language() == Language::German) {
    w.refuse(where + ": " + quoted + " ist keine Zahl.\rDie Berechnung wurde nicht gestartet.");
  } else {
    w.refuse(where + ": " + quoted + " is not a number.\rThe calculation was not started.");
  }
  return false;
}

}  // namespace

std::optional<float> numberOrRefuse(DeckWriter& w, std::string_view text, std::int32_t rowOffset,
                                    std::string_view field) {
  // A blank or never-written text counts as 0 rather than being refused.
  if (notGiven(text)) return 0.0f;
  if (const std::optional<float> value = fortran::readReal(text)) return value;
  refuseNumber(w, text, rowOffset, field);
  return std::nullopt;
}

std::optional<std::int32_t> wholeOrRefuse(DeckWriter& w, std::string_view text, std::int32_t rowOffset,
                                          std::string_view field) {
  if (notGiven(text)) return 0;
  // A text with a fraction, such as "2.5", is refused here just like one that does not read.
  if (const std::optional<std::int32_t> value = wholeNumberOf(text)) return value;
  refuseNumber(w, text, rowOffset, field);
  return std::nullopt;
}

bool refuseElement(DeckWriter& w, const std::string& english, const std::string& german) {
  const std::string self = elementName(w.table(), w.head());
  if (w.language() == Language::German) {
    w.refuse(self + ": " + german + "\rDie Berechnung wurde nicht gestartet.");
  } else {
    w.refuse(self + ": " + english + "\rThe calculation was not started.");
  }
  return false;
}

}  // namespace kalviro
