/*
 * Turns each macro element active for calculation into lines that bind its variables, followed by
 * a call of its macro. macroVariables reads the variable names from a description text. macroCards
 * checks each name field and parameter of the element against those names and hands the items to
 * MacroLines, which packs them into lines beginning with "@". macroSection runs macroCards over
 * the macro elements, with one description cache shared by all of them. A refused description
 * line, or a quote or comma in an item, ends the element through refuseElement.
 */
#include "export/network_file/macro_cards.h"

#include <filesystem>

#include "core/files/five_columns.h"
#include "core/files/macro_description.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "export/network_file/network_fields.h"

namespace kalviro {

namespace {

// Each description line is cut or padded to this width, so the eight characters read after "="
// always exist.
constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kLineFull = 50;  // a line is ended once its content passes this column

// Splits at "\n" and drops a trailing "\r", so CR LF text reads the same as LF text. A text ending
// in a newline gives no empty last line, and an empty text gives no lines at all.
std::vector<std::string> descriptionLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string padded(line.substr(0, kLineWidth));
    padded.resize(kLineWidth, ' ');
    lines.push_back(std::move(padded));
    start = end + 1;
  }
  return lines;
}

}  // namespace

MacroVariables macroVariables(std::string_view description) {
  MacroVariables v;
  // Eight blanks mean "no variable" to macroCards; the empty description returns this blank set as
  // it stands.
  for (auto& n : v.names) n.assign(8, ' ');
  for (auto& p : v.params) p.assign(8, ' ');
  const std::vector<std::string> lines = descriptionLines(description);
  std::size_t i = 0;
  while (i < lines.size() && upperText(lines[i]).find("[VARIABLES]") == std::string::npos) ++i;
  // Only the section heading is matched regardless of case; the keys NAME, PARAM and STRING must
  // be upper case, and the section ends at the next line starting with "[". Without a heading, i
  // equals the line count and this loop never runs.
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with('[')) break;
    std::size_t key = 0;
    std::size_t count = 0;
    bool text = false;
    if (line.starts_with("NAME")) {
      key = 4, count = v.names.size();
    } else if (line.starts_with("PARAM")) {
      key = 5, count = v.params.size();
    } else if (line.starts_with("STRING")) {
      key = 6, count = v.params.size(), text = true;
    } else {
      continue;
    }
    const std::size_t equals = line.find('=');
    // "=" directly after the key (or none): the line binds nothing.
    if (equals == std::string::npos || equals <= key) continue;
    // The number stands between the key and "=": "PARAM12=FREQ" reads 12, which is slot 11, and
    // the name "FREQ    ".
    const std::optional<std::int32_t> n = fortran::readInt(std::string_view(line).substr(key, equals - key));
    if (!n || *n < 1 || static_cast<std::size_t>(*n) > count) {
      // Only the first refused line is kept, so the message names a single line.
      if (v.refusedLine.empty()) v.refusedLine = std::string(trimRight(line));
      continue;
    }
    std::string value = line.substr(equals + 1, 8);
    value.resize(8, ' ');
    // A later line for the same number overwrites an earlier one. PARAM and STRING share the 40
    // parameter slots, so the last of them also decides whether the value is quoted.
    const std::size_t slot = static_cast<std::size_t>(*n - 1);
    if (key == 4) {
      v.names[slot] = value;
    } else {
      v.params[slot] = value;
      v.text[slot] = text;
    }
  }
  return v;
}

namespace {

// Collects items, separated by commas, behind the "@" that begins every binding line.
struct MacroLines {
  DeckWriter& w;
  std::string buffer = "@";

  void place(const std::string& item) {
    if (buffer.size() > 1) buffer += ',';
    buffer += item;
  }
  // Called after every field, whether or not an item was placed. A line is written once it holds
  // 50 characters or more, so it may pass column 50 by its last item, but no item is split.
  void endItem() {
    // The write position is one past the content.
    if (buffer.size() + 1 > kLineFull) flush();
  }
  void flush() {
    // A lone "@" is never written, so a final flush right after a full line adds no empty line.
    if (buffer.size() > 1) w.line(buffer);
    buffer = "@";
  }
};

// A quote would end a quoted value early, and a comma would start another binding.
bool bindsMore(std::string_view text) {
  return text.find('\'') != std::string_view::npos || text.find(',') != std::string_view::npos;
}

bool refuseItem(DeckWriter& w, std::string_view macro, const std::string& item, std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  const std::string name = "\"" + std::string(macro) + "\"";
  return refuseElement(w,
                       "macro " + name + ", " + item + ": " + quoted +
                           " holds a quote or a comma, which would bind further variables of the macro.",
                       "Makro " + name + ", " + item + ": " + quoted +
                           " enth\xE4lt ein Hochkomma oder ein Komma, das weitere Variablen des Makros belegen "
                           "w\xFCrde.");
}

bool macroCards(ExportRun& run, MacroDescriptionCache& descriptions) {
  DeckWriter& w = run.writer;
  const ElementTable& t = w.table();
  const std::int32_t h = w.head();
  const std::string_view macro = t.param(h, 1).trimmed();
  // When the element names no macro or its description cannot be read, these blank variables leave
  // every field written without a variable.
  MacroVariables vars = macroVariables("");
  if (!macro.empty()) {
    const std::filesystem::path drawingFolder{std::string(folderOf(run.state.file.drawingPath, PathSource::Native))};
    const std::filesystem::path library{std::string(trimRight(run.state.config.paths.libraryFolder))};
    const std::optional<std::string>& text =
        descriptions.read(macro, drawingFolder.empty() ? std::filesystem::path(".") : drawingFolder, library);
    if (text) vars = macroVariables(*text);
  }
  if (!vars.refusedLine.empty()) {
    const std::string line = "\"" + vars.refusedLine + "\"";
    const std::string name = "\"" + std::string(macro) + "\"";
    return refuseElement(w,
                         "macro " + name + ", description line " + line +
                             ": the variable number does not read or lies outside 1 to 15 (NAME) or 1 to 40 "
                             "(PARAM, STRING).",
                         "Makro " + name + ", Beschreibungszeile " + line +
                             ": Die Variablennummer ist keine Zahl oder liegt nicht zwischen 1 und 15 (NAME) "
                             "bzw. 1 und 40 (PARAM, STRING).");
  }

  MacroLines out{w};
  for (std::size_t k = 1; k <= 15; ++k) {
    // Name fields run three to a row: k = 7 is row h + 2, column 1.
    const std::int32_t row = h + static_cast<std::int32_t>((k - 1) / 3);
    const std::string_view e = t.name(row, static_cast<int>((k - 1) % 3 + 1)).trimmed();
    const std::string_view v = trimRight(vars.names[k - 1]);
    const std::string item = "name field " + std::to_string(k);
    // The element's text and the variable's name are both checked before the item is placed; items
    // placed earlier may already have been written by a flush.
    if (bindsMore(e)) return refuseItem(w, macro, item, e);
    if (bindsMore(v)) return refuseItem(w, macro, item + " (variable)", v);
    if (!e.empty()) {
      out.place((v.empty() ? std::string() : "#" + std::string(v) + "=") + "'" + std::string(e) + "'");
    } else if (!v.empty()) {
      // A variable whose field is empty is bound to a quoted blank.
      out.place("#" + std::string(v) + "=' '");
    }
    out.endItem();
  }
  for (std::size_t k = 1; k <= 40; ++k) {
    // Parameters run eight to a row in columns 2 to 9: k = 10 is row h + 1, column 3.
    const std::int32_t row = h + static_cast<std::int32_t>((k - 1) / 8);
    const std::string_view p = t.param(row, static_cast<int>((k - 1) % 8 + 2)).trimmed();
    const std::string_view v = trimRight(vars.params[k - 1]);
    const bool text = vars.text[k - 1];
    const std::string item = "parameter " + std::to_string(k);
    if (bindsMore(p)) return refuseItem(w, macro, item, p);
    if (bindsMore(v)) return refuseItem(w, macro, item + " (variable)", v);
    if (!p.empty()) {
      // Only a STRING variable's value is quoted; a parameter without a variable goes unquoted, as
      // typed.
      const std::string value = text ? "'" + std::string(p) + "'" : std::string(p);
      out.place((v.empty() ? std::string() : "#" + std::string(v) + "=") + value);
    } else if (!v.empty()) {
      // An unfilled number variable gets 0. and an unfilled text variable gets ' '.
      out.place("#" + std::string(v) + (text ? "=' '" : "=0."));
    }
    out.endItem();
  }
  // Writes what remains of the last line before the call line.
  out.flush();
  w.line("#" + std::string(macro) + ".MAC");
  return true;
}

}  // namespace

bool macroSection(ExportRun& run) {
  run.writer.line("$--- Macros");
  // Lives for the section and is shared by every macro element it writes.
  MacroDescriptionCache descriptions;
  return forEachCalculatedElement(
      run.writer, [](std::int32_t type) { return type == MAC; },
      [&](std::int32_t) { return macroCards(run, descriptions); });
}

}  // namespace kalviro
