/*
 * Builds the texts of a macro's data dialog from the field-label table and the macro's description
 * file. GETMACROTEXT first checks the name field; applyMacroDescription then sets every label from
 * the table and every caption to "Page n" or "Seite n". applyBlock looks for the first language
 * block of the interface language and lets applyBlockEntry overwrite the title, captions and
 * labels line by line until the next section header. fieldShown and shownLabel read the resulting
 * labels to decide which boxes and label texts the dialog shows. findMacroDescription looks for
 * the file relative to the drawing's folder, directly or through a cache.
 */
#include "element_data/macros/macro_dialog_texts.h"

#include <stdexcept>

#include "core/files/macro_description.h"
#include "core/model/app_state.h"
#include "text/fixed_record.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

constexpr std::size_t kLineWidth = 80;

// Turns a 1-based page or row into an array index and throws for anything outside 1..max, so
// label() throws on bad input while fieldShown and shownLabel check the range first.
std::size_t index(int v, int max) {
  if (v < 1 || v > max) throw std::out_of_range("macro dialog page or row out of range");
  return static_cast<std::size_t>(v - 1);
}

// A key's number: the text between the key word and the "=", an integer
// with at least one digit.
std::optional<int> keyNumber(std::string_view text) {
  // A blank number text yields nothing, so a key followed directly by "=" labels nothing.
  if (trimmedLength(text) == 0) return std::nullopt;
  const auto n = fortran::readInt(text);
  if (!n) return std::nullopt;
  return *n;
}

// An entry line "KEYn=value" whose "=" stands at least one column after
// the key word: n and the value (up to column 80).
struct Entry {
  int number = 0;
  std::string_view value;
};
std::optional<Entry> entryOf(std::string_view line, std::string_view key) {
  if (!line.starts_with(key)) return std::nullopt;
  const std::size_t eq = line.find('=');
  // The "=" must come after the key word, so the number text is never empty. For example,
  // "NAME4=Foo" has key size 4 and eq 5, which gives the number text "4" and the value "Foo".
  if (eq == std::string_view::npos || eq <= key.size()) return std::nullopt;
  const auto n = keyNumber(line.substr(key.size(), eq - key.size()));
  if (!n) return std::nullopt;
  return Entry{*n, line.substr(eq + 1)};
}

std::string defaultCaption(int page, Language language) {
  return (language == Language::German ? "Seite " : "Page ") + std::to_string(page);
}

// The language code of a block header, when the line is one: "[LANGUAGE="
// in columns 1-10 (any case), the number, then "]".
std::optional<int> blockLanguage(std::string_view line) {
  const std::string upper = upperAscii(line);
  if (upper.find("[LANGUAGE=") == std::string::npos) return std::nullopt;
  const std::size_t close = upper.find(']');
  if (close == std::string::npos || close < 11) return std::nullopt;
  // The number text runs from column 11 up to the "]". For example, "[Language=0]" has its "]" at
  // index 11, which gives the text "0"; a "]" before index 11 is rejected.
  return keyNumber(std::string_view(upper).substr(10, close - 10));
}

void applyBlockEntry(MacroDialogTexts& texts, std::string_view line, Language language) {
  if (line.starts_with("TITLE")) {
    const std::size_t eq = line.find('=');
    // The "=" must stand at or after the sixth column; the text after it becomes the title, cut to
    // 32 characters.
    if (eq != std::string_view::npos && eq >= 5) texts.title = MacroDialogTitle::truncated(line.substr(eq + 1));
    return;
  }
  if (const auto e = entryOf(line, "CARDNAME")) {
    if (e->number < 1 || e->number > kMacroPages) return;
    MacroPageCaption caption = MacroPageCaption::truncated(e->value);
    // Only page 1 falls back to its default caption when the entry is blank; the other pages may
    // end up with a blank caption.
    if (e->number == 1 && caption.isBlank()) caption = MacroPageCaption::truncated(defaultCaption(1, language));
    texts.captions[static_cast<std::size_t>(e->number - 1)] = caption;
    return;
  }
  // A CARDNAME line that entryOf rejected, such as one with a bad number, labels nothing and ends
  // the entry here.
  if (line.starts_with("CARDNAME")) return;
  if (const auto e = entryOf(line, "NAME")) {
    if (e->number < 1 || e->number > 15) return;
    // For example, NAME7 gives page (7-1)/3+1 = 3 and row 7-6 = 1.
    const int page = (e->number - 1) / 3 + 1;
    texts.label(page, e->number - 3 * (page - 1)) = MacroLabel::truncated(e->value);
    return;
  }
  for (std::string_view key : {"PARAM", "STRING"}) {
    if (const auto e = entryOf(line, key)) {
      if (e->number < 1 || e->number > 40) return;
      // For example, PARAM9 gives page 2 and field 9-8+1 = 2, which is label row 6. PARAM8 gives
      // page 1, field 9, row 13. PARAMn and STRINGn share the same numbering, so a later line
      // overwrites an earlier one.
      const int page = (e->number - 1) / 8 + 1;
      const int field = e->number - 8 * (page - 1) + 1;
      texts.label(page, field + 4) = MacroLabel::truncated(e->value);
      return;
    }
  }
}

void applyBlock(MacroDialogTexts& texts, std::string_view description, Language language) {
  LineSource lines(description);
  const int code = macroLanguageCode(language);
  bool found = false;
  while (auto raw = lines.next()) {
    const auto k = blockLanguage(raw->substr(0, kLineWidth));
    // The search stops at the first matching block, so later blocks of the same language are never
    // read.
    if (k && *k == code) {
      found = true;
      break;
    }
  }
  if (!found) return;
  // The labels are cleared only once a matching block is found. Rows 4, 5 and 14 (the kind field,
  // the macro name and the code field) keep their table labels.
  for (auto& page : texts.labels) {
    for (int row = 1; row <= kMacroNameRows; ++row) page[static_cast<std::size_t>(row - 1)].clear();
    for (int row = kMacroValueRow1 + 1; row <= kMacroLastValueRow; ++row) page[static_cast<std::size_t>(row - 1)].clear();
  }
  while (auto raw = lines.next()) {
    const std::string_view line = raw->substr(0, kLineWidth);
    // Any line beginning with "[" ends the block, whether or not it names a language.
    if (line.starts_with('[')) break;
    applyBlockEntry(texts, line, language);
  }
}

}  // namespace

const MacroLabel& MacroDialogTexts::label(int page, int row) const {
  return labels[index(page, kMacroPages)][index(row, kMacroLabelRows)];
}

MacroLabel& MacroDialogTexts::label(int page, int row) {
  return labels[index(page, kMacroPages)][index(row, kMacroLabelRows)];
}

bool MacroDialogTexts::fieldShown(int page, int row) const {
  if (page < 1 || page > kMacroPages) return false;
  // Row 5 has a box only on page 1, the macro name, whatever its label says.
  if (row == kMacroValueRow1) return page == 1;
  const bool fieldRow = (row >= 1 && row <= kMacroNameRows) || (row > kMacroValueRow1 && row <= kMacroLastValueRow);
  // A label beginning with a blank counts as a heading: it is shown, but the row gets no box.
  return fieldRow && label(page, row)[0] != ' ';
}

std::string_view MacroDialogTexts::shownLabel(int page, int row) const {
  if (page < 1 || page > kMacroPages || row < 1 || row > kMacroLabelRows) return {};
  if (row == kMacroValueRow1 && page != 1) return {};
  return label(page, row).trimmed();
}

int macroLanguageCode(Language language) { return static_cast<int>(language); }

void applyMacroDescription(MacroDialogTexts& texts, const std::optional<std::string>& description,
                           Language language, const FieldLabelTable& table, int firstSlot) {
  for (int p = 1; p <= kMacroPages; ++p) {
    const int slot = firstSlot + p - 1;
    // A firstSlot below 1, or a page beyond the table's last slot, gets empty labels instead of
    // table lines.
    const bool known = firstSlot >= 1 && slot <= FieldLabelTable::kMaxText;
    for (int row = 1; row <= kMacroLabelRows; ++row)
      texts.label(p, row) = known ? MacroLabel::truncated(table.line(slot, row).view()) : MacroLabel();
    texts.captions[static_cast<std::size_t>(p - 1)] = MacroPageCaption::truncated(defaultCaption(p, language));
  }
  if (description) applyBlock(texts, *description, language);
}

MacroNameFault macroNameFault(std::string_view name) {
  // The name is cut or padded to 8 characters and upper-cased, so "aux" matches, while "AUXILIARY"
  // becomes "AUXILIAR" and does not.
  const std::string padded = upperAscii(FixedText<8>::truncated(name).view());
  if (padded == "AUX     " || padded == "CON     ") return MacroNameFault::DeviceName;
  if (macroNameReachesOutside(name)) return MacroNameFault::ReachesOutside;
  return MacroNameFault::None;
}

MacroNameMessage macroNameMessage(MacroNameFault fault, Language language) {
  const bool german = language == Language::German;
  MacroNameMessage m{german ? "Warnung" : "Warning", {}};
  if (fault == MacroNameFault::DeviceName)
    m.text = german ? "AUX oder CON sind verbotene Dateinamen!" : "AUX or CON are forbidden filenames!";
  else if (fault == MacroNameFault::ReachesOutside)
    m.text = german ? "Ein Macroname darf weder \"/\" noch \"\\\" noch \"..\" noch Steuerzeichen enthalten!"
                    : "A macro name must not contain \"/\", \"\\\", \"..\" or control characters!";
  return m;
}

namespace {

// The folder of the drawing a description is looked for beside; nothing
// for a blank name or a drawing path without a point.
std::optional<std::filesystem::path> descriptionFolder(std::string_view macroName, const AppState& state) {
  const std::string_view path = state.file.drawingPath;
  // A blank name, or a drawing path with no point, gives no folder and therefore no description.
  if (trimmedLength(macroName) == 0 || path.find('.') == std::string_view::npos) return std::nullopt;
  std::filesystem::path folder(std::string(folderOf(path, PathSource::Native)));
  // A drawing path without a folder part makes the search use the current directory.
  if (folder.empty()) folder = ".";
  return folder;
}

}  // namespace

std::optional<std::string> findMacroDescription(std::string_view macroName, const AppState& state) {
  const std::optional<std::filesystem::path> folder = descriptionFolder(macroName, state);
  if (!folder) return std::nullopt;
  return readMacroDescriptionFile(macroName, *folder, state.config.paths.libraryFolder);
}

std::optional<std::string> findMacroDescription(std::string_view macroName, const AppState& state,
                                                MacroDescriptionCache& cache) {
  const std::optional<std::filesystem::path> folder = descriptionFolder(macroName, state);
  if (!folder) return std::nullopt;
  return cache.read(macroName, *folder, state.config.paths.libraryFolder);
}

bool GETMACROTEXT(MacroDialogTexts& texts, FixedText<6>& nameField, const AppState& state, UserInteraction& ui) {
  const Language language = state.language();
  const FieldLabelTable& table = state.labels;
  // The macro kind's first page in the label table provides the default labels for all five pages.
  const int firstSlot = table.firstPage[static_cast<std::size_t>(MAC)];
  const MacroNameFault fault = macroNameFault(nameField.view());
  if (fault != MacroNameFault::None) {
    const MacroNameMessage m = macroNameMessage(fault, language);
    ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
    // The emptied field and the default texts are left for the caller, which must show them again
    // because the function returns true.
    nameField.clear();
    applyMacroDescription(texts, std::nullopt, language, table, firstSlot);
    return true;
  }
  applyMacroDescription(texts, findMacroDescription(nameField.view(), state), language, table, firstSlot);
  return false;
}

}  // namespace kalviro
