#pragma once
// The one place that writes a file: the new content goes to a temporary file
// beside the target and only a complete, synced file is renamed over it.  A
// crash, a full disk or any other failure leaves the old file as it was and
// no temporary file behind.

#include <filesystem>
#include <string>
#include <string_view>

namespace kalviro {

// Usage: construct, write() the pieces, commit().  After the first failure
// every further call is a no-op returning false and error() says what went
// wrong; so a writer may write everything and check only commit().  Without
// a successful commit() the destructor throws the temporary file away.
//
// A symbolic link as target is followed: the file it points to is replaced
// and the link stays.  A target that exists keeps its permission bits; a new
// file gets the usual permissions (0666 less the umask).  A target without
// owner write permission is refused: the user's decision about that
// protection is made before the write (see CHECKREADONLY).
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  bool write(std::string_view bytes);
  // Writes out, syncs and renames over the target.
  bool commit();
  // Gives up: removes the temporary file, the target stays untouched.
  void discard();

 private:
  bool fail(const std::string& what, int errnum);
  bool flushBuffer();
  void removeTemporary();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool keepMode_ = false;
  unsigned mode_ = 0;
  bool done_ = false;
  std::string buffer_;
  std::string error_;
};

// The whole content at once.  On failure returns false and, if `error` is
// given, stores the reason (English, for logs; the user sees the program's
// own message).
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           std::string* error = nullptr);

}  // namespace kalviro
