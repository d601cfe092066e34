#pragma once
// What a cache needs to tell whether a file or folder changed since it was
// read: its modification and status-change times to the nanosecond, its
// size and its inode (a file replaced by a rename is another file, even
// with the same times and size).  One system call, no reading.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kalviro {

struct FileStamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::int64_t size = 0;
  std::int64_t changeSeconds = 0;
  std::int64_t changeNanoseconds = 0;
  std::uint64_t inode = 0;
  bool isFolder = false;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of whatever lies at `path` (links followed); nothing when there
// is nothing or it cannot be examined.
std::optional<FileStamp> fileStampOf(const std::filesystem::path& path);

}  // namespace kalviro
