#include "platform/file_backup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/file_replace.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

std::string systemText(int code) { return std::error_code(code, std::generic_category()).message(); }

// Errors after which a copy can still succeed: the file system cannot give
// this file a second name, although the folder may be written.
bool linkImpossible(int code) {
  switch (code) {
    case EXDEV:       // the backup lies on another file system
    case EPERM:       // no links on this file system, or another user's file
    case EOPNOTSUPP:
    case EMLINK:      // the file has as many names as it may have
    case ENOSYS:
      return true;
    default:
      return false;
  }
}

// The temporary names of one backup: hidden, beside it, naming the process
// that made them so that a later save can tell a leftover of a crash.
std::string linkPrefix(const fs::path& backup) { return "." + backup.filename().string() + ".link-"; }

fs::path temporaryLink(const fs::path& backup, int attempt) {
  return backup.parent_path() /
         (linkPrefix(backup) + std::to_string(::getpid()) + "-" + std::to_string(attempt));
}

// A link left by a process that was killed between making it and renaming
// it keeps an old version of the drawing alive for good; remove those whose
// process is gone.
void removeLeftoverLinks(const fs::path& backup) {
  const std::string prefix = linkPrefix(backup);
  std::error_code ec;
  const fs::path folder = backup.has_parent_path() ? backup.parent_path() : fs::path(".");
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    long pid = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (parsed.ec != std::errc() || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(entry.path().c_str());
  }
}

}  // namespace

int FileBackup::linkFile(const std::string& file, const std::string& to) {
  return ::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

std::string FileBackup::copyFile(const std::string& file, const std::string& backup) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return systemText(errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int code = errno;
    ::close(fd);
    return systemText(code);
  }
  // The drawing's backup follows a link as the drawing's save does.
  FileReplaceOptions throughLinks;
  throughLinks.followLinks = true;
  AtomicFileWriter writer{fs::path(backup), throughLinks};
  std::string chunk(64 * 1024, '\0');
  std::string failure;
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure = systemText(errno);
      break;
    }
    if (n == 0 || !writer.write(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) break;
  }
  ::close(fd);
  if (!failure.empty()) {
    writer.discard();
    return failure;
  }
  if (!writer.commit()) return writer.error();
  // The copy must not be readable by anyone who may not read the file.
  ::chmod(backup.c_str(), st.st_mode & 07777);
  return {};
}

BackupResult FileBackup::keep(const std::string& file, const std::string& backup) const {
  BackupResult result;
  struct stat st{};
  if (file == backup || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
  if (byteCopy) {
    result.reason = copy(file, backup);
    result.outcome = result.reason.empty() ? BackupResult::Outcome::Kept : BackupResult::Outcome::Failed;
    return result;
  }
  struct stat old{};
  if (::stat(backup.c_str(), &old) == 0 && old.st_dev == st.st_dev && old.st_ino == st.st_ino) {
    // Already a name of the same data (renaming one name over another of the
    // same file would leave the temporary name behind).
    result.outcome = BackupResult::Outcome::Kept;
    return result;
  }

  removeLeftoverLinks(backup);
  int code = EEXIST;
  for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
    const fs::path temporary = temporaryLink(backup, attempt);
    code = link(file, temporary.string());
    if (code != 0) continue;
    if (::rename(temporary.c_str(), backup.c_str()) == 0) {
      result.outcome = BackupResult::Outcome::Kept;
      return result;
    }
    code = errno;
    ::unlink(temporary.c_str());
    break;
  }
  if (linkImpossible(code)) {
    result.reason = copy(file, backup);
    result.outcome = result.reason.empty() ? BackupResult::Outcome::Kept : BackupResult::Outcome::Failed;
    return result;
  }
  result.outcome = BackupResult::Outcome::Failed;
  result.reason = systemText(code);
  return result;
}

}  // namespace kalviro
