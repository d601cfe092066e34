/*
 * Builds the message shown when a generated file's place holds a link or something other than a
 * regular file, in English, German or French, shows it as a stop box with only OK, and names the
 * folder that generated files must stay in.
 */
#include "core/files/own_file.h"

#include "text/cp1252.h"
#include "text/paths.h"

namespace kalviro {

namespace fs = std::filesystem;

OwnFileRefusal ownFileRefusal(const fs::path& found, Language language) {
  // The path goes through the Windows-1252 conversion so that it matches the message texts it is
  // joined to.
  const std::string path = utf8ToCp1252Lossy(found.string());
  return {std::string(pickText(language, "Warning", "Warnung", "Avertissement")),
          path + std::string(pickText(language, "\ris a link or no ordinary file:\rit is neither opened nor replaced.",
                                      "\rist eine Verkn\xFCpfung oder keine gew\xF6hnliche Datei:\r"
                                      "sie wird weder ge\xF6" "ffnet noch ersetzt.",
                                      "\rest un lien ou n'est pas un fichier ordinaire :\r"
                                      "il n'est ni ouvert ni remplac\xE9."))};
}

void showOwnFileRefusal(UserInteraction& ui, const fs::path& found, Language language) {
  const OwnFileRefusal m = ownFileRefusal(found, language);
  ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
}

std::string ownFilesFolder(std::string_view source) { return std::string(folderOf(source, PathSource::Native)); }

}  // namespace kalviro
