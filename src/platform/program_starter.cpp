#include "platform/program_starter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kalviro {
namespace {

// strerror_r comes in a GNU and an XSI form; both overloads below accept
// whichever the C library declares.
[[maybe_unused]] const char* errorText(int rc, const char* buffer) { return rc == 0 ? buffer : ""; }
[[maybe_unused]] const char* errorText(const char* text, const char*) { return text; }

std::string systemText(int code) {
  char buffer[256] = {};
  return errorText(strerror_r(code, buffer, sizeof buffer), buffer);
}

bool isFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ProgramLookup failure(StartError error, int code) { return {std::string(), error, code}; }

// A program given as a path: it must exist, be a regular file and be
// executable by us.
ProgramLookup checkProgramFile(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    const int code = errno;
    if (code == ENOENT) {
      // Tell a missing file from a missing folder on the way to it.
      const std::string folder = std::filesystem::path(path).parent_path().string();
      const bool folderExists = folder.empty() || isFolder(folder);
      return failure(folderExists ? StartError::ProgramNotFound : StartError::PathNotFound, code);
    }
    return failure(startErrorFromErrno(code), code);
  }
  // execve refuses folders and devices with EACCES; say the same before it.
  if (!S_ISREG(st.st_mode)) return failure(StartError::Other, EACCES);
  if (::access(path.c_str(), X_OK) != 0) {
    const int code = errno;
    return failure(startErrorFromErrno(code), code);
  }
  return {path, StartError::None, 0};
}

bool isExecutableFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

StartError startErrorFromErrno(int code) {
  switch (code) {
    case ENOENT: return StartError::ProgramNotFound;
    case ENOTDIR: return StartError::PathNotFound;
    case EINVAL: return StartError::InvalidParameter;
    case ENAMETOOLONG:
    case ELOOP: return StartError::BadPathName;
    default: return StartError::Other;
  }
}

std::string programFileToTry(std::string_view program, std::string_view workingFolder) {
  if (program.find('/') == std::string_view::npos) return {};
  std::string path(program);
  // The new process resolves a relative path after it has changed into its
  // working folder, so it is looked for there.
  if (path.front() != '/' && !workingFolder.empty())
    path = (std::filesystem::path(std::string(workingFolder)) / path).string();
  return path;
}

ProgramLookup lookUpProgram(std::string_view program, std::string_view workingFolder,
                            std::string_view searchPath) {
  if (program.empty() || program.find('\0') != std::string_view::npos)
    return failure(StartError::InvalidParameter, EINVAL);

  const std::string folder(workingFolder);
  if (!folder.empty()) {
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return failure(StartError::FolderNotFound, errno);
    if (!S_ISDIR(st.st_mode)) return failure(StartError::FolderNotFound, ENOTDIR);
  }

  if (program.find('/') != std::string_view::npos) return checkProgramFile(programFileToTry(program, folder));

  std::size_t i = 0;
  while (i <= searchPath.size()) {
    std::size_t end = searchPath.find(':', i);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::string_view entry = searchPath.substr(i, end - i);
    if (!entry.empty()) {
      std::error_code ec;
      // Absolute, because the process will no longer stand in our folder.
      const std::filesystem::path dir = std::filesystem::absolute(std::string(entry), ec);
      if (!ec) {
        const std::string candidate = (dir / std::string(program)).string();
        if (isExecutableFile(candidate)) return {candidate, StartError::None, 0};
      }
    }
    i = end + 1;
  }
  return failure(StartError::ProgramNotFound, ENOENT);
}

int errnoFromMessage(std::string_view message) {
  for (int code = 1; code < 256; ++code) {
    const std::string text = systemText(code);
    if (text.empty() || text.rfind("Unknown error", 0) == 0) continue;
    if (message.size() >= text.size() && message.substr(message.size() - text.size()) == text) return code;
  }
  return 0;
}

ProgramStarter::ForeignWait::ForeignWait(ProgramStarter& starter, std::string name, std::function<void()> stop)
    : starter_(starter) {
  starter_.waited_.push_back(std::move(name));
  starter_.foreignStops_.push_back(std::move(stop));
}

ProgramStarter::ForeignWait::~ForeignWait() {
  starter_.waited_.pop_back();
  starter_.foreignStops_.pop_back();
}

bool ProgramStarter::stopForeignWaits() {
  // A stop may end its wait at once: work on a copy.
  const std::vector<std::function<void()>> stops = foreignStops_;
  for (const auto& stop : stops)
    if (stop) stop();
  return !stops.empty();
}

}  // namespace kalviro
