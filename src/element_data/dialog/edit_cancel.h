#pragma once
// The one way every element data dialog (the generic one, the text and the
// three-winding transformer's dialog, the macro's) leaves an element when
// the user cancels it or refuses its connection:
// - a new element (insert mode) is marked deleted, so that undo of
//   deletions brings it back; it was never counted, so no count falls; its
//   saved background is painted back, and the nearest live element before
//   it becomes current (a head row, never a continuation row);
// - a dragged element gets back every cell the connection changed (node
//   and branch names, voltages, a busbar's orientation, the relay's links)
//   and then its place from before the drag (UNDOMOVE), in modify mode;
// - an element being modified gets back its rows as they were when the
//   dialog opened.
// Take the snapshot before the connection runs.

#include <array>
#include <cstdint>
#include <vector>

#include "core/model/element_table.h"
#include "drawing/editor_view.h"

namespace kalviro {

struct ElementSnapshot {
  std::int32_t head = 0;
  std::vector<ElementRow> rows;
  std::array<std::int32_t, 6> relayLinks{};

  // The element of CUR_ROW with all its pages.
  static ElementSnapshot take(const AppState& state);
  // Its rows and the relay's links back as they were.
  void restore(AppState& state) const;
};

// Where an element's dialog was opened: the edit mode and the current
// element.  A dialog that starts an outside program (the calculator, the
// editor of a macro's files) keeps the window alive while it waits; what
// ran meanwhile must not decide how the dialog ends, so the dialog puts
// these back when it returns.
struct EditPosition {
  std::int32_t mode = 0;
  std::int32_t curRow = 0;

  static EditPosition take(const AppState& state);
  void restore(AppState& state) const;
};

// How the cancelled edit ended.
enum class CancelOutcome {
  Deleted,    // a new element was deleted: nothing else is to be done
  MoveUndone, // a drag was undone; the element is in modify mode
  Unchanged,  // an element being modified keeps what it had
};

// Cancel of the element of CUR_ROW in the current edit mode.  `beforeConnection`
// is restored after a drag, `beforeDialog` for an element being modified.
CancelOutcome cancelElementEdit(EditorView& view, const ElementSnapshot& beforeConnection,
                                const ElementSnapshot& beforeDialog);

}  // namespace kalviro
