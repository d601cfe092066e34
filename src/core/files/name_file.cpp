/*
 * Finds the long names that a drawing's ".NAM" file gives to 8-column names. NameFileIndex keeps
 * the file's text and one sorted record per distinct name, pointing into that text, and looks
 * names up by binary search. NameFiles::current finds the file beside the drawing and reads it
 * again only when its path or stamp changes, so callers can ask on every lookup.
 */
#include "core/files/name_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/fixed_text.h"
#include "text/paths.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

// Each line counts only with its first 80 columns, and the name is its first 8.
constexpr std::size_t kRecord = 80;
constexpr std::size_t kNameColumns = 8;
// Columns 10 to 64.
constexpr std::size_t kLongNameAt = 9;
constexpr std::size_t kLongNameWidth = 55;

// The 8 columns of a name, blank-padded, as one number to sort and compare.
std::uint64_t keyOf(std::string_view name) {
  // The name is blank-padded to 8 columns and copied as raw bytes, so two keys are equal exactly
  // when their padded columns are. The numeric order is used only to sort and search, never shown.
  char columns[kNameColumns];
  std::memset(columns, ' ', sizeof columns);
  std::memcpy(columns, name.data(), std::min(name.size(), kNameColumns));
  std::uint64_t key = 0;
  std::memcpy(&key, columns, sizeof key);
  return key;
}

}  // namespace

NameFileIndex::NameFileIndex(std::string text) : text_(std::move(text)) {
  lines_.reserve(static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1);
  std::size_t at = 0;
  while (at < text_.size()) {
    std::size_t end = text_.find('\n', at);
    if (end == std::string::npos) end = text_.size();
    // A line is cut at 80 columns before its CR is looked for, so a CR beyond column 80 is already
    // gone.
    std::size_t length = std::min(end - at, kRecord);
    if (length > 0 && text_[at + length - 1] == '\r') --length;
    const std::string_view line(text_.data() + at, length);
    lines_.push_back({keyOf(line.substr(0, std::min(line.size(), kNameColumns))), static_cast<std::uint32_t>(at),
                      static_cast<std::uint32_t>(length)});
    // A text ending in "\n" stops here without recording an empty last line.
    at = end + 1;
  }
  // The first line of a name is the one that counts.
  std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.key < b.key; });
  lines_.erase(std::unique(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.key == b.key; }),
               lines_.end());
  lines_.shrink_to_fit();
}

std::string_view NameFileIndex::longName(std::string_view name) const {
  const Name8 wanted = Name8::truncated(name);
  // A blank name is never looked up, so blank lines of the file can never be found.
  if (wanted.isBlank()) return {};
  const std::uint64_t key = keyOf(wanted.view());
  const auto found =
      std::lower_bound(lines_.begin(), lines_.end(), key, [](const Line& l, std::uint64_t k) { return l.key < k; });
  // A line of 9 columns or fewer has nothing at column 10, so its name gets no long name.
  if (found == lines_.end() || found->key != key || found->length <= kLongNameAt) return {};
  const std::string_view line(text_.data() + found->at, found->length);
  return trimRight(line.substr(kLongNameAt, kLongNameWidth));
}

std::optional<std::filesystem::path> nameFileOf(std::string_view drawingPath) {
  std::string base(fileName(drawingPath, PathSource::Native));
  const std::size_t point = base.rfind('.');
  // Everything after the last point is replaced, so "NET.DAT" becomes "NET.NAM".
  base = point == std::string::npos ? std::string("NAM") : base.substr(0, point + 1) + "NAM";
  const std::string_view folder = folderOf(drawingPath, PathSource::Native);
  // A path with no folder is looked for in the current folder.
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(std::string(folder));
  return findCaseInsensitive(dir, base);
}

std::shared_ptr<const NameFileIndex> NameFiles::current(std::string_view drawingPath) {
  try {
    const std::optional<std::filesystem::path> file = nameFileOf(drawingPath);
    const std::optional<FileStamp> stamp = file ? fileStampOf(*file) : std::nullopt;
    // A missing file, or a folder with that name, clears the cache so that a file appearing later
    // is read.
    if (!stamp || stamp->isFolder) {
      path_.clear();
      stamp_.reset();
      index_.reset();
      return nullptr;
    }
    std::string path = file->string();
    // An unchanged path and stamp return the cached index, which is null when the earlier read
    // failed.
    if (path == path_ && stamp_ == stamp) return index_;

    // A file that cannot be read stays unread until it changes.
    path_ = std::move(path);
    stamp_ = stamp;
    index_.reset();
    // reads_ counts every actual read of the file.
    ++reads_;
    BoundedRead read = readFileBounded(*file, kMaxNameFileBytes);
    if (read.ok()) index_ = std::make_shared<const NameFileIndex>(std::move(read.bytes));
    return index_;
  } catch (const std::bad_alloc&) {
    // Tried again at the next look, when memory may be back.
    path_.clear();
    stamp_.reset();
    index_.reset();
    return nullptr;
  }
}

}  // namespace kalviro
