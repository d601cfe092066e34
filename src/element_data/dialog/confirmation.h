#pragma once
// The confirmation sequence that ends every edit of an element in the
// generic data dialog (after OK, without the dialog, after Cancel or a
// refused connection of an element being modified or moved):
// 1. per kind, what the dialog changed is shown (the screen repaints the
//    element's old and new look from the table); the fault-location and
//    switching-breaker lists follow a line's, busbar's or breaker's edit;
//    renamed branches (and nodes that are not the subject of a question)
//    are carried into the time curves;
// 2. the name registries: a new element registers its names and voltage
//    levels; a modified one replaces what changed and then settles each
//    changed terminal node with a question (Yes: the node takes the new
//    name at every element connected there and in the time curves; No:
//    the element keeps its old node name); its voltage levels and
//    star-point names are registered as a new element's are, and node
//    names the connection changed leave the registry when nothing uses
//    them any more;
// 3. the star-point check.
//
// "Old" are the element's rows as they were when the dialog opened (after
// the connection), "new" the rows as they stand now.

#include <cstdint>
#include <functional>

#include "drawing/editor_view.h"
#include "element_data/dialog/edit_cancel.h"
#include "platform/user_interaction.h"

namespace kalviro {

struct ConfirmationServices {
  UserInteraction* ui = nullptr;
  // KNOTEN2 for a terminal (1 to 3) of the element of CUR_ROW; empty:
  // nothing is carried.
  std::function<void(std::int32_t terminal)> carryNodeName;
};

// The whole sequence for the element of CUR_ROW in the current edit mode.
// `dialogPageCount` is the number of pages the dialog loaded (a line's
// fault lists are kept only when its fault pages were among them).
void confirmElementEdit(EditorView& view, const ConfirmationServices& services,
                        const ElementSnapshot& beforeConnection, const ElementSnapshot& old, int dialogPageCount);

// The same for a three-winding transformer after its own dialog: what
// changed shown (an autotransformer turned into orientations 4 to 7 when
// its name, a star point, a connection or a clock number changed), the
// node questions for the three windings, registries, the star-point check.
void confirmThreeWindingEdit(EditorView& view, const ConfirmationServices& services,
                             const ElementSnapshot& beforeConnection, const ElementSnapshot& old);

// A field of the element's pages.
struct FieldRef {
  int page;  // 1-based
  int row;   // label row 1-14
};
// Whether any of `fields` differs between the snapshot and the table.
bool anyFieldChanged(const ElementTable& table, const ElementSnapshot& old, std::initializer_list<FieldRef> fields);

// The node question of a changed terminal node: true when the user takes
// the new name.
bool askNodeRename(const AppState& state, UserInteraction& ui, const Name8& oldName, const Name8& newName);

}  // namespace kalviro
