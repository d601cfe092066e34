#pragma once
// Keeps the previous version of a file as its backup before the file is
// replaced.  Where the file system allows, the backup is a second name of the
// same data (a hard link), so it costs no space however full the disk is: the
// link is made under a temporary name beside the backup and then renamed over
// the old backup in one step, so that every failure leaves the old backup as
// it was.  Where no link can be made (another file system, one without links,
// another user's file under the kernel's link protection), the file is copied
// through a temporary file instead.
//
// The two system steps are function objects, so that a test can make either
// fail on demand.

#include <functional>
#include <string>

namespace kalviro {

struct BackupResult {
  enum class Outcome {
    Kept,           // the backup now holds the previous version
    NothingToKeep,  // no previous file (a first save), or not a regular file
    Failed,         // the old backup is unchanged; reason says why
  };
  Outcome outcome = Outcome::NothingToKeep;
  // The system's text for the failure (English), e.g. "No space left on
  // device".
  std::string reason;

  bool failed() const { return outcome == Outcome::Failed; }
};

struct FileBackup {
  // Gives `file` (a symbolic link is followed) the second name `to`, which
  // does not exist yet.  Returns 0 or the errno of the failure.
  using LinkStep = std::function<int(const std::string& file, const std::string& to)>;
  // Replaces `backup` by a copy of `file`, or leaves it as it was.  Returns
  // an empty text or the reason of the failure.
  using CopyStep = std::function<std::string(const std::string& file, const std::string& backup)>;

  LinkStep link = linkFile;
  CopyStep copy = copyFile;
  // Always a copy of its own, never a second name: for a file that other
  // programs may rewrite in place (a second name would change with it).
  bool byteCopy = false;

  // Makes `backup` hold what `file` holds now.
  BackupResult keep(const std::string& file, const std::string& backup) const;

  static int linkFile(const std::string& file, const std::string& to);
  // Written through the one file-replace helper; the copy is then readable by
  // no one who may not read the file.
  static std::string copyFile(const std::string& file, const std::string& backup);
};

}  // namespace kalviro
