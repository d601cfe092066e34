/*
 * Stores and restores per-level window rectangles in small text files of comma-separated lines.
 * LOADPARAM finds the file through geometryFile, takes at most three lines from firstLines, parses
 * each with STRKOORD and fills slots without a line by defaultWindowRect, then writes the file
 * anew through writeSlots when lines were missing. SAVEPARAM puts the new rectangle into slot 0
 * and writes all three slots, each formatted by geometryLine. The caller's GeometrySlots array is
 * the state the two share: SAVEPARAM writes slots 1 and 2 as the array holds them, so LOADPARAM
 * must have filled it first.
 */
#include "plotlib/window_geometry.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "text/fortran_number.h"
#include "platform/bounded_read.h"
#include "platform/file_replace.h"

namespace kalviro {

namespace {

constexpr std::size_t kLineChars = 80;
// The read limit passed to readFileBounded; when that read does not succeed, firstLines gives no
// lines and every slot takes its default.
constexpr std::uint64_t kLargestFile = 64 * 1024;
// The smallest width and height, in pixels, that STRKOORD keeps and SAVEPARAM accepts.
constexpr std::int16_t kSmallest = 100;

// The number formed by the digits of `part`, in signed 16-bit arithmetic
// (a value beyond its range wraps and may come out negative).
std::int16_t digitsOf(std::string_view part) {
  std::int16_t v = 0;
  for (char c : part)
    if (c >= '0' && c <= '9') v = static_cast<std::int16_t>(static_cast<std::uint16_t>(v * 10 + (c - '0')));
  return v;
}

// The fallback for a line that does not parse: the screen clipped to 640 x 480 at full size,
// centred; a 1024 x 768 screen gives 640 x 480 at (192, 144).
WindowRect centredWindow(ScreenSize screen) {
  WindowRect r;
  const int w = std::min(screen.width, 640);
  const int h = std::min(screen.height, 480);
  r.width = static_cast<std::int16_t>(w);
  r.height = static_cast<std::int16_t>(h);
  r.x = static_cast<std::int16_t>((screen.width - w) / 2);
  r.y = static_cast<std::int16_t>((screen.height - h) / 2);
  return r;
}

// The lines of a file as they are read: at most three, each cut to 80
// characters, line ends of either kind.
std::vector<std::string> firstLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  const BoundedRead read = readFileBounded(file, kLargestFile);
  if (!read.ok()) return lines;
  std::string_view rest = read.bytes;
  // Stops at three lines, one per slot; a file ending in LF leaves rest empty, so no empty fourth
  // line is added.
  while (!rest.empty() && lines.size() < 3) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kLineChars));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

bool writeSlots(const std::filesystem::path& file, const GeometrySlots& slots) {
  std::error_code ec;
  // The error-code overload keeps a failure from throwing; the result of the write below is what
  // the function returns.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string text;
  // Each slot becomes one CRLF-terminated line, so the file always gets exactly three lines.
  for (const WindowRect& r : slots) text += geometryLine(r) + "\r\n";
  return replaceFileAtomically(file, text);
}

}  // namespace

std::filesystem::path geometryFile(const std::string& folder, int level) {
  // Level 1 and any lower level share the unnumbered name; level 2 gives WINSIZE2.INI.
  const std::string name = level <= 1 ? "WINSIZE.INI" : "WINSIZE" + std::to_string(level) + ".INI";
  return std::filesystem::path(folder) / name;
}

WindowRect defaultWindowRect(ScreenSize screen) {
  WindowRect r;
  // The single-precision 0.9 (a little below 0.9), multiplied without
  // rounding the product back to single precision: 575 x 431 from 640 x 480.
  const double factor = 0.9f;
  const int w = static_cast<int>(factor * std::min(screen.width, 640));
  const int h = static_cast<int>(factor * std::min(screen.height, 480));
  r.width = static_cast<std::int16_t>(w);
  r.height = static_cast<std::int16_t>(h);
  // On a 1024 x 768 screen the 575 x 431 window lands at (224, 168).
  r.x = static_cast<std::int16_t>((screen.width - w) / 2);
  r.y = static_cast<std::int16_t>((screen.height - h) / 2);
  return r;
}

WindowRect STRKOORD(std::string_view line, ScreenSize screen) {
  // Trailing blanks are dropped after the cut to 80 characters, so a line of blanks counts as
  // empty.
  line = line.substr(0, kLineChars);
  std::size_t last = line.size();
  while (last > 0 && line[last - 1] == ' ') --last;
  if (last == 0) return centredWindow(screen);
  line = line.substr(0, last);
  const std::size_t c1 = line.find(',');
  if (c1 == std::string_view::npos) return centredWindow(screen);
  const std::size_t c2 = line.find(',', c1 + 1);
  if (c2 == std::string_view::npos) return centredWindow(screen);
  const std::size_t c3 = line.find(',', c2 + 1);
  // A third comma at the very end leaves no height, so "10,20,575," falls back as well.
  if (c3 == std::string_view::npos || c3 + 1 == line.size()) return centredWindow(screen);
  WindowRect r;
  // Every non-digit is skipped, so a minus sign is lost: "-5" reads as 5.
  r.x = digitsOf(line.substr(0, c1));
  r.y = digitsOf(line.substr(c1 + 1, c2 - c1 - 1));
  r.width = digitsOf(line.substr(c2 + 1, c3 - c2 - 1));
  r.height = digitsOf(line.substr(c3 + 1));
  // Only a value that wrapped in digitsOf can be negative here.
  if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0) return centredWindow(screen);
  // For example "10,20,50,60" gives 100 x 100 at (10, 20).
  r.width = std::max(r.width, kSmallest);
  r.height = std::max(r.height, kSmallest);
  return r;
}

std::string geometryLine(const WindowRect& r) {
  return fortran::writeI(r.x, 4) + "," + fortran::writeI(r.y, 4) + "," + fortran::writeI(r.width, 4) + "," +
         fortran::writeI(r.height, 4);
}

WindowRect LOADPARAM(const std::string& folder, int level, ScreenSize screen, GeometrySlots& slots) {
  const std::filesystem::path file = geometryFile(folder, level);
  const std::vector<std::string> lines = firstLines(file);
  // A line that is present but does not parse gets the full-size centred window, not the 0.9
  // default of a missing line.
  for (std::size_t i = 0; i < slots.size(); ++i)
    slots[i] = i < lines.size() ? STRKOORD(lines[i], screen) : defaultWindowRect(screen);
  // Also covers a missing file (no lines); the result of the write is ignored.
  if (lines.size() < slots.size()) writeSlots(file, slots);
  return slots[0];
}

void SAVEPARAM(const std::string& folder, int level, const WindowRect& r, GeometrySlots& slots) {
  slots[0] = r;
  // Slot 0 is set before the check, so the caller's array holds r even when the file keeps its old
  // first line.
  if (r.x < 0 || r.y < 0 || r.width < kSmallest || r.height < kSmallest) return;
  writeSlots(geometryFile(folder, level), slots);
}

}  // namespace kalviro
