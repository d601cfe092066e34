#pragma once
// Reading a whole file whose size has an upper bound known to the reader (a
// drawing, a macro description, a sound).  Whatever lies at the path, the
// read neither blocks (a named pipe), nor takes memory beyond the bound (a
// huge or sparse file, a file that grows while it is read), nor lets an
// allocation failure escape: each of these is an outcome the caller reports
// in its own words.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/large_block.h"

namespace kalviro {

enum class BoundedReadStatus {
  Read,
  OpenFailed,   // missing, not a regular file, no read permission
  TooLarge,     // larger than the bound; nothing was read
  ReadFailed,   // an input error after the file was opened
  OutOfMemory,  // the bytes did not fit in memory
};

struct BoundedRead {
  BoundedReadStatus status = BoundedReadStatus::OpenFailed;
  std::string bytes;  // the content when status is Read
  int errorNumber = 0;  // errno of OpenFailed and ReadFailed

  bool ok() const { return status == BoundedReadStatus::Read; }
};

// Reads the regular file at `path` in steps of 64 KiB.  A file whose size
// exceeds `maxBytes` is refused before anything is read, and so is one that
// turns out longer while it is read.
BoundedRead readFileBounded(const std::filesystem::path& path, std::uint64_t maxBytes);

// The same for a file that may be megabytes long (a drawing): its bytes go
// to large-block storage.
struct LargeBoundedRead {
  BoundedReadStatus status = BoundedReadStatus::OpenFailed;
  LargeBytes bytes;
  int errorNumber = 0;

  bool ok() const { return status == BoundedReadStatus::Read; }
};
LargeBoundedRead readLargeFileBounded(const std::filesystem::path& path, std::uint64_t maxBytes);

}  // namespace kalviro
