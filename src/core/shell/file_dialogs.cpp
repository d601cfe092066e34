/*
 * Builds and runs the open and save file dialogs from a caller's compact filter text and start
 * path. fileDialogFilters turns the filter text into the dialog's file types, fileDialogStart
 * splits the start path into folder and name, and chooseFile passes both with a trimmed title to
 * the UserInteraction dialog. For a save with SaveExtension::OfChosenType, nameForFileType then
 * gives the name the selected type's extension. The caller's path string is both input and output:
 * it is cleared once the dialog returns and refilled only with a choice that fits the caller's
 * width, while a longer one is refused through refuseLongPath.
 */
#include "core/shell/file_dialogs.h"

#include "text/cp1252.h"
#include "text/fixed_text.h"
#include "text/paths.h"

namespace kalviro {
namespace {

// The default description and the catch-all entry are German in every
// interface language, as users of the program know them.
constexpr std::string_view kDefaultDescription = "Auswahl";
constexpr std::string_view kAllFiles = "*.*";
constexpr std::string_view kAllFilesDescription = "Alle Dateien (*.*)";
constexpr std::size_t kTitleWidth = 30;

// An empty or all-blank filter text stands for every file; trailing blanks are dropped so that a
// padded text compares equal to "*.*" later.
std::string effectiveFilterText(std::string_view filterText) {
  const std::string_view text = trimRight(filterText);
  return text.empty() ? std::string(kAllFiles) : std::string(text);
}

bool isWindowsProgramPattern(std::string_view pattern) {
  // OR-ing 0x20 folds ASCII capitals to lower case, so "*.EXE" and "*.Exe" match too; the exact
  // length of five keeps "*.exe;*.com" out.
  return pattern.size() == 5 && pattern.substr(0, 2) == "*." && (pattern[2] | 0x20) == 'e' &&
         (pattern[3] | 0x20) == 'x' && (pattern[4] | 0x20) == 'e';
}

FileFilter pair(std::string_view pattern, std::string_view description) {
  // A missing or one-character description is replaced, so pair("*.kvr", "") shows "Auswahl
  // (*.kvr)".
  if (description.size() < 2) description = kDefaultDescription;
  // Callers ask for programs as "*.exe"; programs here have no extension but
  // the right to be executed, so the entry lists those instead.
  if (isWindowsProgramPattern(pattern)) return {"*", std::string(description), true};
  std::string shown(description);
  shown += " (";
  shown += pattern;
  shown += ')';
  return {std::string(pattern), shown};
}

bool isPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The extension a file type stands for: "wmf" of "*.wmf"; nothing for
// "*.*", "*" or a pattern with more than an extension to match.
std::string_view typeExtension(const FileFilter& filter) {
  // Only the first of several ';'-separated patterns counts; the executables entry, patterns not
  // starting with "*." and extensions holding wildcards, brackets, points or blanks ("*.*",
  // "*.tar.gz") give none.
  const std::string_view pattern = std::string_view(filter.pattern).substr(0, filter.pattern.find(';'));
  if (filter.executablesOnly || !pattern.starts_with("*.")) return {};
  const std::string_view extension = pattern.substr(2);
  if (extension.empty() || extension.find_first_of("*?[]. ") != std::string_view::npos) return {};
  return extension;
}

enum class DialogKind { Open, Save };

std::optional<SaveFileChoice> askForFile(DialogKind kind, UserInteraction& ui, const std::string& shownTitle,
                                         const std::vector<FileFilter>& filters, const FileDialogStart& start) {
  // Only the save dialog reports which file type was selected; an open choice carries no type.
  if (kind == DialogKind::Save) return ui.saveFileDialog(shownTitle, filters, start.folder, start.file);
  std::optional<std::string> path = ui.openFileDialog(shownTitle, filters, start.folder, start.file);
  if (!path) return std::nullopt;
  return SaveFileChoice{std::move(*path), std::nullopt};
}

bool chooseFile(DialogKind kind, const AppState& state, UserInteraction& ui, std::string& path,
                std::string_view filterText, std::string_view title, std::size_t width, SaveExtension extension) {
  const FileDialogStart start = fileDialogStart(path, filterText);
  const std::vector<FileFilter> filters = fileDialogFilters(filterText);
  const std::optional<SaveFileChoice> chosen = askForFile(kind, ui, fileDialogTitle(title), filters, start);
  // Cleared before the result is looked at, so a cancelled or empty choice leaves the caller an
  // empty path rather than the start path.
  path.clear();
  if (!chosen || chosen->path.empty()) return false;
  std::string name = extension == SaveExtension::OfChosenType ? nameForFileType(chosen->path, filters, chosen->filter)
                                                              : chosen->path;
  // The width counts bytes of the chosen UTF-8 path.
  if (name.size() > width) {
    // Cutting it would name another file, perhaps an existing one.
    refuseLongPath(state, ui, name, width);
    return false;
  }
  path = std::move(name);
  return true;
}

}  // namespace

std::vector<FileFilter> fileDialogFilters(std::string_view filterText) {
  const std::string text = effectiveFilterText(filterText);
  std::vector<FileFilter> filters;
  if (text != kAllFiles) {
    std::size_t pos = 0;
    // Each pass takes one pattern, from "*." to the next comma, and its description, up to the
    // comma after it. For "*.wmf,Windows-Metafile,*.emf,Enh. Windows-Metafile" the first pass
    // takes 0..5 and 6..22 and sets pos to 23; the second finds no later comma and takes the rest
    // as the description.
    while (pos + 1 < text.size()) {
      const std::size_t start = text.find("*.", pos);
      if (start == std::string::npos) break;  // trailing text without a pattern
      const std::size_t comma = text.find(',', start);
      if (comma == std::string::npos) {
        // A last pattern without a comma gets the default description: "*.kvr" alone yields
        // "Auswahl (*.kvr)".
        filters.push_back(pair(std::string_view(text).substr(start), kDefaultDescription));
        break;
      }
      const std::size_t next = text.find(',', comma + 1);
      const std::size_t end = next == std::string::npos ? text.size() : next;
      filters.push_back(pair(std::string_view(text).substr(start, comma - start),
                             std::string_view(text).substr(comma + 1, end - comma - 1)));
      pos = next == std::string::npos ? text.size() : next + 1;
    }
  }
  // Every list ends with the catch-all entry, so it is never empty.
  filters.push_back({std::string(kAllFiles), std::string(kAllFilesDescription)});
  return filters;
}

FileDialogStart fileDialogStart(std::string_view startPath, std::string_view filterText) {
  const std::string filter = effectiveFilterText(filterText);
  const std::string_view path = trimRight(startPath);
  FileDialogStart start;
  if (path.empty()) {
    // The filter text becomes the name, which the pattern check below clears when it holds '*' or
    // '?'.
    start.file = filter;
  } else {
    start.folder = std::string(folderOf(path, PathSource::Native));
    start.file = std::string(fileName(path, PathSource::Native));
    if (start.file == kAllFiles && filter != kAllFiles) start.file = filter;
  }
  // The other platform's dialog filtered by a pattern in the name field; here
  // the file types do that, and a pattern there would only be a bad name.
  if (isPattern(start.file)) start.file.clear();
  return start;
}

std::string nameForFileType(std::string_view chosen, const std::vector<FileFilter>& filters,
                            std::optional<std::size_t> selected) {
  // No reported type, or an index beyond the list, keeps the choice as typed.
  if (!selected || *selected >= filters.size()) return std::string(chosen);
  const std::string_view wanted = typeExtension(filters[*selected]);
  if (wanted.empty()) return std::string(chosen);
  const std::size_t point = extensionPoint(chosen, PathSource::Native);
  if (point != std::string_view::npos) {
    const std::string_view own = chosen.substr(point + 1);
    // A dialog that put its pattern on the name: the type's own extension.
    if (own.find_first_of("*?[]") != std::string_view::npos)
      return std::string(chosen.substr(0, point + 1)) + std::string(wanted);
    // An extension the user typed is theirs, whatever the type says.
    if (!own.empty()) return std::string(chosen);
  }
  // Reached for a name without an extension or ending in a point: with "*.wmf" selected, "NET" and
  // "NET." both become "NET.wmf".
  std::string name(chosen);
  if (!name.ends_with('.')) name += '.';
  name += wanted;
  return name;
}

std::string fileDialogTitle(std::string_view title) {
  return std::string(trimRight(title).substr(0, kTitleWidth));
}

bool FISEL(const AppState& state, UserInteraction& ui, std::string& path, std::string_view filterText,
           std::string_view title, std::size_t width) {
  return chooseFile(DialogKind::Open, state, ui, path, filterText, title, width, SaveExtension::AsTyped);
}

bool FISELAS(const AppState& state, UserInteraction& ui, std::string& path, std::string_view filterText,
             std::string_view title, std::size_t width, SaveExtension extension) {
  return chooseFile(DialogKind::Save, state, ui, path, filterText, title, width, extension);
}

void refuseLongPath(const AppState& state, UserInteraction& ui, std::string_view chosen, std::size_t width) {
  // The message texts are CP1252 bytes, so the UTF-8 path is converted to match; characters CP1252
  // cannot hold may be lost in the message.
  const std::string path = utf8ToCp1252Lossy(chosen);
  const std::string n = std::to_string(width);
  std::string title;
  std::string text;
  switch (state.language()) {
    case Language::German:
      title = "Dateiauswahl";
      text = "Der Pfad der gew\xE4hlten Datei ist l\xE4nger als " + n + " Zeichen:\r" + path +
             "\rBitte eine Datei mit k\xFCrzerem Pfad w\xE4hlen.";
      break;
    case Language::French:
      title = "S\xE9lection de fichier";
      text = "Le chemin du fichier choisi d\xE9passe " + n + " caract\xE8res :\r" + path +
             "\rVeuillez choisir un fichier dont le chemin est plus court.";
      break;
    default:
      title = "File selection";
      text = "The path of the chosen file is longer than " + n + " characters:\r" + path +
             "\rPlease choose a file with a shorter path.";
      break;
  }
  ui.messageBox(title, text, MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace kalviro
