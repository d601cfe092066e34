/*
 * Tests for MainWindow, which mirrors an AppState and runs the handlers registered in a
 * CommandRegistry. Each test builds a state and a registry, constructs the window over them, then
 * changes the state or registers handlers and checks the widgets. Menu items re-read their checked
 * and enabled state only when a menu is about to show, so tests call openMenus before looking at
 * them. Toolbar and arrow buttons follow handler registration at once, with no refresh. The file
 * also checks the runtime library version test and the element pictures used by the toolbar.
 */
#include "core/shell/qt/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <string>
#include <vector>

#include "platform/qt/drawing_area.h"
#include "core/shell/status_line.h"
#include "platform/scripted_interaction.h"
#include "support/menu_entries.h"

namespace kalviro {
namespace {

using testing_support::entryOf;
using testing_support::toggleEntryOf;

// Opening any menu re-reads every item's state.
void openMenus(MainWindow& w) {
  // Emits aboutToShow on each top-level menu, so every menu-bar action must carry a menu.
  for (QAction* top : w.menuBar()->actions()) emit top->menu()->aboutToShow();
}

// A window on a screen of the given width, with the usual measures.
ScreenMetrics screenOf(int width, int height) {
  // Only width and height vary between tests; the width decides how many toolbar rows are built,
  // for example two rows at 800 and one at 1024.
  return {.screenWidth = width, .screenHeight = height, .frameWidth = 4, .vScrollWidth = 16,
          .hScrollHeight = 16, .menuHeight = 19, .captionHeight = 18};
}

// Appends the label and returns the given answer, by default kStayOpen, so a recorded command
// leaves the window open.
int recorder(std::vector<std::string>& log, std::string_view what, int answer = kStayOpen) {
  log.emplace_back(what);
  return answer;
}

TEST(MainWindow, CaptionNamesTheDrawingAndItsModifiedState) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands);
  EXPECT_EQ(w.windowTitle(), QString("KALVIRO V7.09   -   NEW.KVR"));

  // With no captionName set, the title shows this stem with ".KVR" appended; with the marker set,
  // "*" takes the place of the last blank before the name, so the separator keeps its width.
  state.texts.common.texts[2] = "NEU";
  state.file.captionMarked = true;
  // The title changes only when the caption hook is notified, not when the state fields are
  // written.
  state.hooks.notifyCaption();
  EXPECT_EQ(w.windowTitle(), QString("KALVIRO V7.09   -  *NEU.KVR"));

  state.file.captionMarked = false;
  // A captionName is shown as it stands: no ".KVR" is added and its UTF-8 bytes come through as
  // UTF-8.
  state.file.captionName = "Pl\\an \xC3\xBC.kvr";  // a native name; "\" is a name character
  state.hooks.notifyCaption();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("KALVIRO V7.09   -   Pl\\an \xC3\xBC.kvr"));
}

TEST(MainWindow, MenusAreBuiltInTheInterfaceLanguageWithKeyTextsOnly) {
  AppState state;
  state.texts = UiTexts::german();
  CommandRegistry commands;
  MainWindow w(state, commands);
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"Datei", "Bearbeiten", "Berechnen", "Ausgabe", "Parameter", "Hilfe"}));

  QAction* open = w.menuAction(entryOf(Command::Loaddat));
  // The item text carries the key name after a tab, in the interface language's spelling.
  EXPECT_EQ(open->text(), QString::fromUtf8("\xC3\x96" "ffnen\tStrg+O"));
  // The key belongs to the accelerator table, not to the item.
  EXPECT_TRUE(open->shortcut().isEmpty());
  EXPECT_EQ(w.menuAction(entryOf(Command::SteuerVastron))->text(), QString("VASTRON\tStrg+F2"));
}

TEST(MainWindow, CheckMarksAndGreyStatesFollowTheStateWhenAMenuOpens) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands);
  // toggleEntryOf finds the menu entry whose toggle points at this field.
  QAction* sound = w.menuAction(toggleEntryOf([](AppState& s) { return &s.options.sound; }));
  QAction* open = w.menuAction(entryOf(Command::Loaddat));
  QAction* comtrade = w.menuAction(entryOf(Command::Vast4));

  state.options.sound = 1;
  openMenus(w);
  EXPECT_TRUE(sound->isChecked());
  EXPECT_TRUE(sound->isEnabled());  // a toggle needs no handler
  EXPECT_FALSE(open->isEnabled());  // nobody opens drawings yet
  EXPECT_FALSE(comtrade->isEnabled());

  state.options.sound = 0;
  // Registering a handler after construction takes effect the next time a menu opens.
  commands.set(Command::Loaddat, [] { return kStayOpen; });
  commands.set(Command::Vast4, [] { return kStayOpen; });
  openMenus(w);
  EXPECT_FALSE(sound->isChecked());
  EXPECT_TRUE(open->isEnabled());
  EXPECT_TRUE(comtrade->isEnabled());

  state.doc.threePhaseFlag = 0;  // railway drawing
  openMenus(w);
  // The COMTRADE item also needs a nonzero threePhaseFlag, so it greys even though it has a
  // handler.
  EXPECT_FALSE(comtrade->isEnabled());
}

TEST(MainWindow, TriggeredItemsRunTheirHandlersAndToggles) {
  AppState state;
  CommandRegistry commands;
  std::vector<std::string> ran;
  commands.set(Command::Loaddat, [&] { return recorder(ran, "LOADDAT"); });
  // The label shows whether the grid option was already flipped when the command ran, proving that
  // the toggle comes before its command.
  commands.set(Command::Gitter, [&] { return recorder(ran, state.options.grid == 1 ? "GITTER grid" : "GITTER"); });
  MainWindow w(state, commands);
  // QAction::trigger does nothing on a disabled action, so the enabled states are refreshed before
  // triggering.
  openMenus(w);

  w.menuAction(entryOf(Command::Loaddat))->trigger();
  QAction* gridItem = w.menuAction(toggleEntryOf([](AppState& s) { return &s.options.grid; }));
  // The toggle turns options.grid from 0 to 1 and then runs Gitter, which logs "GITTER grid".
  gridItem->trigger();
  EXPECT_EQ(state.options.grid, 1);
  EXPECT_TRUE(gridItem->isChecked());
  EXPECT_EQ(ran, (std::vector<std::string>{"LOADDAT", "GITTER grid"}));
}

TEST(MainWindow, AcceleratorsActEvenWhenTheirItemIsGrey) {
  AppState state;
  CommandRegistry commands;
  std::vector<std::string> ran;
  commands.set(Command::Last1, [&] { return recorder(ran, "LAST1"); });
  commands.set(Command::Undodel, [&] { return recorder(ran, "UNDODEL"); });
  commands.set(Command::Gitter, [&] { return recorder(ran, "GITTER"); });
  MainWindow w(state, commands);
  w.show();
  w.activateWindow();
  // Key clicks reach the accelerators only once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  // A zero threePhaseFlag and a zero deletion counter grey the LAST1 and UNDODEL items.
  state.doc.threePhaseFlag = 0;
  state.doc.table.deletionCounter = 0;
  openMenus(w);
  EXPECT_FALSE(w.menuAction(entryOf(Command::Last1))->isEnabled());
  EXPECT_FALSE(w.menuAction(entryOf(Command::Undodel))->isEnabled());

  // F3 runs LAST1 and Alt+Backspace runs UNDODEL although both items are grey.
  QTest::keyClick(&w, Qt::Key_F3);
  QTest::keyClick(&w, Qt::Key_Backspace, Qt::AltModifier);
  QTest::keyClick(&w, Qt::Key_F3, Qt::ShiftModifier);  // LAST0: no handler, nothing happens
  EXPECT_EQ(ran, (std::vector<std::string>{"LAST1", "UNDODEL"}));

  // Either Enter key of the keyboard.
  ran.clear();
  // Return and keypad Enter both run Gitter.
  QTest::keyClick(&w, Qt::Key_Return);
  QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(ran, (std::vector<std::string>{"GITTER", "GITTER"}));

  state.options.sound = 0;
  // Ctrl+T flips the sound option from 0 to 1 with no handler registered.
  QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(state.options.sound, 1);
}

TEST(MainWindow, KeysShownInAnOpenMenuStillAct) {
  AppState state;
  CommandRegistry commands;
  std::vector<std::string> ran;
  commands.set(Command::Savedat, [&] { return recorder(ran, "SAVEDAT"); });
  commands.set(Command::Dwnscroll, [&] { return recorder(ran, "DWNSCROLL"); });
  commands.set(Command::Exitarrange, [&] { return recorder(ran, "EXITARRANGE"); });
  int exits = 0;
  commands.set(Command::Exitdraw, [&] {
    ++exits;
    return kCloseWindow;
  });
  MainWindow w(state, commands);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The first menu-bar action is the File menu.
  QMenu* file = w.menuBar()->actions().front()->menu();
  // Activating the menu-bar action and processing events makes the popup appear; the result tells
  // whether it did.
  const auto openFile = [&] {
    w.menuBar()->setActiveAction(file->menuAction());
    QApplication::processEvents();
    return file->isVisible();
  };

  // The menu keeps the keys it moves and closes with.
  ASSERT_TRUE(openFile());
  // Down and Escape are used by the menu itself and run no command.
  QTest::keyClick(file, Qt::Key_Down);
  QTest::keyClick(file, Qt::Key_Escape);
  EXPECT_TRUE(ran.empty());

  // The keys beside its items close it and act, as with the menu closed.
  ASSERT_TRUE(openFile());
  QTest::keyClick(file, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(file->isVisible());
  EXPECT_EQ(ran, (std::vector<std::string>{"SAVEDAT"}));
  ASSERT_TRUE(openFile());
  // Ctrl+Q runs Exitdraw, whose kCloseWindow answer closes the window.
  QTest::keyClick(file, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, ToolbarButtonsAreGangedAcrossRowsAndWaitForTheirHandler) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands, screenOf(800, 600));
  const QList<QToolBar*> rows = w.findChildren<QToolBar*>();
  ASSERT_EQ(rows.size(), 2);
  // The second row starts with a toolbar break.
  EXPECT_EQ(w.toolBarBreak(rows[1]), true);
  // Buttons are numbered from 1; at 800 pixels buttons up to 10 sit on the first row and 11
  // onwards on the second.
  EXPECT_EQ(w.toolbarButton(10)->parentWidget(), rows[0]);
  EXPECT_EQ(w.toolbarButton(11)->parentWidget(), rows[1]);
  EXPECT_EQ(w.toolbarButton(3)->toolTip(), QString("Transformer\n(two windings)"));

  // With no Xdraw0 handler the buttons are disabled; registering one enables them at once.
  EXPECT_FALSE(w.toolbarButton(1)->isEnabled());
  std::vector<std::array<std::int32_t, 15>> seen;
  // The handler copies toolbarButtons when it runs, so each snapshot shows the state set before
  // Xdraw0.
  commands.set(Command::Xdraw0, [&] {
    seen.push_back(state.edit.toolbarButtons);
    return kStayOpen;
  });
  EXPECT_TRUE(w.toolbarButton(1)->isEnabled());

  w.toolbarButton(9)->click();   // serial impedance: the fourteenth word
  w.toolbarButton(12)->click();  // macro, on the second row
  ASSERT_EQ(seen.size(), 2u);
  // The 15-word array is not indexed by button number: button 9 sets index 13 and button 12 sets
  // index 10, and only one word is 1 at a time.
  std::array<std::int32_t, 15> expected{};
  expected[13] = 1;
  EXPECT_EQ(seen[0], expected);
  expected = {};
  expected[10] = 1;
  EXPECT_EQ(seen[1], expected);
  // Pressing button 12 releases button 9 although they sit on different rows.
  EXPECT_FALSE(w.toolbarButton(9)->isChecked());
  EXPECT_TRUE(w.toolbarButton(12)->isChecked());

  // The editor releases every button when it leaves insert mode.
  state.edit.toolbarButtons.fill(0);
  // refreshFromState copies the cleared array into the buttons' checked states.
  w.refreshFromState();
  for (int b = 1; b <= kToolbarButtonCount; ++b) EXPECT_FALSE(w.toolbarButton(b)->isChecked()) << b;
}

TEST(MainWindow, ASecondClickReleasesTheToolbarButtonAndModifies) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands, screenOf(1280, 1024));
  std::vector<std::string> log;
  commands.set(Command::Xdraw0, [&] { return recorder(log, "XDRAW0"); });
  ScriptedInteraction ui;
  registerCoreCommands(commands, state, ui, {});
  // Starting in delete mode makes the switch to modify mode visible.
  state.edit.editMode = EDIT_DELETE;

  w.toolbarButton(5)->click();
  EXPECT_TRUE(w.toolbarButton(5)->isChecked());
  // Clicking the pressed button releases every button, clears the array and sets EDIT_MODIFY with
  // its status text, without running Xdraw0.
  w.toolbarButton(5)->click();
  EXPECT_EQ(log, (std::vector<std::string>{"XDRAW0"})) << "the second click inserts nothing";
  for (int b = 1; b <= kToolbarButtonCount; ++b) EXPECT_FALSE(w.toolbarButton(b)->isChecked()) << b;
  EXPECT_EQ(state.edit.toolbarButtons, (std::array<std::int32_t, 15>{}));
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(w.statusModeLabel()->text(), QString("Modify network element"));
}

TEST(MainWindow, AToolbarButtonTheGateTurnsDownStaysAsItWas) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands, screenOf(1280, 1024));
  std::vector<std::string> log;
  commands.set(Command::Xdraw0, [&] { return recorder(log, "XDRAW0"); });
  ScriptedInteraction ui;
  registerCoreCommands(commands, state, ui, {});
  bool waiting = true;
  // While waiting is true the gate refuses every command that changes the drawing.
  commands.setGate([&](Command c) { return waiting && changesDrawing(c); });

  // Neither pressing a button nor releasing the pressed one reaches the
  // edit state while the gate is shut.
  w.toolbarButton(5)->click();
  // The refused click leaves the button unchecked and the array all zero.
  EXPECT_FALSE(w.toolbarButton(5)->isChecked());
  EXPECT_EQ(state.edit.toolbarButtons, (std::array<std::int32_t, 15>{}));
  waiting = false;
  // With the gate open this click presses button 5 and runs Xdraw0 once.
  w.toolbarButton(5)->click();
  waiting = true;
  state.edit.editMode = EDIT_INSERTING;
  // This release is refused, so the button stays pressed and the edit mode stays EDIT_INSERTING.
  w.toolbarButton(5)->click();
  EXPECT_TRUE(w.toolbarButton(5)->isChecked());
  EXPECT_TRUE(toolbarButtonPressed(state.edit, 5));
  EXPECT_EQ(state.edit.editMode, EDIT_INSERTING);
  EXPECT_EQ(log, (std::vector<std::string>{"XDRAW0"}));
}

TEST(MainWindow, OneToolbarRowOnAWideScreen) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands, screenOf(1024, 768));
  EXPECT_EQ(w.findChildren<QToolBar*>().size(), 1);
  // The drawing area's size hint is derived from the screen measures given to screenOf.
  EXPECT_EQ(w.drawingArea()->sizeHint(), QSize(897, 548));
}

TEST(MainWindow, StatusBarShowsTheStatusLineAndArrowsWaitForTheirHandlers) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands);
  // Status text 2 is the delete-mode text.
  setStatusText(state, 2);
  // The cursor label shows the ten-character field without its trailing blank.
  state.status.cursorPosition = FixedText<10>::truncated("000 : 000 ");
  state.hooks.notifyStatus();
  EXPECT_EQ(w.statusModeLabel()->text(), QString("Delete network element"));
  EXPECT_EQ(w.cursorLabel()->text(), QString("000 : 000"));
  EXPECT_EQ(w.arrangePromptLabel()->text(), QString());

  const char* tips[] = {"Move up all elements", "Move left all elements", "Move right all elements",
                        "Move down all elements"};
  // Arrow buttons 1 to 4 are up, left, right and down; each is disabled until its command has a
  // handler.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(w.arrowButton(i)->toolTip(), QString(tips[i - 1]));
    EXPECT_FALSE(w.arrowButton(i)->isEnabled());
  }
  std::vector<std::string> ran;
  commands.set(Command::Picrg, [&] { return recorder(ran, "PICRG"); });
  // Registering Picrg enables arrow 3 at once.
  EXPECT_TRUE(w.arrowButton(3)->isEnabled());
  w.arrowButton(3)->click();
  EXPECT_EQ(ran, (std::vector<std::string>{"PICRG"}));
}

TEST(MainWindow, ScrollBarsMoveTheOriginThenCallTheirCommand) {
  AppState state;
  state.view.rangeY = 127;
  CommandRegistry commands;
  MainWindow w(state, commands);
  // rangeY sets the vertical bar's maximum.
  EXPECT_EQ(w.verticalBar()->maximum(), 127);
  std::vector<std::string> ran;
  commands.set(Command::Vscroll, [&] { return recorder(ran, "VSCROLL " + std::to_string(state.view.scrollY)); });
  // The step raises scrollY from 0 to 1 before Vscroll runs, so the handler logs 1.
  w.verticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  w.horizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // no handler: the origin moves
  EXPECT_EQ(ran, (std::vector<std::string>{"VSCROLL 1"}));
  EXPECT_EQ(state.view.scrollX, 1);

  // Setting the bars from the state calls nothing.
  state.view.scrollY = 40;
  // Setting the bar from the state updates its value without running Vscroll, so the log keeps one
  // entry.
  w.refreshFromState();
  EXPECT_EQ(w.verticalBar()->value(), 40);
  EXPECT_EQ(ran.size(), 1u);
}

TEST(MainWindow, TheExitSequenceDecidesWhetherTheWindowCloses) {
  AppState state;
  CommandRegistry commands;
  int answer = 1;
  int exits = 0;
  // The comma expression counts the call and then returns the current answer.
  commands.set(Command::Exitdraw, [&] { return ++exits, answer; });
  MainWindow w(state, commands);
  w.show();

  w.close();  // title-bar close, answered "stay"
  EXPECT_TRUE(w.isVisible());
  answer = kCloseWindow;
  // The Quit item has a handler, so opening the menus enables it before it is triggered.
  openMenus(w);
  w.menuAction(entryOf(Command::Exitdraw))->trigger();  // File > Quit
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(exits, 2);  // the closing answer is not asked for a second time
}

TEST(MainWindow, RecentFileSlotsShowTheirPathsAndReportTheClickedOne) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands);
  // Indexes into mainMenu() are the indexes menuAction takes.
  const auto entries = mainMenu();
  std::vector<QAction*> slotActions;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == MenuEntryKind::RecentSlot) slotActions.push_back(w.menuAction(i));
  // There are five recent-file slots, hidden while they are empty.
  ASSERT_EQ(slotActions.size(), 5u);
  for (QAction* a : slotActions) EXPECT_FALSE(a->isVisible());

  // Slots are numbered from 1; "&2" is the mnemonic, a "&" in the path is doubled so it shows
  // literally, and the action data holds the slot number.
  w.setRecentFile(2, "/home/u/R&D/netz.kvr");
  EXPECT_TRUE(slotActions[1]->isVisible());
  EXPECT_EQ(slotActions[1]->text(), QString("&2 /home/u/R&&D/netz.kvr"));
  EXPECT_EQ(slotActions[1]->data().toInt(), 2);

  std::vector<std::string> opened;
  // The handler receives the slot number and the unescaped path.
  w.setRecentFileHandler([&](int slot, const std::string& path) {
    return recorder(opened, std::to_string(slot) + " " + path);
  });
  openMenus(w);
  EXPECT_TRUE(slotActions[1]->isEnabled());
  slotActions[1]->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{"2 /home/u/R&D/netz.kvr"}));

  // An empty path hides the slot again.
  w.setRecentFile(2, "");
  EXPECT_FALSE(slotActions[1]->isVisible());
}

TEST(MainWindow, DroppedFileGoesToTheDropHandler) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands);
  w.show();
  QMimeData data;
  // Only the local file is wanted; the remote URL is skipped and the local path is passed as
  // UTF-8.
  data.setUrls({QUrl("https://example.org/x.kvr"),
                QUrl::fromLocalFile(QString::fromUtf8("/tmp/Pl\xC3\xA4n.kvr"))});
  const auto enter = [&] {
    QDragEnterEvent e(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
    return e.isAccepted();
  };
  EXPECT_FALSE(enter());  // nobody to open it yet

  std::vector<std::string> dropped;
  // A drop handler makes the drag acceptable.
  w.setDropHandler([&](const std::string& path) { return recorder(dropped, path); });
  EXPECT_TRUE(enter());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/Pl\xC3\xA4n.kvr"}));
}

TEST(MainWindow, DrawingAreaForwardsMouseAndResizeEvents) {
  AppState state;
  CommandRegistry commands;
  MainWindow w(state, commands);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  std::vector<DrawingAreaEvent> events;
  // The handler changes the state as inserting would, so the test can check what the window
  // refreshes after each event.
  w.drawingArea()->setHandler([&](const DrawingAreaEvent& e) {
    events.push_back(e);
    state.edit.cursorSelect = 2;  // as inserting would
    state.status.cursorPosition = FixedText<10>::truncated("012 : 034");
  });

  QTest::mousePress(w.drawingArea(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, DrawingAreaEvent::Kind::Press);
  EXPECT_EQ(events[0].x, 12);
  EXPECT_EQ(events[0].y, 34);
  EXPECT_EQ(events[0].button, kLeftButton);
  EXPECT_TRUE(events[0].shift);
  EXPECT_FALSE(events[0].ctrl);
  // cursorSelect 2, set by the handler, shows as the cross cursor after the press.
  EXPECT_EQ(w.drawingArea()->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(w.cursorLabel()->text(), QString("012 : 034"));

  QTest::mouseMove(w.drawingArea(), QPoint(40, 50));
  // A move may produce more than one event, so only the last one is checked.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.back().kind, DrawingAreaEvent::Kind::Move);
  EXPECT_EQ(events.back().x, 40);

  // A resize reports the drawing area's new width and height in the event's x and y.
  w.resize(w.width() + 50, w.height() + 30);
  QApplication::processEvents();
  EXPECT_EQ(events.back().kind, DrawingAreaEvent::Kind::Resize);
  EXPECT_EQ(events.back().x, w.drawingArea()->width());
  EXPECT_EQ(events.back().y, w.drawingArea()->height());
}

TEST(MainWindow, StartupCommandRunsOnceAfterTheWindowIsShown) {
  AppState state;
  CommandRegistry commands;
  int starts = 0;
  commands.set(Command::Initdraw, [&] {
    ++starts;
    state.file.captionName = "START.KVR";
    return kStayOpen;
  });
  MainWindow w(state, commands);
  QApplication::processEvents();
  // Constructing the window and processing events runs nothing.
  EXPECT_EQ(starts, 0);
  w.show();
  QApplication::processEvents();
  // Hiding and showing again does not repeat the startup command.
  w.hide();
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(starts, 1);
  // The title is refreshed after the startup command changed captionName.
  EXPECT_TRUE(w.windowTitle().endsWith("START.KVR"));
}

TEST(RuntimeVersion, OlderLibraryThanBuiltWithStopsTheProgram) {
  struct Case {
    std::string_view runtime, built;
    bool older;
  };
  // Versions compare component by component as numbers, so 6.10 is newer than 6.9, and a missing
  // component counts as 0, so "6.4" is not older than "6.4.0".
  const Case cases[] = {
      {"6.4.1", "6.4.2", true}, {"6.4.2", "6.4.2", false}, {"6.10.0", "6.9.5", false},
      {"6.4", "6.4.0", false},  {"5.15.2", "6.0.0", true}, {"6.4.3", "6.4.2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.runtime) + " / " + std::string(c.built));
    EXPECT_EQ(versionOlderThan(c.runtime, c.built), c.older);
    ScriptedInteraction ui;
    // An older runtime shows one stop box, answered with Ok.
    if (c.older) ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(checkRuntimeVersion(c.runtime, c.built, ui), !c.older);
    ASSERT_EQ(ui.records().size(), c.older ? 1u : 0u);
    if (c.older) {
      EXPECT_EQ(ui.records()[0].title, "KALVIRO Error Message");
      EXPECT_EQ(ui.records()[0].text,
                "Old version of Qt " + std::string(c.runtime) + " found!\rInstall KALVIRO again!");
      EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
    }
  }
}

TEST(ElementBitmaps, EveryToolbarPictureExistsAndThePressedOneDiffers) {
  for (const ToolbarButton& b : toolbarButtons()) {
    SCOPED_TRACE(std::string(b.releasedBitmap));
    // Each picture is asked for at 28 pixels square.
    const QPixmap released = elementBitmap(b.releasedBitmap, 28);
    const QPixmap pressed = elementBitmap(b.pressedBitmap, 28);
    ASSERT_FALSE(released.isNull());
    ASSERT_FALSE(pressed.isNull());
    EXPECT_EQ(released.size(), QSize(28, 28));
    EXPECT_NE(released.toImage(), pressed.toImage());
  }
  // Different elements get different pictures.
  EXPECT_NE(elementBitmap("GEN_OFF").toImage(), elementBitmap("MOT_OFF").toImage());
  // Unknown names, and a name without its state suffix, give a null pixmap.
  EXPECT_TRUE(elementBitmap("XYZ_OFF").isNull());
  EXPECT_TRUE(elementBitmap("GEN").isNull());
  EXPECT_FALSE(programIcon().isNull());
}

}  // namespace
}  // namespace kalviro
