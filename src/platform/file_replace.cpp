#include "platform/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

namespace kalviro {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBufferSize = 64 * 1024;
// Links followed before a chain counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;
// Of the target's name, so much goes into the temporary name that the
// latter stays within the file system's limit whenever the former does.
constexpr std::size_t kNameInTemporary = 100;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// The machine's part of a temporary name: on a folder shared by several
// machines, only a temporary file of this machine can be told stale by its
// process id.
std::string hostTag() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* c = host; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  char out[9];
  std::snprintf(out, sizeof out, "%08x", hash);
  return out;
}

// ".<name>.tmp-<machine>-<process>-": what every temporary file of this
// process for `target` begins with.
std::string temporaryPrefix(const fs::path& target, pid_t pid) {
  return "." + target.filename().string().substr(0, kNameInTemporary) + ".tmp-" + hostTag() + "-" +
         std::to_string(pid) + "-";
}

std::string temporaryName(const fs::path& target) {
  std::random_device random;
  return temporaryPrefix(target, ::getpid()) + std::to_string(random() % 100000000u);
}

// Temporary files of `target` that a process of this machine left when it
// was killed in mid-write.  Only files of processes that no longer exist
// are taken away, and only the user's own.
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
  const std::string common = temporaryPrefix(target, 0);
  const std::string prefix = common.substr(0, common.size() - 2);  // without "0-"
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    pid_t pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end_, err] = std::from_chars(first, last, pid);
    if (err != std::errc() || end_ == last || *end_ != '-' || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlink(it->path().c_str());
  }
}

// The file a write to `path` reaches: the end of its chain of symbolic
// links, which need not exist yet.  Nothing for a loop or an unreadable link.
std::optional<fs::path> followLinks(fs::path p, int& errnum) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) {
      errnum = ec.value();
      return std::nullopt;
    }
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  errnum = ELOOP;
  return std::nullopt;
}

ssize_t systemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, FileReplaceOptions options) : options_(std::move(options)) {
  if (!options_.write) options_.write = systemWrite;
  int errnum = 0;
  const std::optional<fs::path> resolved = options_.followLinks ? followLinks(target, errnum) : target;
  if (!resolved) {
    fail("cannot follow the link " + quoted(target), errnum);
    return;
  }
  target_ = *resolved;
  folder_ = target_.has_parent_path() ? target_.parent_path() : fs::path(".");

  struct stat st {};
  if (options_.keepExisting && ::lstat(target_.c_str(), &st) == 0) {
    fail(quoted(target_) + " exists already", EEXIST);
    return;
  }
  if (!checkOwnPlace()) return;
  if (::stat(target_.c_str(), &st) == 0) {
    // Refused as a plain write would refuse it, and also when only the
    // owner's write bit is off (the file's write protection, which a user
    // with every right must lift knowingly first).
    const bool ownerMayWrite = (st.st_mode & S_IWUSR) != 0;
    if (!ownerMayWrite || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      const int why = ownerMayWrite ? errno : EACCES;
      fail(quoted(target_) + " may not be written", why);
      return;
    }
    if (S_ISREG(st.st_mode)) {
      keepMode_ = true;
      mode_ = st.st_mode & 07777;
      owner_ = st.st_uid;
      group_ = st.st_gid;
    }
  }

  removeStaleTemporaries(folder_, target_);
  if (!(options_.unnamedTemporary && openUnnamed(folder_)) && !openNamed(folder_)) return;
  if (keepMode_) keepOwnerAndGroup(owner_, group_);
}

// The new content takes the old file's owner and group where the user may
// give them (the owner may choose among his groups; the administrator may
// choose anything).  Where it cannot, a rename would hand the file to this
// user or to his group: with keepOwner it is written in place instead.
void AtomicFileWriter::keepOwnerAndGroup(uid_t owner, gid_t group) {
  struct stat mine {};
  if (::fstat(fd_, &mine) != 0) return;
  if (mine.st_uid == owner && mine.st_gid == group) return;
  const uid_t newOwner = mine.st_uid == owner ? static_cast<uid_t>(-1) : owner;
  if (::fchown(fd_, newOwner, group) == 0) return;
  if (options_.keepOwner) inPlace_ = true;
  // Without it the group at least follows where it may.
  else if (mine.st_gid != group)
    (void)::fchown(fd_, static_cast<uid_t>(-1), group);
}

// Without followLinks the file is written only as a regular file of its
// own, below `within` when that is given: a link there would send the
// content (or, renamed over, the loss of it) where the user never looked.
bool AtomicFileWriter::checkOwnPlace() {
  if (options_.followLinks) return true;
  if (const std::optional<fs::path> found = foreignEntry(target_, options_.within)) return refuse(*found);
  return true;
}

bool AtomicFileWriter::refuse(const fs::path& found) {
  struct stat st {};
  const bool link = ::lstat(found.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  fail(quoted(found) + (link ? " is a symbolic link" : " is no regular file"), link ? ELOOP : EINVAL);
  if (refusedPath_.empty()) refusedPath_ = found;
  return false;
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!done_) discard();
}

bool AtomicFileWriter::fail(const std::string& what, int errnum) {
  if (error_.empty()) {
    error_ = what + ": " + std::system_category().message(errnum);
    errorNumber_ = errnum;
  }
  removeTemporary();
  return false;
}

bool AtomicFileWriter::openUnnamed(const fs::path& folder) {
  // The name is given at commit through /proc (or, with the privilege for
  // it, through the descriptor itself); without either it never could be.
  if (::access("/proc/self/fd", X_OK) != 0 && ::geteuid() != 0) return false;
  // Permission bits beyond these would be cleared by the first write; they
  // are set at commit.
  const mode_t mode = keepMode_ ? static_cast<mode_t>(mode_ & 0777) : 0666;
  // Read and write: in place, the content is read back from it.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return false;  // not offered here: a named file is tried
  // The umask may have narrowed the bits; the target's own apply from now on.
  if (keepMode_ && ::fchmod(fd, mode) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  unnamed_ = true;
  return true;
}

bool AtomicFileWriter::openNamed(const fs::path& folder) {
  const mode_t mode = keepMode_ ? static_cast<mode_t>(mode_ & 0777) : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = folder / temporaryName(target_);
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = candidate;
      if (keepMode_ && ::fchmod(fd, mode) != 0) return fail("cannot set the permissions of " + quoted(candidate), errno);
      return true;
    }
    if (errno != EEXIST) return fail("cannot create a file in " + quoted(folder), errno);
  }
  return fail("cannot find a free temporary name in " + quoted(folder), EEXIST);
}

bool AtomicFileWriter::linkUnnamed() {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = folder_ / temporaryName(target_);
    if (::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
        ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = candidate;
      return true;
    }
    if (errno != EEXIST) return fail("cannot give the new content of " + quoted(target_) + " a name", errno);
  }
  return fail("cannot find a free temporary name in " + quoted(folder_), EEXIST);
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

bool AtomicFileWriter::writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = options_.write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write the new content of " + quoted(target_), errno);
    }
    if (n == 0) return fail("cannot write the new content of " + quoted(target_), EIO);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::flushBuffer() {
  if (!writeAll(fd_, buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (!ok() || done_ || prepared_) return false;
  if (buffer_.size() + bytes.size() <= kBufferSize) {
    buffer_.append(bytes);
    return true;
  }
  if (!flushBuffer()) return false;
  if (bytes.size() >= kBufferSize) return writeAll(fd_, bytes.data(), bytes.size());
  buffer_.assign(bytes);
  return true;
}

bool AtomicFileWriter::prepare() {
  if (!ok() || done_) return false;
  if (prepared_) return true;
  prepared_ = true;
  if (!flushBuffer()) return false;
  if (inPlace_) {
    if (::fsync(fd_) != 0) return fail("cannot sync the new content of " + quoted(target_), errno);
    return true;
  }
  if (keepMode_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) {
    return fail("cannot set the permissions of the new content of " + quoted(target_), errno);
  }
  if (::fsync(fd_) != 0) return fail("cannot sync the new content of " + quoted(target_), errno);
  return !unnamed_ || linkUnnamed();
}

bool AtomicFileWriter::overwriteInPlace() {
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  if (size < 0) return fail("cannot read the new content of " + quoted(target_), errno);
  const int out = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (out < 0) return fail("cannot open " + quoted(target_), errno);
  // The room first: a full disk stops here, before the old content is
  // touched.  A file system that cannot reserve it is written all the same.
  if (size > 0 && ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    const int code = errno;
    ::close(out);
    return fail("cannot make room for the new content of " + quoted(target_), code);
  }
  std::string chunk(kBufferSize, '\0');
  for (off_t at = 0; at < size;) {
    const ssize_t n = ::pread(fd_, chunk.data(), chunk.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !writeAll(out, chunk.data(), static_cast<std::size_t>(n))) {
      const int code = n < 0 ? errno : EIO;
      ::close(out);
      return fail("cannot write the new content of " + quoted(target_) + " in place", code);
    }
    at += n;
  }
  if (::ftruncate(out, size) != 0 || ::fsync(out) != 0) {
    const int code = errno;
    ::close(out);
    return fail("cannot write the new content of " + quoted(target_) + " in place", code);
  }
  if (::close(out) != 0) return fail("cannot close " + quoted(target_), errno);
  removeTemporary();
  return true;
}

bool AtomicFileWriter::commit() {
  if (!prepare()) return false;
  done_ = true;
  if (inPlace_) return overwriteInPlace();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail("cannot close " + quoted(temporary_), errno);
  if (options_.keepExisting) {
    // A link is made only where no name is; the temporary name goes after.
    if (::link(temporary_.c_str(), target_.c_str()) != 0) return fail("cannot create " + quoted(target_), errno);
    ::unlink(temporary_.c_str());
  } else if (!options_.within.empty() && !checkOwnPlace()) {
    // A folder on the way was made a link while the content was written.
    return false;
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return fail("cannot replace " + quoted(target_), errno);
  }
  temporary_.clear();

  // Make the rename itself durable; the content is already safe, so a
  // failure here is not reported.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

std::optional<fs::path> foreignEntry(const fs::path& target, const fs::path& within) {
  if (!within.empty()) {
    fs::path base = within.lexically_normal();
    if (base.filename().empty() && base.has_parent_path()) base = base.parent_path();
    const fs::path relative = target.lexically_normal().lexically_relative(base);
    if (relative.empty() || relative == "." || *relative.begin() == "..") return target;
    fs::path at = base;
    for (const fs::path& part : relative.parent_path()) {
      at /= part;
      struct stat st {};
      if (::lstat(at.c_str(), &st) != 0) break;  // missing: the write fails on its own
      if (!S_ISDIR(st.st_mode)) return at;
    }
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return target;
  return std::nullopt;
}

bool replaceFileAtomically(const fs::path& target, std::string_view bytes, std::string* error,
                           const FileReplaceOptions& options) {
  AtomicFileWriter writer(target, options);
  writer.write(bytes);
  const bool ok = writer.commit();
  if (!ok && error != nullptr) *error = writer.error();
  return ok;
}

}  // namespace kalviro
