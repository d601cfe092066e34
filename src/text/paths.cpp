/*
 * Splits path texts on the separators their PathSource allows, replaces extensions, compares names
 * with ASCII-only case folding, and resolves stored relative paths against the disk. lastSeparator
 * underlies fileName, folderOf and fileNameStart. fileNameStart in turn bounds extensionPoint,
 * where withExtension cuts. resolveCaseInsensitive walks a stored path one segment at a time,
 * calling findCaseInsensitive in the folder reached so far. sameIgnoringAsciiCase is the
 * comparison used by both that finder and the substring search.
 */
#include "text/paths.h"

#include <algorithm>
#include <system_error>

namespace kalviro {
namespace {

// Only FromFile paths treat a backslash as a separator; in a Native path it stays part of the
// name.
bool isSeparator(char c, PathSource src) { return c == '/' || (src == PathSource::FromFile && c == '\\'); }

}  // namespace

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view pattern) {
  // An empty pattern passes this check and matches at position 0, so it is found in any text, even
  // an empty one.
  if (pattern.size() > text.size()) return false;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (sameIgnoringAsciiCase(text.substr(i, pattern.size()), pattern)) return true;
  return false;
}

std::size_t lastSeparator(std::string_view path, PathSource src) {
  // Counting down from the size and reading i - 1 keeps the unsigned index from wrapping below
  // zero.
  for (std::size_t i = path.size(); i > 0; --i)
    if (isSeparator(path[i - 1], src)) return i - 1;
  return std::string_view::npos;
}

std::string_view fileName(std::string_view path, PathSource src) {
  const std::size_t sep = lastSeparator(path, src);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view folderOf(std::string_view path, PathSource src) {
  const std::size_t sep = lastSeparator(path, src);
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep + 1);
}

std::size_t fileNameStart(std::string_view path, PathSource src) {
  const std::size_t sep = lastSeparator(path, src);
  return sep == std::string_view::npos ? 0 : sep + 1;
}

std::size_t extensionPoint(std::string_view path, PathSource src) {
  const std::size_t start = fileNameStart(path, src);
  const std::size_t dot = path.find_last_of('.');
  // The last point anywhere in the path counts only when it lies after the name's first character.
  // In "NETS.OLD/PLAN" the name starts at 9 and the point is at 4, so there is no extension. In
  // ".plan" the point is at 0, the name start, so again there is none.
  return (dot == std::string_view::npos || dot <= start) ? std::string_view::npos : dot;
}

std::string withExtension(std::string_view path, std::string_view extension, PathSource src) {
  if (path.empty()) return {};
  const std::size_t point = extensionPoint(path, src);
  // substr with npos keeps the whole path, so a name without extension gets "." and the extension
  // appended; "a/b.txt" with "dlf" cuts at 3 and gives "a/b.dlf".
  std::string out(path.substr(0, point));
  out += '.';
  out += extension;
  return out;
}

std::string toNative(std::string_view pathFromFile) {
  std::string out(pathFromFile);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<std::filesystem::path> findCaseInsensitive(const std::filesystem::path& folder,
                                                         std::string_view name) {
  namespace fs = std::filesystem;
  // A name containing "/" would step into another folder; a backslash passes, since on Linux it is
  // part of a name.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  const fs::path exact = folder / std::string(name);
  // symlink_status does not follow links, so a link with a missing target still counts as the
  // exact entry. On error the status is not-found and the scan below runs.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;

  std::optional<std::string> best;
  fs::directory_iterator it(folder, ec);
  // Failing to open or advance the iterator ends the loop through ec instead of throwing; any
  // match found before that stays the answer.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (sameIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

std::optional<std::filesystem::path> resolveCaseInsensitive(const std::filesystem::path& base,
                                                            std::string_view relative) {
  std::filesystem::path current = base;
  std::size_t start = 0;
  // Looping up to and including the size, with start moved past each separator, makes empty and
  // trailing segments harmless. "MACRO\X.TXT" gives "MACRO" and "X.TXT", and the loop ends once
  // start is the size plus one.
  while (start <= relative.size()) {
    std::size_t end = start;
    while (end < relative.size() && !isSeparator(relative[end], PathSource::FromFile)) ++end;
    const std::string_view segment = relative.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      current /= "..";
      continue;
    }
    auto found = findCaseInsensitive(current, segment);
    if (!found) return std::nullopt;
    current = std::move(*found);
  }
  std::error_code ec;
  // ".." steps were not checked on the way, and exists follows links, so a missing parent or a
  // dangling last link gives nullopt here.
  if (!std::filesystem::exists(current, ec)) return std::nullopt;
  return current;
}

}  // namespace kalviro
