#pragma once
// What a cache needs to tell whether a file or folder changed since it was
// read: its modification time and size.  One system call, no reading.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kalviro {

struct FileStamp {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::int64_t size = 0;
  bool isFolder = false;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of whatever lies at `path` (links followed); nothing when there
// is nothing or it cannot be examined.
std::optional<FileStamp> fileStampOf(const std::filesystem::path& path);

}  // namespace kalviro
