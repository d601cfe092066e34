/*
 * Reads the description files of macro elements and the cells and terminals named in them. The
 * node section is found first: parseMacroDescription reads its entry lines and those of a branch
 * section right after it into cells, and parseMacroTerminals reads the same section again for
 * terminal offsets and voltage cells. Macro names that could leave the macro folder are found and
 * reported, and they never become file paths. The description file is looked for in the drawing's
 * folder and then in the library folder, and MacroDescriptionCache keeps each text it reads.
 */
#include "core/files/macro_description.h"

#include <algorithm>
#include <new>
#include <utility>

#include "text/cp1252.h"
#include "text/fixed_record.h"
#include "text/fixed_text.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

// Every line is looked at only in its first 80 columns, and anything beyond is ignored.
constexpr std::size_t kLineWidth = 80;

// What an entry line names: whether its keyword was STRING, its number, and the cell that number
// leads to.
struct Entry {
  bool isString = false;
  std::int32_t number = 0;
  MacroCell cell;
};

// The cell an entry line names, if it is one.  The number stands between
// the keyword and the first "=" (or the end of the line when there is none).
std::optional<Entry> entryOf(std::string_view line) {
  // For each keyword, the highest number, the cells per row and the first column, so that a number
  // turns into a row offset and a column.
  struct Keyword {
    std::string_view word;
    std::int32_t maxNumber;
    std::int32_t perRow;
    MacroCell::Column kind;
    int firstColumn;
  };
  // Worked cases: NAME5 gives row (5-1)/3 = 1 and column (4 mod 3)+1 = 2; STRING10 gives row 9/8 =
  // 1 and column (9 mod 8)+2 = 3.
  static constexpr Keyword keywords[] = {
      {"NAME", 15, 3, MacroCell::Name, 1},
      {"STRING", 40, 8, MacroCell::Param, 2},
  };
  for (const Keyword& k : keywords) {
    // The comparison is case-sensitive, so only keywords in capitals count.
    if (!line.starts_with(k.word)) continue;
    const std::size_t eq = line.find('=');
    const std::size_t end = eq == std::string_view::npos ? trimmedLength(line) : eq;
    // At least one column for the number.
    if (end <= k.word.size()) return std::nullopt;
    const auto n = fortran::readInt(line.substr(k.word.size(), end - k.word.size()));
    if (!n || *n < 1 || *n > k.maxNumber) return std::nullopt;
    return Entry{k.kind == MacroCell::Param, *n,
                 MacroCell{k.kind, (*n - 1) / k.perRow, static_cast<int>((*n - 1) % k.perRow) + k.firstColumn}};
  }
  return std::nullopt;
}

// The parameter cell of parameter m (1 to 40), numbered as STRING numbers.
MacroCell parameterCell(std::int32_t m) { return {MacroCell::Param, (m - 1) / 8, static_cast<int>((m - 1) % 8) + 2}; }

// Reads entry lines into `cells` up to the next line that begins with "[",
// which it returns; nothing at the end of the text.
std::optional<std::string_view> readSection(LineSource& lines, std::vector<MacroCell>& cells) {
  // The ending line is handed back so that the caller can tell whether a branch section follows.
  while (auto raw = lines.next()) {
    const std::string_view line = raw->substr(0, kLineWidth);
    // Any line starting with "[" ends the section, whether or not it is a known header.
    if (line.starts_with('[')) return line;
    if (auto entry = entryOf(line)) cells.push_back(entry->cell);
  }
  return std::nullopt;
}

// Moves `lines` past the first line that contains "[NODES]" in any letter
// case; false when there is none.
bool skipToNodes(LineSource& lines) {
  // Unlike the section end, "[NODES]" may stand anywhere in the line.
  while (auto raw = lines.next())
    if (upperAscii(raw->substr(0, kLineWidth)).find("[NODES]") != std::string::npos) return true;
  return false;
}

// The terminal a line of the [NODES] section defines, if any.
std::optional<MacroTerminal> terminalOf(std::string_view line) {
  if (!line.starts_with("NAME") && !line.starts_with("STRING")) return std::nullopt;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // A terminal needs both offsets, so a line with no comma after the "=" is dropped.
  const std::size_t comma1 = line.find(',', eq + 1);
  if (comma1 == std::string_view::npos) return std::nullopt;
  const auto entry = entryOf(line);
  if (!entry) return std::nullopt;
  // The end is kept after the first comma, so the lengths taken below never wrap around.
  const std::size_t end = std::max(trimmedLength(line), comma1 + 1);
  const std::size_t comma2 = line.find(',', comma1 + 1);
  const std::size_t dyEnd = comma2 == std::string_view::npos ? end : comma2;
  // Worked case: "NAME4=2,-1,PARAM3" gives dx 2, dy -1, and a voltage cell at row 0 and column 4.
  const auto dx = fortran::readInt(line.substr(eq + 1, comma1 - eq - 1));
  const auto dy = fortran::readInt(line.substr(comma1 + 1, dyEnd - comma1 - 1));
  if (!dx || !dy) return std::nullopt;

  MacroTerminal t{entry->isString, entry->number, entry->cell, *dx, *dy, std::nullopt};
  if (comma2 != std::string_view::npos) {
    const std::string_view rest = line.substr(comma2 + 1, std::max(end, comma2 + 1) - comma2 - 1);
    // Requiring more than five characters means "PARAM" alone, with no number after it, names no
    // voltage.
    if (rest.starts_with("PARAM") && rest.size() > 5) {
      const auto m = fortran::readInt(rest.substr(5));
      // An m out of range keeps the terminal and leaves its voltage empty.
      if (m && *m >= 1 && *m <= 40) t.voltage = parameterCell(*m);
    }
  }
  return t;
}

}  // namespace

bool macroNameReachesOutside(std::string_view name) {
  // Trailing blanks are dropped first, so "." followed by blanks still counts as "." alone.
  const std::string_view n = trimRight(name);
  if (n == "." || n.find("..") != std::string_view::npos) return true;
  for (const char c : n) {
    const auto b = static_cast<unsigned char>(c);
    // The signed char is used for the separators and the unsigned byte for the control range, so
    // Windows-1252 letters above 0x7F pass.
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

std::vector<std::string> macroNamesReachingOutside(const ElementTable& table) {
  std::vector<std::string> names;
  table.forEachLiveElement([&](std::int32_t h) {
    if (table.typeOf(h) != MAC) return;
    const std::string_view name = table.param(h, 1).trimmed();
    if (!macroNameReachesOutside(name)) return;
    // The linear search keeps each name once, at the place where it is first met.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  });
  return names;
}

std::string macroNamesReachingOutsideNotice(const std::vector<std::string>& names, Language language) {
  const bool german = language == Language::German;
  std::string text = german ? "Diese Macronamen k\xF6nnen keine Dateien im Macro-Ordner bezeichnen:\r"
                            : "These macro names cannot name files in the macro folder:\r";
  for (const std::string& name : names) {
    std::string shown = name;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    text += "  \"" + shown + "\"\r";
  }
  text += german ? "Ihre Dateien werden nicht gesucht, bis die Macros im Datendialog umbenannt sind."
                 : "Their files are not looked for until the macros are renamed in their data dialogs.";
  return text;
}

MacroDescription parseMacroDescription(std::string_view text) {
  MacroDescription d;
  LineSource lines(text);
  if (!skipToNodes(lines)) return d;
  const auto ender = readSection(lines, d.nodes);
  // When the text ends inside the node section, ender is empty and no branch section is read.
  if (ender && upperAscii(*ender).find("[BRANCHES]") != std::string::npos) readSection(lines, d.branches);
  return d;
}

std::vector<MacroTerminal> parseMacroTerminals(std::string_view text) {
  std::vector<MacroTerminal> terminals;
  LineSource lines(text);
  if (!skipToNodes(lines)) return terminals;
  while (auto raw = lines.next()) {
    const std::string_view line = raw->substr(0, kLineWidth);
    if (line.starts_with('[')) break;
    if (auto t = terminalOf(line)) {
      // Once the limit is reached the remaining lines are not read at all.
      if (terminals.size() == kMaxMacroTerminals) break;
      terminals.push_back(*t);
    }
  }
  return terminals;
}

std::vector<std::filesystem::path> macroDescriptionCandidates(std::string_view macroName,
                                                              const std::filesystem::path& drawingFolder,
                                                              const std::filesystem::path& libraryFolder) {
  std::vector<std::filesystem::path> candidates;
  const std::string_view trimmed = trimRight(macroName);
  // A blank or escaping name gives no candidates, so no file system access happens for it.
  if (trimmed.empty() || macroNameReachesOutside(trimmed)) return candidates;
  // Worked case: the name "trafo " becomes "macro/TRAFO.txt", and each segment is then matched in
  // any letter case.
  const std::string relative = "macro/" + cp1252ToUtf8(upperAscii(trimmed)) + ".txt";
  for (const std::filesystem::path* folder : {&drawingFolder, &libraryFolder}) {
    if (folder->empty()) continue;
    const auto file = resolveCaseInsensitive(*folder, relative);
    if (!file) continue;
    std::error_code ec;
    // A check that fails with an error counts as not a regular file, so folders and unreachable
    // entries are skipped.
    if (std::filesystem::is_regular_file(*file, ec)) candidates.push_back(*file);
  }
  return candidates;
}

std::optional<std::string> readFirstMacroDescription(const std::vector<std::filesystem::path>& candidates) {
  for (const std::filesystem::path& file : candidates) {
    BoundedRead content = readFileBounded(file, kMaxMacroDescriptionBytes);
    // Running out of memory is thrown rather than treated as an unreadable file, so the caller can
    // report it; other read failures move on to the next candidate.
    if (content.status == BoundedReadStatus::OutOfMemory) throw std::bad_alloc();
    if (content.ok()) return std::move(content.bytes);
  }
  return std::nullopt;
}

std::optional<std::string> readMacroDescriptionFile(std::string_view macroName,
                                                    const std::filesystem::path& drawingFolder,
                                                    const std::filesystem::path& libraryFolder) {
  return readFirstMacroDescription(macroDescriptionCandidates(macroName, drawingFolder, libraryFolder));
}

const std::optional<std::string>& MacroDescriptionCache::read(std::string_view macroName,
                                                             const std::filesystem::path& drawingFolder,
                                                             const std::filesystem::path& libraryFolder) {
  // The NUL separators keep the parts apart, so "A" followed by "BC" cannot produce the same key
  // as "AB" followed by "C".
  std::string key = drawingFolder.native();
  key += '\0';
  key += libraryFolder.native();
  key += '\0';
  key += upperAscii(trimRight(macroName));
  // A result of nothing is cached as well, so a missing file is looked for once per cache.
  if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
  std::optional<std::string> text = readMacroDescriptionFile(macroName, drawingFolder, libraryFolder);
  // The reference returned stays valid while the cache lives, because inserting into a std::map
  // moves no existing entry.
  return texts_.emplace(std::move(key), std::move(text)).first->second;
}

}  // namespace kalviro
