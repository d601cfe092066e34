#pragma once
// Handing an element to its data step, and turning it.
//
// EDITELEMENT hands the element just placed, the element whose drag just
// ended, or the element under a clicked point to the data step (DATEN):
// the step fills the default texts of a new element, connects the
// element's terminals to its neighbours, shows the data dialog when it is
// to be shown, and confirms or cancels.  EDITELEMENT then shows what the
// step changed: the element's old and new look, and whatever the
// connection or the dialog changed around it, are repainted from the
// table, the element in its place among the others.
//
// The data step is a function object of the editor's services, so that
// the data dialog and the node connection plug in without the editor
// knowing them.  Until they do, defaultDataStep does what the step does
// when no dialog is to be shown: defaults, the connection (a hook), and
// the confirmation of the element with its field texts as they stand.
//
// How the pieces plug in:
// - the data dialog replaces EditorServices::dataStep with its own DATEN;
//   it may reuse fillNewElementDefaults, cancelNewElement, confirmElement
//   and finishDataStep below, and calls UNDOMOVE and RESTORE_BMP
//   (deletion.h, background.h) as its cancel paths need;
// - the node connection sets EditorServices::connect (KNOTEN10 / KNOTEN1),
//   which defaultDataStep calls and the dialog's DATEN calls too.

#include <cstdint>
#include <functional>

#include "drawing/editor_view.h"

namespace kalviro {

class ProgramStarter;
class UserInteraction;

// The field a caller asks the data dialog to open on: DATEN's page offset
// (page - 1), column and field kind (1 name, 2 middle code, 3 value,
// 4 code); all 0 asks for none.
struct FieldRequest {
  std::int32_t pageOffset = 0;
  std::int32_t column = 0;
  std::int32_t kind = 0;
};

// DATEN for the element of CUR_ROW: 0 when confirmed, negative when the
// user cancelled or refused the connection.  It sets DIALOG_GUARD while it
// runs, and on every exit releases the toolbar buttons, turns insert mode
// into modify mode and clears DIALOG_GUARD (finishDataStep).  Cancelled,
// it leaves a new element marked deleted (cancelNewElement) and a dragged
// one back where it was (UNDOMOVE after setting modify mode).
using DataStep = std::function<int(AppState&, EditorView&, const FieldRequest&)>;

// KNOTEN10 / KNOTEN1: connects the terminals of the element of CUR_ROW to
// what lies at them and names its nodes; false when the user refused to
// join differently named nodes (the abort exit).  It is called for every
// kind but the meter and the text; a kind it does not connect answers
// true.
using ConnectStep = std::function<bool(AppState&, EditorView&)>;

struct EditorServices {
  // Empty: defaultDataStep with `connect`.
  DataStep dataStep;
  // Empty: nothing is connected.
  ConnectStep connect;
  // Where the editing commands tell the user what they refuse; none: they
  // refuse silently.
  UserInteraction* ui = nullptr;
  // The starter of outside programs: while it waits, clicks in the drawing
  // area edit nothing (see DrawingEditor::XDRAW).  None: never waiting.
  ProgramStarter* starter = nullptr;
};

// The data step of `services`: its own, or the default one.
int runDataStep(const EditorServices& services, AppState& state, EditorView& view, const FieldRequest& request);

// DATEN without its dialog: defaults for a new element, the connection
// (a refusal cancels as Cancel would, except for the three-winding
// transformer and the macro, whose dialogs go on regardless), the
// confirmation, the exit.
int defaultDataStep(AppState& state, EditorView& view, const FieldRequest& request, const ConnectStep& connect);

// The field texts a new element gets before it is connected: the
// protection relay's channel numbers and names (insert mode only).  A
// serial impedance's second page takes its first page's names and value 6
// on every call.
void fillNewElementDefaults(AppState& state);

// Cancel of an element just placed: marked deleted (undo of deletions can
// bring it back; it was never counted, so the kind's count stays), its
// background painted back and the nearest live element before it made
// current.
void cancelNewElement(EditorView& view);

// The confirmation of the element of CUR_ROW with its field texts as they
// stand: the drawing marked modified when it was placed or moved; a new
// element counted and its names and voltage levels registered; the saved
// background of the element placed or moved dropped.
void confirmElement(AppState& state, EditorView& view);

// The exit of every data step: toolbar buttons released, insert mode
// turned into modify mode, DIALOG_GUARD cleared.
void finishDataStep(AppState& state);

// EDITELEMENT at the model point (x, y): in insert and moving mode the
// element of CUR_ROW, otherwise the element hit there; nothing (but the
// clearing of PLACEMENT_WAIT_FLAG) when there is none or a data step is
// already running.
void EDITELEMENT(EditorView& view, const EditorServices& services, std::int32_t x, std::int32_t y);

// ROTATE_ELEMENT: turns the element of CUR_ROW by the rotation routine of
// CUR_TYPE (text and relay elements do not turn) and marks an unchanged
// drawing modified, turned or not.  Nothing without a current element.
void ROTATE_ELEMENT(EditorView& view);

}  // namespace kalviro
