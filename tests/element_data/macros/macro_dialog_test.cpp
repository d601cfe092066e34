/*
 * Tests the macro data dialog as MACRODATEN runs it. A ScriptedMacroView plays a lambda against
 * the MacroDialogController in place of the user and ends with Ok or Cancelled, while the
 * MacroDataSteps callbacks record whether the element was connected and which terminals had a new
 * name carried on. The MacroDialog fixture places macros in the MacroFixture's element table, one
 * row per page. After a run it reads back the stored names and values, the node and branch
 * registries, the type counts and the drawn primitives. The cases cover which fields a description
 * shows and stores, what Ok and Cancel do to new, moved and edited macros, rename questions,
 * repainting, and edits of the macro's files while the dialog is open.
 */
#include "element_data/macros/macro_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/connection/node_connection.h"
#include "element_data/macros/macro_fixture.h"

namespace kalviro {
namespace {

using testing_support::MacroFixture;
using testing_support::RecordingStarter;

// The dialog as a script: what the user does while it is open, and how it
// ends.
struct ScriptedMacroView : MacroDialogView {
  // The default script confirms at once, so a test that only checks what a run stores need not
  // write one; runs counts how often the view was opened, which proves the dialog showed once or
  // not at all.
  std::function<DialogResult(MacroDialogController&)> script = [](MacroDialogController&) { return DialogResult::Ok; };
  int runs = 0;
  DialogResult run(MacroDialogController& c) override {
    ++runs;
    return script(c);
  }
};

struct PickingChooser : MacroFileChooser {
  std::optional<MacroFile> pick;
  // The setup is ignored: each call returns the same preset file, or std::nullopt for a cancelled
  // choice.
  std::optional<MacroFile> choose(const MacroFileChoiceSetup&) override { return pick; }
};

// NodeConnection needs a SoundPlayer; this one plays nothing, so tests with a real connection stay
// silent.
class SilentSounds : public SoundPlayer {
 public:
  void play(Sound) override {}
};

struct MacroDialog : MacroFixture {
  ScriptedMacroView dialog;
  // Tests that need the actual connection or name carrying replace these callbacks with real
  // NodeConnection calls.
  MacroDataSteps steps;
  int connects = 0;
  std::vector<int> carried;

  explicit MacroDialog(Language language = Language::English) : MacroFixture(language) {
    // Both lambdas capture this, so the fixture must stay where it was built; each test keeps it
    // as a local and never copies it.
    steps.connect = [this] { ++connects; };
    steps.carryNodeName = [this](int k) { carried.push_back(k); };
  }

  // A macro being placed, as the toolbar appends it.
  std::int32_t placing(std::string_view name) {
    const std::int32_t h = macro(name);
    // EDIT_INSERTING makes the run treat the macro as new: on Ok it is counted and its names
    // registered, on Cancel it is deleted.
    state.edit.editMode = EDIT_INSERTING;
    return h;
  }
  // Returns 0 when the data were confirmed, and -1 on a cancel or when the asked-for field cannot
  // be shown; the empty FieldRequest asks for no field.
  int run(const FieldRequest& bad = {}) { return MACRODATEN(view, ui, dialog, steps, bad); }
  // Names and values are fixed-width and padded, so both readers trim before comparing with plain
  // strings.
  std::string name(std::int32_t r, int k) { return std::string(table().name(r, k).trimmed()); }
  std::string value(std::int32_t r, int k) { return std::string(table().param(r, k).trimmed()); }
  bool node(const char* n) { return state.doc.nodeNames.contains(Name8::truncated(n)); }
  bool branch(const char* n) { return state.doc.branchNames.contains(Name8::truncated(n)); }
};

// Every name and value field of the five rows set to a mark of its own.
void fillAll(MacroDialogController& c) {
  // Each mark holds page and position; for example page 3, name 2 gives n32 and page 2, value 7
  // gives v27. Page 1 starts its values at 2, so value 1, the macro name, keeps the name the macro
  // was placed with.
  for (int p = 1; p <= 5; ++p) {
    for (int i = 1; i <= 3; ++i) c.setName(p, i, Name8::truncated("n" + std::to_string(p) + std::to_string(i)));
    for (int j = p == 1 ? 2 : 1; j <= 9; ++j) c.setValue(p, j, Param6::truncated("v" + std::to_string(p) + std::to_string(j)));
  }
}

TEST(MacroDataDialog, TheTemplateShowsOnePageAndOKStoresOnlyItsFields) {
  MacroDialog f;
  f.writeTemplate("PUMP");
  const std::int32_t h = f.placing("Pump");
  // Page p of the macro lives in row head + p - 1. Value 1 of page 1 is the macro name and brings
  // in the PUMP description; the other pages get keep, which shows afterwards that their value 1
  // is left alone.
  for (int p = 1; p <= 5; ++p) f.table().param(h + p - 1, 1) = Param6::truncated(p == 1 ? "Pump" : "keep");
  f.dialog.script = [&](MacroDialogController& c) {
    EXPECT_EQ(c.title(), "VASTRON-Macro");
    EXPECT_EQ(c.pageCaption(1), "General");
    for (int p = 2; p <= 5; ++p) EXPECT_EQ(c.pageCaption(p), "");
    const MacroDialogTexts& t = c.texts();
    EXPECT_EQ(t.shownLabel(1, 1), "Node 1");
    EXPECT_EQ(t.shownLabel(1, 2), "Node 2");
    EXPECT_EQ(t.shownLabel(1, 3), "Branch");
    EXPECT_EQ(t.shownLabel(1, 5), "Macro name");
    EXPECT_EQ(t.shownLabel(1, 6), "Parameter 1");
    int shown = 0;
    for (int p = 1; p <= 5; ++p)
      for (int row = 1; row <= 13; ++row) shown += t.fieldShown(p, row) ? 1 : 0;
    EXPECT_EQ(shown, 5);  // nodes 1 and 2, branch, macro name, parameter 1
    fillAll(c);
    return DialogResult::Ok;
  };
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.name(h, 1), "n11");
  EXPECT_EQ(f.name(h, 3), "n13");
  EXPECT_EQ(f.value(h, 1), "Pump");
  EXPECT_EQ(f.value(h, 2), "v12");
  // The v13 that fillAll typed into value 3 is not stored, because the template gives that field
  // no box.
  EXPECT_EQ(f.value(h, 3), "");
  for (int p = 2; p <= 5; ++p) {
    // With the template, pages 2 to 5 show no field, so every name and value typed there is
    // dropped.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.name(h + p - 1, i), "") << p;
    EXPECT_EQ(f.value(h + p - 1, 1), "keep");  // value 1 of pages 2 to 5 is never stored
    for (int j = 2; j <= 9; ++j) EXPECT_EQ(f.value(h + p - 1, j), "") << p;
  }
}

TEST(MacroDataDialog, TypingTheMacroNameReloadsTheTextsAndRefusesDeviceNames) {
  MacroDialog f;
  f.writeTemplate("PUMP");
  // An empty macro name loads no description, so the dialog starts with the default texts, in
  // which field 3/7 is shown.
  f.placing("");
  // This one answer is for the refusal message that the name Con raises.
  f.ui.queueAnswer(MessageAnswer::Ok);
  f.dialog.script = [&](MacroDialogController& c) {
    EXPECT_TRUE(c.texts().fieldShown(3, 7));
    // macroNameChanged returns true only when the typed name is refused. The name pu matches no
    // description and leaves the defaults, while pump finds the PUMP description although its
    // letters differ.
    EXPECT_FALSE(c.macroNameChanged(Param6::truncated("pu")));
    EXPECT_EQ(c.pageCaption(1), "Page 1");
    EXPECT_FALSE(c.macroNameChanged(Param6::truncated("pump")));
    EXPECT_EQ(c.pageCaption(1), "General");
    EXPECT_FALSE(c.texts().fieldShown(3, 7));
    // Con counts as a device name: the message is shown, the value is blanked and the default
    // texts come back.
    EXPECT_TRUE(c.macroNameChanged(Param6::truncated("Con")));
    EXPECT_TRUE(c.value(1, 1).isBlank());
    EXPECT_EQ(c.pageCaption(1), "Page 1");
    EXPECT_TRUE(c.texts().fieldShown(3, 7));
    return DialogResult::Ok;
  };
  f.run();
  EXPECT_EQ(f.ui.records().at(0).text, "AUX or CON are forbidden filenames!");
}

TEST(MacroDataDialog, TheFieldThatMadeTheDialogOpenIsMarked) {
  // In a request the first entry counts pages from 0, the second is the position and the third the
  // kind. Kind 1 addresses names in rows 1 to 3 and kind 3 values, with value j in row j + 4. So
  // {2, 5, 3} marks page 3, row 9, and {4, 9, 3} marks page 5, row 13. Page 6, name 4 and kind 2
  // mark nothing (0, 0).
  const struct {
    FieldRequest request;
    int page, row;
  } cases[] = {
      {{0, 0, 0}, 0, 0}, {{0, 2, 1}, 1, 2}, {{2, 5, 3}, 3, 9}, {{4, 9, 3}, 5, 13}, {{5, 1, 1}, 0, 0},
      {{0, 4, 1}, 0, 0}, {{0, 1, 2}, 0, 0},
  };
  for (const auto& c : cases) {
    MacroDialog f;
    const std::int32_t h = f.macro("M");
    // Only the controller is built, with no dialog run, so the mark comes from its constructor
    // alone.
    const MacroDialogController controller(f.state, f.ui, h, c.request);
    EXPECT_EQ(controller.badField().page, c.page);
    EXPECT_EQ(controller.badField().row, c.row);
  }
}

// A typed access asking for a field must never ask again and again: the
// dialog shows even with "Open dialog box" off, and a field it has no box
// for ends the asking.
TEST(MacroDataDialog, AFieldAskedForIsShownOrTheAskingEnds) {
  const struct {
    FieldRequest request;
    int openDialogBox;
    int result;
  } cases[] = {
      {{0, 2, 3}, 0, 0},   // value 2 of page 1, shown
      {{0, 3, 3}, 1, -1},  // value 3: the template gives it no label
      {{1, 1, 3}, 1, -1},  // value 1 of page 2 is never shown
      {{0, 0, 4}, 0, -1},  // the code field has no box
  };
  for (const auto& c : cases) {
    MacroDialog f;
    f.writeTemplate("PUMP");
    f.macro("PUMP");
    // EDIT_MODIFY opens an existing macro, so no count, registration or deletion follows.
    f.state.edit.editMode = EDIT_MODIFY;
    f.state.options.openDialogBox = c.openDialogBox;
    EXPECT_EQ(f.run(c.request), c.result) << c.request.column << "/" << c.request.kind;
    // Whether the field is shown or refused, the view opens exactly once per run.
    EXPECT_EQ(f.dialog.runs, 1);
  }
}

TEST(MacroDataDialog, ANewMacroIsCountedMarkedModifiedAndRegisteredWithItsInnerNames) {
  MacroDialog f;
  // NAME4 and NAME5 address page 2's names 1 and 2, and STRING1 the first parameter, value 2 of
  // page 1. NAME6, page 2's name 3, stands under [Variables], so NOTHING in that field is
  // registered neither as node nor as branch. NAME16 and STRING41 lie beyond their ranges.
  MacroFixture::writeLines(f.dir.path(), "PUMP.txt",
                           {"[NODES]", "NAME1=0,0", "NAME2=4,0", "NAME4=2,2", "STRING1=0,4", "NAME16=0,0",
                            "STRING41=0,0", "[BRANCHES]", "NAME3=", "NAME5=", "[Variables]", "NAME6=X"});
  const std::int32_t h = f.placing("PUMP");
  // This row is appended after the macro and must stay out of the registries, because only the
  // macro's own rows are read.
  const std::int32_t next = f.table().appendElement(LOD, 3);  // a later element, whose names are no macro's
  f.table().name(next, 1) = Name8::truncated("NEXT");
  f.table().curRow = h;
  f.table().name(h, 1) = Name8::truncated("K1");
  f.table().name(h, 2) = Name8::truncated("K2");
  f.table().name(h, 3) = Name8::truncated("BR");
  f.table().name(h + 1, 1) = Name8::truncated("INNER");
  f.table().name(h + 1, 2) = Name8::truncated("INBR");
  f.table().param(h, 2) = Param6::truncated("PNODE");
  f.table().name(h + 1, 3) = Name8::truncated("NOTHING");
  // A saved background bitmap, which the confirmed run must release.
  f.view.background().bitmap = f.device.copyRect({0, 0, 10, 10});
  // A savedFlag of 1 marks the drawing as unchanged since saving; the confirmed insert must clear
  // it.
  f.state.file.savedFlag = 1;
  const std::int32_t before = f.table().typeCounts[MAC];

  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.dialog.runs, 1);
  EXPECT_EQ(f.connects, 1);
  EXPECT_EQ(f.table().typeCounts[MAC], before + 1);
  EXPECT_EQ(f.state.file.savedFlag, 0);
  EXPECT_TRUE(f.view.background().bitmap.isNull());
  for (const char* n : {"K1", "K2", "INNER", "PNODE"}) EXPECT_TRUE(f.node(n)) << n;
  for (const char* n : {"BR", "INBR"}) EXPECT_TRUE(f.branch(n)) << n;
  EXPECT_FALSE(f.node("NOTHING"));
  EXPECT_FALSE(f.node("NEXT"));
  EXPECT_FALSE(f.branch("NOTHING"));
  // Attribute 8 stays 0 while the macro is active; a later test stores 1 once the active flag is
  // cleared.
  EXPECT_EQ(f.table().attr(h, 8), 0);
}

TEST(MacroDataDialog, CancelOfANewMacroDeletesItWithoutLoweringACountAndPutsTheBackgroundBack) {
  MacroDialog f;
  const std::int32_t first = f.macro("A");
  // The first macro is counted by hand. A count of 1 after the cancel therefore shows that the
  // cancelled macro was never added and nothing was subtracted.
  ++f.table().typeCounts[MAC];
  const std::int32_t h = f.placing("B");
  f.table().name(h, 1) = Name8::truncated("K1");
  f.view.background().bitmap = f.device.copyRect({5, 5, 20, 20});
  f.dialog.script = [](MacroDialogController&) { return DialogResult::Cancelled; };
  // Clearing the device first leaves only what the cancel draws, so the single DrawBitmap is the
  // background put back.
  f.device.clear();

  EXPECT_EQ(f.run(), -1);
  EXPECT_TRUE(f.table().isDeletedHead(h));
  EXPECT_EQ(f.table().typeCounts[MAC], 1);
  // The current row falls back to the macro placed before.
  EXPECT_EQ(f.table().curRow, first);
  EXPECT_EQ(f.device.shapes<Primitive::DrawBitmap>().size(), 1u);  // the background painted back
  EXPECT_FALSE(f.node("K1"));

  // Undo of the deletion brings it back.
  EXPECT_EQ(f.table().restoreNewestDeletion(), h);
}

TEST(MacroDataDialog, CancelOfAMovedMacroPutsItBackWithTheNamesItHadBeforeTheConnection) {
  MacroDialog f;
  const std::int32_t h = f.macro("M", 300, 300);
  f.table().name(h, 1) = Name8::truncated("OLD");
  f.state.edit.editMode = EDIT_MOVING;
  f.state.edit.undoPending = 1;
  // moveUndo holds the macro's earlier placement; on Cancel, attributes 6 and 3 are expected back
  // from it as 150 and 2.
  f.state.edit.moveUndo = {{150, 150, 150, 150, 2}, h, f.table().attr(h, 1), MAC};
  // The connection at the new place names terminal 1 after a neighbour.
  f.steps.connect = [&] { f.table().name(h, 1) = Name8::truncated("NEW"); };
  f.dialog.script = [](MacroDialogController&) { return DialogResult::Cancelled; };

  EXPECT_EQ(f.run(), -1);
  // Cancelling a move leaves the editor in EDIT_MODIFY rather than EDIT_MOVING.
  EXPECT_EQ(f.state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(f.table().attr(h, 6), 150);
  EXPECT_EQ(f.table().attr(h, 3), 2);
  EXPECT_EQ(f.name(h, 1), "OLD");
  EXPECT_TRUE(f.table().isLiveHead(h));
  EXPECT_TRUE(f.ui.records().empty()) << "no rename question after a cancelled move";
}

TEST(MacroDataDialog, WithoutTheDialogANewOrMovedMacroStillCountsAsConfirmed) {
  for (std::int32_t mode : {EDIT_INSERTING, EDIT_MOVING, EDIT_MODIFY}) {
    MacroDialog f;
    // With openDialogBox 0 the view is never run, and the data count as confirmed.
    f.state.options.openDialogBox = 0;
    const std::int32_t h = f.macro("M");
    f.table().name(h, 1) = Name8::truncated("K1");
    f.state.edit.editMode = mode;
    f.state.file.savedFlag = 1;
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.dialog.runs, 0);
    EXPECT_EQ(f.connects, 1);
    // Only the inserted macro is counted and has its names registered. A move still clears
    // savedFlag, while EDIT_MODIFY changes neither.
    EXPECT_EQ(f.table().typeCounts[MAC], mode == EDIT_INSERTING ? 1 : 0) << mode;
    EXPECT_EQ(f.state.file.savedFlag, mode == EDIT_MODIFY ? 1 : 0) << mode;
    EXPECT_EQ(f.node("K1"), mode == EDIT_INSERTING) << mode;
  }
}

TEST(MacroDataDialog, ARenamedTerminalIsAskedForOnceAndCarriedOnOnlyWhenTaken) {
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    MacroDialog f;
    const std::int32_t h = f.macro("M");
    f.table().name(h, 1) = Name8::truncated("N1");
    // N1 is registered first, so the answer alone decides which of N1 and N7 remains a node.
    ADDNAM(f.state.doc, "N1");
    f.state.edit.editMode = EDIT_MODIFY;
    f.ui.queueAnswer(answer);
    f.dialog.script = [](MacroDialogController& c) {
      c.setName(1, 1, Name8::truncated("N7"));
      return DialogResult::Ok;
    };
    f.run();
    ASSERT_EQ(f.ui.records().size(), 1u);
    EXPECT_EQ(f.ui.records()[0].title, "Warning");
    // Both names are padded to eight columns, and the lines of the message are separated by \r.
    EXPECT_EQ(f.ui.records()[0].text, "Different node names:\rOld: N1       - New: N7      \rTake the new name?");
    EXPECT_EQ(f.ui.records()[0].buttons, MessageButtons::YesNo);
    const bool yes = answer == MessageAnswer::Yes;
    EXPECT_EQ(f.name(h, 1), yes ? "N7" : "N1");
    EXPECT_EQ(f.node("N7"), yes);
    EXPECT_EQ(f.node("N1"), !yes);
    // carryNodeName gets the terminal number, here 1, and is called only when the new name is
    // taken.
    EXPECT_EQ(f.carried, yes ? std::vector<int>{1} : std::vector<int>{});
  }
  EXPECT_EQ(macroRenameQuestion(Language::French, Name8::truncated("A"), Name8::truncated("B")).text,
            "Unterschiedliche Knotennamen:\rAlt: A        - Neu: B       \rNeuen Namen \xFC" "bernehmen?");
}

TEST(MacroDataDialog, ATakenNodeNameLeavesTheRegistryOnceTheConnectedElementsCarryTheNewOne) {
  MacroDialog f;
  MacroFixture::writeLines(f.dir.path(), "PUMP.txt", {"[NODES]", "NAME1=0,0"});
  SilentSounds sounds;
  NodeConnection connection(f.state, f.ui, sounds);
  // Here the real KNOTEN2 does the carrying, and the load joined at terminal 1 is renamed with it.
  f.steps.carryNodeName = [&](int k) { connection.KNOTEN2(k, nullptr); };
  f.state.doc.threePhaseFlag = 1;
  const std::int32_t load = f.add(LOD, 150, 150, 150, 150, 3);
  f.table().name(load, 1) = Name8::truncated("N1");
  const std::int32_t h = f.macro("Pump");
  f.table().name(h, 1) = Name8::truncated("N1");
  ADDNAM(f.state.doc, "N1");
  // Eight nodes: as many as the admittance matrix takes.
  for (int i = 2; i <= 8; ++i) ADDNAM(f.state.doc, "X" + std::to_string(i));
  // The starting point: eight registered names still leave the matrix available.
  ASSERT_EQ(f.state.doc.matrixAvailable, 1);

  f.state.edit.editMode = EDIT_MODIFY;
  f.ui.queueAnswer(MessageAnswer::Yes);
  f.dialog.script = [](MacroDialogController& c) {
    c.setName(1, 1, Name8::truncated("N7"));
    return DialogResult::Ok;
  };
  f.run();
  EXPECT_EQ(f.name(load, 1), "N7");
  EXPECT_FALSE(f.node("N1"));
  EXPECT_TRUE(f.node("N7"));
  // N7 replaces N1 rather than joining it, so the count stays at eight and the matrix stays
  // available.
  EXPECT_EQ(f.state.doc.nodeNames.count(), 8);
  EXPECT_EQ(f.state.doc.matrixAvailable, 1);
}

TEST(MacroDataDialog, ANewBranchNameIsShownAtOnceAndTheOldOneIsPaintedOver) {
  MacroDialog f;
  const std::int32_t h = f.macro("M");
  f.table().name(h, 3) = Name8::truncated("OLD");
  ADDZWG(f.state.doc, "OLD");
  f.state.edit.editMode = EDIT_MODIFY;
  f.dialog.script = [](MacroDialogController& c) {
    c.setName(1, 3, Name8::truncated("NEW"));
    return DialogResult::Ok;
  };
  // GITTER draws the drawing first, so shownExtent can give where the macro was shown before the
  // run.
  f.view.GITTER();
  const std::optional<Rect> before = f.view.shownExtent(h);
  ASSERT_TRUE(before.has_value());
  f.device.clear();
  f.run();
  std::vector<std::pair<std::string, Rgb>> names;
  bool oldPlacePainted = false;
  // Collects every OLD or NEW text with its colour, and looks for an outline-free rectangle that
  // covers the old extent.
  for (const Primitive& p : f.device.primitives()) {
    if (const auto* t = p.as<Primitive::Text>(); t && (t->text == "OLD" || t->text == "NEW"))
      names.emplace_back(t->text, p.state.textColour);
    if (const auto* r = p.as<Primitive::Rectangle>(); r && p.state.pen.style == PenStyle::Null)
      oldPlacePainted |= r->box.left <= before->left && r->box.top <= before->top &&
                         r->box.right >= before->right && r->box.bottom >= before->bottom;
  }
  EXPECT_EQ(names, (std::vector<std::pair<std::string, Rgb>>{{"NEW", colours::kBlack}}))
      << "nothing is written in white";
  EXPECT_TRUE(oldPlacePainted);
  EXPECT_TRUE(f.branch("NEW"));
  EXPECT_FALSE(f.branch("OLD"));
  EXPECT_EQ(f.state.view.colourIndex, 1);
}

TEST(MacroDataDialog, TheActiveFlagAndALabelledHeadingAreStored) {
  MacroDialog f;
  // NAME1 begins with a blank and so becomes a heading with no field; PARAM1 labels value 2.
  MacroFixture::writeLines(f.dir.path(), "M.txt", {"[LANGUAGE=0]", "NAME1= Terminals", "PARAM1=Gain"});
  const std::int32_t h = f.macro("M");
  f.table().name(h, 1) = Name8::truncated("KEEP");
  f.state.edit.editMode = EDIT_MODIFY;
  // Node 1 goes from KEEP to blank, which raises the rename question; it is answered Yes.
  f.ui.queueAnswer(MessageAnswer::Yes);  // node 1 changed
  f.dialog.script = [](MacroDialogController& c) {
    EXPECT_FALSE(c.texts().fieldShown(1, 1));
    EXPECT_TRUE(c.buffer().active);
    c.setActive(false);
    c.setValue(1, 2, Param6::truncated("2.5"));
    return DialogResult::Ok;
  };
  f.run();
  // Clearing the active flag stores 1 in attribute 8.
  EXPECT_EQ(f.table().attr(h, 8), 1);
  EXPECT_EQ(f.value(h, 2), "2.5");
  // A heading has no field: what its cell held is not kept.
  EXPECT_EQ(f.name(h, 1), "");
}

TEST(MacroDataDialog, ALibraryEntryFillsTheValuesAndItsMacroNameBringsItsDescription) {
  MacroDialog f;
  f.writeTemplate("PUMP");
  const std::int32_t h = f.macro("");
  // The second row gets a midcode, so the library's view of row 2 can later be checked to carry
  // it.
  f.table().midcode(h + 1) = Code2::truncated("7");
  // No dialog is run: the controller is used directly, together with the library element it
  // offers.
  MacroDialogController c(f.state, f.ui, h);
  LibraryElement& e = c.libraryElement();
  EXPECT_EQ(e.kind(), MAC);
  // The element has five rows and five sheets, one of each per page.
  EXPECT_EQ(e.rowCount(), 5);
  EXPECT_EQ(e.sheetCount(), 5);

  LibraryRow row;
  row.param[0] = Param6::truncated("PUMP");
  row.param[1] = Param6::truncated("1.5");
  // In a library row, param[0] is the macro name and param[1] is value 2. The indexes start at 0,
  // so page 2, value 3 appears below as param[2].
  e.loadRow(1, row);
  // Reloading after row 1 picks up the new macro name PUMP, which gives the General caption.
  c.reloadTexts();  // the library's hook after row 1
  EXPECT_EQ(c.value(1, 2).trimmed(), "1.5");
  EXPECT_EQ(c.pageCaption(1), "General");
  c.setValue(2, 3, Param6::truncated("x"));
  EXPECT_EQ(e.rowTexts(2).param[2].trimmed(), "x");
  EXPECT_EQ(e.rowTexts(2).midcode.trimmed(), "7");
}

TEST(MacroDataDialog, EditingTheDescriptionShowsItsTextsAtOnce) {
  MacroDialog f;
  const std::int32_t h = f.macro("Pump");
  MacroDialogController c(f.state, f.ui, h);
  // Pump has no description yet, so the defaults show.
  EXPECT_EQ(c.pageCaption(1), "Page 1");
  PickingChooser chooser;
  RecordingStarter starter;
  chooser.pick = MacroFile::Description;
  // The editor rewrites the new description while it runs.
  std::string created;
  // While the started program is awaited, this hook keeps the text that was created and then
  // overwrites the file.
  starter.during = [&](const RecordingStarter::Call& call) {
    created = testing_support::readText(call.args.at(0));
    std::ofstream(call.args.at(0), std::ios::trunc) << "[Language=0]\r\nTITLE=Edited\r\nCARDNAME1=Pump data\r\n";
  };
  // Editing the description gives true, and its texts are read again once the program ends;
  // choosing the symbol gives false.
  EXPECT_TRUE(c.editFiles(chooser, starter));
  // The created file is the description template, which begins with its [Nodes] block.
  EXPECT_TRUE(created.starts_with("[Nodes]\r\n"));
  EXPECT_EQ(c.title(), "Edited");
  EXPECT_EQ(c.pageCaption(1), "Pump data");
  chooser.pick = MacroFile::Symbol;
  EXPECT_FALSE(c.editFiles(chooser, starter));
}

TEST(MacroDataDialog, AfterAProgramRanOnItsFilesEveryMacroOfTheNameIsDrawnAgain) {
  // The test runs once without and once with an edit of the symbol while the dialog is open.
  for (bool painted : {false, true}) {
    MacroDialog f;
    const std::int32_t h = f.macro("Pump");
    // A second macro of the same name, placed elsewhere.
    f.macro("Pump", 450, 450);
    f.state.edit.editMode = EDIT_MODIFY;
    RecordingStarter starter;
    f.dialog.script = [&](MacroDialogController& c) {
      PickingChooser chooser;
      chooser.pick = MacroFile::Symbol;
      if (painted) c.editFiles(chooser, starter);
      return DialogResult::Ok;
    };
    f.table().curRow = h;
    f.view.GITTER();
    // Clearing after GITTER leaves only what the run itself draws.
    f.device.clear();
    EXPECT_EQ(f.run(), 0);
    // The new white bitmap replaces both frames, whatever dialog ends.
    EXPECT_EQ(f.device.shapes<Primitive::DrawBitmap>().size(), painted ? 2u : 0u) << painted;
  }
}

// Edit > *.bmp, the paint program keeps running, the user closes the
// dialog with Cancel and, while the wait goes on, a command changes the
// edit mode or the current element (as the toolbar did before it learnt to
// wait too).  When the wait ends, the cancel is the cancel of the macro
// the dialog was opened for, in the mode it was opened in.
TEST(MacroDataDialog, WhatRanWhileAProgramWasAwaitedDoesNotDecideHowTheDialogEnds) {
  // In each case, the hook changes the edit mode or the current row while the program is awaited.
  const struct {
    const char* meanwhile;
    std::function<void(MacroDialog&, std::int32_t other)> act;
  } cases[] = {
      {"a toolbar button put the editor into insert mode",
       [](MacroDialog& f, std::int32_t) { f.state.edit.editMode = EDIT_INSERTING; }},
      {"a drag began elsewhere", [](MacroDialog& f, std::int32_t) { f.state.edit.editMode = EDIT_MOVING; }},
      {"another element became current",
       [](MacroDialog& f, std::int32_t other) {
         f.table().curRow = other;
         f.state.edit.editMode = EDIT_INSERTING;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    MacroDialog f;
    const std::int32_t other = f.macro("Other", 450, 450);
    const std::int32_t h = f.macro("Pump");
    f.table().name(h, 1) = Name8::truncated("K1");
    f.state.edit.editMode = EDIT_MODIFY;
    // A copy of the head row, kept to check afterwards that the same macro is still there.
    const ElementRow head = f.table().row(h);
    RecordingStarter starter;
    // The hook runs while editFiles waits for the program, inside the open dialog.
    starter.during = [&](const RecordingStarter::Call&) { c.act(f, other); };
    f.dialog.script = [&](MacroDialogController& ctl) {
      // The cancel must drop this typed name.
      ctl.setName(1, 1, Name8::truncated("TYPED"));
      PickingChooser chooser;
      chooser.pick = MacroFile::Symbol;
      ctl.editFiles(chooser, starter);
      return DialogResult::Cancelled;
    };
    f.table().curRow = h;

    EXPECT_EQ(f.run(), -1);
    // Both macros stay live, so the insert mode set meanwhile did not turn the cancel into a
    // deletion.
    EXPECT_TRUE(f.table().isLiveHead(h));
    EXPECT_TRUE(f.table().isLiveHead(other));
    // Still the same macro (its redraw after the edit may set its points).
    EXPECT_EQ(f.table().row(h).attr[1], head.attr[1]);
    EXPECT_EQ(f.table().row(h).attr[2], head.attr[2]);
    EXPECT_EQ(f.name(h, 1), "K1");
    EXPECT_EQ(f.value(h, 1), "Pump");
    // The mode and the current row are those the dialog was opened with.
    EXPECT_EQ(f.state.edit.editMode, EDIT_MODIFY);
    EXPECT_EQ(f.table().curRow, h);
  }
}

// A macro placed, connected by its description's terminals, confirmed.
TEST(MacroDataDialog, APlacedMacroTakesTheNodesAtItsDescribedTerminals) {
  MacroDialog f;
  MacroFixture::writeLines(f.dir.path(), "PUMP.txt",
                           {"[NODES]", "NAME1=0,0", "NAME2=4,-2", "[Language=0]", "NAME1=In", "NAME2=Out"});
  SilentSounds sounds;
  NodeConnection connection(f.state, f.ui, sounds);
  // With the real connection, the terminals take the names of whatever lies at them.
  f.steps.connect = [&] { connection.connectCurrentElement(); };
  // Two loads, KA and KB, at the places where the macro's two terminals land.
  for (const auto& [x, y, n] : {std::tuple{150, 150, "KA"}, std::tuple{210, 180, "KB"}}) {
    const std::int32_t load = f.add(LOD, x, y, x, y, 3);
    f.table().name(load, 1) = Name8::truncated(n);
  }
  const std::int32_t h = f.placing("Pump");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.name(h, 1), "KA");
  EXPECT_EQ(f.name(h, 2), "KB");
  EXPECT_TRUE(f.node("KA"));
  EXPECT_TRUE(f.node("KB"));
}

}  // namespace
}  // namespace kalviro
