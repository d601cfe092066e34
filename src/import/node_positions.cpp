/*
 * Reads the node-positions file beside a deck into the drawing. TOPOLOGY1 finds the file with
 * positionsFilePath, reads it with a size bound and cuts it into card-width lines. The first "BD "
 * line gives the caption and, through sheetFormatForExtent, the sheet. Later "KN " lines are keyed
 * by positionsNodeKey under the last "ST " station and looked up among st.nodeRecords. Each match
 * becomes a busbar through addBusbar, which also appends it to st.busList. Once the file exists,
 * st.nodeRecords is cleared on every way out.
 */
#include "import/node_positions.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/model/app_state.h"
#include "text/cp1252.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "drawing/view_mapping.h"
#include "import/builder_support.h"
#include "import/card_reader.h"
#include "platform/bounded_read.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

namespace fs = std::filesystem;

// A coordinate beyond this many grid steps is taken for a broken field:
// no sheet is larger than 360 steps.
constexpr float kMaxSteps = 100000.0f;

// The file's lines, each cut or padded to a card's width.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // A last line without '\n' is still taken, a final '\n' adds no empty line, and empty bytes give
  // no lines: "A\r\nB" gives "A" and "B", both padded.
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cutting and padding to kCardWidth lets later column reads count on a full card.
    line.resize(kCardWidth, ' ');
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

std::string_view kindOf(std::string_view line) { return line.substr(0, 3); }

std::optional<float> realField(std::string_view line, int first, int last) {
  const std::optional<float> v = fortran::readReal(cardColumns(line, first, last));
  // Infinite or NaN fields count as unreadable, so later arithmetic gets finite values only.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// A point in model units from a place in grid steps; nothing when it is
// no sensible place.
std::optional<std::int32_t> modelUnits(float steps) {
  // The negated test rejects NaN as well as values beyond kMaxSteps; the product is truncated
  // toward zero.
  if (!(std::fabs(steps) <= kMaxSteps)) return std::nullopt;
  return static_cast<std::int32_t>(std::trunc(static_cast<float>(kGridStepUnits) * steps));
}

void readError(ImportRun& run, const fs::path& path) {
  run.ui.messageBox(kImportCaption,
                    "Fehler beim Lesen der Bild-Datei:\r" + std::string(trimRight(utf8ToCp1252Lossy(path.string()))),
                    MessageIcon::Stop, MessageButtons::Ok);
}

// A busbar of the positions file; false when the drawing has no room.
bool addBusbar(ImportRun& run, const Name8& node, const Param6& voltage, std::int32_t x, std::int32_t y,
               bool horizontal) {
  // appendImported gives 0 when the drawing has no room; the element is then left unfilled.
  const std::int32_t h = appendImported(run, BUS);
  if (h == 0) return false;
  ElementTable& t = run.s.doc.table;
  t.attr(h, 3) = horizontal ? 1 : 0;
  t.attr(h, 6) = x;
  t.attr(h, 7) = y;
  t.name(h, 1) = node;
  t.param(h, 1) = voltage;
  run.st.busList.push_back(BusEntry{h, 0, 0});
  return true;
}

}  // namespace

fs::path positionsFilePath(std::string_view deckPath) {
  const std::string path = withExtension(deckPath, "BILD", PathSource::Native);
  const std::string folder(folderOf(path, PathSource::Native));
  const std::string name(fileName(path, PathSource::Native));
  // An empty folder searches the current directory; a match that is no regular file falls back to
  // the built path, which TOPOLOGY1 then tests for existence.
  if (const std::optional<fs::path> existing = findCaseInsensitive(folder.empty() ? "." : folder, name)) {
    std::error_code ec;
    if (fs::is_regular_file(*existing, ec)) return *existing;
  }
  return fs::path(path);
}

int sheetFormatForExtent(float xSteps, float ySteps) {
  // The negated test also turns a NaN y into 360. Example: x 200, y 150 gives larger 200, e 200,
  // so format 3.
  if (!(ySteps > 0.0f)) ySteps = 360.0f;
  const float larger = std::max(xSteps, ySteps);
  // Whole steps; beyond A0 everything is A0 anyway.
  const std::int32_t e = larger >= 1.0e6f ? 1000000 : static_cast<std::int32_t>(std::trunc(larger));
  if (e >= 256) return 4;
  if (e >= 181) return 3;
  if (e >= 128) return 2;
  return 1;
}

Param6 positionsVoltageText(std::string_view line) {
  std::string text(cardColumns(line, 11, 14));
  text += "  ";
  // Example: "110 " plus two blanks is "110   "; the last non-blank is at 2, so index 3 becomes
  // '.', giving "110.  ". An all-blank field puts the point at index 0.
  if (text.find('.') == std::string::npos) {
    const std::size_t last = text.find_last_not_of(' ');
    text[last == std::string::npos ? 0 : last + 1] = '.';
  }
  return Param6::truncated(text);
}

std::optional<FixedText<23>> positionsNodeKey(const Name8& station, std::string_view line) {
  const Param6 voltageText = positionsVoltageText(line);
  // A blank voltage column leaves the point alone, which reads as 0.
  const std::optional<float> v =
      voltageText.trimmed() == "." ? std::optional<float>(0.0f) : fortran::readReal(voltageText.view());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  // Example: 110 becomes "110.00", 20 becomes "20.000".
  const std::string voltage = fortran::writeF(*v, 6, *v < 100.0f ? 3 : 2);
  const std::string key = station.str() + " " + std::string(cardColumns(line, 7, 10)) + " " +
                          std::string(cardColumns(line, 5, 6)) + " " + voltage;
  return FixedText<23>::truncated(key);
}

int TOPOLOGY1(ImportRun& run) {
  ImportState& st = run.st;
  const fs::path path = positionsFilePath(st.deckPath);
  std::error_code ec;
  if (!fs::exists(path, ec)) return -1;

  int sheet = -1;
  const BoundedRead file = readFileBounded(path, kMaxPositionsFileBytes);
  // A failed read is reported and -1 is returned with the records dropped.
  if (!file.ok()) {
    readError(run, path);
    st.nodeRecords.clear();
    return sheet;
  }
  const std::vector<std::string> lines = linesOf(file.bytes);
  std::size_t i = 0;
  while (i < lines.size() && kindOf(lines[i]) != "BD ") ++i;
  if (i < lines.size()) {
    const std::string& extent = lines[i++];
    const std::optional<float> ex = realField(extent, 32, 39);
    const std::optional<float> ey = realField(extent, 41, 48);
    if (!ex || !ey) {
      readError(run, path);
      st.nodeRecords.clear();
      return sheet;
    }
    run.s.doc.plot.caption[0] = FixedText<70>::truncated(cardColumns(extent, 5, 28));
    sheet = sheetFormatForExtent(*ex, *ey);
    const float yExtent = *ey > 0.0f ? *ey : 360.0f;
    // Node y values are mirrored against this top, so a y of 0 lands at yTop steps.
    const float yTop = std::trunc(std::min(yExtent, kMaxSteps));

    while (i < lines.size() && kindOf(lines[i]) != "ST ") ++i;
    // The node records by their long names, the first of each name kept:
    // every node line of the file looks its record up.
    std::unordered_map<std::string, const NodeRecord*> records;
    records.reserve(st.nodeRecords.size());
    // try_emplace keeps the first record of a repeated long name.
    for (const NodeRecord& r : st.nodeRecords) records.try_emplace(std::string(r.longName.view()), &r);
    Name8 station;
    for (; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (kindOf(line) == "ST ") {
        station = Name8::truncated(cardColumns(line, 5, 12));
        continue;
      }
      if (kindOf(line) != "KN ") continue;
      const std::optional<FixedText<23>> key = positionsNodeKey(station, line);
      const std::optional<float> x = realField(line, 32, 39);
      const std::optional<float> y = realField(line, 41, 48);
      // The column 53 digit is only checked: an unreadable one ends the read like any other bad
      // field.
      const std::optional<std::int32_t> unused = fortran::readInt(cardColumns(line, 53, 53));
      const std::optional<std::int32_t> direction = fortran::readInt(cardColumns(line, 54, 54));
      std::optional<std::int32_t> px;
      std::optional<std::int32_t> py;
      if (x && y) {
        px = modelUnits(*x);
        py = modelUnits(yTop - *y);
      }
      // A broken node line is reported and ends the loop; busbars already added stay.
      if (!key || !px || !py || !unused || !direction) {
        readError(run, path);
        break;
      }
      const auto found = records.find(std::string(key->view()));
      // Node lines naming no deck node are skipped silently.
      if (found == records.end()) continue;
      const NodeRecord* record = found->second;
      // No room in the drawing ends the loop without a message.
      if (!addBusbar(run, record->shortName, positionsVoltageText(line), *px, *py, *direction == 1)) break;
    }
  }
  st.nodeRecords.clear();
  return sheet;
}

}  // namespace kalviro
