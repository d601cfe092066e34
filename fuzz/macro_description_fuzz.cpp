// Macro description files of any content: the node and branch cells, the
// terminals and the dialog's texts in each of the five interface languages
// come out within the macro's five rows and the dialog's fields, never
// with a crash; the entries the rated-value lookups read stay within
// the macro's cells.  The first bytes also go through the macro-name checks.
//   ninja -C build-fuzz macro_description_fuzz && build-fuzz/fuzz/macro_description_fuzz fuzz/corpus/macro_description

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/macro_description.h"
#include "element_data/macros/macro_dialog_texts.h"
#include "elements/macro.h"
#include "export/plot/rated_values.h"

namespace {

using namespace kalviro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool withinMacro(const MacroCell& c) {
  const bool column = c.kind == MacroCell::Name ? c.column >= 1 && c.column <= 3 : c.column >= 2 && c.column <= 9;
  return c.rowOffset >= 0 && c.rowOffset < kMacroPages && column;
}

void checkTexts(const MacroDialogTexts& texts) {
  check(texts.fieldShown(1, kMacroValueRow1));
  for (int page = 1; page <= kMacroPages; ++page) {
    check(!texts.fieldShown(page, 4) && !texts.fieldShown(page, 14));
    if (page > 1) check(!texts.fieldShown(page, kMacroValueRow1) && texts.shownLabel(page, kMacroValueRow1).empty());
    for (int row = 1; row <= kMacroLabelRows; ++row) {
      const std::string_view shown = texts.shownLabel(page, row);
      check(shown.size() <= MacroLabel::width && (shown.empty() || shown.back() != ' '));
      // A field is shown only where OK stores it: its label begins with a
      // character other than a blank (the macro name always).
      if (texts.fieldShown(page, row) && !(page == 1 && row == kMacroValueRow1))
        check(texts.label(page, row)[0] != ' ');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const MacroDescription description = parseMacroDescription(bytes);
  for (const auto* cells : {&description.nodes, &description.branches})
    for (const MacroCell& c : *cells) check(withinMacro(c));

  const std::vector<MacroTerminal> terminals = parseMacroTerminals(bytes);
  check(terminals.size() <= kMaxMacroTerminals);
  for (const MacroTerminal& t : terminals) {
    check(t.number >= 1 && t.number <= (t.isString ? 40 : 15));
    check(withinMacro(t.cell) && (t.cell.kind == MacroCell::Param) == t.isString);
    if (t.voltage) check(withinMacro(*t.voltage) && t.voltage->kind == MacroCell::Param);
  }

  // The entries the rated-value lookups read name cells of the macro only.
  for (const std::string_view header : {"[NODES]", "[BRANCHES]", "[MACHINES]"}) {
    if (const auto entries = macroSectionEntries(bytes, header)) {
      for (const MacroEntry& e : *entries) {
        check(e.cell >= 1 && e.cell <= (e.isString ? 40 : 15));
        if (e.param) check(*e.param >= 1 && *e.param <= 40);
      }
    }
  }

  const std::optional<std::string> text{std::string(bytes)};
  for (const Language language :
       {Language::English, Language::German, Language::French, Language::Portuguese, Language::Polish}) {
    FieldLabelTable table;
    int pages = 0;
    TXMAC(table, 1, pages, language);
    MacroDialogTexts texts;
    applyMacroDescription(texts, text, language, table, 1);
    checkTexts(texts);
    MacroDialogTexts defaults;
    applyMacroDescription(defaults, std::nullopt, language, table, 1);
    checkTexts(defaults);
  }

  // A name that passes the checks names a file inside the macro folder.
  const std::string_view name = bytes.substr(0, std::min<std::size_t>(bytes.size(), 6));
  if (macroNameFault(name) == MacroNameFault::None) {
    const std::string_view trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
    check(trimmed.find('/') == std::string_view::npos && trimmed.find('\\') == std::string_view::npos);
    check(trimmed.find("..") == std::string_view::npos && trimmed != ".");
    for (const char c : trimmed) check(static_cast<unsigned char>(c) >= 32);
  }
  return 0;
}
