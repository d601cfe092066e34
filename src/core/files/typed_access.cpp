#include "core/files/typed_access.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "text/fixed_text.h"
#include "text/fortran_number.h"
#include "core/files/modified_state.h"

namespace kalviro {

namespace {

using WorkText = FixedText<8>;

// The field as the accessors judge it, padded to 8 characters.  Fetched
// anew after every OK: the dialog may have changed any field of the element.
WorkText fetchField(const AppState& state, std::int32_t rowOffset, std::int32_t kind, std::int32_t column) {
  const ElementTable& table = state.doc.table;
  const std::int32_t r = table.curRow + rowOffset;
  switch (kind) {
    case ElementField::Name: return WorkText::truncated(table.name(r, column).view());
    case ElementField::MidCode: return WorkText::truncated(table.midcode(r).view());
    case ElementField::Param: return WorkText::truncated(table.param(r, column).view());
    case ElementField::Code: return WorkText::truncated(table.code(r).view());
  }
  throw std::invalid_argument("typed access: field kind " + std::to_string(kind));
}

// A line break or a NUL would break the line of the input file the field
// goes into: such a field is never usable.
bool usableText(const WorkText& text) { return !text.isBlank() && !holdsRecordBreak(text.view()); }

// The number in the work text; nothing when it is no number.  A decimal
// comma is refused outright rather than read up to the comma, so that 1,5
// never becomes 1 in an input deck.
std::optional<float> readNumber(const WorkText& text) {
  if (text.view().find(',') != std::string_view::npos || holdsRecordBreak(text.view())) return std::nullopt;
  return fortran::readReal(text.view(), 0);
}

// Shows the element's data dialog on the field.  false: the user cancelled.
bool askUser(AppState& state, UserInteraction& ui, std::int32_t rowOffset, std::int32_t kind,
             std::int32_t column) {
  const ElementField field{rowOffset, column, kind};
  if (ui.openElementDialog(state.doc.table.curRow, field) == DialogResult::Cancelled) return false;
  // OK counts as a change whether or not anything was typed.
  UNSAVED(state);
  ++state.exportWork.dataDialogsAccepted;
  return true;
}

}  // namespace

int RCHECK(AppState& state, UserInteraction& ui, float& value, std::int32_t rowOffset, std::int32_t kind,
           std::int32_t column, std::int32_t optional) {
  for (;;) {
    const WorkText text = fetchField(state, rowOffset, kind, column);
    if (optional == kOptional && text.isBlank()) {
      value = 0.0f;
      return 0;
    }
    if (const std::optional<float> v = readNumber(text)) {
      // -0 is zero too: a mandatory field must hold a real value.
      if (optional == kOptional || *v != 0.0f) {
        value = *v;
        return 0;
      }
    }
    if (!askUser(state, ui, rowOffset, kind, column)) return 1;
  }
}

int RCHECK2(AppState& state, UserInteraction& ui, float& value, float avoided, std::int32_t rowOffset,
            std::int32_t kind, std::int32_t column, std::int32_t optional) {
  for (;;) {
    const WorkText text = fetchField(state, rowOffset, kind, column);
    if (optional == kOptional && text.isBlank()) {
      value = 0.0f;
      return 0;
    }
    if (const std::optional<float> v = readNumber(text)) {
      if (*v != avoided) {
        value = *v;
        return 0;
      }
    }
    if (!askUser(state, ui, rowOffset, kind, column)) return 1;
  }
}

int TCHECK(AppState& state, UserInteraction& ui, std::int32_t rowOffset, std::int32_t kind, std::int32_t column,
           std::int32_t required) {
  for (;;) {
    if (required == 1 && usableText(fetchField(state, rowOffset, kind, column))) return 0;
    if (!askUser(state, ui, rowOffset, kind, column)) return 1;
    if (required != 1) return 0;
  }
}

int TCHECK2(AppState& state, UserInteraction& ui, std::int32_t rowOffset, std::int32_t kind,
            std::int32_t column) {
  const WorkText old = fetchField(state, rowOffset, kind, column);
  for (;;) {
    if (!askUser(state, ui, rowOffset, kind, column)) return 1;
    // Byte for byte: blanking the field is a change too.
    const WorkText now = fetchField(state, rowOffset, kind, column);
    if (now.view() != old.view() && !holdsRecordBreak(now.view())) return 0;
  }
}

}  // namespace kalviro
