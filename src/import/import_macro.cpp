/*
 * Collects the lines written into the import macro and the name file while cards are read, and
 * derives the macro's name and files. The refusal helpers add a note and a marker comment before
 * the card, and every macro line sets st.unconverted. importMacroName builds the name from the
 * deck path. chooseImportMacroFiles then takes free digits or this deck's own files, recognised by
 * comparing the model file's first line with importMacroOwnerLine. Name-file lines are appended
 * together with a per-line node flag.
 */
#include "import/import_macro.h"

#include <system_error>

#include "core/files/own_file.h"
#include "core/model/app_state.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "import/builder_support.h"
#include "import/card_reader.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

namespace fs = std::filesystem;

constexpr int kNameTries = 1000;

// Zero-pads to five digits, e.g. 42 gives 00042; callers pass values from 0 to 99999.
std::string fiveDigits(std::int64_t n) {
  std::string digits = std::to_string(n);
  return std::string(5 - digits.size(), '0') + digits;
}

// ASCII only: bytes above 0x7F, such as Windows-1252 letters, are left as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The first line of a file, without its line end and trailing blanks.
std::optional<std::string> firstLine(const fs::path& file) {
  // An unreadable or oversized file gives no line, which never equals an owner line, so such a
  // model file counts as another deck's.
  const BoundedRead read = readFileBounded(file, kMaxInputFileBytes);
  if (!read.ok()) return std::nullopt;
  std::string_view text(read.bytes);
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return std::string(trimRight(text));
}

}  // namespace

void writeMacroLine(ImportRun& run, std::string_view line) {
  run.st.macroLines.emplace_back(line);
  run.st.unconverted = true;
}

void refuseCard(ImportRun& run) { writeMacroLine(run, run.st.card); }

void refuseCardWithNote(ImportRun& run, std::string_view reason) {
  // The hex escape ends its literal so that the following letter is not read as part of the
  // escape.
  addNote(run, std::string(reason) + "; Karte unver\xE4ndert in das Import-Macro \xFC" "bernommen");
  writeMacroLine(run, "$ NICHT UMGESETZT: " + std::string(reason));
  refuseCard(run);
}

void refuseCardsWithNote(ImportRun& run, const std::vector<std::string>& cards, std::string_view reason) {
  addNote(run, std::string(reason) + "; Karten unver\xE4ndert in das Import-Macro \xFC" "bernommen");
  writeMacroLine(run, "$ NICHT UMGESETZT: " + std::string(reason));
  for (const std::string& card : cards) writeMacroLine(run, card);
}

void keepCardAsComment(ImportRun& run, std::string_view noteLine) { keepCardAsComment(run, noteLine, run.st.card); }

void keepCardAsComment(ImportRun& run, std::string_view noteLine, std::string_view card) {
  writeMacroLine(run, noteLine);
  writeMacroLine(run, "$" + std::string(card));
}

void keepCardAsCommentWithNote(ImportRun& run, std::string_view reason) {
  keepCardAsCommentWithNote(run, reason, run.st.card);
}

void keepCardAsCommentWithNote(ImportRun& run, std::string_view reason, std::string_view card) {
  addNote(run, std::string(reason) + "; Karte als Kommentar in das Import-Macro \xFC" "bernommen");
  keepCardAsComment(run, "$ NICHT UMGESETZT: " + std::string(reason), card);
}

std::string importMacroName(std::string_view deckPath) {
  const std::string path = utf8ToCp1252Lossy(deckPath);
  const std::size_t start = fileNameStart(path, PathSource::Native);
  // Without an extension the sum is 0; a point in a folder name is none.
  const std::size_t point = extensionPoint(path, PathSource::Native);
  const std::size_t stop = point == std::string::npos ? start : point;
  std::int64_t sum = 0;
  // Example: for the path "d/ab.x" the file name starts at index 2 and the point is at 4, so sum =
  // 3*97 + 4*98 = 683, giving "a00683".
  for (std::size_t i = start; i < stop; ++i)
    sum += static_cast<std::int64_t>(i + 1) * static_cast<unsigned char>(path[i]);
  while (sum > 99999) sum /= 10;
  // A path ending in a separator has no file-name character, so M is used.
  char letter = start < path.size() ? path[start] : 'M';
  const auto code = static_cast<unsigned char>(letter);
  if (code <= 0x20 || code == 0x7F || std::string_view("./\\#!$@").find(letter) != std::string_view::npos)
    letter = 'M';
  return letter + fiveDigits(sum);
}

std::string importMacroOwnerLine(std::string_view deckFileName) {
  return "$ IMPORT " + std::string(trimRight(deckFileName));
}

std::optional<ImportMacroFiles> chooseImportMacroFiles(const fs::path& macroFolder, std::string_view name,
                                                       std::string_view ownerLine) {
  // Only a letter followed by five decimal digits is accepted; anything else yields no files.
  if (name.size() != 6) return std::nullopt;
  const std::string letter(1, name[0]);
  const std::optional<std::int32_t> digits = [&]() -> std::optional<std::int32_t> {
    std::int32_t n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    return n;
  }();
  if (!digits) return std::nullopt;
  for (int k = 0; k < kNameTries; ++k) {
    // The digits wrap after 99999, e.g. a99999 at k = 1 tries a00000.
    const std::string candidate = letter + fiveDigits((*digits + k) % 100000);
    std::string upperName = candidate;
    for (char& c : upperName) c = upper(c);
    const std::string modelName = cp1252ToUtf8(upperName + ".MAC");
    const std::string descriptionName = cp1252ToUtf8(candidate + ".txt");
    const std::optional<fs::path> model = findCaseInsensitive(macroFolder, modelName);
    const std::optional<fs::path> description = findCaseInsensitive(macroFolder, descriptionName);
    const bool own = model && firstLine(*model) == std::string(trimRight(ownerLine));
    // A name is taken when neither file exists or when its model file is this deck's; a
    // description file standing alone blocks the name.
    if ((!model && !description) || own)
      return ImportMacroFiles{candidate, model.value_or(macroFolder / modelName),
                              description.value_or(macroFolder / descriptionName)};
  }
  return std::nullopt;
}

LineSink importFileSink(const ImportRun& run, const fs::path& path, const std::vector<std::string>& lines) {
  LineSink sink(path.string(), ownFilesFolder(run.st.deckPath));
  for (const std::string& line : lines) sink.line(line);
  return sink;
}

const std::vector<std::string_view>& MACROTXT() {
  static const std::vector<std::string_view> lines = {
      "[Nodes]",      "[Branches]", "[Machines]", "[Variables]", "[Language=0]", "CARDNAME1=General",
      "CARDNAME2=",   "CARDNAME3=", "CARDNAME4=", "CARDNAME5=",  "[Language=1]", "CARDNAME1=Allgemein",
      "CARDNAME2=",   "CARDNAME3=", "CARDNAME4=", "CARDNAME5=",  "[End]"};
  return lines;
}

int ADD_MACRO(ImportRun& run, std::string_view name) {
  const std::int32_t h = appendImported(run, MAC);
  // appendImported gives 0 when no row can be added, which is reported to the caller as 1.
  if (h == 0) return 1;
  ElementTable& t = run.s.doc.table;
  t.attr(h, 3) = 0;
  setPoint1(t, h, 0, 0);
  setPoint2(t, h, 2, 2);
  t.param(h, 1) = Param6::truncated(name);
  return 0;
}

fs::path nameFilePath(std::string_view deckPath) {
  const std::size_t point = extensionPoint(deckPath, PathSource::Native);
  const std::string path = std::string(deckPath.substr(0, point == std::string_view::npos ? deckPath.size() : point)) +
                           ".nam";
  const std::string folder(folderOf(path, PathSource::Native));
  const std::string name(fileName(path, PathSource::Native));
  // An empty folder means the deck path has no folder part, so the current folder is searched;
  // only a regular file found there replaces the computed path.
  if (const std::optional<fs::path> existing = findCaseInsensitive(folder.empty() ? "." : folder, name)) {
    std::error_code ec;
    if (fs::is_regular_file(*existing, ec)) return *existing;
  }
  return fs::path(path);
}

std::string nameFileLine(std::string_view card) {
  // The short name comes first because node renaming matches the line's first eight characters
  // against it.
  return std::string(cardColumns(card, 71, 78)) + "  " + std::string(cardColumns(card, 8, 60));
}

namespace {

void addNameLine(ImportRun& run, bool node) {
  // Each line and its node flag are pushed together so both lists keep the same length, which
  // renaming a node in the name lines relies on.
  run.st.nameFileOpen = true;
  run.st.nameLines.push_back(nameFileLine(run.st.card));
  run.st.nameLineOfNode.push_back(node);
}

}  // namespace

int ADD_ZWEIG(ImportRun& run) {
  addNameLine(run, false);
  return 0;
}

int ADD_KNOTEN(ImportRun& run) {
  addNameLine(run, true);
  NodeRecord record;
  // Columns 37 to 59 are 23 wide, matching the long name's fixed width.
  record.longName = FixedText<23>::truncated(cardColumns(run.st.card, 37, 59));
  record.shortName = nameColumns(run.st.card, 71, 78);
  run.st.nodeRecords.push_back(record);
  return 0;
}

}  // namespace kalviro
