#pragma once
// The texts of a macro's data dialog as its description file gives them
// (GETMACROTEXT): the dialog's title, the captions of its five pages and
// the labels of their fields, in the interface language, and which fields
// the dialog shows.
//
// A description's language block looks like this:
//   [Language=0]                 the block of language code 0 (English)
//   TITLE=VASTRON-Macro          the dialog's title (32 characters)
//   CARDNAME1=General            the caption of page 1 (25 characters)
//   NAME1=Node 1                 the label of name field 1 of page 1
//   PARAM9=Parameter 9           the label of value field 2 of page 2
// Section headers are matched in any letter case, keys only in capitals;
// each line counts with its first 80 columns.  NAMEn (n 1..15) labels name
// field n - 3(p-1) of page p = (n-1) div 3 + 1; PARAMn and STRINGn (n
// 1..40) label value field n - 8(p-1) + 1 of page p = (n-1) div 8 + 1; a
// number outside its range, or one that is no integer, labels nothing.
// Only the first block of the interface language counts.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/field_labels.h"
#include "text/fixed_text.h"

namespace kalviro {

struct AppState;
class MacroDescriptionCache;
class UserInteraction;

inline constexpr int kMacroPages = 5;
// Label rows of a page: 1-3 the names, 4 the kind field, 5-13 value
// fields 1-9, 14 the code field.
inline constexpr int kMacroLabelRows = 14;
inline constexpr int kMacroNameRows = 3;
inline constexpr int kMacroValueRow1 = 5;
inline constexpr int kMacroLastValueRow = 13;

inline constexpr std::string_view kMacroDialogTitle = "VASTRON-Macro";

using MacroLabel = FixedText<55>;
using MacroPageCaption = FixedText<25>;
using MacroDialogTitle = FixedText<32>;

struct MacroDialogTexts {
  // LABEL_TEXT(p, i): [p - 1][i - 1].
  std::array<std::array<MacroLabel, kMacroLabelRows>, kMacroPages> labels{};
  std::array<MacroPageCaption, kMacroPages> captions{};
  MacroDialogTitle title = MacroDialogTitle::truncated(kMacroDialogTitle);

  const MacroLabel& label(int page, int row) const;
  MacroLabel& label(int page, int row);

  // Whether the dialog shows the edit box of a field row (1-3 names, 5-13
  // values): only fields that OK stores, that is rows whose label begins
  // with a character other than a blank, and the macro name (page 1, row
  // 5) always.  A label that begins with a blank is a heading: shown, with
  // no field.  Value field 1 of pages 2 to 5 is never stored and never
  // shown; neither are the kind and code fields.
  bool fieldShown(int page, int row) const;
  // The label shown beside a field row: its text without trailing blanks;
  // empty for value field 1 of pages 2 to 5.
  std::string_view shownLabel(int page, int row) const;
};

// The language code whose block the description's texts come from.
int macroLanguageCode(Language language);

// Fills `texts` for a description: first the defaults, that is every label
// from the macro's pages of the field-label table (`firstSlot` its first
// page; none when 0) and the captions "Page 1" to "Page 5" ("Seite" in
// German), the title staying as it is; then, when `description` holds a
// block for `language`, all name labels and the labels of value fields 2
// to 9 blanked and the block's entries applied.
void applyMacroDescription(MacroDialogTexts& texts, const std::optional<std::string>& description,
                           Language language, const FieldLabelTable& table, int firstSlot);

// Why a macro name cannot name the macro's files.
enum class MacroNameFault {
  None,
  DeviceName,      // "AUX" or "CON" in any letter case
  ReachesOutside,  // a separator, "..", a control byte (macroNameReachesOutside)
};
MacroNameFault macroNameFault(std::string_view name);

struct MacroNameMessage {
  std::string title;
  std::string text;
};
// The stop message that refuses a name with this fault.
MacroNameMessage macroNameMessage(MacroNameFault fault, Language language);

// GETMACROTEXT for the macro name in `nameField` (the dialog's first value
// field): a refused name is told in a stop message and the field emptied
// (the defaults then apply); otherwise the description is looked up,
// "macro/<NAME>.txt" beside the drawing, then in the library folder, not
// at all for a blank name or a drawing path without a point.  True when
// the name field was emptied.
bool GETMACROTEXT(MacroDialogTexts& texts, FixedText<6>& nameField, const AppState& state, UserInteraction& ui);

// The description text for a macro name as GETMACROTEXT finds it; nothing
// for a blank name, a drawing path without a point, or no readable file.
std::optional<std::string> findMacroDescription(std::string_view macroName, const AppState& state);
// The same through the description files a command has read already.
std::optional<std::string> findMacroDescription(std::string_view macroName, const AppState& state,
                                                MacroDescriptionCache& cache);

}  // namespace kalviro
