#include "core/files/macro_description.h"

#include <new>
#include <utility>

#include "core/text/cp1252.h"
#include "core/text/fixed_record.h"
#include "core/text/fixed_text.h"
#include "core/text/fortran_number.h"
#include "core/text/paths.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

constexpr std::size_t kLineWidth = 80;

// The cell an entry line names, if it is one.  The number stands between
// the keyword and the first "=" (or the end of the line when there is none).
std::optional<MacroCell> entryCell(std::string_view line) {
  struct Keyword {
    std::string_view word;
    std::int32_t maxNumber;
    std::int32_t perRow;
    MacroCell::Column kind;
    int firstColumn;
  };
  static constexpr Keyword keywords[] = {
      {"NAME", 15, 3, MacroCell::Name, 1},
      {"STRING", 40, 8, MacroCell::Param, 2},
  };
  for (const Keyword& k : keywords) {
    if (!line.starts_with(k.word)) continue;
    const std::size_t eq = line.find('=');
    const std::size_t end = eq == std::string_view::npos ? trimmedLength(line) : eq;
    // At least one column for the number.
    if (end <= k.word.size()) return std::nullopt;
    const auto n = fortran::readInt(line.substr(k.word.size(), end - k.word.size()));
    if (!n || *n < 1 || *n > k.maxNumber) return std::nullopt;
    return MacroCell{k.kind, (*n - 1) / k.perRow, static_cast<int>((*n - 1) % k.perRow) + k.firstColumn};
  }
  return std::nullopt;
}

// Reads entry lines into `cells` up to the next line that begins with "[",
// which it returns; nothing at the end of the text.
std::optional<std::string_view> readSection(LineSource& lines, std::vector<MacroCell>& cells) {
  while (auto raw = lines.next()) {
    const std::string_view line = raw->substr(0, kLineWidth);
    if (line.starts_with('[')) return line;
    if (auto cell = entryCell(line)) cells.push_back(*cell);
  }
  return std::nullopt;
}

bool namesOnlyAFile(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

MacroDescription parseMacroDescription(std::string_view text) {
  MacroDescription d;
  LineSource lines(text);
  bool found = false;
  while (auto raw = lines.next()) {
    if (upperAscii(raw->substr(0, kLineWidth)).find("[NODES]") != std::string::npos) {
      found = true;
      break;
    }
  }
  if (!found) return d;
  const auto ender = readSection(lines, d.nodes);
  if (ender && upperAscii(*ender).find("[BRANCHES]") != std::string::npos) readSection(lines, d.branches);
  return d;
}

std::optional<std::string> readMacroDescriptionFile(std::string_view macroName,
                                                    const std::filesystem::path& drawingFolder,
                                                    const std::filesystem::path& libraryFolder) {
  const std::string name = cp1252ToUtf8(upperAscii(trimRight(macroName)));
  if (!namesOnlyAFile(name)) return std::nullopt;
  const std::string relative = "macro/" + name + ".txt";
  for (const std::filesystem::path* folder : {&drawingFolder, &libraryFolder}) {
    if (folder->empty()) continue;
    const auto file = resolveCaseInsensitive(*folder, relative);
    if (!file) continue;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) continue;
    BoundedRead content = readFileBounded(*file, kMaxMacroDescriptionBytes);
    if (content.status == BoundedReadStatus::OutOfMemory) throw std::bad_alloc();
    if (content.ok()) return std::move(content.bytes);
  }
  return std::nullopt;
}

}  // namespace kalviro
