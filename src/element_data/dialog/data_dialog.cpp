#include "element_data/dialog/data_dialog.h"

#include "core/files/modified_state.h"
#include "editor/background.h"
#include "element_data/dialog/confirmation.h"
#include "element_data/dialog/edit_cancel.h"

namespace kalviro {

namespace {

bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

// The exit of every call, however it ends.
struct DataStepExit {
  AppState& state;
  ~DataStepExit() { finishDataStep(state); }
};

ConfirmationServices confirmationOf(const DataStepServices& svc) { return {svc.ui, svc.carryNodeName}; }

bool dialogWanted(const AppState& s, const FieldRequest& request, bool shown) {
  return request.kind != 0 || s.options.openDialogBox == 1 || s.edit.doubleClickFlag == 1 || shown;
}

// The bookkeeping of a confirmed element before its confirmation sequence:
// a new or moved element (and any element whose dialog was confirmed)
// marks the drawing modified, a new one is counted, the saved background
// of the element placed or moved is dropped.
void bookConfirmed(EditorView& view, bool dialogConfirmed) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t mode = s.edit.editMode;
  if ((dialogConfirmed || mode == EDIT_INSERTING || mode == EDIT_MOVING) && s.file.savedFlag != 0) UNSAVED(s);
  const std::int32_t type = t.typeOf(t.curRow);
  if (mode == EDIT_INSERTING && isElementType(type)) ++t.typeCounts[static_cast<std::size_t>(type)];
  discardBackground(view);
}

// How a shown dialog ended, for both dialogs on the generic window.
struct DialogOutcome {
  bool confirmed = false;
  bool deleted = false;
};

DialogOutcome runDialog(EditorView& view, const DataStepServices& svc, DataDialogController& c,
                        const ElementSnapshot& beforeConnection, const ElementSnapshot& old) {
  AppState& s = view.state();
  const EditPosition opened = EditPosition::take(s);
  const DialogClose close = svc.dialog != nullptr ? svc.dialog->run(c) : DialogClose::Cancel;
  opened.restore(s);
  // The close box counts as Cancel: its OK would drop every field typed.
  if (close == DialogClose::Ok && c.accepted()) {
    s.doc.table.attr(c.headRow(), 8) = c.active() ? 0 : 1;
    bookConfirmed(view, true);
    return {true, false};
  }
  // An OK that a check refused has written the rows already: a new
  // element goes with the texts it was placed with.
  if (s.edit.editMode == EDIT_INSERTING) old.restore(s);
  return {false, cancelElementEdit(view, beforeConnection, old) == CancelOutcome::Deleted};
}

// The dialog (when wanted) and the confirmation that follows it, for both
// dialogs on the generic window; `confirm` gets the old values to compare
// with: those of the opening, or the rows as they stand after a cancel.
int showAndConfirm(EditorView& view, const DataStepServices& svc, const DialogPlan& plan, const FieldRequest& request,
                   bool shown, const ElementSnapshot& beforeConnection, const ElementSnapshot& old,
                   const std::function<void(const ElementSnapshot& old)>& confirm) {
  AppState& s = view.state();
  if (!dialogWanted(s, request, shown)) {
    bookConfirmed(view, false);
    confirm(old);
    return 0;
  }
  DataDialogController controller(s, svc.ui, s.doc.table.curRow, plan, request);
  const DialogOutcome outcome = runDialog(view, svc, controller, beforeConnection, old);
  if (outcome.deleted) return -1;
  if (outcome.confirmed) {
    confirm(old);
    return controller.requestUnanswerable() ? -1 : 0;
  }
  confirm(ElementSnapshot::take(s));
  return -1;
}

int macroWithoutDialog(EditorView& view, const DataStepServices& svc, const FieldRequest& request) {
  return defaultDataStep(view.state(), view, request, svc.connect);
}

}  // namespace

int DATEN(EditorView& view, const DataStepServices& svc, const FieldRequest& request, bool shown) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  s.edit.dialogGuard = 1;
  const DataStepExit exit{s};
  const std::int32_t h = t.curRow;
  if (!rowExists(t, h) || !t.isLiveHead(h)) return 0;

  switch (t.typeOf(h)) {
    case TR3: return TRAF3DATEN(view, svc, request, shown);
    case MAC: return svc.macroDialog ? svc.macroDialog(view, request) : macroWithoutDialog(view, svc, request);
    case MET: return svc.meterDialog ? svc.meterDialog(view) : 0;
    case TXT: return TEXTDATEN(view, svc.textDialog);
    default: break;
  }

  const DialogPlan plan = planDataDialog(s, h, request);
  if (plan.type == PRB) fillNewElementDefaults(s);
  const ElementSnapshot beforeConnection = ElementSnapshot::take(s);
  if (svc.connect && !svc.connect(s, view)) {
    // A refused node name: a new element goes, a dragged one goes back,
    // and nothing counts as changed.
    if (cancelElementEdit(view, beforeConnection, ElementSnapshot::take(s)) == CancelOutcome::Deleted) return -1;
    confirmElementEdit(view, confirmationOf(svc), beforeConnection, ElementSnapshot::take(s), plan.pageCount);
    return -1;
  }
  // A serial impedance's reactor page shares the names and the system
  // voltage of its first page.
  if (plan.type == SER) fillNewElementDefaults(s);
  return showAndConfirm(view, svc, plan, request, shown, beforeConnection, ElementSnapshot::take(s),
                        [&](const ElementSnapshot& old) {
                          confirmElementEdit(view, confirmationOf(svc), beforeConnection, old, plan.pageCount);
                        });
}

int TRAF3DATEN(EditorView& view, const DataStepServices& svc, const FieldRequest& request, bool shown) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  s.edit.dialogGuard = 1;
  const DataStepExit exit{s};
  const std::int32_t h = t.curRow;
  if (!rowExists(t, h) || !t.isLiveHead(h) || t.typeOf(h) != TR3) return 0;

  const DialogPlan plan = planThreeWindingDialog(s, h, request);
  const ElementSnapshot beforeConnection = ElementSnapshot::take(s);
  // A refused name ends the connecting, not the dialog.
  if (svc.connect) svc.connect(s, view);
  return showAndConfirm(view, svc, plan, request, shown, beforeConnection, ElementSnapshot::take(s),
                        [&](const ElementSnapshot& old) {
                          confirmThreeWindingEdit(view, confirmationOf(svc), beforeConnection, old);
                        });
}

DataStep dataStepOf(const DataStepServices& services) {
  return [services](AppState&, EditorView& view, const FieldRequest& request) { return DATEN(view, services, request); };
}

}  // namespace kalviro
