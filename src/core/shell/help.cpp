/*
 * Shows the HTML help document that stands for the configured help file, falling back to the
 * English one in the same folder. In the interface language it tells the user when neither exists
 * or when the help service cannot show the one found. Each help command gives withHelpDocument a
 * lambda that calls one HelpService method. documentToShow finds the file through
 * findHelpDocument, which takes the name from helpDocumentName and searches the folder in any
 * letter case.
 */
#include "core/shell/help.h"

#include <system_error>

#include "text/cp1252.h"
#include "text/paths.h"

namespace kalviro {
namespace {

// pickText takes the English, German and French texts in that order.
std::string_view helpTitle(Language language) { return pickText(language, "Help", "Hilfe", "Aide"); }

void sayNotInstalled(const AppState& state, UserInteraction& ui) {
  const Language language = state.language();
  // The name reported is that of the configured help file's document, not the English fallback's;
  // a help file path without a file name gives only the first sentence.
  const std::string document = helpDocumentName(state.helpFile);
  std::string text(pickText(language, "No help file is installed.", "Es ist keine Hilfedatei installiert.",
                        "Aucun fichier d'aide n'est install\xE9."));
  if (!document.empty()) {
    const std::string_view folderPath = folderOf(state.helpFile, PathSource::Native);
    const std::string folder =
        folderPath.empty()
            ? std::string(pickText(language, "the current folder", "dem aktuellen Ordner", "le dossier courant"))
            : utf8ToCp1252Lossy(folderPath);
    const std::string name = utf8ToCp1252Lossy(document);
    switch (language) {
      case Language::German: text += "\r" + name + " wurde in " + folder + " nicht gefunden."; break;
      case Language::French: text += "\r" + name + " est introuvable dans " + folder + "."; break;
      default: text += "\r" + name + " was not found in " + folder + "."; break;
    }
  }
  ui.messageBox(helpTitle(language), text, MessageIcon::Information, MessageButtons::Ok);
}

void sayNotShown(const AppState& state, UserInteraction& ui, const std::filesystem::path& document) {
  const Language language = state.language();
  // Converted like the other message parts, since the texts are CP1252 bytes.
  const std::string path = utf8ToCp1252Lossy(document.string());
  std::string text;
  switch (language) {
    case Language::German: text = "Die Hilfedatei " + path + " konnte nicht ge\xF6" "ffnet werden."; break;
    case Language::French: text = "Le fichier d'aide " + path + " n'a pas pu \xEAtre ouvert."; break;
    default: text = "The help file " + path + " could not be opened."; break;
  }
  ui.messageBox(helpTitle(language), text, MessageIcon::Exclamation, MessageButtons::Ok);
}

// The document of the interface language; where it is missing, the English
// one beside it.
std::optional<std::filesystem::path> documentToShow(const AppState& state) {
  if (auto own = findHelpDocument(state.helpFile)) return own;
  const std::string_view folder = folderOf(state.helpFile, PathSource::Native);
  // Without a file name no document name can be derived, so the English file is not tried either.
  if (fileName(state.helpFile, PathSource::Native).empty()) return std::nullopt;
  // The English help file name is joined to the configured folder part: a configured ".../X.HLP"
  // whose "X.html" is missing leads to ".../KALVRO_E.html".
  return findHelpDocument(std::string(folder) + std::string(kEnglishHelpFile));
}

// Finds the document and hands it to `show`; tells the user what went wrong.
template <typename Show>
void withHelpDocument(const AppState& state, HelpService& help, UserInteraction& ui, Show show) {
  const std::optional<std::filesystem::path> document = documentToShow(state);
  if (!document) {
    sayNotInstalled(state, ui);
    return;
  }
  // A show callback returning false means the service could not open the document that was found.
  if (!show(help, *document)) sayNotShown(state, ui, *document);
}

}  // namespace

std::string helpDocumentName(std::string_view helpFile) {
  std::string_view name = fileName(helpFile, PathSource::Native);
  if (name.empty()) return {};
  const std::size_t point = name.rfind('.');
  // Only the last point counts, and a point that starts the name is kept: "KALVRO_E.HLP" gives
  // "KALVRO_E.html", ".hlp" gives ".hlp.html", "README" gives "README.html".
  if (point != std::string_view::npos && point > 0) name = name.substr(0, point);
  return std::string(name) + ".html";
}

std::optional<std::filesystem::path> findHelpDocument(std::string_view helpFile) {
  const std::string name = helpDocumentName(helpFile);
  if (name.empty()) return std::nullopt;
  const std::string_view folder = folderOf(helpFile, PathSource::Native);
  const std::optional<std::filesystem::path> found =
      findCaseInsensitive(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), name);
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing, so an entry it cannot
  // inspect, or a folder of that name, counts as missing.
  if (!found || !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
  return found;
}

void HELP_CONTENTS(const AppState& state, HelpService& help, UserInteraction& ui) {
  withHelpDocument(state, help, ui,
                   [](HelpService& h, const std::filesystem::path& doc) { return h.showContents(doc); });
}

void HELP_SEARCH(const AppState& state, HelpService& help, UserInteraction& ui) {
  withHelpDocument(state, help, ui, [](HelpService& h, const std::filesystem::path& doc) { return h.search(doc); });
}

void HELP_TOPIC(const AppState& state, HelpService& help, UserInteraction& ui, int topic) {
  withHelpDocument(state, help, ui,
                   [topic](HelpService& h, const std::filesystem::path& doc) { return h.showTopic(doc, topic); });
}

void HELP_ON_HELP(const AppState& state, HelpService& help, UserInteraction& ui) {
  // The service returns true when it could show help on help; otherwise the user is told that it
  // does not exist.
  if (help.helpOnHelp()) return;
  const Language language = state.language();
  ui.messageBox(helpTitle(language),
                pickText(language, "Help on the help program does not exist on this platform.",
                     "Eine Hilfe zum Hilfeprogramm gibt es auf dieser Plattform nicht.",
                     "L'aide sur l'utilisation de l'aide n'existe pas sur cette plate-forme."),
                MessageIcon::Information, MessageButtons::Ok);
}

}  // namespace kalviro
