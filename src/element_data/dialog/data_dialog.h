#pragma once
// DATEN: the one entry through which the data of an element are edited,
// from the drawing area (a click, a double click, every element placed or
// dragged), from the statistics tree and from every typed parameter access
// that meets a missing or invalid field (which then asks for that field).
//
// One call: three-winding transformers, macros, meters and text elements go
// to their own dialogs; for every other kind the page plan is made, a
// protection relay being placed gets its channel defaults, the terminals
// are connected by geometry (a refused node name cancels), the element's
// fields as they then stand are kept as its old values, and the dialog is
// shown when a field was asked for, "Open dialog box" is on, the click was
// a double click or the caller asked to see it.  OK (or no dialog) leads to
// the confirmation sequence (confirmation.h); Cancel, and the window's close
// box, leave the element as it was (edit_cancel.h).  Every call ends with
// the toolbar buttons released, insert mode turned into modify mode and
// DIALOG_GUARD cleared.
//
// The result is 0, or -1 when the user cancelled or refused the
// connection, and also when a caller asked for a field that the dialog has
// no box for (so that it does not ask again and again).

#include <cstdint>
#include <functional>

#include "drawing/editor_view.h"
#include "editor/element_handoff.h"
#include "element_data/dialog/data_dialog_controller.h"
#include "element_data/dialog/text_dialog.h"
#include "platform/user_interaction.h"

namespace kalviro {

// MACRODATEN for the macro of CUR_ROW: 0, or -1 after Cancel.  DATEN has
// raised DIALOG_GUARD and does the common exit afterwards.
using MacroDataStep = std::function<int(EditorView& view, const FieldRequest& request)>;

// What DATEN needs of the rest of the program.  Unset pieces do nothing:
// no dialog cancels, no connection connects nothing.
struct DataStepServices {
  UserInteraction* ui = nullptr;
  // KNOTEN10 / KNOTEN1 for the element of CUR_ROW; false when the user
  // refused a node name.
  ConnectStep connect;
  // KNOTEN2 for a terminal (1 to 3) of the element of CUR_ROW.
  std::function<void(std::int32_t terminal)> carryNodeName;
  // The generic dialog, also the three-winding transformer's.
  DataDialogView* dialog = nullptr;
  TextDialogView* textDialog = nullptr;
  // METERDATEN: 0, or -1 after Cancel.
  std::function<int(EditorView& view)> meterDialog;
  // The macro's dialog; empty: the macro is connected and confirmed as
  // it stands.
  MacroDataStep macroDialog;
};

// DATEN for the element of CUR_ROW.  `shown`: the caller asks to see the
// dialog as a double click would (the statistics tree).
int DATEN(EditorView& view, const DataStepServices& services, const FieldRequest& request, bool shown = false);

// TRAF3DATEN for the three-winding transformer of CUR_ROW: its terminals
// connected (a refused name stops the connecting, not the dialog), its
// seven or eight pages, the confirmation of its own.  0, or -1 after Cancel.
int TRAF3DATEN(EditorView& view, const DataStepServices& services, const FieldRequest& request, bool shown = false);

// DATEN as the editor's data step.
DataStep dataStepOf(const DataStepServices& services);

}  // namespace kalviro
