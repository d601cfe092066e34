#pragma once
// What the load-flow and the short-circuit deck writers share: the typed
// access to the current element, the cards that go into the deck's line
// sink, and the refusals that stop a deck.
//
// A deck stops for one of two reasons, and a writer then returns false at
// once: the user cancelled an element's data dialog (nothing further is
// said), or the deck cannot hold a value as it is (a message naming the
// element or control record and the field has been shown).  Two values are
// refused rather than written: a six-character text in a five-column field
// that would change its meaning when cut (keepsMeaningInFiveColumns), and a
// computed number too wide for its columns, which the fixed formats would
// write as asterisks.  The external program is never given such a deck.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/five_columns.h"
#include "core/files/input_card.h"
#include "core/files/line_sink.h"
#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

class DeckWriter {
 public:
  // `title` is the caption of the deck's messages ("Loadflow calculation").
  DeckWriter(AppState& state, UserInteraction& ui, LineSink& sink, std::string title);

  AppState& state() { return state_; }
  UserInteraction& ui() { return ui_; }
  ElementTable& table() { return state_.doc.table; }
  const std::string& title() const { return title_; }
  Language language() const { return state_.language(); }

  // The element being written: its head row is CUR_ROW.
  std::int32_t head() const { return state_.doc.table.curRow; }
  // How messages name an element and its fields (elementName,
  // elementFieldName), numbered once for the whole deck.
  std::string elementName(std::int32_t headRow);
  std::string elementFieldName(std::int32_t headRow, std::int32_t row, std::string_view field);
  // The fields of the current element, row offset from its head row.
  const Name8& name(std::int32_t rowOffset, int column) const;
  const Param6& param(std::int32_t rowOffset, int column) const;
  const Code2& midcode(std::int32_t rowOffset) const;
  const Code2& code(std::int32_t rowOffset) const;

  // The typed access (false: the user cancelled):
  // a text that must not be blank (TCHECK, mandatory);
  bool requireText(std::int32_t rowOffset, std::int32_t kind, int column);
  // a text shown once in the dialog (TCHECK, not mandatory);
  bool askText(std::int32_t rowOffset, std::int32_t kind, int column);
  // a number, blank counting as 0 (RCHECK, optional);
  bool optionalValue(float& value, std::int32_t rowOffset, std::int32_t kind, int column);
  // a number other than 0 (RCHECK, mandatory);
  bool requiredValue(float& value, std::int32_t rowOffset, std::int32_t kind, int column);
  // a number the user must change from `avoided` (RCHECK2, mandatory).
  bool changedValue(float& value, float avoided, std::int32_t rowOffset, std::int32_t kind, int column);

  // A parameter of the current element in a five-column field of `card`:
  // set when it keeps its meaning there, else refused with a message.
  bool shortParam(InputCard& card, CardField field, std::int32_t rowOffset, int param);
  // A parameter of a control record in a five-column field.
  bool shortControlParam(InputCard& card, CardField field, int record, int param);
  // The same rule for a text of six characters that names itself in the
  // message (`what`, e.g. "Element 3 (MOT M1), R/X").
  bool shortText(InputCard& card, CardField field, std::string_view text, const std::string& what);

  // Writes a card of the current element; a card holding a computed number
  // that did not fit is refused with a message naming the element, the
  // card and its columns, and nothing is written.
  bool card(const InputCard& card);
  // The same for a card of the deck itself (`what` names it).
  bool card(const InputCard& card, const std::string& what);

  void line(std::string_view text) { sink_.line(text); }
  void comment(std::string_view text) { sink_.comment(text); }
  void ruler() { sink_.ruler(); }

  // Refuses a computed number that has no room in `field` of a card with
  // `letter` (the message names `what` and the columns); false.
  bool refuseComputed(const std::string& what, std::string_view letter, CardField field);

  // A stop message with OK in the deck's caption.
  void refuse(std::string_view text);
  // A warning with OK in another caption; the deck goes on.
  void warn(std::string_view caption, std::string_view text);

 private:
  bool refuseShort(const std::string& what, std::string_view text);

  AppState& state_;
  UserInteraction& ui_;
  LineSink& sink_;
  std::string title_;
  ElementNumbering numbering_;
};

// The checks both decks make of a transformer winding (row offset from the
// current element): its rated and nominal voltage may differ by a quarter
// at most, else the user must change the rated voltage; and ukr of the
// winding pair must exceed uRr.  False when the user gave up.
bool transformerRatioTest(DeckWriter& w, std::int32_t row, float& rated, float& nominal);
bool shortCircuitVoltageTest(DeckWriter& w, std::int32_t row);

// Walks CUR_ROW over the head rows of the table in row order, calling
// step() for every element that is neither deleted nor inactive for
// calculation and whose kind `wanted` accepts; stops and answers false as
// soon as a step does.
template <typename Wanted, typename Step>
bool forEachCalculatedElement(DeckWriter& w, Wanted&& wanted, Step&& step) {
  ElementTable& t = w.table();
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
    if (!t.isLiveHead(h) || t.attr(h, 8) != 0 || !wanted(t.typeOf(h))) continue;
    t.curRow = h;
    if (!step(t.typeOf(h))) return false;
  }
  return true;
}

}  // namespace kalviro
