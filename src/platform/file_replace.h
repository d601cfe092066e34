#pragma once
// The one place that writes a file: the new content goes to a temporary file
// beside the target and only a complete, synced file is renamed over it.  A
// crash, a full disk or any other failure leaves the old file as it was.
//
// The temporary file is unnamed where the file system allows it (Linux
// O_TMPFILE): it has no name until the commit links it in, so a process
// killed in mid-write leaves nothing behind.  Elsewhere it is a hidden file
// ".<name>.tmp-..." beside the target; one that a killed process left is
// removed at the next write of the same target.  Either way the temporary
// file carries the target's permissions from its creation on, so nobody may
// read it who may not read the target.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalviro {

// How the layer reaches the disk.  The defaults are the real system calls;
// tests pass other values to make a write fail where the system cannot be
// made to fail on demand (a full disk, a kill in mid-save).
struct FileReplaceOptions {
  // Writes to the temporary file, with the contract of ::write (a short
  // count, or -1 with errno set).  Empty: ::write.
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  // Whether an unnamed temporary file may be used where the file system
  // offers one.
  bool unnamedTemporary = true;
  // Make a new file only: the commit puts the content in place when no
  // file has the target's name, and fails (EEXIST) leaving an existing one
  // untouched, also one that appeared while the content was written.
  bool keepExisting = false;
  // Never take another user's file over: where the new content cannot be
  // given the owner and group of the file it replaces (a shared drawing of
  // someone else, or of a group the user is not in), the complete content
  // is written over the old file in place instead of being renamed over
  // it.  The caller, told so by inPlace() after prepare(), keeps a copy of
  // the old content first: in place, a failure after the first byte leaves
  // the file damaged.
  bool keepOwner = false;
  // Whether a symbolic link as target is followed (see AtomicFileWriter):
  // only for a file the user named through a link himself (the drawing he
  // opened).  Off, the file is written only as a regular file of its own:
  // a link in the target's place, dangling or not, or anything else that
  // is no regular file (a folder, a pipe) is refused (refused() tells), and
  // with keepExisting counts as an existing file; nothing is ever written
  // through a link, not even one that appears while the content is written.
  bool followLinks = false;
  // The folder the file belongs in (the drawing's, say), native.  When
  // given, the target must lie below it, and no folder between the two
  // may be a symbolic link: a generated file stays inside the folder and
  // its subfolders.  Otherwise refused like a link in the target's place.
  // The folder itself may be reached through a link (the user's choice).
  std::filesystem::path within;
};

// Usage: construct, write() the pieces, commit().  After the first failure
// every further call is a no-op returning false, error() says what went
// wrong and errorNumber() gives the system's error code; so a writer may
// write everything and check only commit().  Without a successful commit()
// the destructor throws the temporary file away.
//
// With followLinks, a symbolic link as target is followed, a chain of them
// too: the file at the end is replaced (or created, for a link that points
// to nothing yet) and the links stay.  Without it (the default) a link is
// refused, see FileReplaceOptions.  A target that exists keeps its permission bits, and
// its group where the user may give the new content that group; a new file
// gets the usual permissions (0666 less the umask).  A target that the
// user may not write, or whose owner write permission is off, is refused:
// the user's decision about a write protection is made before the write
// (see CHECKREADONLY).
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target, FileReplaceOptions options = {});
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int errorNumber() const { return errorNumber_; }
  // Whether the target was refused as no file of its own: a link, or no
  // regular file, in its place or on the way from `within` to it.
  // refusedPath() names what was found there.
  bool refused() const { return !refusedPath_.empty(); }
  const std::filesystem::path& refusedPath() const { return refusedPath_; }
  // Whether the content is held in an unnamed temporary file.
  bool unnamed() const { return unnamed_; }

  bool write(std::string_view bytes);
  // Writes out and syncs the content: it is complete and about to replace
  // the target, which is still untouched.  The moment to keep the old
  // content elsewhere.  commit() does it when it was not called.
  bool prepare();
  // After prepare(): whether commit() will overwrite the target in place
  // (keepOwner) rather than rename the new content over it.
  bool inPlace() const { return inPlace_; }
  // Puts the content in place of the target: renames it over the target,
  // or, in place, reserves the room for it, overwrites the target and syncs.
  bool commit();
  // Gives up: removes the temporary file, the target stays untouched.
  void discard();

 private:
  bool fail(const std::string& what, int errnum);
  bool refuse(const std::filesystem::path& found);
  bool checkOwnPlace();
  bool writeAll(int fd, const char* data, std::size_t size);
  void keepOwnerAndGroup(uid_t owner, gid_t group);
  bool overwriteInPlace();
  bool flushBuffer();
  bool openUnnamed(const std::filesystem::path& folder);
  bool openNamed(const std::filesystem::path& folder);
  bool linkUnnamed();
  void removeTemporary();

  std::filesystem::path target_;
  std::filesystem::path folder_;
  std::filesystem::path temporary_;  // empty while the file has no name
  std::filesystem::path refusedPath_;
  FileReplaceOptions options_;
  int fd_ = -1;
  bool unnamed_ = false;
  bool keepMode_ = false;
  unsigned mode_ = 0;
  uid_t owner_ = 0;  // the target's, when keepMode_
  gid_t group_ = 0;
  bool inPlace_ = false;
  bool prepared_ = false;
  bool done_ = false;
  std::string buffer_;
  std::string error_;
  int errorNumber_ = 0;
};

// What stands where a file of its own is to be written: the first link, or
// other entry that is no folder, on the way from `within` (when given) to
// `target`, else `target` itself when it is a link or no regular file.
// Nothing when the place is clear.  A target outside `within` is named.
std::optional<std::filesystem::path> foreignEntry(const std::filesystem::path& target,
                                                  const std::filesystem::path& within = {});

// The whole content at once.  On failure returns false and, if `error` is
// given, stores the reason (English, for logs; the user sees the program's
// own message).
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           std::string* error = nullptr, const FileReplaceOptions& options = {});

}  // namespace kalviro
