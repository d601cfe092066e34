/*
 * Records an element's rows and the relay links, and undoes an edit according to the edit mode.
 * take copies every page of the current element, and restore writes them back. cancelElementEdit
 * chooses deleting a new element, restoring the connection and undoing a drag, or restoring the
 * dialog snapshot.
 */
#include "element_data/dialog/edit_cancel.h"

#include <algorithm>
#include <utility>

#include "editor/deletion.h"
#include "editor/element_handoff.h"
#include "element_data/dialog/dialog_buffer.h"

namespace kalviro {

ElementSnapshot ElementSnapshot::take(const AppState& s) {
  const ElementTable& t = s.doc.table;
  ElementSnapshot snap;
  snap.head = t.curRow;
  snap.relayLinks = s.doc.probex.links;
  // An out-of-range head yields no rows; restore later writes nothing for it but still resets the
  // links.
  if (snap.head < 1 || snap.head > t.capacity()) return snap;
  // A kind with no pages still records its head row.
  const int pages = std::max(s.labels.pages(t.typeOf(snap.head)), 1);
  snap.rows = elementRows(t, snap.head, pages);
  return snap;
}

void ElementSnapshot::restore(AppState& s) const {
  if (head < 1) return;
  ElementTable& t = s.doc.table;
  // The serial number or deletion mark is not the snapshot's to change.
  std::vector<ElementRow> kept = rows;
  // The head's attr[1] is taken from the table as it stands now, so restoring cannot undo a change
  // to it.
  if (!kept.empty() && head <= t.capacity()) kept.front().attr[1] = std::as_const(t).row(head).attr[1];
  putElementRows(t, head, kept);
  s.doc.probex.links = relayLinks;
}

EditPosition EditPosition::take(const AppState& s) { return {s.edit.editMode, s.doc.table.curRow}; }

void EditPosition::restore(AppState& s) const {
  s.edit.editMode = mode;
  s.doc.table.curRow = curRow;
}

CancelOutcome cancelElementEdit(EditorView& view, const ElementSnapshot& beforeConnection,
                                const ElementSnapshot& beforeDialog) {
  AppState& s = view.state();
  switch (s.edit.editMode) {
    case EDIT_INSERTING:
      cancelNewElement(view);
      return CancelOutcome::Deleted;
    case EDIT_MOVING:
      beforeConnection.restore(s);
      // The mode is switched before UNDOMOVE runs, so the undo happens in modify mode.
      s.edit.editMode = EDIT_MODIFY;
      UNDOMOVE(view);
      return CancelOutcome::MoveUndone;
    default:
      beforeDialog.restore(s);
      return CancelOutcome::Unchanged;
  }
}

}  // namespace kalviro
