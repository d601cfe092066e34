/*
 * Reads a whole regular file into memory without exceeding a byte bound and without letting open,
 * read or allocation errors escape as anything but a status. The one template readBounded serves
 * both result kinds: it opens the path non-blocking, checks with fstat that it is a regular file
 * no larger than the bound, then reads in 64 KiB steps, appending each step to the result's bytes.
 * Any failure returns a fresh result with only a status and errno set, so bytes read before it are
 * discarded. The descriptor is closed by FileDescriptor on every path out.
 */
#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace kalviro {

namespace {

constexpr std::size_t kStep = 64 * 1024;

// Owns the descriptor so that each early return still closes it; copying is deleted so it can
// never be closed twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Builds a result carrying only a status and errno; its bytes stay empty.
template <typename Result>
Result failed(BoundedReadStatus status, int errnum = 0) {
  Result r;
  r.status = status;
  r.errorNumber = errnum;
  return r;
}

template <typename Result>
Result readBounded(const std::filesystem::path& path, std::uint64_t maxBytes) {
  // Non-blocking, so that a named pipe in place of the file cannot hang the
  // program; only a regular file is read.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return failed<Result>(BoundedReadStatus::OpenFailed, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed<Result>(BoundedReadStatus::OpenFailed, errno);
  // A directory, pipe or device opens but is refused here, reported with EINVAL as its errno.
  if (!S_ISREG(st.st_mode)) return failed<Result>(BoundedReadStatus::OpenFailed, EINVAL);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > maxBytes) return failed<Result>(BoundedReadStatus::TooLarge);

  Result r;
  try {
    // Reserving the size fstat gave may throw; that is caught below as OutOfMemory.
    r.bytes.reserve(static_cast<std::size_t>(size));
    char buffer[kStep];
    for (;;) {
      // Asking for one byte beyond the bound tells a file that grew past it.
      const std::uint64_t room = maxBytes - r.bytes.size();
      // With room at least one step, a full step is asked for; otherwise one byte more than room.
      // Example: bound 100 with 100 bytes held gives room 0 and ask 1; any byte read then exceeds
      // room and the file is refused as TooLarge.
      const std::size_t ask = room >= kStep ? kStep : static_cast<std::size_t>(room) + 1;
      const ssize_t n = ::read(fd.get(), buffer, ask);
      if (n == 0) break;
      if (n < 0) {
        // A read interrupted by a signal is retried, not reported.
        if (errno == EINTR) continue;
        return failed<Result>(BoundedReadStatus::ReadFailed, errno);
      }
      if (static_cast<std::uint64_t>(n) > room) return failed<Result>(BoundedReadStatus::TooLarge);
      r.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return failed<Result>(BoundedReadStatus::OutOfMemory);
  } catch (const std::length_error&) {
    return failed<Result>(BoundedReadStatus::OutOfMemory);
  }
  r.status = BoundedReadStatus::Read;
  return r;
}

}  // namespace

BoundedRead readFileBounded(const std::filesystem::path& path, std::uint64_t maxBytes) {
  return readBounded<BoundedRead>(path, maxBytes);
}

LargeBoundedRead readLargeFileBounded(const std::filesystem::path& path, std::uint64_t maxBytes) {
  return readBounded<LargeBoundedRead>(path, maxBytes);
}

}  // namespace kalviro
