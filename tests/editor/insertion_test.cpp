/*
 * Exercises inserting elements from the toolbar. Pressing a button appends a blank element of that
 * kind in insert mode, pressing another button swaps the kind in the same rows, and pressing the
 * pressed button again drops the unplaced element and returns to modify mode. The EditingFixture
 * supplies add, toolbar, table() and the editor state; after each call the checks read the edit
 * mode, the cursor choice, the status text and the table's rows and serials. Further cases cover
 * the first values written for each kind, the refusal of a second relay, the busbar started for an
 * import, and modify or delete abandoning an unplaced element.
 */
#include "editor/insertion.h"

#include <gtest/gtest.h>

#include "editing_fixture.h"

namespace kalviro {
namespace {

using testing_support::EditingFixture;

class Insertion : public ::testing::Test, protected EditingFixture {};

// Toolbar button indices as toolbar() takes them.
constexpr int kGeneratorButton = 1;
constexpr int kTransformerButton = 3;
constexpr int kThreeWindingButton = 4;
constexpr int kBusbarButton = 5;
constexpr int kLineButton = 7;
constexpr int kLoadButton = 8;
constexpr int kTextButton = 13;
constexpr int kRelayButton = 14;
constexpr int kMeterButton = 15;

TEST_F(Insertion, AppendsTheElementsRowsInInsertModeWithItsStatusText) {
  add(BUS, {300, 300});
  toolbar(kGeneratorButton);
  EXPECT_EQ(state.edit.editMode, EDIT_INSERTING);
  EXPECT_EQ(state.options.editMarks, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(state.edit.curType, GEN);
  // The busbar occupies rows 1 and 2, so the generator starts at row 3 and adds 8 rows; column 1
  // gets 2, one above the busbar's serial, and cursorSelect 2 is the cross.
  EXPECT_EQ(table().curRow, 3);
  EXPECT_EQ(table().rowsInUse, 2 + 8);
  EXPECT_EQ(table().attr(3, 1), 2);
  EXPECT_EQ(table().attr(3, 2), GEN);
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert generator");
  EXPECT_EQ(state.edit.cursorSelect, 2);
}

TEST_F(Insertion, AnotherButtonDropsTheElementThatFollowsThePointer) {
  const std::int32_t bus = add(BUS, {300, 300});
  toolbar(kGeneratorButton);
  const std::int32_t serial = table().highestSerial;
  // Giving the generator a non-zero orientation lets the swap be seen to reset it.
  table().attr(3, 3) = 2;
  toolbar(kLoadButton);
  // The load replaces the generator in row 3 with 3 rows instead of 8 and keeps its serial rather
  // than taking a new one.
  EXPECT_EQ(table().curRow, 3);
  EXPECT_EQ(table().attr(3, 2), LOD);
  EXPECT_EQ(table().attr(3, 3), 0) << "the dropped generator's orientation is not inherited";
  EXPECT_EQ(table().highestSerial, serial);
  EXPECT_EQ(table().rowsInUse, 2 + 3);
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert load");
  // Releasing the button drops it and returns to modify mode; the element
  // before it is current again.
  toolbar(kLoadButton);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(table().rowsInUse, 2);
  // Dropping gives the serial back, so the highest serial is the busbar's again.
  EXPECT_EQ(table().highestSerial, 1);
  EXPECT_EQ(table().curRow, bus);
  EXPECT_EQ(state.status.modeText.trimmed(), "Modify network element");
  EXPECT_EQ(state.edit.cursorSelect, 1);
}

// A busbar appended into the rows of a dropped meter would carry the
// meter's first values as its own (a nominal voltage "0" among them).
TEST_F(Insertion, AnElementAppendedWhereADroppedOneWasStartsBlank) {
  toolbar(kMeterButton);
  const std::int32_t h = table().curRow;
  toolbar(kBusbarButton);
  ASSERT_EQ(table().curRow, h);
  // Every row the busbar will use, not only its head, must have blank text fields and zero in
  // columns 3 to 10; std::as_const selects the read-only row accessor.
  for (std::int32_t r = h; r < h + rowsPerElement(state, BUS); ++r) {
    const ElementRow& row = std::as_const(table()).row(r);
    EXPECT_TRUE(row.midcode.isBlank() && row.code.isBlank()) << r;
    for (const Param6& p : row.param) EXPECT_TRUE(p.isBlank()) << r;
    for (const Name8& n : row.name) EXPECT_TRUE(n.isBlank()) << r;
    for (int c = 3; c <= 10; ++c) EXPECT_EQ(row.attr[static_cast<std::size_t>(c)], 0) << r;
  }
}

// The cursor is the cross while an element follows the pointer, however
// often the buttons change, and the arrow once none does.
TEST_F(Insertion, TheCursorIsTheCrossWhileInsertingAfterAnyButtonChange) {
  for (int button : {kGeneratorButton, kLoadButton, kTransformerButton}) {
    toolbar(button);
    EXPECT_EQ(state.edit.cursorSelect, 2) << button;
  }
  // Pressing the pressed button releases it; with nothing following the pointer the cursor is the
  // arrow.
  toolbar(kTransformerButton);
  EXPECT_EQ(state.edit.cursorSelect, 1);
  // With a relay present the relay button is refused, and the arrow stays even right after the
  // generator's cross.
  state.doc.probex.present = 1;
  toolbar(kGeneratorButton);
  toolbar(kRelayButton);
  EXPECT_EQ(state.edit.cursorSelect, 1);
}

TEST_F(Insertion, DroppingTheFirstElementLeavesNoCurrentElement) {
  toolbar(kGeneratorButton);
  toolbar(kGeneratorButton);
  // No element remains before the dropped one, so the current row falls to 0 instead of pointing
  // at an empty row.
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_EQ(table().curRow, 0);
}

TEST_F(Insertion, WritesTheFirstValuesOfLinesTextsAndMeters) {
  toolbar(kLineButton);
  std::int32_t h = table().curRow;
  // The line's point 2 x starts at 60, four grid steps out, and the flag is set to 1.
  EXPECT_EQ(table().attr(h, 6), 60);
  EXPECT_EQ(state.edit.twoPointEndFlag, 1);

  toolbar(kTextButton);
  h = table().curRow;
  EXPECT_EQ(table().name(h, 1)[0], '\0');

  toolbar(kMeterButton);
  h = table().curRow;
  // The meter's middle code, parameters and code are preset in the fixed six-character parameter
  // fields.
  EXPECT_EQ(table().midcode(h).view(), " 8");
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(table().param(h, c).view(), "0     ");
  EXPECT_EQ(table().param(h, 6).view(), "000000");
  EXPECT_EQ(table().param(h, 9).view(), "    3 ");
  EXPECT_EQ(table().code(h)[0], '1');

  // The three-winding button sets the flag again after it was cleared, and it shares the
  // two-winding transformer's status text.
  state.edit.twoPointEndFlag = 0;
  toolbar(kThreeWindingButton);
  EXPECT_EQ(state.edit.twoPointEndFlag, 1);
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert transformer");
  toolbar(kTransformerButton);
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert transformer");
  toolbar(kBusbarButton);
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert busbar");
}

TEST_F(Insertion, TheRelayButtonIsRefusedWhileTheDrawingHoldsARelay) {
  state.doc.probex.present = 1;
  toolbar(kRelayButton);
  EXPECT_FALSE(toolbarButtonPressed(state.edit, kRelayButton));
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  // The refusal stays in modify mode with its first mark set and appends nothing.
  EXPECT_EQ(state.options.editMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(state.edit.cursorSelect, 1);
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_EQ(state.status.modeText.trimmed(), "Modify network element");
  // Once no relay is present the same button works.
  state.doc.probex.present = 0;
  toolbar(kRelayButton);
  EXPECT_EQ(state.edit.curType, PRB);
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert PROBEX");
}

TEST_F(Insertion, ABusbarForTheImportStartsWithOrientation1ItsNodeAndVoltage) {
  // XDRAW1 starts a busbar with orientation 1 and writes the given node name and voltage into name
  // 1 and parameter 1 before it is placed.
  XDRAW1(view, Name8::truncated("K17"), Param6::truncated("110"));
  const std::int32_t h = table().curRow;
  EXPECT_EQ(state.edit.editMode, EDIT_INSERTING);
  EXPECT_EQ(table().attr(h, 2), BUS);
  EXPECT_EQ(table().attr(h, 3), 1);
  EXPECT_EQ(table().name(h, 1).trimmed(), "K17");
  EXPECT_EQ(table().param(h, 1).trimmed(), "110");
  EXPECT_EQ(state.status.modeText.trimmed(), "Insert busbar");
  EXPECT_EQ(state.edit.cursorSelect, 2);
}

TEST_F(Insertion, ModifyAndDeleteDropTheUnplacedElementSoItIsNeverKept) {
  toolbar(kGeneratorButton);
  // Changing mode removes the element that still follows the pointer and releases its button.
  editor.modify();
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_FALSE(toolbarButtonPressed(state.edit, kGeneratorButton));
  toolbar(kLoadButton);
  editor.remove();
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_EQ(state.edit.editMode, EDIT_DELETE);
  EXPECT_EQ(state.status.modeText.trimmed(), "Delete network element");
}

}  // namespace
}  // namespace kalviro
