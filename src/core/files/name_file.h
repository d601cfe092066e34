#pragma once
// The import's name file beside a drawing: one line per imported node or
// branch, the 8-character name in columns 1-8 and its long name in columns
// 10-64.  The data dialogs show the long name as the tooltip of a name
// field.
//
// The file is named like the drawing up to and including the last point of
// its file name, followed by "NAM" in any letter case ("NAM" alone for a
// name without a point).  It is read whole through the bounded reader, once
// per version of the file: NameFiles keeps what it read until the file's
// path, modification time, size or inode change, so that neither every
// name field nor every opening of a dialog reads it again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_stamp.h"

namespace kalviro {

// An import writes a line of 63 columns per node or branch: this is room
// for a quarter of a million of them.  A larger file is not read.
inline constexpr std::uint64_t kMaxNameFileBytes = 16ull * 1024 * 1024;

// The long names of a name file's text.
class NameFileIndex {
 public:
  // Lines end with LF or CRLF; each counts with its first 80 columns.  The
  // first line whose first 8 columns (blank-padded) equal a name gives its
  // long name.
  explicit NameFileIndex(std::string text);

  // Columns 10 to 64 of the line of `name` (blank-padded to 8 columns and
  // compared exactly; longer names are cut to 8), trailing blanks removed;
  // empty when the name is blank or no line has it.
  std::string_view longName(std::string_view name) const;

  // Names with a line, each counted once.
  std::size_t names() const { return lines_.size(); }

 private:
  struct Line {
    std::uint64_t key;    // the 8 columns of the name
    std::uint32_t at;     // where the line begins in text_
    std::uint32_t length; // its length, at most 80
  };
  std::string text_;
  std::vector<Line> lines_;  // by key; of lines with equal names the first only
};

// The name file beside the drawing at `drawingPath`, found in any letter
// case; nothing when there is none.
std::optional<std::filesystem::path> nameFileOf(std::string_view drawingPath);

// The name file of the open drawing, as last read.
class NameFiles {
 public:
  // The long names of the name file beside `drawingPath`; null when there is
  // none, or it cannot be read within kMaxNameFileBytes (remembered as such
  // until the file changes).
  std::shared_ptr<const NameFileIndex> current(std::string_view drawingPath);

  // Files read since the cache was made (for tests of the read-once rule).
  std::size_t reads() const { return reads_; }

 private:
  std::string path_;
  std::optional<FileStamp> stamp_;
  std::shared_ptr<const NameFileIndex> index_;
  std::size_t reads_ = 0;
};

}  // namespace kalviro
