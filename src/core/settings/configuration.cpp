/*
 * Reads, repairs and writes the program's fixed-column settings file, and moves its values into
 * and out of the program state. LOADCFG finds the file (user folder first, then program folder)
 * and parses it over defaults from configDefaults. completeConfigPaths then turns placeholders and
 * bare folders into program paths, and applyConfiguration copies the result into AppState. Saving
 * runs the other way: collectConfiguration, formatConfiguration, then SAVECFG1, which first keeps
 * a damaged file beside it. Path fields pass through pathFieldBytes and pathFromField so a stored
 * path reads back unchanged, and paths confirmed in the Pathnames dialog override what LOADCFG
 * reads.
 */
#include "core/settings/configuration.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <system_error>
#include <vector>

#include "core/model/app_state.h"
#include "text/cp1252.h"
#include "core/shell/file_dialogs.h"
#include "text/fortran_number.h"
#include "core/settings/languages.h"
#include "text/paths.h"
#include "core/files/write_protection.h"
#include "platform/bounded_read.h"
#include "platform/file_backup.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Replaced in completeConfigPaths: in the Rimo path by a path below the program folder's Rimo
// folder, and in the paint program path by this platform's paint program.
constexpr std::string_view kProgramPathPlaceholder = "<PROGRAMPATH>";
// Replaced by a path below the program folder, only in the drawings, library and Vastron paths and
// the recent files.
constexpr std::string_view kInstallPathPlaceholder = "<INSTALLPATH>";

constexpr std::array<std::int32_t, 5> kSheetSizes = {90, 127, 180, 255, 360};  // A4 .. A0

// The programs this platform offers where the system names its own.
constexpr std::array<std::string_view, 7> kTextEditors = {"gedit",    "gnome-text-editor", "kate", "kwrite",
                                                         "mousepad", "pluma",             "xed"};
// Tried in this order, both when searching PATH for a default and inside a folder the file names;
// the first executable one wins.
constexpr std::array<std::string_view, 3> kPaintPrograms = {"kolourpaint", "pinta", "gimp"};
constexpr std::array<std::string_view, 3> kCalculators = {"gnome-calculator", "kcalc", "galculator"};

// --- Text helpers -------------------------------------------------------------

bool isValidUtf8(std::string_view s) {
  // Walks one sequence at a time: the lead byte gives the count n of continuation bytes and its
  // payload bits, and each continuation byte adds six more bits. Lead bytes C0, C1 and F5 upward
  // are rejected outright. Example: E0 80 80 decodes to 0, which fails the n == 2 test below as
  // overlong.
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + n, so that index must be below the size; a sequence
    // cut off by the end of the string fails.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    if ((n == 2 && c < 0x800) || (n == 3 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// Together with isValidUtf8 this tells pure ASCII, which reads the same in either encoding, apart
// from bytes that really form multi-byte UTF-8.
bool hasNonAscii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// An empty path stays empty, so a folder that could not be named does not turn into the root
// folder.
std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

bool endsWithSeparator(std::string_view p) { return !p.empty() && p.back() == '/'; }

// A completed path as the record can hold it: empty when it does not fit.
std::string fitToField(std::string_view path) { return pathFromField(pathFieldBytes(path)); }

// --- Record reading -----------------------------------------------------------

std::vector<std::string_view> splitLines(std::string_view bytes) {
  // Lines end at LF with an optional CR before it. A final LF yields no empty last line, and empty
  // input yields no lines, which parseConfiguration reports as a short file.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (last) break;
    start = end + 1;
  }
  return lines;
}

// Field `index` of `width` columns; a line that ends early is padded with
// blanks, as the Fortran runtime pads a short record.
std::string column(std::string_view line, std::size_t index, std::size_t width) {
  // Example: index 2, width 10 on a 25-character line takes columns 20 to 24 and pads five blanks;
  // a line shorter than 20 characters gives ten blanks.
  const std::size_t start = index * width;
  std::string field = start < line.size() ? std::string(line.substr(start, width)) : std::string();
  field.resize(width, ' ');
  return field;
}

// Reads out.size() consecutive fields of one width; the first unreadable field fails the record,
// with the entries before it already overwritten, which the caller's reset undoes.
bool readInts(std::string_view line, std::size_t width, std::span<std::int32_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto v = fortran::readInt(column(line, i, width));
    if (!v) return false;
    out[i] = *v;
  }
  return true;
}

// F7.2 fields: without a point the last two digits are decimals.
bool readReals(std::string_view line, std::span<float> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each field is seven columns wide, and the record holds as many fields as the span has
    // entries.
    const auto v = fortran::readReal(column(line, i, 7), 2);
    if (!v) return false;
    out[i] = *v;
  }
  return true;
}

// L3: blanks, an optional point, then T or F; what follows is not read.
bool readLogical(std::string_view line, bool& out) {
  // Examples: "  T" and " .f" both read; an all-blank field fails because no character is left
  // after the blanks.
  const std::string field = column(line, 0, 3);
  std::size_t i = field.find_first_not_of(' ');
  if (i != std::string::npos && field[i] == '.') ++i;
  if (i >= field.size()) return false;
  switch (field[i]) {
    case 'T': case 't': out = true; return true;
    case 'F': case 'f': out = false; return true;
    default: return false;
  }
}

// Only the first kConfigPathWidth columns form the path; anything beyond them is ignored.
std::string readPath(std::string_view line) { return toNative(pathFromField(line.substr(0, kConfigPathWidth))); }

// Maps a record number to its path field, or to null for records that hold no path. It is a
// template so that the same table serves the records being filled and, through const, the defaults
// in resetRecord.
template <typename Paths>
auto* pathOfRecord(Paths& p, int record) {
  using Result = decltype(&p.drawingsFolder);
  switch (record) {
    case 1: return &p.drawingsFolder;
    case 2: return &p.libraryFolder;
    case 3: return &p.vastron;
    case 4: return &p.rimo;
    case 14: return &p.paintProgram;
    case 15: return &p.zonaris;
    case 20: return &p.extraProgram;
    case 23: return &p.editor;
    case 27: return &p.comtradeViewer;
    default: return Result{nullptr};
  }
}

// One single-line record; false when a field holds a character that is not
// allowed there.
bool readRecord(int record, std::string_view line, ConfigRecords& r) {
  // Path records always succeed; the rest go by number. Record 11, the recent files, spans several
  // lines and is read by parseConfiguration, so here it falls to the default and fails.
  if (std::string* path = pathOfRecord(r.paths, record)) {
    *path = readPath(line);
    return true;
  }
  auto one = [](std::int32_t& v) { return std::span<std::int32_t>(&v, 1); };
  switch (record) {
    case 5: return readInts(line, 10, one(r.gridPitch));
    case 6: return readInts(line, 10, one(r.optionBits));
    case 7: return readLogical(line, r.grid);
    // The level arrays are split over two groups: records 8 to 10 hold the first eight entries,
    // records 17 to 19 the last two.
    case 8: return readReals(line, std::span(r.levels).first<8>());
    case 9: return readInts(line, 2, std::span(r.levelPalette).first<8>());
    case 10: return readInts(line, 9, std::span(r.levelColours).first<8>());
    case 12: return readInts(line, 2, one(r.language));
    case 13: return readInts(line, 4, r.matrixMessages);
    case 16: return readInts(line, 2, r.symbolStandard);
    case 17: return readReals(line, std::span(r.levels).last<2>());
    case 18: return readInts(line, 2, std::span(r.levelPalette).last<2>());
    case 19: return readInts(line, 9, std::span(r.levelColours).last<2>());
    case 21: return readInts(line, 2, one(r.loadLastFile));
    case 22: return readInts(line, 2, one(r.fileOnly));
    case 24: return readInts(line, 6, one(r.sheetSize));
    case 25: return readInts(line, 2, one(r.resultKind));
    case 26: return readInts(line, 4, r.resultDisplay);
    case 28: return readInts(line, 2, r.plotOptions);
    default: return false;
  }
}

// The records that fall back together when one of them cannot be read.
int groupStart(int record) {
  // Records 1 to 7 fall back as one block, 17 to 19 as another, and a failure at 23 also resets
  // 22; the caller resets from here to the last record. Example: a failure at record 5 sends
  // records 1 to 4 back to their defaults as well.
  if (record <= 7) return 1;
  if (record >= 17 && record <= 19) return 17;
  if (record == 23) return 22;
  return record;
}

// Copies one record's default over r, touching only the fields that record reads, so the two
// halves of the level arrays reset separately.
void resetRecord(int record, ConfigRecords& r, const ConfigRecords& d) {
  if (std::string* path = pathOfRecord(r.paths, record)) {
    *path = *pathOfRecord(d.paths, record);
    return;
  }
  auto copyFirst8 = [](auto& to, const auto& from) { std::copy_n(from.begin(), 8, to.begin()); };
  auto copyLast2 = [](auto& to, const auto& from) { std::copy_n(from.begin() + 8, 2, to.begin() + 8); };
  switch (record) {
    case 5: r.gridPitch = d.gridPitch; break;
    case 6: r.optionBits = d.optionBits; break;
    case 7: r.grid = d.grid; break;
    case 8: copyFirst8(r.levels, d.levels); break;
    case 9: copyFirst8(r.levelPalette, d.levelPalette); break;
    case 10: copyFirst8(r.levelColours, d.levelColours); break;
    case 11: r.recentFiles = d.recentFiles; break;
    case 12: r.language = d.language; break;
    case 13: r.matrixMessages = d.matrixMessages; break;
    case 16: r.symbolStandard = d.symbolStandard; break;
    case 17: copyLast2(r.levels, d.levels); break;
    case 18: copyLast2(r.levelPalette, d.levelPalette); break;
    case 19: copyLast2(r.levelColours, d.levelColours); break;
    case 21: r.loadLastFile = d.loadLastFile; break;
    case 22: r.fileOnly = d.fileOnly; break;
    case 24: r.sheetSize = d.sheetSize; break;
    case 25: r.resultKind = d.resultKind; break;
    case 26: r.resultDisplay = d.resultDisplay; break;
    case 28: r.plotOptions = d.plotOptions; break;
    default: break;
  }
}

// --- Record writing -----------------------------------------------------------

void appendLine(std::string& out, std::string_view line) {
  // Every record ends in CR LF, whatever the platform; splitLines accepts both this and a bare LF.
  out += line;
  out += "\r\n";
}

std::string intFields(std::span<const std::int32_t> values, int width) {
  std::string s;
  for (std::int32_t v : values) s += fortran::writeI(v, width);
  return s;
}

// F7.2, or when the value needs more than seven columns that way, an
// exponent form in the same seven columns: asterisks would make the whole
// record unreadable at the next start.
std::string realField(float x) {
  // A value that does not fit F7.2 falls back to the exponent form with two, then one decimal; if
  // even that overflows, the asterisks are written.
  std::string s = fortran::writeF(x, 7, 2);
  if (s.find('*') == std::string::npos) return s;
  for (int d : {2, 1}) {
    s = fortran::writeE(x, 7, d);
    if (s.find('*') == std::string::npos) return s;
  }
  return s;
}

std::string realFields(std::span<const float> values) {
  std::string s;
  for (float v : values) s += realField(v);
  return s;
}

// Pads to the full field width; a path that pathFieldBytes drops becomes an all-blank field, which
// reads back as an empty path.
std::string pathLine(std::string_view path) {
  std::string s = pathFieldBytes(path);
  s.resize(kConfigPathWidth, ' ');
  return s;
}

// --- Paths ----------------------------------------------------------------------

std::optional<std::string> absoluteEnv(const char* name) {
  // Only absolute values count: an unset variable or a relative one gives nothing, so the callers
  // fall back to HOME or to an empty result.
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return std::nullopt;
  return std::string(v);
}

// `relative` below the program folder, found in any letter case where it
// exists; a trailing "/" is kept because names are appended to folders.
std::string underProgramFolder(std::string_view programFolder, std::string_view relative) {
  // When the folder is empty or no matching entry exists, plain concatenation is returned; with an
  // empty program folder that is the relative part alone. Example: folder /opt/k and "Rimo/x" give
  // /opt/k/Rimo/x, or the existing entry in its own letter case.
  const std::string folder = withSlash(std::string(programFolder));
  if (!folder.empty() && !relative.empty()) {
    if (auto found = resolveCaseInsensitive(folder, relative)) {
      std::string p = found->string();
      if (endsWithSeparator(relative)) p = withSlash(std::move(p));
      return p;
    }
  }
  return folder + std::string(relative);
}

// A program's name appended to a folder, in the letter case the folder has it.
std::string programInFolder(std::string_view folder, std::string_view name) {
  // The folder must already end in a separator, since the name is appended directly; callers check
  // that with endsWithSeparator.
  if (auto found = findCaseInsensitive(std::string(folder), name))
    return std::string(folder) + found->filename().string();
  return std::string(folder) + std::string(name);
}

bool isExecutableFile(const fs::path& p) {
  std::error_code ec;
  // File system errors count as not executable, so a missing or unreadable entry is simply
  // skipped.
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

void resolveInstallPath(std::string& p, std::string_view programFolder) {
  // Everything before the placeholder is dropped and the remainder placed below the program
  // folder. Example: "<INSTALLPATH>Library/" becomes the program folder's Library/, or an empty
  // path when the result does not fit the field.
  const std::size_t pos = p.find(kInstallPathPlaceholder);
  if (pos == std::string::npos) return;
  p = fitToField(underProgramFolder(programFolder, std::string_view(p).substr(pos + kInstallPathPlaceholder.size())));
}

bool sameFile(const std::string& a, const fs::path& b) {
  std::error_code ec;
  // Compares by file identity, so different spellings of or links to one file match; any error,
  // such as a missing file, gives false.
  return fs::equivalent(a, b, ec);
}

void reportWriteError(const AppState& s, UserInteraction& ui, const fs::path& path) {
  const std::string text =
      std::string(trimRight(s.texts.saveMessages(6))) + " " + utf8ToCp1252Lossy(path.string());
  ui.messageBox(s.texts.common(4), text, MessageIcon::Stop, MessageButtons::Ok);
}

// --- Pathnames dialog -----------------------------------------------------------

template <typename Paths>
auto* pathOfRow(Paths& p, int row) {
  using Result = decltype(&p.drawingsFolder);
  // Maps a Pathnames dialog row to its path, both in the running configuration and in the records
  // LOADCFG has just read; rows outside the table give null.
  switch (row) {
    case kPathDrawings: return &p.drawingsFolder;
    case kPathLibrary: return &p.libraryFolder;
    case kPathVastron: return &p.vastron;
    case kPathRimo: return &p.rimo;
    case kPathZonaris: return &p.zonaris;
    case kPathEditor: return &p.editor;
    case kPathPaint: return &p.paintProgram;
    default: return Result{nullptr};
  }
}

// One row of the Pathnames dialog's file search: SEARCH takes the starting path and the stored
// value from it. kSearchRows is indexed by row, so its order must follow the row constants.
struct SearchRow {
  int titleText;                // pathnames group
  std::string_view filterText;  // as the file chooser takes it
  std::string_view blankStart;  // after the program folder; empty: the home folder
  bool appendPattern;           // a set value is followed by the pattern
  bool storesFolder;            // the chosen file's folder rather than the file
};

// "*.exe" asks the file chooser for programs, whatever their names.
constexpr std::array<SearchRow, kPathnameRowCount> kSearchRows = {{
    {10, "*.kvr", "*.kvr", true, true},
    {11, "*.lib", "kalviro.lib", false, true},
    {12, "*.exe", "vastron.exe", false, false},
    {14, "*.exe", "rimo32.exe", false, false},
    {15, "*.exe", "zona32.exe", false, false},
    {16, "*.exe", "", false, false},
    {17, "*.exe", "mspaint.exe", false, false},
}};

// The folders beside the drawing in which the run files are written; the
// simulation program's own configuration has to name them.
constexpr std::string_view kVastronFolderLines =
    "INPUT_PATH\\CTL\\    INPUT_FILENAME  .CTL\r"
    "INPUT_PATH\\DIS\\    INPUT_FILENAME  .DIS\r"
    "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PLO\r"
    "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PFD\r"
    "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PZD\r"
    "INPUT_PATH\\MACRO\\  INPUT_FILENAME  .MAC";

}  // namespace

// --- Path fields -----------------------------------------------------------------

std::string pathFieldBytes(std::string_view nativePath) {
  // A line break would split the path over two records and shift every later one, so such a path
  // is not stored at all.
  if (nativePath.find_first_of("\r\n") != std::string_view::npos) return {};
  std::string bytes(nativePath);
  if (isValidUtf8(nativePath)) {
    // Windows-1252 where the path has that form, unless those bytes would
    // themselves read as UTF-8 and so come back as a different path.
    const Cp1252Result cp = utf8ToCp1252(nativePath);
    if (cp && !(hasNonAscii(*cp) && isValidUtf8(*cp))) bytes = cp.value();
  }
  // A path cut to the field would name another file: one that does not fit
  // is left out (a recent file longer than the field is simply not kept).
  if (bytes.size() > kConfigPathWidth) return {};
  return bytes;
}

std::string pathFromField(std::string_view field) {
  // Trailing blanks are the field's padding and are dropped, so a path that really ends in a blank
  // does not come back. Bytes that are valid UTF-8 are taken as they are; anything else goes
  // through cp1252ToUtf8.
  const std::string_view t = trimRight(field);
  return isValidUtf8(t) ? std::string(t) : cp1252ToUtf8(t);
}

bool fitsConfigPath(std::string_view nativePath) {
  // A "\" reads back as a separator.
  if (nativePath.find('\\') != std::string_view::npos) return false;
  if (nativePath.find_first_of("\r\n") != std::string_view::npos) return false;
  // A path passes only if storing and reading it gives it back exactly: one that is too long, ends
  // in a blank or reads back as different bytes fails; an empty path passes.
  return pathFromField(pathFieldBytes(nativePath)) == nativePath;
}

// --- Reading and writing the records -------------------------------------------

ConfigParse parseConfiguration(std::string_view bytes, const ConfigRecords& defaults) {
  // Starts from the defaults and overwrites them record by record. The first missing line makes
  // the result Short, the first unreadable field makes it Damaged, and reading stops there.
  ConfigParse result{defaults, ConfigReadStatus::Complete, 0};
  ConfigRecords& r = result.records;
  const std::vector<std::string_view> lines = splitLines(bytes);
  std::size_t next = 0;

  // Declared outside the loop so that after a break it names the record where reading stopped.
  int record = 1;
  for (; record <= kConfigRecordCount; ++record) {
    if (record == 11) {
      // The recent files take five lines. Those present are read and the rest emptied; with none
      // present the defaults stay, and those are the running session's list.
      const std::size_t present = std::min<std::size_t>(5, lines.size() - next);
      if (present > 0) {
        for (std::size_t i = 0; i < 5; ++i) r.recentFiles[i] = i < present ? readPath(lines[next + i]) : std::string();
        next += present;
      }
      if (present < 5) {
        result.status = ConfigReadStatus::Short;
        break;
      }
      continue;
    }
    if (next >= lines.size()) {
      result.status = ConfigReadStatus::Short;
      break;
    }
    if (!readRecord(record, lines[next++], r)) {
      result.status = ConfigReadStatus::Damaged;
      break;
    }
  }
  if (result.status == ConfigReadStatus::Complete) return result;

  // Example: record 7 unreadable resets records 1 to 5 and 7, keeps the option bits record 6
  // already gave, then resets 8 onward except 11.
  result.stoppedAt = record;
  for (int q = groupStart(record); q <= kConfigRecordCount; ++q) {
    // The option bits keep a value already read; the recent files were
    // settled above.
    if ((q == 6 && record > 6) || q == 11) continue;
    resetRecord(q, r, defaults);
  }
  return result;
}

// Writes the records in the order and column widths parseConfiguration reads them, one line each
// except the recent files, which take one line per entry; the trailing numbers are the record
// numbers.
std::string formatConfiguration(const ConfigRecords& r) {
  std::string out;
  const ConfigPaths& p = r.paths;
  const std::span<const float> levels(r.levels);
  const std::span<const std::int32_t> palette(r.levelPalette);
  const std::span<const std::int32_t> colours(r.levelColours);
  auto one = [](const std::int32_t& v) { return std::span<const std::int32_t>(&v, 1); };

  appendLine(out, pathLine(p.drawingsFolder));              // 1
  appendLine(out, pathLine(p.libraryFolder));               // 2
  appendLine(out, pathLine(p.vastron));                     // 3
  appendLine(out, pathLine(p.rimo));                        // 4
  appendLine(out, intFields(one(r.gridPitch), 10));         // 5
  appendLine(out, intFields(one(r.optionBits), 10));        // 6
  appendLine(out, r.grid ? "  T" : "  F");                  // 7
  appendLine(out, realFields(levels.first<8>()));           // 8
  appendLine(out, intFields(palette.first<8>(), 2));        // 9
  appendLine(out, intFields(colours.first<8>(), 9));        // 10
  for (const std::string& f : r.recentFiles) appendLine(out, pathLine(f));  // 11
  appendLine(out, intFields(one(r.language), 2));           // 12
  appendLine(out, intFields(r.matrixMessages, 4));          // 13
  appendLine(out, pathLine(p.paintProgram));                // 14
  appendLine(out, pathLine(p.zonaris));                     // 15
  appendLine(out, intFields(r.symbolStandard, 2));          // 16
  appendLine(out, realFields(levels.last<2>()));            // 17
  appendLine(out, intFields(palette.last<2>(), 2));         // 18
  appendLine(out, intFields(colours.last<2>(), 9));         // 19
  appendLine(out, pathLine(p.extraProgram));                // 20
  appendLine(out, intFields(one(r.loadLastFile), 2));       // 21
  appendLine(out, intFields(one(r.fileOnly), 2));           // 22
  appendLine(out, pathLine(p.editor));                      // 23
  appendLine(out, intFields(one(r.sheetSize), 6));          // 24
  appendLine(out, intFields(one(r.resultKind), 2));         // 25
  appendLine(out, intFields(r.resultDisplay, 4));           // 26
  appendLine(out, pathLine(p.comtradeViewer));              // 27
  appendLine(out, intFields(r.plotOptions, 2));             // 28
  return out;
}

// Turns the paths as read into usable ones: a program path that is only a folder gets the
// program's name appended, placeholders become paths below the program folder, and a result that
// no longer fits a field becomes empty.
void completeConfigPaths(ConfigRecords& r, std::string_view programFolder) {
  ConfigPaths& p = r.paths;
  if (endsWithSeparator(p.vastron)) p.vastron = fitToField(programInFolder(p.vastron, "VASTRON.EXE"));

  // Example: "<PROGRAMPATH>RIMO32.EXE" becomes Rimo/RIMO32.EXE below the program folder, in
  // whatever letter case it exists there.
  if (const std::size_t pos = p.rimo.find(kProgramPathPlaceholder); pos != std::string::npos) {
    const std::string rest = p.rimo.substr(pos + kProgramPathPlaceholder.size());
    p.rimo = fitToField(underProgramFolder(programFolder, "Rimo/" + rest));
  } else if (endsWithSeparator(p.rimo)) {
    p.rimo = fitToField(programInFolder(p.rimo, "RIMO32.EXE"));
  }

  if (endsWithSeparator(p.zonaris)) p.zonaris = fitToField(programInFolder(p.zonaris, "ZONA32.EXE"));

  // The system's own paint and text programs do not exist here: where the
  // file names them (directly, or through the placeholder that stands for
  // them on the NT family), this platform's programs take their place.
  const bool ntFamily = WINVERS() == "Windows NT";
  if (p.paintProgram.find(kProgramPathPlaceholder) != std::string::npos) {
    if (ntFamily) p.paintProgram = defaultPaintProgram();
  } else if (sameIgnoringAsciiCase(p.paintProgram, "MSPAINT.EXE")) {
    p.paintProgram = defaultPaintProgram();
  } else if (endsWithSeparator(p.paintProgram)) {
    // For a folder, the first of kPaintPrograms that is executable there is taken; if none is, the
    // folder stays as it was.
    for (std::string_view name : kPaintPrograms) {
      if (isExecutableFile(p.paintProgram + std::string(name))) {
        p.paintProgram = fitToField(p.paintProgram + std::string(name));
        break;
      }
    }
  }
  if (sameIgnoringAsciiCase(p.editor, "NOTEPAD.EXE")) p.editor = defaultTextEditor();

  // The install placeholder is resolved only in these three paths and the recent files; any other
  // path keeps it as text.
  resolveInstallPath(p.drawingsFolder, programFolder);
  resolveInstallPath(p.libraryFolder, programFolder);
  resolveInstallPath(p.vastron, programFolder);
  for (std::string& f : r.recentFiles) resolveInstallPath(f, programFolder);
}

// --- Folders and programs ---------------------------------------------------------

std::string homeFolder() { return withSlash(absoluteEnv("HOME").value_or("")); }

std::string userConfigFolder() {
  // XDG_CONFIG_HOME wins when it is absolute; without it and without a usable HOME the result is
  // empty, which callers treat as having no user folder.
  if (auto xdg = absoluteEnv("XDG_CONFIG_HOME")) return withSlash(*xdg) + "kalviro/";
  const std::string home = homeFolder();
  return home.empty() ? home : home + ".config/kalviro/";
}

std::string userDataFolder() {
  if (auto xdg = absoluteEnv("XDG_DATA_HOME")) return withSlash(*xdg) + "kalviro/";
  const std::string home = homeFolder();
  return home.empty() ? home : home + ".local/share/kalviro/";
}

std::string userDocumentsFolder() {
  // XDG_DOCUMENTS_DIR is taken from the environment only; without it, ~/Documents is used when
  // that folder exists, else the home folder itself.
  if (auto xdg = absoluteEnv("XDG_DOCUMENTS_DIR")) return withSlash(*xdg);
  const std::string home = homeFolder();
  if (home.empty()) return home;
  std::error_code ec;
  if (fs::is_directory(home + "Documents", ec)) return home + "Documents/";
  return home;
}

std::optional<fs::path> configFileToRead(std::string_view programFolder) {
  // The user's file comes first, so a copy in the program folder is read only when the user has
  // none; the file name matches in any letter case.
  for (const std::string& folder : {userConfigFolder(), std::string(programFolder)}) {
    if (folder.empty()) continue;
    std::error_code ec;
    if (auto f = findCaseInsensitive(folder, kConfigFileName); f && fs::is_regular_file(*f, ec)) return f;
  }
  return std::nullopt;
}

fs::path configFileToWrite(std::string_view programFolder) {
  // The user folder whenever one can be named, even when the file was read from the program
  // folder; that copy is then left untouched by writing.
  std::string folder = userConfigFolder();
  if (folder.empty()) folder = std::string(programFolder);
  if (auto f = findCaseInsensitive(folder, kConfigFileName)) return *f;
  return fs::path(folder) / std::string(kConfigFileName);
}

std::string findProgramOnPath(std::span<const std::string_view> names) {
  // Each name is looked for in every PATH folder before the next name is tried, so the list's
  // order wins over PATH's. Example: with gedit in the last PATH folder and kate in the first,
  // gedit is returned. Nothing found gives an empty string.
  const char* env = std::getenv("PATH");
  if (env == nullptr) return {};
  std::vector<std::string> folders;
  for (std::string_view rest = env; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    // Empty and relative entries would name the current folder: a program
    // found there is whatever happens to lie beside the drawing.
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(withSlash(std::string(entry)));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  for (std::string_view name : names)
    for (const std::string& folder : folders)
      if (isExecutableFile(folder + std::string(name))) return folder + std::string(name);
  return {};
}

std::string defaultTextEditor() { return findProgramOnPath(kTextEditors); }
std::string defaultPaintProgram() { return findProgramOnPath(kPaintPrograms); }
std::string defaultCalculator() { return findProgramOnPath(kCalculators); }

FixedText<12> WINVERS() { return FixedText<12>::truncated("Windows NT"); }

// --- Settings in the program state --------------------------------------------------

std::string defaultLibraryFolder(const AppState& state) {
  // The program folder stands in when no user data folder can be named.
  const std::string folder = userDataFolder();
  return folder.empty() ? state.programFolder : folder;
}

ConfigRecords configDefaults(const AppState& state) {
  // Only paths and recent files are set here; every other field keeps ConfigRecords' own initial
  // value. The recent files come from the running state, so a file without them does not empty the
  // list.
  ConfigRecords d;
  d.paths.drawingsFolder = userDocumentsFolder();
  if (d.paths.drawingsFolder.empty()) d.paths.drawingsFolder = state.programFolder;
  d.paths.libraryFolder = defaultLibraryFolder(state);
  d.paths.editor = defaultTextEditor();
  d.paths.paintProgram = defaultPaintProgram();
  d.recentFiles = state.config.recentFiles;
  return d;
}

void applyConfiguration(const ConfigRecords& r, AppState& s) {
  Configuration& c = s.config;
  c.paths = r.paths;
  c.levelPalette = r.levelPalette;
  c.levelColours = r.levelColours;
  c.recentFiles = r.recentFiles;

  // The drawing area divides by the pitch; a pitch that no zoom level has
  // (a blank field reads as 0) falls back to 1:1, and the zoom marks and
  // dot radius show the level actually in use.
  static constexpr std::array<std::int32_t, 3> kPitches = {15, 10, 5};
  // Example: pitch 10 is level 1, giving marks {0, 1, 0} and dot radius 2; pitch 0 gives level 0,
  // pitch 15 and radius 3.
  const auto zoom = std::find(kPitches.begin(), kPitches.end(), r.gridPitch);
  const std::size_t level = zoom == kPitches.end() ? 0 : static_cast<std::size_t>(zoom - kPitches.begin());
  s.view.gridPitch = kPitches[level];
  s.view.zoomMarks = {0, 0, 0};
  s.view.zoomMarks[level] = 1;
  s.view.dotRadius = 3 - static_cast<std::int32_t>(level);

  // Bit 0 is the sound and bit 1 the automatic names; collectConfiguration packs them the same
  // way, and any other bits are dropped.
  s.options.sound = (r.optionBits & 1) != 0 ? 1 : 0;
  s.options.autoNames = (r.optionBits & 2) != 0 ? 1 : 0;
  s.options.grid = r.grid ? 1 : 0;

  for (int i = 1; i <= VoltageLevelList::kSlots; ++i)
    s.doc.levels.slot(i).kv = r.levels[static_cast<std::size_t>(i - 1)];

  // Both the language in use and the one for the next start come from the file;
  // collectConfiguration saves the latter.
  s.currentLanguage = r.language;
  s.nextStartLanguage = r.language;
  setLanguageChecks(s.options, s.currentLanguage);

  // The matrix tool settings go back to their initial values before the two stored flags are set.
  s.matrixTool = MatrixToolSettings{};
  s.matrixTool.showErrorMessages = r.matrixMessages[0];
  s.matrixTool.showRelatedInformation = r.matrixMessages[1];

  s.options.symbolStandard = r.symbolStandard;
  s.options.loadLastFile = r.loadLastFile;
  s.options.fileOnly = r.fileOnly;

  s.view.sheetSize = r.sheetSize;
  // Only a sheet size listed in kSheetSizes gets a mark; another value is kept but leaves every
  // mark at 0.
  for (std::size_t i = 0; i < kSheetSizes.size(); ++i) s.view.sheetMarks[i] = kSheetSizes[i] == r.sheetSize ? 1 : 0;

  // A stored 1 selects load flow; any other value selects the IEC mark.
  s.options.resultKindMarks = r.resultKind == 1 ? std::array<std::int32_t, 3>{1, 0, 0}
                                                : std::array<std::int32_t, 3>{0, 1, 0};
  ResultDisplaySettings& rd = s.resultDisplay;
  // The ten integers of record 26: four decimals, the font size, two border settings, then three
  // that are only carried through to the next save.
  const auto& v = r.resultDisplay;
  rd.voltageDecimals = v[0];
  rd.currentDecimals = v[1];
  rd.angleDecimals = v[2];
  rd.powerDecimals = v[3];
  rd.fontSize = v[4];
  rd.blackBorder = v[5];
  rd.greyBorder = v[6];
  std::copy_n(v.begin() + 7, 3, rd.reserved.begin());

  s.options.plotColoursAuto = r.plotOptions[0];
  s.options.gridAuto = r.plotOptions[1];
}

// The reverse of applyConfiguration, read from the state as it stands at saving, so values
// applyConfiguration normalised, such as the grid pitch, are written normalised.
ConfigRecords collectConfiguration(const AppState& s) {
  ConfigRecords r;
  const Configuration& c = s.config;
  r.paths = c.paths;
  r.levelPalette = c.levelPalette;
  r.levelColours = c.levelColours;
  r.recentFiles = c.recentFiles;
  r.gridPitch = s.view.gridPitch;
  r.optionBits = (s.options.sound != 0 ? 1 : 0) + (s.options.autoNames != 0 ? 2 : 0);
  r.grid = s.options.grid != 0;
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i)
    r.levels[static_cast<std::size_t>(i - 1)] = s.doc.levels.slot(i).kv;
  r.language = s.nextStartLanguage;
  r.matrixMessages = {s.matrixTool.showErrorMessages, s.matrixTool.showRelatedInformation};
  r.symbolStandard = s.options.symbolStandard;
  r.loadLastFile = s.options.loadLastFile;
  r.fileOnly = s.options.fileOnly;
  r.sheetSize = s.view.sheetSize;
  // Anything but load flow is written as 0, which applyConfiguration reads back as the IEC mark.
  r.resultKind = s.options.resultKindMarks[0] == 1 ? 1 : 0;
  const ResultDisplaySettings& rd = s.resultDisplay;
  r.resultDisplay = {rd.voltageDecimals, rd.currentDecimals, rd.angleDecimals, rd.powerDecimals, rd.fontSize,
                     rd.blackBorder,     rd.greyBorder,      rd.reserved[0],   rd.reserved[1],   rd.reserved[2]};
  r.plotOptions = {s.options.plotColoursAuto, s.options.gridAuto};
  return r;
}

// May run again during a run, so the read location and damage markers are cleared first and
// describe only this reading. Without a file, or with one that cannot be opened, the defaults
// apply with status Missing and stoppedAt 1.
void LOADCFG(AppState& s) {
  const ConfigRecords defaults = configDefaults(s);
  ConfigParse parsed{defaults, ConfigReadStatus::Missing, 1};
  s.config.readFrom.clear();
  s.config.damagedFile.clear();
  s.config.damagedRecord = 0;
  if (const auto file = configFileToRead(s.programFolder)) {
    BoundedRead read = readFileBounded(*file, kMaxConfigBytes);
    switch (read.status) {
      case BoundedReadStatus::Read:
        parsed = parseConfiguration(read.bytes, defaults);
        s.config.readFrom = file->string();
        if (parsed.status == ConfigReadStatus::Damaged) {
          s.config.damagedFile = s.config.readFrom;
          s.config.damagedRecord = parsed.stoppedAt;
        }
        break;
      // Nothing is parsed, so every default applies; damagedRecord stays 0, and
      // reportDamagedConfiguration speaks of the size instead of a record.
      case BoundedReadStatus::TooLarge:
        parsed.status = ConfigReadStatus::TooLarge;
        s.config.readFrom = file->string();
        s.config.damagedFile = s.config.readFrom;
        break;
      case BoundedReadStatus::ReadFailed:
      case BoundedReadStatus::OutOfMemory:
        // Opened but not read: the file may well be sound, so it is kept
        // like a damaged one before anything replaces it.
        parsed.status = ConfigReadStatus::Damaged;
        s.config.readFrom = file->string();
        s.config.damagedFile = s.config.readFrom;
        s.config.damagedRecord = 1;
        break;
      case BoundedReadStatus::OpenFailed:
        break;
    }
  }
  s.config.readStatus = parsed.status;
  // Paths are completed before the confirmed pathnames are copied in, so those stay exactly as the
  // user gave them.
  completeConfigPaths(parsed.records, s.programFolder);
  // Paths the user confirmed in Parameters > Pathnames belong to this run
  // like the recent files: re-reading the file at New, Import or exit must
  // not take them back, and the exit writes them for the next start.
  if (s.config.pathnamesConfirmed) {
    for (int row = 0; row < kPathnameRowCount; ++row)
      *pathOfRow(parsed.records.paths, row) = *pathOfRow(s.config.paths, row);
  }
  applyConfiguration(parsed.records, s);
}

// Returns 2 on every path, success or not; failures are only reported to the user.
int SAVECFG1(AppState& s, UserInteraction& ui) {
  const fs::path target = configFileToWrite(s.programFolder);
  std::error_code ec;
  // Creates a missing user config folder first; its error is ignored here and would show up when
  // writing.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (CHECKREADONLY(target.string(), ui, s.texts) != 0) return 2;

  // Before a damaged file is replaced, keep it for the paths it may hold.
  const bool replacesDamaged = !s.config.damagedFile.empty() && sameFile(s.config.damagedFile, target);
  if (replacesDamaged) {
    const std::string copy = damagedCopyPath(target.string());
    if (FileBackup{}.keep(target.string(), copy).failed()) {
      reportWriteError(s, ui, copy);
      return 2;
    }
  }
  // The user's own settings: a configuration kept elsewhere behind a link
  // (a shared set of dotfiles) is rewritten there.
  FileReplaceOptions throughLinks;
  throughLinks.followLinks = true;
  if (!replaceFileAtomically(target, formatConfiguration(collectConfiguration(s)), nullptr, throughLinks)) {
    reportWriteError(s, ui, target);
    return 2;
  }
  // The target no longer holds the damaged contents, so neither a later save nor
  // reportDamagedConfiguration keeps a copy of the new file.
  if (replacesDamaged) s.config.damagedFile.clear();
  return 2;
}

std::string damagedCopyPath(std::string_view configFile) { return std::string(configFile) + ".damaged"; }

void reportDamagedConfiguration(AppState& s, UserInteraction& ui) {
  // A damaged file that no writer replaces (one in the program folder) stays
  // as it is; there is nothing to keep.
  if (s.config.damagedFile.empty() || !sameFile(s.config.damagedFile, configFileToWrite(s.programFolder))) return;
  const std::string copy = damagedCopyPath(s.config.damagedFile);
  // If the copy cannot be kept, nothing is reported and damagedFile stays set, so SAVECFG1 tries
  // the copy again before writing.
  if (FileBackup{}.keep(s.config.damagedFile, copy).failed()) return;
  s.config.damagedFile.clear();

  const std::string file = utf8ToCp1252Lossy(s.config.readFrom);
  const std::string kept = utf8ToCp1252Lossy(copy);
  // Message lines are separated by CR; the record named is the one where reading stopped.
  const std::string record = std::to_string(s.config.damagedRecord);
  const bool tooLarge = s.config.readStatus == ConfigReadStatus::TooLarge;
  std::string text;
  switch (s.language()) {
    case Language::German:
      text = "Die Konfigurationsdatei\r" + file + "\r" +
             (tooLarge ? std::string("ist gr\xF6\xDF" "er als 1 MB und wurde nicht gelesen; alle Einstellungen haben "
                                     "ihre Vorgabewerte.")
                       : "konnte ab Satz " + record +
                             " nicht gelesen werden; diese Einstellungen haben ihre Vorgabewerte.") +
             "\r\rDie Datei ist unver\xE4ndert aufbewahrt als\r" + kept;
      break;
    case Language::French:
      text = "Le fichier de configuration\r" + file + "\r" +
             (tooLarge ? std::string("d\xE9passe 1 Mo et n'a pas \xE9t\xE9 lu ; tous les param\xE8tres reprennent "
                                     "leur valeur par d\xE9" "faut.")
                       : "n'a pas pu \xEAtre lu \xE0 partir de l'enregistrement " + record +
                             " ; ces param\xE8tres reprennent leur valeur par d\xE9" "faut.") +
             "\r\rLe fichier tel quel est conserv\xE9 sous\r" + kept;
      break;
    default:
      text = "The configuration file\r" + file + "\r" +
             (tooLarge ? std::string("is larger than 1 MB and was not read; every setting is back at its default.")
                       : "could not be read from record " + record +
                             " on; those settings are back at their defaults.") +
             "\r\rThe file as it was is kept as\r" + kept;
      break;
  }
  ui.messageBox(s.texts.common(5), text, MessageIcon::Exclamation, MessageButtons::Ok);
}

// Asks before saving; the answer does not change the result, which is 2 either way.
int SAVECFG(AppState& s, UserInteraction& ui) {
  if (ui.messageBox(s.texts.configSave(1), s.texts.configSave(2), MessageIcon::Question, MessageButtons::YesNo) ==
      MessageAnswer::Yes) {
    SAVECFG1(s, ui);
  }
  return 2;
}

// --- Pathnames dialog ---------------------------------------------------------------

PathnameValues pathnameValues(const Configuration& config) {
  PathnameValues v;
  // Copies the paths in row order into the dialog's editable values.
  for (int row = 0; row < kPathnameRowCount; ++row) v[static_cast<std::size_t>(row)] = *pathOfRow(config.paths, row);
  return v;
}

// Row 0 uses text 2 of the pathnames group, row 1 text 3, and so on.
int pathnameLabelText(int row) { return row + 2; }

bool pathnamesStorable(const PathnameValues& values) {
  // Values are trimmed first, as acceptPathnames stores them trimmed; one path that cannot be
  // stored unchanged rejects the whole set.
  return std::all_of(values.begin(), values.end(), [](const std::string& v) { return fitsConfigPath(trimRight(v)); });
}

bool SEARCH(int row, PathnameValues& values, const AppState& s, UserInteraction& ui) {
  // Returns false for a row outside the table or when FISEL returns false; values is left
  // unchanged then.
  if (row < 0 || row >= kPathnameRowCount) return false;
  const SearchRow& entry = kSearchRows[static_cast<std::size_t>(row)];
  std::string& value = values[static_cast<std::size_t>(row)];
  const std::string current(trimRight(value));

  std::string path;
  if (current.empty())
    path = entry.blankStart.empty() ? homeFolder() : withSlash(s.programFolder) + std::string(entry.blankStart);
  else
    path = entry.appendPattern ? current + std::string(entry.filterText) : current;

  // The chooser is limited to kConfigPathWidth, the width one path field holds.
  if (!FISEL(s, ui, path, entry.filterText, s.texts.pathnames(entry.titleText), kConfigPathWidth)) return false;
  // Folder rows keep only the chosen file's folder; program rows keep the file itself.
  value = entry.storesFolder ? std::string(folderOf(path, PathSource::Native)) : path;
  if (row == kPathVastron) {
    const std::string text = std::string(trimRight(s.texts.pathnames(13))) + "\r\r" + std::string(kVastronFolderLines);
    ui.messageBox(s.texts.common(5), text, MessageIcon::Stop, MessageButtons::Ok);
  }
  return true;
}

void acceptPathnames(AppState& s, const PathnameValues& values) {
  // Stores the trimmed values in row order; because pathnamesConfirmed is set, LOADCFG later
  // copies them over what it reads.
  for (int row = 0; row < kPathnameRowCount; ++row)
    *pathOfRow(s.config.paths, row) = std::string(trimRight(values[static_cast<std::size_t>(row)]));
  // As at start: New and Open append names to the folder directly.
  s.config.paths.drawingsFolder = withSlash(std::move(s.config.paths.drawingsFolder));
  // The current folder follows the new drawings folder at once.
  s.file.currentFolder = s.config.paths.drawingsFolder;
  s.config.pathnamesConfirmed = true;
}

}  // namespace kalviro
