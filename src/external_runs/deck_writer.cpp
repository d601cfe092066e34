/*
 * Turns element and control data into input-deck cards for an external program, checking values on
 * the way. DeckWriter reads rows relative to head() from the document table, asks the user through
 * TCHECK, RCHECK and RCHECK2 when a field must be given or changed, and passes a card to the
 * LineSink only when every computed number fits its columns. Refusals show a stop message box
 * titled with the writer's title and return false, so callers can stop at the first failure. The
 * two free tests loop on the checks until the values meet their rule or a check returns nonzero.
 */
#include "external_runs/deck_writer.h"

#include <cmath>
#include <optional>

#include "core/files/typed_access.h"

namespace kalviro {

namespace {

// The fields scanned for asterisks, in the order a first hit is reported: the nine values, then
// the three names.
constexpr CardField kValueFields[] = {CardField::Value1, CardField::Value2, CardField::Value3,
                                      CardField::Value4, CardField::Value5, CardField::Value6,
                                      CardField::Value7, CardField::Value8, CardField::Value9,
                                      CardField::Name1,  CardField::Name2,  CardField::Name3};

// The field of a card line that holds asterisks: where a computed number
// did not fit.
std::optional<CardField> overflowedField(std::string_view line) {
  for (CardField f : kValueFields) {
    // cardFieldColumn is 1-based, so one is subtracted for the string index; a field starting past
    // the end of a short line is skipped, and substr cuts the last field to what the line holds.
    const std::size_t first = cardFieldColumn(f) - 1;
    if (first >= line.size()) continue;
    const std::string_view text = line.substr(first, cardFieldWidth(f));
    // The first field holding an asterisk wins; later overflowing fields of the same line go
    // unreported.
    if (text.find('*') != std::string_view::npos) return f;
  }
  return std::nullopt;
}

// The columns of a field as a 1-based inclusive range: a field starting at column 11 with width 10
// gives "11-20".
std::string columnsOf(CardField f) {
  const std::size_t first = cardFieldColumn(f);
  return std::to_string(first) + "-" + std::to_string(first + cardFieldWidth(f) - 1);
}

}  // namespace

DeckWriter::DeckWriter(AppState& state, UserInteraction& ui, LineSink& sink, std::string title)
    : state_(state), ui_(ui), sink_(sink), title_(std::move(title)) {}

const Name8& DeckWriter::name(std::int32_t rowOffset, int column) const {
  return state_.doc.table.name(head() + rowOffset, column);
}
const Param6& DeckWriter::param(std::int32_t rowOffset, int column) const {
  return state_.doc.table.param(head() + rowOffset, column);
}
const Code2& DeckWriter::midcode(std::int32_t rowOffset) const { return state_.doc.table.midcode(head() + rowOffset); }

std::string DeckWriter::elementName(std::int32_t headRow) {
  // Only a confirmed data dialog changes the table while a deck is written.
  return numbering_.elementName(state_.doc.table, headRow, state_.exportWork.dataDialogsAccepted);
}

std::string DeckWriter::elementFieldName(std::int32_t headRow, std::int32_t row, std::string_view field) {
  return numbering_.elementFieldName(state_.doc.table, headRow, row, field, state_.exportWork.dataDialogsAccepted);
}
const Code2& DeckWriter::code(std::int32_t rowOffset) const { return state_.doc.table.code(head() + rowOffset); }

// Both text checks succeed only when TCHECK returns 0; requireText passes 1 and askText 0 as its
// last argument.
bool DeckWriter::requireText(std::int32_t rowOffset, std::int32_t kind, int column) {
  return TCHECK(state_, ui_, rowOffset, kind, column, 1) == 0;
}

bool DeckWriter::askText(std::int32_t rowOffset, std::int32_t kind, int column) {
  return TCHECK(state_, ui_, rowOffset, kind, column, 0) == 0;
}

// The value checks differ only in kOptional versus kMandatory; `value` is handed to RCHECK by
// reference, and any nonzero return gives false.
bool DeckWriter::optionalValue(float& value, std::int32_t rowOffset, std::int32_t kind, int column) {
  return RCHECK(state_, ui_, value, rowOffset, kind, column, kOptional) == 0;
}

bool DeckWriter::requiredValue(float& value, std::int32_t rowOffset, std::int32_t kind, int column) {
  return RCHECK(state_, ui_, value, rowOffset, kind, column, kMandatory) == 0;
}

// Passes `avoided` to RCHECK2 next to `value`; the two tests at the end pass the current value as
// both.
bool DeckWriter::changedValue(float& value, float avoided, std::int32_t rowOffset, std::int32_t kind, int column) {
  return RCHECK2(state_, ui_, value, avoided, rowOffset, kind, column, kMandatory) == 0;
}

// refuse always uses the writer's title and a stop icon, while warn takes its caption from the
// caller and shows an exclamation icon.
void DeckWriter::refuse(std::string_view text) {
  ui_.messageBox(title_, text, MessageIcon::Stop, MessageButtons::Ok);
}

void DeckWriter::warn(std::string_view caption, std::string_view text) {
  ui_.messageBox(caption, text, MessageIcon::Exclamation, MessageButtons::Ok);
}

// Always returns false so a caller can return its result directly; trailing blanks are cut before
// the text is quoted, and "\r" splits the message into two lines. Languages other than German and
// French get the English text.
bool DeckWriter::refuseShort(const std::string& what, std::string_view text) {
  const std::string quoted = "\"" + std::string(trimRight(text)) + "\"";
  switch (language()) {
    case Language::German:
      refuse(what + ": " + quoted +
             " hat mehr als 5 Zeichen; das Feld der Eingabedatei fasst nur 5.\rDie Berechnung wurde nicht gestartet.");
      break;
    case Language::French:
      refuse(what + ": " + quoted +
             " a plus de 5 caract\xE8res; le champ du fichier d'entr\xE9" "e n'en contient que 5.\r"
             "Le calcul n'a pas \xE9t\xE9 lanc\xE9.");
      break;
    default:
      refuse(what + ": " + quoted +
             " has more than 5 characters; its field of the input deck holds 5.\rThe calculation was not started.");
      break;
  }
  return false;
}

bool DeckWriter::shortText(InputCard& card, CardField field, std::string_view text, const std::string& what) {
  // Nothing is written to the card when the text cannot keep its meaning in five columns.
  if (!keepsMeaningInFiveColumns(text)) return refuseShort(what, text);
  card.set(field, text);
  return true;
}

bool DeckWriter::shortParam(InputCard& card, CardField field, std::int32_t rowOffset, int p) {
  const Param6& text = param(rowOffset, p);
  if (keepsMeaningInFiveColumns(text.view())) {
    card.set(field, text.view());
    return true;
  }
  // The message names the field from the element's head row and the parameter's own row, e.g.
  // "parameter 3".
  return refuseShort(elementFieldName(head(), head() + rowOffset, "parameter " + std::to_string(p)), text.view());
}

bool DeckWriter::shortControlParam(InputCard& card, CardField field, int record, int p) {
  // `p` is 1-based: parameter 1 is index 0 of the record's param array.
  const Param6& text = state_.doc.control.record(record).param[static_cast<std::size_t>(p - 1)];
  return shortText(card, field, text.view(), controlFieldName(record, "parameter " + std::to_string(p)));
}

bool DeckWriter::card(const InputCard& c) {
  // The element is named only when its card is refused.
  if (c.numbersFit()) {
    sink_.card(c);
    return true;
  }
  // Only an overflowing card reaches the named overload, which then refuses it, so the element
  // name is built on this path alone.
  return card(c, elementName(head()));
}

bool DeckWriter::refuseComputed(const std::string& what, std::string_view letter, CardField field) {
  const std::string columns = columnsOf(field);
  const std::string card(letter);
  switch (language()) {
    case Language::German:
      refuse(what + ": Der berechnete Wert der Spalten " + columns + " der " + card +
             "-Karte passt nicht in seine Spalten.\rDie Berechnung wurde nicht gestartet.");
      break;
    case Language::French:
      refuse(what + ": la valeur calcul\xE9" "e des colonnes " + columns + " de la carte " + card +
             " ne tient pas dans ses colonnes.\rLe calcul n'a pas \xE9t\xE9 lanc\xE9.");
      break;
    default:
      refuse(what + ": the value computed for columns " + columns + " of its " + card +
             " card does not fit there.\rThe calculation was not started.");
      break;
  }
  return false;
}

bool DeckWriter::card(const InputCard& c, const std::string& what) {
  if (!c.numbersFit()) {
    const std::string line = c.line();
    // The card letter is the first character of its line; when no field shows an asterisk, the
    // columns of Value1 are reported.
    return refuseComputed(what, line.substr(0, 1), overflowedField(line).value_or(CardField::Value1));
  }
  sink_.card(c);
  return true;
}

bool transformerRatioTest(DeckWriter& w, std::int32_t row, float& rated, float& nominal) {
  constexpr std::int32_t kParam = ElementField::Param;
  // Each round reads both parameters again, so a value the user changed is tested anew; any check
  // returning nonzero ends the loop with false.
  for (;;) {
    if (!w.requiredValue(rated, row, kParam, 1) || !w.requiredValue(nominal, row, kParam, 2)) return false;
    // Accepts a ratio within 25% of 1: rated 11 with nominal 10 gives 0.1 and passes; rated 20
    // with nominal 10 gives 1.0, so parameter 1 is asked for again.
    if (std::fabs(rated / nominal - 1.0f) <= 0.25f) return true;
    if (!w.changedValue(rated, rated, row, kParam, 1)) return false;
  }
}

bool shortCircuitVoltageTest(DeckWriter& w, std::int32_t row) {
  constexpr std::int32_t kParam = ElementField::Param;
  for (;;) {
    // Both values are local and reset each round; unlike transformerRatioTest, nothing read here
    // reaches the caller.
    float urr = 0.0f;
    float ukr = 0.0f;
    if (!w.requiredValue(urr, row, kParam, 4) || !w.requiredValue(ukr, row, kParam, 5)) return false;
    // Strictly greater: urr 5 with ukr 5 fails and parameter 5 is asked for again, while ukr 6
    // passes.
    if (ukr > urr) return true;
    if (!w.changedValue(ukr, ukr, row, kParam, 5)) return false;
  }
}

}  // namespace kalviro
