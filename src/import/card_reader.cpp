/*
 * Reads an import deck card by card. openDeck or openDeckBytes sets up a stack of files with the
 * deck at its bottom. GET_LINE first takes back cards pushed back by a builder, then reads lines
 * from the innermost file. It skips comment lines, hands '@' assignments to the import macro,
 * opens and closes include files on '#' cards, blanks end-of-line comments and refuses '#' in data
 * fields. GET_NETPATH builds the search folders from the simulation configuration. An include is
 * opened only if it resolves inside those folders, and every byte read counts towards one bound
 * for the whole import, including includes read again.
 */
#include "import/card_reader.h"

#include <algorithm>
#include <system_error>

#include "core/model/app_state.h"
#include "core/settings/configuration.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "import/import_macro.h"
#include "platform/bounded_read.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

namespace fs = std::filesystem;

// Notes kept for the summary; beyond them only counted.
constexpr std::size_t kNotesKept = 200;

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

std::string shownPath(const fs::path& path) { return utf8ToCp1252Lossy(path.string()); }

// The DOS end-of-file mark ends a file's text.
void cutAtEndOfFileMark(std::string& bytes) {
  // Everything from the first 0x1A byte on is dropped, so "A\x1AB" keeps only "A".
  const std::size_t mark = bytes.find('\x1A');
  if (mark != std::string::npos) bytes.resize(mark);
}

// Columns 1-100 of a raw line as a card: control characters become blanks,
// what stands beyond column 100 is cut; both are noted where they touch
// data (a comment line, and text behind an end-of-line comment, hold none).
void takeLine(ImportRun& run, std::string_view raw) {
  ImportState& st = run.st;
  std::string line(raw);
  bool controls = false;
  for (char& c : line) {
    const auto u = static_cast<unsigned char>(c);
    // Tabs and any other control bytes become blanks, so a column count never shifts by a tab.
    if (u < 0x20 || u == 0x7F) {
      c = ' ';
      controls = true;
    }
  }
  const bool comment = !line.empty() && line[0] == '$';
  const std::size_t bang = line.find('!');
  // Text beyond the card width is noted only where it could be data: not on a '$' comment line,
  // and not when a '!' before the cut already makes the rest a comment.
  if (line.size() > kCardWidth && !comment && (bang == std::string::npos || bang >= kCardWidth)) {
    const std::string_view beyond = std::string_view(line).substr(kCardWidth);
    if (trimmedLength(beyond) != 0) addNote(run, "Daten hinter Spalte 100 nicht gelesen");
  }
  if (controls && !comment) addNote(run, "Steuerzeichen durch Leerzeichen ersetzt");
  // Padding makes every card exactly kCardWidth wide, so card[0] and card[1] always exist for
  // GET_LINE.
  line.resize(kCardWidth, ' ');
  st.card = std::move(line);
}

enum class NextLine { Card, EndOfDeck };

// Step 2 of GET_LINE: the next line of the innermost file; the end of an
// include file closes it and reading goes on in the file that included it.
NextLine readNextLine(ImportRun& run) {
  ImportState& st = run.st;
  while (!st.files.empty()) {
    InputFile& f = st.files.back();
    if (f.offset >= f.bytes.size()) {
      // Only the end of the outermost file is the end of the deck; the end of an include file pops
      // it and reading continues in the file below.
      if (st.files.size() == 1) return NextLine::EndOfDeck;
      st.files.pop_back();
      --st.includeLevel;
      continue;
    }
    const std::size_t end = f.bytes.find('\n', f.offset);
    const std::size_t stop = end == std::string::npos ? f.bytes.size() : end;
    std::string_view raw = std::string_view(f.bytes).substr(f.offset, stop - f.offset);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A last line without a newline moves the offset to the end, so the next call sees the file as
    // finished.
    f.offset = end == std::string::npos ? f.bytes.size() : end + 1;
    ++f.lineNo;
    // The source is set before takeLine, so its notes name this very line.
    st.cardSource = {f.label, f.lineNo};
    takeLine(run, raw);
    return NextLine::Card;
  }
  return NextLine::EndOfDeck;
}

void closeInnermost(ImportState& st) {
  // Never pops the deck itself; a closing '#' at the outermost level does nothing.
  if (st.files.size() > 1) {
    st.files.pop_back();
    --st.includeLevel;
  }
}

bool sameFile(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // With the error_code overload, a file that is missing or cannot be checked compares as
  // different instead of throwing.
  return fs::equivalent(a, b, ec);
}

// Counts `bytes` more read by this import; false, after the message, when
// all files together grow beyond the bound.
bool countBytesRead(ImportRun& run, std::uint64_t bytes) {
  ImportState& st = run.st;
  st.bytesRead += bytes;
  // The bound is checked after adding, so the file that crosses it fails even though the files
  // before it passed.
  if (st.bytesRead <= kMaxImportBytes) return true;
  importMessage(run, "Die Eingabedateien sind zusammen zu gro\xDF!\rDer Import wird abgebrochen!");
  return false;
}

// Reads one input file within the bounds; the message says why not.
// `bytesRead` gets the size read, before the end-of-file mark is cut.
std::optional<std::string> readInputFile(ImportRun& run, const fs::path& path, const std::string& shownName,
                                         std::uint64_t* bytesRead = nullptr) {
  BoundedRead read = readFileBounded(path, kMaxInputFileBytes);
  switch (read.status) {
    case BoundedReadStatus::Read: break;
    case BoundedReadStatus::TooLarge:
      importMessage(run, "Datei\r" + shownName + "\rist zu gro\xDF!");
      return std::nullopt;
    default:
      importMessage(run, "Datei\r" + shownName + "\rkann nicht gelesen werden!");
      return std::nullopt;
  }
  // The size is taken before the end-of-file cut, so it counts the bytes on disk; the include
  // cache stores the same figure for counting again later.
  if (bytesRead != nullptr) *bytesRead = read.bytes.size();
  if (!countBytesRead(run, read.bytes.size())) return std::nullopt;
  cutAtEndOfFileMark(read.bytes);
  return std::move(read.bytes);
}

// Step 6 of GET_LINE for the include name `name` (upper case, trimmed): 0
// when the file is open as the innermost one, 1 after a message.
int openInclude(ImportRun& run, std::string_view name) {
  ImportState& st = run.st;
  const std::string shown(name);
  if (!includeNameIsSafe(name)) {
    importMessage(run, "Macrodatei\r" + shown +
                           "\rliegt au\xDF" "erhalb der Suchpfade!\r(Absolute Pfade und \"..\" sind nicht erlaubt.)");
    st.importFailed = true;
    return 1;
  }
  std::string completed(name);
  const std::string_view fileName = std::string_view(completed).substr(fileNameStart(completed, PathSource::FromFile));
  // ".MAC" is added only when the file-name part does not contain it anywhere, so "NETZ" becomes
  // "NETZ.MAC".
  if (fileName.find(".MAC") == std::string_view::npos) completed += ".MAC";

  // A file included before was found and read then.
  const auto known = st.includes.find(completed);
  std::optional<fs::path> found;
  // A cached include skips the search and the folder check, which it passed when it was first
  // read.
  if (known != st.includes.end()) {
    found = known->second.path;
  } else {
    found = findIncludeFile(st.searchFolders, completed);
    if (!found) {
      importMessage(run, "Macrodatei \r" + completed + "\rnicht gefunden!");
      st.importFailed = true;
      return 1;
    }
    if (!liesInSearchFolders(*found, st.searchFolders)) {
      importMessage(run, "Macrodatei\r" + completed +
                             "\rliegt au\xDF" "erhalb der Suchpfade!\r(Absolute Pfade und \"..\" sind nicht erlaubt.)");
      st.importFailed = true;
      return 1;
    }
  }
  // A file that is also the import macro being written is refused.
  if (sameFile(*found, st.macroPath)) {
    importMessage(run, "MACRO wird von IMPORT bereits benutzt!\rDer Import wird abgebrochen!");
    st.importFailed = true;
    return 1;
  }
  // A file already on the stack would include itself endlessly.
  for (const InputFile& open : st.files) {
    if (sameFile(*found, open.path)) {
      importMessage(run, "Macrodatei\r" + completed + "\rwird in sich selbst eingebunden!");
      st.importFailed = true;
      return 1;
    }
  }
  if (st.includeLevel + 1 > kMaxIncludeLevel) {
    importMessage(run, "Mehr als 10 Dateiebenen!");
    st.importFailed = true;
    return 1;
  }
  // Read again, it counts again towards the bound of all files together.
  std::optional<std::string> bytes;
  if (known != st.includes.end()) {
    // The cached bytes are copied, so the cache still holds them for a later include of the same
    // name.
    if (countBytesRead(run, known->second.bytesRead)) bytes = known->second.bytes;
  } else {
    std::uint64_t read = 0;
    bytes = readInputFile(run, *found, completed, &read);
    // Only a successful read is cached.
    if (bytes) st.includes.emplace(completed, ImportState::IncludeFile{*found, *bytes, read});
  }
  if (!bytes) {
    st.importFailed = true;
    return 1;
  }
  InputFile file;
  file.label = completed;
  file.path = *found;
  file.bytes = std::move(*bytes);
  st.files.push_back(std::move(file));
  // includeLevel stays one less than the number of open files.
  ++st.includeLevel;
  return 0;
}

// The data fields of an input card, which may not hold "#".
constexpr std::pair<int, int> kDataFields[] = {{2, 9},   {10, 17}, {18, 25}, {28, 33}, {34, 39}, {40, 45},
                                               {46, 51}, {52, 57}, {58, 63}, {64, 68}, {69, 73}, {74, 78}};

}  // namespace

std::string_view cardColumns(std::string_view card, int first, int last) {
  // Columns outside the card give an empty view. A range past the end is clipped: on a 100-column
  // card, columns 99-102 give two characters.
  if (first < 1 || last < first || static_cast<std::size_t>(first) > card.size()) return {};
  const auto start = static_cast<std::size_t>(first - 1);
  const auto count = std::min(static_cast<std::size_t>(last - first + 1), card.size() - start);
  return card.substr(start, count);
}

bool blankColumns(std::string_view card, int first, int last) {
  return trimmedLength(cardColumns(card, first, last)) == 0;
}

void importMessage(ImportRun& run, std::string_view text) {
  run.ui.messageBox(kImportCaption, text, MessageIcon::Stop, MessageButtons::Ok);
}

// With aboutCard set, the note is prefixed with the current card's file label and line. noteCount
// always rises, but only the first kNotesKept notes are stored.
std::string addNote(ImportRun& run, std::string_view text, bool aboutCard) {
  ImportState& st = run.st;
  std::string note;
  if (aboutCard && !st.cardSource.label.empty())
    note = st.cardSource.label + ", Zeile " + std::to_string(st.cardSource.lineNo) + ": ";
  note += text;
  ++st.noteCount;
  if (st.notes.size() < kNotesKept) st.notes.push_back(note);
  return note;
}

bool openDeck(ImportRun& run, const fs::path& path) {
  const std::string shown = shownPath(path);
  std::optional<std::string> bytes = readInputFile(run, path, shown);
  if (!bytes) return false;
  InputFile deck;
  deck.label = utf8ToCp1252Lossy(path.filename().string());
  deck.path = path;
  deck.bytes = std::move(*bytes);
  // A new deck resets the stack, the include level, the include cache and the end-of-deck flag.
  run.st.files.clear();
  run.st.files.push_back(std::move(deck));
  run.st.includeLevel = 0;
  run.st.includes.clear();
  run.st.endOfDeck = false;
  return true;
}

void openDeckBytes(ImportRun& run, std::string label, std::string bytes) {
  cutAtEndOfFileMark(bytes);
  InputFile deck;
  deck.label = std::move(label);
  deck.bytes = std::move(bytes);
  run.st.files.clear();
  run.st.files.push_back(std::move(deck));
  run.st.includeLevel = 0;
  run.st.includes.clear();
  run.st.endOfDeck = false;
}

void pushBack(ImportRun& run) { run.st.pushedCards.push_back(PushedCard{run.st.card, run.st.cardSource}); }

void pushBack(ImportRun& run, const std::vector<PushedCard>& cards) {
  // Pushed in reverse, so cards[0] is on top and GET_LINE returns it first.
  for (auto c = cards.rbegin(); c != cards.rend(); ++c) run.st.pushedCards.push_back(*c);
}

int GET_LINE(ImportRun& run) {
  ImportState& st = run.st;
  bool pushed = false;
  if (!st.pushedCards.empty()) {
    st.card = std::move(st.pushedCards.back().card);
    st.cardSource = std::move(st.pushedCards.back().source);
    st.pushedCards.pop_back();
    // A pushed card skips the '@' and '#' handling. A pushed comment card is discarded and the
    // loop reads the next line instead.
    pushed = st.card[0] != '$';
  }
  while (!pushed) {
    if (readNextLine(run) == NextLine::EndOfDeck) {
      // Running out of deck counts as a failure and also sets endOfDeck, so callers can tell this
      // end from other failures.
      st.importFailed = true;
      st.endOfDeck = true;
      return 1;
    }
    const char letter = st.card[0];
    if (letter == '$') continue;
    if (letter == '@') {
      // Only '@' lines holding '=' go to the macro; other '@' lines are dropped.
      if (st.card.find('=') != std::string::npos) writeMacroLine(run, st.card);
      continue;
    }
    // A '#' card with nothing after it closes the current include. At the outermost level it falls
    // through to the next test and is returned as a card.
    if (letter == '#' && st.includeLevel >= 1 && blankColumns(st.card, 2, static_cast<int>(kCardWidth))) {
      closeInnermost(st);
      continue;
    }
    // Here '#' opens an include unless includes are off. The name is upper-cased, cut at '!' and
    // right-trimmed: "#netz ! x" gives "NETZ". A "#!" card gives an empty name and is returned
    // upper-cased.
    if (letter == '#' && st.card[1] != ' ' && st.card[1] != '#' && !st.includesOff) {
      const std::string upper = upperCase(st.card);
      const std::size_t bang = upper.find('!');
      const std::string_view name =
          trimRight(std::string_view(upper).substr(1, bang == std::string::npos ? std::string::npos : bang - 1));
      if (!name.empty()) {
        if (openInclude(run, name) != 0) return 1;
        continue;
      }
      st.card = upper;
    }
    break;
  }

  // End-of-line comment.
  if (const std::size_t bang = st.card.find('!'); bang != std::string::npos)
    std::fill(st.card.begin() + static_cast<std::ptrdiff_t>(bang), st.card.end(), ' ');

  // Macro variables are values of a macro's own call; a deck that uses
  // them cannot be taken over field by field.
  if (!(st.card[0] == '#' && st.card[1] == '#')) {
    // "##" cards are exempt from this check; any other card with '#' in one of these column ranges
    // ends the import.
    for (const auto& [first, last] : kDataFields) {
      if (cardColumns(st.card, first, last).find('#') != std::string_view::npos) {
        importMessage(run, "#Variable in Datenfeldern werden nicht unterst\xFCtzt!\r" +
                               std::string(trimRight(st.card)));
        st.importFailed = true;
        return 1;
      }
    }
  }
  return 0;
}

// ---- Search folders ----------------------------------------------------------

SimulationConfigFolders parseSimulationConfig(std::string_view bytes) {
  SimulationConfigFolders out;
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find('\n', pos);
    std::string_view line = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines are cut to the card width, so entryOf only ever sees at most kCardWidth columns.
    lines.push_back(line.substr(0, std::min(line.size(), kCardWidth)));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  if (lines.empty()) {
    out.status = SimulationConfigFolders::Status::Empty;
    return out;
  }
  // The text of a line up to its first blank; a line that begins with a
  // blank holds none, and neither does one whose 100 columns hold no blank.
  const auto entryOf = [](std::string_view line) -> std::string_view {
    const auto blank = std::find_if(line.begin(), line.end(), isBlankChar);
    if (blank == line.end() && line.size() >= kCardWidth) return {};
    return line.substr(0, static_cast<std::size_t>(blank - line.begin()));
  };
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find("[Path]") == std::string_view::npos) ++i;
  if (i == lines.size()) {
    out.status = SimulationConfigFolders::Status::Damaged;
    return out;
  }
  for (++i; i < lines.size() && lines[i].find("[Filename]") == std::string_view::npos; ++i) {
    const std::string_view entry = entryOf(lines[i]);
    // One place below kMaxSearchFolders stays free for folder1, which is added before the entries.
    if (!entry.empty() && out.entries.size() + 1 < static_cast<std::size_t>(kMaxSearchFolders))
      out.entries.emplace_back(entry);
  }
  // folder1 is the eighth line after [Filename]. It is damaged when that line is missing, which
  // also happens when [Filename] is absent and i has reached the end.
  if (i + 8 >= lines.size()) {
    out.status = SimulationConfigFolders::Status::Damaged;
    out.entries.clear();
    return out;
  }
  // folder1 may stay empty, in which case GET_NETPATH adds no folder for it.
  out.folder1 = std::string(entryOf(lines[i + 8]));
  return out;
}

std::string searchFolderPath(std::string_view raw, std::string_view deckFolder, std::string_view programFolder,
                             bool installPlaceholder) {
  constexpr std::string_view kInput = "INPUT_PATH";
  constexpr std::string_view kInstall = "INSTALL_PATH";
  std::string_view rest = trimRight(raw);
  if (rest.empty()) return {};
  // What stands behind a placeholder, less its first character.
  const auto behind = [](std::string_view text, std::size_t at, std::size_t length) {
    // The +1 skips the character right after the placeholder, normally its separator.
    const std::size_t from = at + length + 1;
    return from >= text.size() ? std::string_view{} : text.substr(from);
  };
  std::string prefix;
  if (const std::size_t p = rest.find(kInput); p != std::string_view::npos) {
    prefix = std::string(deckFolder);
    rest = behind(rest, p, kInput.size());
  }
  if (installPlaceholder) {
    // INSTALL_PATH is looked for only in what follows any INPUT_PATH; when it is found, its prefix
    // replaces the deck folder.
    if (const std::size_t q = rest.find(kInstall); q != std::string_view::npos) {
      prefix = std::string(programFolder);
      rest = behind(rest, q, kInstall.size());
    }
  }
  std::string path = prefix + toNative(pathFromField(rest));
  // A result that is still relative is placed under the program folder.
  if (prefix.empty() && !path.empty() && path.front() != '/') path = std::string(programFolder) + path;
  return path;
}

int GET_NETPATH(ImportRun& run) {
  ImportState& st = run.st;
  const std::string& program = run.s.config.paths.vastron;
  const std::string programFolder(folderOf(program, PathSource::Native));
  const std::string notFound = "Datei VASTRON.CFG im Pfad\r" +
                               utf8ToCp1252Lossy(programFolder.empty() ? program : programFolder) + " nicht gefunden!";
  // Without a program path there is no folder to look in: the user has to
  // set the path, not look for a file.
  if (trimmedLength(program) == 0) {
    importMessage(run, run.s.language() == Language::German
                           ? "Datei VASTRON.CFG nicht gefunden:\rKein Pfad im Men\xFC Parameter/Suchpfade\r"
                             "f\xFCr das Programm VASTRON definiert!"
                           : "File VASTRON.CFG not found:\rNo path defined for program VASTRON\r"
                             "in menu Parameters/Pathnames!");
    return 1;
  }
  // Only the folder the configuration names: never the current folder.
  if (programFolder.empty()) {
    importMessage(run, notFound);
    return 1;
  }
  // The configuration file is searched for only in the program's own folder, in any letter case.
  const std::optional<fs::path> file = findCaseInsensitive(programFolder, kSimulationConfigName);
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) {
    importMessage(run, notFound);
    return 1;
  }
  const BoundedRead read = readFileBounded(*file, kMaxSimulationConfigBytes);
  if (!read.ok()) {
    importMessage(run, notFound);
    return 1;
  }
  const SimulationConfigFolders parsed = parseSimulationConfig(read.bytes);
  switch (parsed.status) {
    case SimulationConfigFolders::Status::Read: break;
    case SimulationConfigFolders::Status::Empty:
      importMessage(run, "Datei VASTRON.CFG nicht gefunden!");
      return 1;
    case SimulationConfigFolders::Status::Damaged:
      importMessage(run, "Fehler beim Lesen der Datei VASTRON.CFG!\r\xDC" "berpr\xFC" "fen Sie die Daten in der Datei!");
      return 1;
  }
  const std::string deckFolder(folderOf(st.deckPath, PathSource::Native));
  st.searchFolders.clear();
  // folder1 is expanded without INSTALL_PATH; the [Path] entries are expanded with it.
  if (std::string f = searchFolderPath(parsed.folder1, deckFolder, programFolder, false); !f.empty())
    st.searchFolders.push_back(std::move(f));
  for (const std::string& entry : parsed.entries)
    if (std::string f = searchFolderPath(entry, deckFolder, programFolder, true); !f.empty())
      st.searchFolders.push_back(std::move(f));
  // The deck's own folder is always searched last, unless the configuration already names it.
  if (!deckFolder.empty() && std::find(st.searchFolders.begin(), st.searchFolders.end(), deckFolder) ==
                                 st.searchFolders.end())
    st.searchFolders.push_back(deckFolder);
  return 0;
}

bool includeNameIsSafe(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '/' || name.front() == '\\') return false;
  // A second character ':' marks a drive letter and is refused like a leading separator.
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  // Using <= also checks the part after a trailing separator. "A\..\B" is refused, but "A..B"
  // passes.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && name[end] != '/' && name[end] != '\\') ++end;
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

namespace {

// The folder a search entry names, up to its last separator (an entry that
// does not end with one ends with the beginning of the file name), found in
// any letter case: the configuration writes its subfolders in capitals
// whatever their spelling on the disk ("INPUT_PATH\MACROS\" for "macros").
std::optional<fs::path> searchBase(const std::string& folder) {
  const std::size_t cut = folder.rfind('/');
  // An entry without '/' has no folder and is never searched.
  if (cut == std::string::npos) return std::nullopt;
  fs::path base = folder.substr(0, cut + 1);
  std::error_code ec;
  // The case-insensitive lookup runs only for an absolute base that does not exist as it is
  // spelled.
  if (!fs::is_directory(base, ec) && base.is_absolute()) {
    const std::optional<fs::path> existing = resolveCaseInsensitive("/", base.string());
    if (!existing || !fs::is_directory(*existing, ec)) return std::nullopt;
    base = *existing;
  }
  return base;
}

}  // namespace

bool liesInSearchFolders(const fs::path& file, const std::vector<std::string>& folders) {
  std::error_code ec;
  // Canonical paths resolve links, so a file reached through a link outside every base is refused.
  const fs::path real = fs::canonical(file, ec);
  if (ec) return false;
  for (const std::string& folder : folders) {
    const std::optional<fs::path> base = searchBase(folder);
    if (!base) continue;
    const fs::path realBase = fs::canonical(*base, ec);
    if (ec) continue;
    const fs::path relative = real.lexically_relative(realBase);
    // The file must lie strictly below a base; "." (the base itself) and any path starting with
    // ".." are refused.
    if (!relative.empty() && relative != "." && *relative.begin() != "..") return true;
  }
  return false;
}

std::optional<fs::path> findIncludeFile(const std::vector<std::string>& folders, std::string_view name) {
  if (!includeNameIsSafe(name)) return std::nullopt;
  const std::string relative = cp1252ToUtf8(name);
  for (const std::string& folder : folders) {
    const std::optional<fs::path> base = searchBase(folder);
    if (!base) continue;
    // The text after the last '/' starts the file name: for a folder ending in "/LIB_" and the
    // name "X.MAC", "LIB_X.MAC" is looked for.
    const std::string prefix = folder.substr(folder.rfind('/') + 1);
    std::error_code ec;
    const std::optional<fs::path> found = resolveCaseInsensitive(*base, prefix + relative);
    if (found && fs::is_regular_file(*found, ec)) return found;
  }
  return std::nullopt;
}

}  // namespace kalviro
