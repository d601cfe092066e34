#include "core/files/write_protection.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/text/cp1252.h"
#include "core/text/fixed_text.h"

namespace kalviro {

int CHECKREADONLY(std::string_view path, UserInteraction& ui, const UiTexts& texts) {
  namespace fs = std::filesystem;
  const fs::path p{std::string(path)};
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  // A missing file, or one we cannot even look at, is left to the write.
  if (ec || !fs::is_regular_file(st)) return 0;
  if ((st.permissions() & fs::perms::owner_write) != fs::perms::none) return 0;

  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  // Message texts are Windows-1252; the name is native UTF-8.
  const std::string text = std::string(trimRight(texts.saveMessages(6))) + " " + utf8ToCp1252Lossy(name) +
                           "\r\r" + texts.saveMessages(7);
  if (ui.messageBox(texts.saveMessages(2), text, MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes) {
    return 1;
  }
  fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
  return 0;
}

}  // namespace kalviro
