#pragma once
// The macro's data dialog (MACRODATEN).  The element data dialog hands
// every macro over; this dialog connects the macro's terminals, shows its
// five pages with the title, captions and labels of its description file
// (macro_dialog_texts.h), and after OK or Cancel keeps the element table,
// the name registries and the drawing consistent: the names and the
// active flag stored, the drawing marked modified, a new macro counted,
// its nodes and branches registered together with the inner nodes and
// branches its description names, renamed terminals carried on.  When
// the Edit button ran a program on the macro's files, the whole drawing is
// drawn again afterwards: a new or repainted bitmap changes the look of
// every macro of that name, which no erase of the old look could know.
//
// The logic lives in MacroDialogController; a MacroDialogView shows it
// (the Qt dialog, or a scripted view in tests) and reports the user's
// edits back to it.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/model/app_state.h"
#include "drawing/editor_view.h"
#include "editor/element_handoff.h"
#include "element_data/library/library_controller.h"
#include "element_data/macros/macro_dialog_texts.h"
#include "element_data/macros/macro_files.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

// What the dialog edits until OK: per page the three names and nine
// values, and the active flag.
struct MacroDialogBuffer {
  std::array<std::array<Name8, 3>, kMacroPages> names{};
  std::array<std::array<Param6, 9>, kMacroPages> values{};
  bool active = true;
};

class MacroDialogController {
 public:
  // The opening of the dialog for the macro of head row h: the buffer from
  // its rows, the title "VASTRON-Macro" and the texts of its description
  // (GETMACROTEXT, which may refuse the stored macro name).  `badField`
  // names the field that made the dialog open.
  MacroDialogController(AppState& state, UserInteraction& ui, std::int32_t h, const FieldRequest& badField = {});
  MacroDialogController(const MacroDialogController&) = delete;
  MacroDialogController& operator=(const MacroDialogController&) = delete;

  std::int32_t headRow() const { return h_; }
  const AppState& state() const { return state_; }
  const MacroDialogTexts& texts() const { return texts_; }
  const MacroDialogBuffer& buffer() const { return buffer_; }

  // The dialog's title and the tab captions, without trailing blanks.
  std::string_view title() const { return texts_.title.trimmed(); }
  std::string_view pageCaption(int page) const;
  // The field that made the dialog open (yellow, with the first focus):
  // page 1..5 and row (1-3 names, 5-13 values); {0, 0} for none.
  struct FieldPosition {
    int page = 0;
    int row = 0;
  };
  FieldPosition badField() const { return bad_; }
  // Whether the dialog has a box for the field that made it open, as it
  // stands now; false also when none was named.
  bool badFieldShown() const { return bad_.page != 0 && texts_.fieldShown(bad_.page, bad_.row); }

  // The edits.  Pages 1..5; names 1..3, values 1..9; others are ignored.
  const Name8& name(int page, int i) const;
  const Param6& value(int page, int j) const;
  void setName(int page, int i, const Name8& text);
  void setValue(int page, int j, const Param6& text);
  void setActive(bool active) { buffer_.active = active; }

  // GETMACRONAME: the macro name field (page 1, value 1) holds `text` now;
  // the description is read again.  True when the name was refused: the
  // field is empty then and the view must show it again.
  bool macroNameChanged(const Param6& text);
  // GETMACROTEXT for the macro name in the buffer (after the library loaded
  // an entry, after the description was edited); true when the name was
  // refused and emptied.
  bool reloadTexts();

  // EDITOR: the Edit button.  True when the description was chosen and the
  // texts were read again (the view shows them: ENABLEMACROFIELDS).
  bool editFiles(MacroFileChooser& chooser, ProgramStarter& starter);
  // Whether an outside program ran on the macro's files while the dialog
  // was open: its symbol may look different now.
  bool filesEdited() const { return filesEdited_; }

  // The element as the library dialog sees it: five sheets, sheet p showing
  // page p; a loaded entry puts its values into the buffer.
  LibraryElement& libraryElement() { return library_; }

  // GETMACRO and the active flag: the names and values whose labels begin
  // with a character other than a blank, blanks into the others; the macro
  // name; value 1 of pages 2..5 left as it is.
  void store();

 private:
  class MacroLibraryElement : public LibraryElement {
   public:
    explicit MacroLibraryElement(MacroDialogController& c) : c_(c) {}
    std::int32_t kind() const override { return MAC; }
    int rowCount() const override { return kMacroPages; }
    int sheetCount() const override { return kMacroPages; }
    LibraryRow rowTexts(int sheet) const override;
    void loadRow(int sheet, const LibraryRow& row) override;

   private:
    MacroDialogController& c_;
  };

  AppState& state_;
  UserInteraction& ui_;
  std::int32_t h_;
  MacroDialogTexts texts_;
  MacroDialogBuffer buffer_;
  FieldPosition bad_;
  bool filesEdited_ = false;
  MacroLibraryElement library_{*this};
};

// The dialog as MACRODATEN sees it: shown modally over the controller, it
// ends with OK or Cancel (closing the window is Cancel).
class MacroDialogView {
 public:
  virtual ~MacroDialogView() = default;
  virtual DialogResult run(MacroDialogController& controller) = 0;

 protected:
  MacroDialogView() = default;
  MacroDialogView(const MacroDialogView&) = default;
  MacroDialogView& operator=(const MacroDialogView&) = default;
};

// What MACRODATEN needs of the editor and the node connection.
struct MacroDataSteps {
  // KNOTEN10 and KNOTEN1 for the macro of CUR_ROW; a refused name stops
  // the connection of the remaining terminals only, and the dialog opens
  // all the same.
  std::function<void()> connect;
  // KNOTEN2 for terminal 1 or 2 of the macro of CUR_ROW after its node
  // name was renamed.
  std::function<void(int terminal)> carryNodeName;
};

// The question of a renamed node: title and text (German also in French).
struct MacroRenameQuestion {
  std::string title;
  std::string text;
};
MacroRenameQuestion macroRenameQuestion(Language language, const Name8& before, const Name8& after);

// Registers the inner nodes and branches that the description of the
// macro with head row h names in its "[NODES]" and "[BRANCHES]" sections.
void registerMacroInnerNames(AppState& state, std::int32_t h);

// MACRODATEN for the macro of CUR_ROW: 0, or -1 after Cancel.  A caller
// that asks for a field (a typed access that met an invalid value) gets the
// dialog whatever "Open dialog box" says, and -1 also after OK when the
// dialog has no box for that field, so that it does not ask again and
// again.  The caller
// (the element data dialog) raises DIALOG_GUARD before and does its common
// end afterwards (toolbar buttons, insert mode to modify mode, the guard);
// it neither connects, confirms, counts, registers nor cancels a macro:
// all that is done here.  With "Open dialog box" off no dialog is shown,
// also on a double click; a new macro is still counted and marks the
// drawing modified, and so does a moved one.
int MACRODATEN(EditorView& view, UserInteraction& ui, MacroDialogView& dialog, const MacroDataSteps& steps,
               const FieldRequest& badField = {});

}  // namespace kalviro
