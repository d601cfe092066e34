/*
 * Holds the logic behind the result display commands. LFR, SCR and ANSI go through showOnly, which
 * marks one result kind and redraws. ResultDisplayDraft copies the seven settings, clamps what the
 * dialog sets, and writes them back. RESULTS ties draft, dialog and redraw together.
 */
#include "element_data/results/result_display.h"

#include <algorithm>

#include "core/shell/menu_model.h"

namespace kalviro {

namespace {

int showOnly(EditorView& view, std::size_t shown) {
  auto& marks = view.state().options.resultKindMarks;
  // Exactly one mark is set to 1, e.g. shown = 1 gives 0, 1, 0; an index beyond the array clears
  // every mark.
  for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = i == shown ? 1 : 0;
  view.GITTER();
  return kStayOpen;
}

}  // namespace

int LFR(EditorView& view) { return showOnly(view, 0); }
int SCR(EditorView& view) { return showOnly(view, 1); }
int ANSI(EditorView& view) { return showOnly(view, 2); }

// Values are copied as stored, without clamping; only the setters clamp.
ResultDisplayDraft::ResultDisplayDraft(const ResultDisplaySettings& s)
    : decimals_{s.voltageDecimals, s.currentDecimals, s.angleDecimals, s.powerDecimals},
      fontSize_(s.fontSize),
      blackBorder_(s.blackBorder),
      greyBorder_(s.greyBorder) {}

std::int32_t ResultDisplayDraft::decimals(int index) const {
  // An index outside 0..3 reads as 0 decimals.
  return index >= 0 && index < 4 ? decimals_[static_cast<std::size_t>(index)] : 0;
}

void ResultDisplayDraft::setDecimals(int index, std::int32_t value) {
  // Out-of-range indices are ignored, and values are clamped, so 5 becomes 3 and -1 becomes 0.
  if (index >= 0 && index < 4) decimals_[static_cast<std::size_t>(index)] = std::clamp(value, 0, 3);
}

// For example, 0 becomes 1 and 120 becomes 99.
void ResultDisplayDraft::setFontSize(std::int32_t points) { fontSize_ = std::clamp(points, 1, 99); }

void ResultDisplayDraft::chooseBlackBorder() {
  blackBorder_ = 1;
  greyBorder_ = 0;
}

void ResultDisplayDraft::chooseGreyBorder() {
  blackBorder_ = 0;
  greyBorder_ = 1;
}

void ResultDisplayDraft::applyTo(ResultDisplaySettings& s) const {
  s.voltageDecimals = decimals_[0];
  s.currentDecimals = decimals_[1];
  s.angleDecimals = decimals_[2];
  s.powerDecimals = decimals_[3];
  s.fontSize = fontSize_;
  s.blackBorder = blackBorder_;
  s.greyBorder = greyBorder_;
}

int RESULTS(EditorView& view, ResultDisplayDialog& dialog) {
  ResultDisplayDraft draft(view.state().resultDisplay);
  if (!dialog.run(draft)) return kStayOpen;
  draft.applyTo(view.state().resultDisplay);
  view.GITTER();
  return kStayOpen;
}

}  // namespace kalviro
