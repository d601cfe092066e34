#include "core/files/write_protection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "text/cp1252.h"
#include "text/fixed_text.h"

namespace kalviro {

int CHECKREADONLY(std::string_view path, UserInteraction& ui, const UiTexts& texts) {
  namespace fs = std::filesystem;
  const std::string p{path};
  struct stat st {};
  // A missing file, or one we cannot even look at, is left to the write.
  if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  if ((st.st_mode & S_IWUSR) != 0) return 0;
  // Only the owner (or the administrator) can lift the protection; anyone
  // else is not asked, and the write that follows is refused and says why.
  const uid_t user = ::geteuid();
  if (user != 0 && st.st_uid != user) return 0;

  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  // Message texts are Windows-1252; the name is native UTF-8.
  const std::string text = std::string(trimRight(texts.saveMessages(6))) + " " + utf8ToCp1252Lossy(name) +
                           "\r\r" + texts.saveMessages(7);
  if (ui.messageBox(texts.saveMessages(2), text, MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes) {
    return 1;
  }
  std::error_code ec;
  fs::permissions(fs::path(p), fs::perms::owner_write, fs::perm_options::add, ec);
  return 0;
}

}  // namespace kalviro
