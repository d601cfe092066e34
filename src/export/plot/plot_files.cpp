/*
 * Places the plot files in a PLOT folder beside the network file, reads kept description and
 * scaling files back for the counts they hold, and drives composing and committing the files. Each
 * writer composes its file into an optional LineSink, and an empty optional means nothing new for
 * that file. commit passes only the filled ones to LineSink::commitTogether, after making the
 * folder of the first of them, and then records their paths. The plotfile messages give texts for
 * runs that stop.
 */
#include "export/plot/plot_files.h"

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/files/run_folder.h"
#include "text/paths.h"
#include "export/plot/plot_file_common.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

constexpr std::string_view kFolder = "PLOT";
// A plot file of 36 curves and every figure stays far below this.
constexpr std::uint64_t kKeptFileBytes = 1u << 20;
// Caps the lines the readers look at, so a damaged kept file costs bounded work.
constexpr int kKeptFileLines = 4000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Calls f(line) for the first kKeptFileLines lines, line ends removed.
template <typename F>
void forEachLine(std::string_view content, F&& f) {
  int n = 0;
  while (!content.empty() && n < kKeptFileLines) {
    // npos for a last line without a newline: substr(0, npos) then takes the rest of the content.
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // Strips the CR of CRLF lines, so "a\r\nb" yields "a" and "b".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    ++n;
    // Content that ends in '\n' becomes empty after the prefix is removed, so "a\n" gives one call
    // and no empty trailing line.
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
}

}  // namespace

std::string plotFilePath(std::string_view netPath, std::string_view extension) {
  // An empty result makes the compose functions in this document stop the run with 1.
  if (netPath.empty()) return {};
  const std::filesystem::path net(netPath);
  // For "nets/a.net" this gives "nets/PLOT/a.net", whose extension withExtension then sets.
  const std::filesystem::path inFolder = net.parent_path() / kFolder / net.filename();
  return withExtension(inFolder.string(), extension, PathSource::Native);
}

PlotRunRecord keptDescriptionEntries(std::string_view content) {
  PlotRunRecord r;
  std::array<bool, kPlotClassSlots> seen{};
  forEachLine(content, [&](std::string_view line) {
    // A record needs at least 83 characters with "<05" at 0-based offset 80; the channel sits just
    // before it, at offsets 77 to 79.
    if (line.size() < 83 || line.substr(80, 3) != "<05") return;
    const std::string_view ch = line.substr(77, 3);
    // The first digit must be '0', so channels 100 and above are skipped.
    if (!isDigit(ch[0]) || !isDigit(ch[1]) || !isDigit(ch[2]) || ch[0] != '0') return;
    // For example "023" gives 23, and the slot is 3, which is curve 4.
    const int channel = (ch[1] - '0') * 10 + (ch[2] - '0');
    std::size_t slot = kPlotClassSlots;
    if (channel >= 20 && channel <= 55) slot = static_cast<std::size_t>(channel - 20);
    else if (channel == 57) slot = kLocusXSlot;
    else if (channel == 58) slot = kLocusYSlot;
    // A repeated channel is ignored, so the first record's letter wins and each curve counts once.
    if (slot == kPlotClassSlots || seen[slot]) return;
    seen[slot] = true;
    r.classLetters[slot] = line[0];
    // The locus axes get their letters but add nothing to entryCount.
    if (slot < kLocusXSlot) ++r.entryCount;
  });
  return r;
}

std::int32_t keptScalingFigures(std::string_view content) {
  std::int32_t n = 0;
  forEachLine(content, [&](std::string_view line) {
    // Only lines starting with "F" and three digits count, as in "F010"; "$" comment lines never
    // do.
    if (line.size() >= 4 && line[0] == 'F' && isDigit(line[1]) && isDigit(line[2]) && isDigit(line[3])) ++n;
  });
  return n;
}

int writePlotFiles(AppState& s, UserInteraction& ui, std::int32_t mode, PlotFileModes modes,
                   const FileReplaceOptions& replace) {
  // All three are composed before any is put in place: a stop in the last
  // one must not leave the first two new beside an old scaling file, a set
  // that a later run keeping existing files would take as it is.
  PlotRunRecord record;
  std::optional<LineSink> description;
  std::optional<LineSink> format;
  std::optional<LineSink> scaling;
  // The description must come first: it fills record, which composeScaling reads.
  if (plotfile::composeDescription(s, ui, mode, record, description) != 0) return 1;
  // A negative mode under NonNegative yields the description alone.
  if (mode >= 0 || modes == PlotFileModes::Every) {
    if (plotfile::composeFormat(s, ui, format) != 0) return 1;
    if (plotfile::composeScaling(s, ui, mode, record, scaling) != 0) return 1;
  }
  const std::array<std::optional<LineSink>*, 3> files{&description, &format, &scaling};
  return plotfile::commit(files, s, ui, replace) ? 0 : 1;
}

int VAST_PLO(AppState& s, UserInteraction& ui, std::int32_t mode, PlotRunRecord& record,
             const FileReplaceOptions& replace) {
  std::optional<LineSink> file;
  if (plotfile::composeDescription(s, ui, mode, record, file) != 0) return 1;
  const std::array<std::optional<LineSink>*, 1> files{&file};
  return plotfile::commit(files, s, ui, replace) ? 0 : 1;
}

int VAST_PFD(AppState& s, UserInteraction& ui, const FileReplaceOptions& replace) {
  std::optional<LineSink> file;
  if (plotfile::composeFormat(s, ui, file) != 0) return 1;
  const std::array<std::optional<LineSink>*, 1> files{&file};
  return plotfile::commit(files, s, ui, replace) ? 0 : 1;
}

int VAST_PZD(AppState& s, UserInteraction& ui, std::int32_t mode, const PlotRunRecord& record,
             const FileReplaceOptions& replace) {
  std::optional<LineSink> file;
  if (plotfile::composeScaling(s, ui, mode, record, file) != 0) return 1;
  const std::array<std::optional<LineSink>*, 1> files{&file};
  return plotfile::commit(files, s, ui, replace) ? 0 : 1;
}

namespace plotfile {

// Returns true when the file stays as it is; content then holds its bytes for counting.
bool keepExisting(const AppState& s, const std::string& path, std::string& content) {
  // Any nonzero replace flag means the file is always composed anew.
  if (s.doc.plot.replacePlotFiles != 0) return false;
  std::error_code ec;
  // An error while checking counts as a file that is not there, so it gets composed.
  if (!std::filesystem::exists(path, ec)) return false;
  // An unreadable kept file counts nothing; it stays as it is all the same.
  BoundedRead read = readFileBounded(path, kKeptFileBytes);
  content = read.ok() ? std::move(read.bytes) : std::string();
  return true;
}

bool commit(std::span<std::optional<LineSink>* const> files, AppState& s, UserInteraction& ui,
            const FileReplaceOptions& replace) {
  std::vector<LineSink*> composed;
  for (std::optional<LineSink>* f : files)
    if (f->has_value()) composed.push_back(&f->value());
  // Every file kept: there is nothing to put in place, and this is no failure.
  if (composed.empty()) return true;
  if (!makeRunFolder(std::filesystem::path(composed.front()->path()).parent_path(), ui, s.texts)) return false;
  // On failure no path is recorded in writtenFiles.
  if (!LineSink::commitTogether(composed, ui, s.texts, replace)) return false;
  for (const LineSink* sink : composed) s.exportWork.writtenFiles.push_back(sink->path());
  return true;
}

// Blank means spaces or NULs only; an empty name is blank.
bool blank(std::string_view name) {
  for (const char c : name)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// Keeps the length and turns NULs into spaces for the file.
std::string fileText(std::string_view field) {
  std::string out(field);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

SimulationMessage comtradeComma(Language l, int sheet, int row) {
  std::string text = l == Language::German
                         ? "Sonderzeichen , in Kurven-\rbeschriftung nicht erlaubt!\r(Bild x, Kurve y)"
                         : "Special character , in text \rof curves not allowed!\r(Plot x, Curve y)";
  // Counted from the end, position 11 is the "x" and position 2 the "y" in either language. Only
  // the last digit is written, so sheet 12, row 5 reads "(Plot 2, Curve 5)".
  text[text.size() - 11] = static_cast<char>('0' + sheet % 10);
  text[text.size() - 2] = static_cast<char>('0' + row % 10);
  return {"VASTRON-COMTRADE-Ausgabe", text};
}

SimulationMessage networkFrequencyMissing(Language l) {
  if (l == Language::German)
    return {"VASTRON-Berechnung", "Die Netzfrequenz wurde in den\rVASTRON-Steuerdaten nicht angegeben"};
  if (l == Language::French)
    return {"Calcul VASTRON", "Manque fr\xE9quence r\xE9seau dans\rVASTRON contr\xF4le donn\xE9" "es"};
  return {"VASTRON calculation", "Network frequency missing in\rVASTRON control data"};
}

SimulationMessage instrumentValueMissing(Language l, bool secondaryCurrent) {
  if (l == Language::German)
    return {"VASTRON-Berechnung",
            std::string("PROBEX: Der Wandler hat keinen ") +
                (secondaryCurrent ? "Sekund\xE4rnennstrom" : "Sekund\xE4rnennspannung") +
                ".\rDie Kurven lassen sich nicht skalieren."};
  if (l == Language::French)
    return {"Calcul VASTRON", std::string("PROBEX: Le transformateur n'a pas de ") +
                                  (secondaryCurrent ? "courant" : "tension") +
                                  " secondaire nominal" + (secondaryCurrent ? "" : "e") +
                                  ".\rLes courbes ne peuvent pas \xEAtre mises \xE0 l'\xE9" "chelle."};
  return {"VASTRON calculation", std::string("PROBEX: The instrument transformer has no rated secondary ") +
                                     (secondaryCurrent ? "current" : "voltage") +
                                     ".\rThe curves cannot be scaled."};
}

}  // namespace plotfile

}  // namespace kalviro
