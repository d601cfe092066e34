#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

namespace kalviro {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// A name no other writer uses: process id, a process-wide counter and a
// random part.  O_EXCL on open catches the rest.
std::string temporaryName(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 rng{std::random_device{}()};
  // The name is shortened so that the temporary name stays within the
  // file system's limit whenever the target's own name does.
  return "." + target.filename().string().substr(0, 100) + ".tmp" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(rng() % 1000000u) + "-" + std::to_string(attempt);
}

bool writeAll(int fd, const char* data, std::size_t size, int& errnum) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      errnum = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target_, ec))) {
    const fs::path resolved = fs::weakly_canonical(target_, ec);
    if (ec) {
      fail("cannot resolve the link " + quoted(target_), ec.value());
      return;
    }
    target_ = resolved;
  }

  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if ((st.st_mode & S_IWUSR) == 0) {
      fail(quoted(target_) + " is write-protected", EACCES);
      return;
    }
    keepMode_ = true;
    mode_ = st.st_mode & 07777;
  }

  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = folder / temporaryName(target_, attempt);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = candidate;
      return;
    }
    if (errno != EEXIST) {
      fail("cannot create a file in " + quoted(folder), errno);
      return;
    }
  }
  fail("cannot find a free temporary name in " + quoted(folder), EEXIST);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!done_) discard();
}

bool AtomicFileWriter::fail(const std::string& what, int errnum) {
  if (error_.empty()) error_ = what + ": " + std::strerror(errnum);
  removeTemporary();
  return false;
}

void AtomicFileWriter::removeTemporary() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  buffer_.clear();
}

bool AtomicFileWriter::flushBuffer() {
  int errnum = 0;
  if (!writeAll(fd_, buffer_.data(), buffer_.size(), errnum)) {
    return fail("cannot write to " + quoted(temporary_), errnum);
  }
  buffer_.clear();
  return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (!ok() || done_) return false;
  if (buffer_.size() + bytes.size() <= kBufferSize) {
    buffer_.append(bytes);
    return true;
  }
  if (!flushBuffer()) return false;
  if (bytes.size() >= kBufferSize) {
    int errnum = 0;
    if (!writeAll(fd_, bytes.data(), bytes.size(), errnum)) {
      return fail("cannot write to " + quoted(temporary_), errnum);
    }
    return true;
  }
  buffer_.assign(bytes);
  return true;
}

bool AtomicFileWriter::commit() {
  if (!ok() || done_) return false;
  done_ = true;
  if (!flushBuffer()) return false;
  if (keepMode_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) {
    return fail("cannot set the permissions of " + quoted(temporary_), errno);
  }
  if (::fsync(fd_) != 0) return fail("cannot sync " + quoted(temporary_), errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail("cannot close " + quoted(temporary_), errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return fail("cannot replace " + quoted(target_), errno);
  }
  temporary_.clear();

  // Make the rename itself durable; the content is already safe, so a
  // failure here is not reported.
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void AtomicFileWriter::discard() {
  done_ = true;
  removeTemporary();
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
  AtomicFileWriter writer(target);
  writer.write(bytes);
  const bool ok = writer.commit();
  if (!ok && error != nullptr) *error = writer.error();
  return ok;
}

}  // namespace kalviro
