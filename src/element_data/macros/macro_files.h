#pragma once
// The macro file editor (EDITOR): the Edit button of the macro dialog lets
// the user pick one of the macro's files and opens it in its program,
// waiting until that program ends:
//   the macro's own drawing "<name>.kvr" beside the drawing, in a second
//     instance of this program (offered instead of the model when it
//     exists and is not the drawing being edited);
//   the model "macro/<name>.mac" in the configured text editor;
//   the description "macro/<name>.txt" in the text editor; the dialog
//     then shows the edited texts at once;
//   the symbol "macro/<name>.bmp" in the configured paint program.
// A model, description or symbol is looked for beside the drawing first,
// then in the library folder, and edited where it is found (nothing is
// copied); one found nowhere is created beside the drawing from its
// template (the symbol as a white 30 x 30 picture), the "macro" folder
// too when there is none.  A lock file "macro/<name>.lib" (beside the
// drawing when its macro folder exists, else in the library) keeps the
// model from being opened or created.  The macro's drawing is never
// created.  Folders and files are found in any letter case; new ones take
// the folder name "macro" and the macro name as typed.
//
// A received macro folder is not trusted: only a regular file is one of
// the macro's files.  A symbolic link (dangling or not), a folder or a
// device of that name is refused with a message, neither opened nor
// replaced; a template is made only as a new file of its own in the macro
// folder, never through a link and never over anything that appeared
// there meanwhile.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The help topic of the file choice.
inline constexpr int kMacroFilesHelpTopic = 102;
// The executable of this program in its folder, started on a macro's
// drawing.
inline constexpr std::string_view kProgramExecutable = "kalviro";

enum class MacroFile { Drawing, Model, Description, Symbol };

// What the file choice shows.
struct MacroFileChoiceSetup {
  std::string caption;   // "VASTRON-Macro"
  std::string title;     // "Select file <name>.*" (at most 30 characters)
  // The first button: "*.kvr" when the macro's drawing exists, else "*.mac".
  bool offerDrawing = false;
  std::string helpHint;  // "F1 for help"
  std::string cancel;    // "Cancel"
};

// The small modal dialog of the file choice; nothing when the user
// cancelled or closed it.
class MacroFileChooser {
 public:
  virtual ~MacroFileChooser() = default;
  virtual std::optional<MacroFile> choose(const MacroFileChoiceSetup& setup) = 0;

 protected:
  MacroFileChooser() = default;
  MacroFileChooser(const MacroFileChooser&) = default;
  MacroFileChooser& operator=(const MacroFileChooser&) = default;
};

// Where a macro's files are: the drawing's folder and the library folder
// (empty: not searched).
struct MacroPlaces {
  std::filesystem::path drawingFolder;
  std::filesystem::path libraryFolder;
};
MacroPlaces macroPlaces(const AppState& state);

// The macro's own drawing "<name>.kvr" in the drawing's folder, when it
// exists and is not the drawing being edited (in whatever letter case).
std::optional<std::filesystem::path> macroDrawing(std::string_view name, const AppState& state);

// What editing one of the macro's files takes.
struct MacroFileTarget {
  enum class Action {
    Edit,    // the file exists: open it
    Create,  // create it from its template, then open it
    Locked,  // the model is locked: nothing is done
    Refused, // `file` is a link or no regular file: nothing is done
  };
  Action action = Action::Edit;
  std::filesystem::path file;
  // Create: the "macro" folder beside the drawing is to be made first.
  bool createFolder = false;
};

// The model, description or symbol file of the macro `name` (as typed,
// trailing blanks dropped), by the search and lock rules above.
MacroFileTarget findMacroFile(MacroFile file, std::string_view name, const MacroPlaces& places);

// The stop message for a file that is not the macro's own (a link, a
// folder, a device): title and text, the path in Windows-1252.
struct MacroFileRefusal {
  std::string title;
  std::string text;
};
MacroFileRefusal macroFileRefusal(const std::filesystem::path& file, Language language);

// The title line of the file choice: "Select file <name>.*" ("Dateiauswahl"
// in German), cut at 30 characters.
std::string macroFileChoiceTitle(std::string_view name, Language language);

// What EDITOR did.
struct MacroEditOutcome {
  std::optional<MacroFile> chosen;  // nothing: cancelled, or nothing to choose from
  bool started = false;             // the program ran
};

// EDITOR for the macro name `nameField` (the dialog's first value field).
// Nothing for a drawing without a point in its path; a blank name or one
// that cannot name a file is refused with a stop message.  Files created
// from templates go through the line sink (CRLF, reported failures); a
// file that cannot be created is reported and nothing is started.  The
// program is started with STARTPRG and waited for.
MacroEditOutcome EDITOR(const AppState& state, std::string_view nameField, MacroFileChooser& chooser,
                        UserInteraction& ui, ProgramStarter& starter);

}  // namespace kalviro
