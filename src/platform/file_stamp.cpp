/*
 * Fills a FileStamp from a single stat call, links followed, without opening or reading the file.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace kalviro {

std::optional<FileStamp> fileStampOf(const std::filesystem::path& path) {
  struct stat st {};
  // Any stat failure, a missing path included, yields nothing.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_mtim.tv_sec, st.st_mtim.tv_nsec,       st.st_size,
                   st.st_ctim.tv_sec, st.st_ctim.tv_nsec,       static_cast<std::uint64_t>(st.st_ino),
                   S_ISDIR(st.st_mode)};
}

}  // namespace kalviro
