/*
 * Makes one missing output folder; when it cannot be made, shows a stop box naming the folder and
 * the system's reason, and returns false to the writer.
 */
#include "core/files/run_folder.h"

#include <cerrno>
#include <system_error>

#include "text/cp1252.h"
#include "text/fixed_text.h"

namespace kalviro {

namespace fs = std::filesystem;

std::string makeFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  // Success is judged by looking again rather than by ec, so a folder that exists afterwards
  // counts, whatever the create call reported.
  fs::create_directory(folder, ec);
  std::error_code again;
  if (fs::is_directory(folder, again)) return {};
  // Something else by that name (a file) makes no error of its own on
  // every system.
  return (ec ? ec : std::make_error_code(std::errc::file_exists)).message();
}

std::string folderNotCreatedText(const fs::path& folder, std::string_view reason, Language language) {
  const std::string shown = utf8ToCp1252Lossy(folder.string());
  const std::string why = utf8ToCp1252Lossy(reason);
  return std::string(pickText(language, "The folder\r", "Der Ordner\r", "Le r\xE9pertoire\r")) + shown +
         std::string(pickText(language, "\rcould not be created:\r", "\rkonnte nicht angelegt werden:\r",
                              "\rn'a pas pu \xEAtre cr\xE9\xE9 :\r")) +
         why;
}

bool makeRunFolder(const fs::path& folder, UserInteraction& ui, const UiTexts& texts) {
  const std::string reason = makeFolder(folder);
  if (reason.empty()) return true;
  // The caption is entry 2 of the save messages, with its trailing blanks removed.
  ui.messageBox(trimRight(texts.saveMessages(2)), folderNotCreatedText(folder, reason, texts.language),
                MessageIcon::Stop, MessageButtons::Ok);
  return false;
}

}  // namespace kalviro
