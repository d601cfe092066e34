#pragma once
// Faults the system cannot be made to show on demand, played through the
// file-replace layer's write function: a disk that fills up after some
// bytes, a process killed in mid-save; a child process to run a save in
// that may die, or that takes another user's identity; and huge files.

#include <grp.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/file_replace.h"

namespace kalviro::testing_support {

using WriteFunction = std::function<ssize_t(int, const void*, std::size_t)>;

// Lets `budget` bytes through, then calls `whenSpent` and fails the write
// with `errnum`.
inline WriteFunction writeThenFail(std::size_t budget, int errnum, std::function<void()> whenSpent = {}) {
  auto left = std::make_shared<std::size_t>(budget);
  return [left, errnum, whenSpent](int fd, const void* data, std::size_t size) -> ssize_t {
    if (*left == 0) {
      if (whenSpent) whenSpent();
      errno = errnum;
      return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, *left));
    if (n > 0) *left -= static_cast<std::size_t>(n);
    return n;
  };
}

// A disk that is full after `budget` bytes.
inline FileReplaceOptions diskFullAfter(std::size_t budget, bool unnamed = true) {
  FileReplaceOptions o;
  o.write = writeThenFail(budget, ENOSPC);
  o.unnamedTemporary = unnamed;
  return o;
}

// The process is killed once `budget` bytes are written.
inline FileReplaceOptions killedAfter(std::size_t budget, bool unnamed = true) {
  FileReplaceOptions o;
  o.write = writeThenFail(budget, EIO, [] { ::kill(::getpid(), SIGKILL); });
  o.unnamedTemporary = unnamed;
  return o;
}

// Runs `body` in a child process and returns its wait status; the child
// ends with body's result as exit code, without running this process's
// exit handlers.
inline int inChildProcess(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

inline bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
inline bool wasKilled(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// The user "nobody", for a child process that must not be the owner of the
// test's files.  Only the administrator can become it.
constexpr uid_t kOtherUser = 65534;
inline bool becomeOtherUser() {
  const gid_t group = kOtherUser;
  return ::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(kOtherUser) == 0;
}

// A file of `size` bytes that takes no room on disk (all zero bytes), to
// show that a reader refuses a huge file without reading it.
inline bool makeSparseFile(const std::filesystem::path& p, off_t size) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

}  // namespace kalviro::testing_support
