#include "import/node_placement.h"

#include <string>

#include "core/shell/menu_model.h"
#include "editor/deletion.h"
#include "editor/element_handoff.h"
#include "editor/insertion.h"

namespace kalviro {

namespace {

constexpr int kBusbarButton = 5;

void setPrompt(AppState& s, std::string_view text) {
  s.status.arrangePrompt = FixedText<60>::truncated(text);
  s.hooks.notifyStatus();
}

bool following(const AppState& s, std::int32_t h) {
  return s.edit.editMode == EDIT_INSERTING && s.edit.insertingRow == h;
}

bool placed(const AppState& s, std::int32_t h) {
  const ElementTable& t = s.doc.table;
  return !following(s, h) && h >= 1 && h <= t.rowsInUse && t.isLiveHead(h) && t.typeOf(h) == BUS;
}

}  // namespace

std::int32_t placeNodeByUser(ImportState& st, EditorView& view, const std::function<void()>& waitForEvents,
                             const Name8& node, const Param6& voltage, const AcceptBusbar& accept) {
  if (!waitForEvents) return 0;
  AppState& s = view.state();
  const std::string prompt =
      std::string(s.language() == Language::German ? "Positioniere Knoten " : "Position Node ") + node.str();
  std::int32_t result = 0;
  while (result == 0 && st.arrangementRunning) {
    // What the arrangement changed since the last node shows; a repaint of
    // those elements, not of the whole drawing, since this comes for every
    // node placed.
    view.repaintChanges();
    s.edit.placementWaitFlag = 1;
    pressToolbarButton(s.edit, kBusbarButton);
    setPrompt(s, prompt);
    XDRAW1(view, node, voltage);
    const std::int32_t h = s.edit.insertingRow;
    for (;;) {
      while (s.edit.placementWaitFlag != 0 && st.arrangementRunning) waitForEvents();
      if (!st.arrangementRunning || !following(s, h)) break;
      // Another element was edited; this busbar still follows the pointer.
      s.edit.placementWaitFlag = 1;
    }
    if (!placed(s, h)) continue;
    if (!accept || accept(h)) {
      result = h;
    } else if (placed(s, h)) {
      // Refused: it goes as a deletion of the user's would, and the node
      // is asked for again.
      s.doc.table.curRow = h;
      DELACTOBJ(view);
    }
  }
  if (result == 0 && s.edit.editMode == EDIT_INSERTING) {
    dropUnplacedElement(view);
    finishDataStep(s);
  }
  s.edit.placementWaitFlag = 0;
  setPrompt(s, "");
  return result;
}

}  // namespace kalviro
