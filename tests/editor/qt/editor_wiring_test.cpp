/*
 * Drives the Qt main window with the drawing editor installed, as a user would. The EditorWindow
 * fixture builds MainWindow, fixes the drawing area at 96 dpi, creates the EditorView, installs
 * the editor's commands and shows the window. Tests trigger menu actions, keys, scroll bars and
 * status-bar arrows. They then check AppState's view and document fields and pixels read back from
 * the area's backing image. TearDown uninstalls the editor before the window and view are
 * destroyed. ColourDialog tests use either an injected colour chooser or the real QColorDialog,
 * answered from a zero-delay timer while the dialog runs modally.
 */
#include "editor/qt/editor_wiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "editor/qt/colour_dialog.h"
#include "platform/qt/drawing_area.h"
#include "drawing/symbol_context.h"
#include "support/menu_entries.h"

namespace kalviro {
namespace {

using testing_support::entryOf;

// Does `what` with the colour dialog once it has opened.
void whenColourDialogOpens(std::function<void(ColourDialog&)> what) {
  // A zero-delay timer runs the lambda from the event loop the modal dialog starts; code after
  // trigger() would only run once the dialog had closed. The lambda copies `what`, so it outlives
  // this function. A failing ASSERT_NE only leaves the lambda.
  QTimer::singleShot(0, [what] {
    auto* d = qobject_cast<ColourDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    what(*d);
  });
}

// A filled square of four grid steps at point 2, in the element's colour.
void square(SymbolContext& ctx, const SymbolCall& c) {
  // Pen and fill both take the element's colour, so the square is solid. Its far corner is point 2
  // plus four grid pitches before dx and dy convert to device units.
  const std::int32_t colour = ctx.elementColour();
  ctx.useThinPen(colour);
  ctx.useFill(colour);
  ctx.device().rectangle({ctx.dx(c.x2), ctx.dy(c.y2), ctx.dx(c.x2 + 4.0 * ctx.gridPitch()),
                          ctx.dy(c.y2 + 4.0 * ctx.gridPitch())});
}

// The main window with the editor's drawing side installed, on a fixed
// 96-dpi resolution, shown.
class EditorWindow : public ::testing::Test {
 protected:
  // Symbols are set before the view is built. The dpi is fixed before showing, so the device
  // factors come from 96 dpi. Waiting for activation and processing events lets the first resize
  // and paint land before any test reads the image.
  void SetUp() override {
    symbols.set(GEN, {square, nullptr});
    window = std::make_unique<MainWindow>(state, commands);
    window->drawingArea()->setFixedDpi(96);
    view = std::make_unique<EditorView>(state, symbols);
    installDrawingEditor(*view, *window, commands);
    window->resize(900, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
  }
  void TearDown() override { uninstallDrawingEditor(*view, *window); }

  QAction* item(Command c) const { return window->menuAction(entryOf(c)); }
  // The backing image may have a device pixel ratio above 1, so logical coordinates are scaled and
  // truncated before reading.
  QColor shownAt(int x, int y) const {
    const QImage& image = window->drawingArea()->backingImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
  }
  // One row of type GEN; cells 4 and 6 get x and cells 5 and 7 get y, so both points lie at (x,
  // y), and the square is drawn at point 2.
  std::int32_t addGenerator(std::int32_t x, std::int32_t y) {
    const std::int32_t h = state.doc.table.appendElement(GEN, 1);
    for (int c : {4, 6}) state.doc.table.attr(h, c) = x;
    for (int c : {5, 7}) state.doc.table.attr(h, c) = y;
    return h;
  }
  Size area() const { return window->drawingArea()->areaSize(); }

  AppState state;
  CommandRegistry commands;
  SymbolTable symbols;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<EditorView> view;
};

TEST_F(EditorWindow, TheAreaDrawsTheGridAtOneToOneAndOneToOneAndAHalfButNotAtOneToThree) {
  state.options.grid = 1;
  item(Command::Zoom1)->trigger();  // checked already: nothing
  // At 1:1.5 the pitch is 10, so lines fall at 0 and 8.79, pixel 9, and pixel 13 is white. At 1:3
  // no grid is drawn, so pixel 4 is white even though 5 × 0.87896 = 4.39 would land on it.
  view->GITTER();
  const QColor grey(192, 192, 192);
  // Grid lines every 15 nominal pixels at 0.87896 pixels each: 0, 13, 26, 40.
  EXPECT_EQ(shownAt(13, 5), grey);
  EXPECT_EQ(shownAt(40, 5), grey);
  EXPECT_EQ(shownAt(20, 5), QColor(Qt::white));

  item(Command::Zoom2)->trigger();
  EXPECT_EQ(state.view.gridPitch, 10);
  EXPECT_EQ(shownAt(9, 5), grey);  // 10 * 0.87896 = 8.79
  EXPECT_EQ(shownAt(13, 5), QColor(Qt::white));

  item(Command::Zoom3)->trigger();
  EXPECT_EQ(state.view.gridPitch, 5);
  EXPECT_EQ(shownAt(9, 5), QColor(Qt::white));
  EXPECT_EQ(shownAt(4, 5), QColor(Qt::white));
}

// Dina0 gives a sheet of 360 steps. The horizontal maximum subtracts the visible steps, the area
// width divided by 15; for an 885-pixel area that is 360 − 59 = 301. The vertical range first
// takes 3 pixels off the height. A negative range shows as a maximum of 0.
TEST_F(EditorWindow, SheetItemsSetTheScrollBarsAndANegativeRangeShowsAsNone) {
  for (Command c : {Command::Dina4, Command::Dina3, Command::Dina2, Command::Dina1, Command::Dina0}) {
    window->refreshFromState();
    ASSERT_TRUE(item(c)->isEnabled()) << commandName(c);
  }
  item(Command::Dina0)->trigger();
  EXPECT_EQ(state.view.sheetSize, 360);
  EXPECT_EQ(window->horizontalBar()->maximum(), 360 - area().width / 15);
  EXPECT_EQ(window->verticalBar()->maximum(), 360 - (area().height - 3) / 15);

  item(Command::Dina4)->trigger();
  item(Command::Zoom3)->trigger();
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);  // 1:3 -> 1:1, ranges anew
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);  // 1:1.5
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);  // 1:3
  EXPECT_EQ(state.view.gridPitch, 5);
  ASSERT_LT(state.view.rangeX, 0);  // the area shows more than the sheet
  EXPECT_EQ(window->horizontalBar()->maximum(), 0);
}

// End moves both scroll values to 90 even where the bar's maximum is smaller; the bar then sits at
// its maximum. Left moves one step, PageUp ten, Home back to 0.
TEST_F(EditorWindow, ScrollKeysReachTheSheetsEndBeyondTheScrollBar) {
  item(Command::Dina4)->trigger();
  QTest::keyClick(window.get(), Qt::Key_End);
  EXPECT_EQ(state.view.scrollX, 90);
  EXPECT_EQ(state.view.scrollY, 90);
  EXPECT_EQ(window->horizontalBar()->value(), window->horizontalBar()->maximum());
  QTest::keyClick(window.get(), Qt::Key_Left);
  EXPECT_EQ(state.view.scrollX, 89);
  QTest::keyClick(window.get(), Qt::Key_PageUp);
  EXPECT_EQ(state.view.scrollY, 80);
  QTest::keyClick(window.get(), Qt::Key_Home);
  EXPECT_EQ(state.view.scrollX, 0);
  EXPECT_EQ(state.view.scrollY, 0);
  QTest::keyClick(window.get(), Qt::Key_Down);
  QTest::keyClick(window.get(), Qt::Key_Right);
  EXPECT_EQ(state.view.scrollX, 1);
  EXPECT_EQ(state.view.scrollY, 1);
  EXPECT_EQ(window->verticalBar()->value(), 1);
}

// Point 2 at 150 is 10 steps in: 10 × 15 × 0.87896 = 131.8, and the square runs to about 184.6, so
// pixel 140 is black. Scrolled 5 steps, it starts at 65.9 and ends near 118.6, so 140 turns white
// and 75 is black.
TEST_F(EditorWindow, ScrollBarsMoveTheViewAndRedraw) {
  item(Command::Dina0)->trigger();
  addGenerator(150, 150);  // 10 grid steps from the corner: pixel 131.8
  view->GITTER();
  EXPECT_EQ(shownAt(140, 140), QColor(Qt::black));
  window->horizontalBar()->setValue(5);
  EXPECT_EQ(state.view.scrollX, 5);
  EXPECT_EQ(shownAt(140, 140), QColor(Qt::white));
  EXPECT_EQ(shownAt(75, 140), QColor(Qt::black));  // 5 steps: 65.9
}

// Right, down, left, left, up: each click moves the element one grid step of 15 units, a net −15
// in x and 0 in y.
TEST_F(EditorWindow, StatusBarArrowsShiftTheDrawing) {
  const std::int32_t h = addGenerator(150, 150);
  for (int arrow = 1; arrow <= 4; ++arrow) ASSERT_TRUE(window->arrowButton(arrow)->isEnabled());
  window->arrowButton(3)->click();  // right
  window->arrowButton(4)->click();  // down
  window->arrowButton(2)->click();  // left
  window->arrowButton(2)->click();
  window->arrowButton(1)->click();  // up
  EXPECT_EQ(state.doc.table.attr(h, 6), 135);
  EXPECT_EQ(state.doc.table.attr(h, 7), 150);
  EXPECT_EQ(state.file.savedFlag, 0);
}

// The zoom starts at 1:3 so the hook must change it. The redrawAll hook has to apply sheet 255 and
// zoom 1:1: the bar then follows 255, and the screen font gets height −10. A generator at 30 (2
// steps, pixel 26.4) covers pixel 30.
TEST_F(EditorWindow, AFullRedrawHookAppliesTheSheetAndZoomAnOpenedDrawingSets) {
  item(Command::Zoom3)->trigger();
  // What the drawing-file reader leaves: A1, zoom 1:1, origin 0.
  state.view.sheetMarks = {0, 0, 0, 1, 0};
  state.view.sheetSize = 255;
  state.view.gridPitch = 15;
  state.view.zoomMarks = {1, 0, 0};
  state.view.dotRadius = 3;
  addGenerator(30, 30);
  state.hooks.redrawAll();
  window->refreshFromState();
  EXPECT_EQ(window->horizontalBar()->maximum(), 255 - area().width / 15);
  EXPECT_EQ(view->fonts().screen.height, -10);
  EXPECT_EQ(shownAt(30, 30), QColor(Qt::black));
}

// Each dialog is answered from the timer. Cancel leaves levelColours and level 3's 110 kV as they
// were; OK stores the typed 99 kV.
TEST_F(EditorWindow, ColourDialogAppliesOnOkOnly) {
  const std::int32_t h = addGenerator(150, 150);
  state.doc.table.param(h + 0, 1) = Param6::truncated("110");
  ASSERT_TRUE(item(Command::Defcolor)->isEnabled());

  // Cancel after choosing a colour: nothing changes.
  const auto before = state.config.levelColours;
  whenColourDialogOpens([](ColourDialog& d) {
    d.voltageField(3)->setText("99");
    d.cancelButton()->click();
  });
  item(Command::Defcolor)->trigger();
  EXPECT_EQ(state.config.levelColours, before);
  EXPECT_EQ(state.doc.levels.slot(3).kv, 110.0f);

  whenColourDialogOpens([](ColourDialog& d) {
    d.voltageField(3)->setText("99");
    d.okButton()->click();
  });
  item(Command::Defcolor)->trigger();
  EXPECT_EQ(state.doc.levels.slot(3).kv, 99.0f);
}

// The injected chooser records its initial colour and title and returns a fixed colour. Fields are
// numbered from 1 while the selection's arrays start at 0, so field 2 maps to kv[1]. The title
// shows the field's voltage with one decimal. Field 4's unparsable text keeps its level's 60 kV.
// Nothing reaches state.config before OK, and a chooser returning nullopt leaves the default
// colour.
TEST(ColourDialog, RowsEditCopiesAndTheChooserTitleNamesTheRowsVoltage) {
  AppState state;
  state.texts = UiTexts::german();
  state.currentLanguage = 1;
  QString askedTitle;
  Rgb askedInitial;
  ColourDialog dialog(state, [&](Rgb initial, const QString& title, QWidget*) -> std::optional<Rgb> {
    askedInitial = initial;
    askedTitle = title;
    return Rgb{9, 8, 7};
  });
  EXPECT_EQ(dialog.windowTitle(), QString("Farben"));
  EXPECT_EQ(dialog.cancelButton()->text(), QString("Abbruch"));
  EXPECT_EQ(dialog.voltageField(1)->text(), QString("380"));
  EXPECT_EQ(dialog.voltageField(10)->text(), QString("0.4"));

  dialog.voltageField(2)->setText("132");
  dialog.chooseColour(2);
  EXPECT_EQ(askedTitle, QString("Farbauswahl  132.0 kV"));
  EXPECT_EQ(askedInitial, Rgb::fromColourRef(static_cast<std::uint32_t>(state.config.levelColours[1])));

  dialog.voltageField(4)->setText("not a number");
  const ColourSelection s = dialog.selection();
  EXPECT_DOUBLE_EQ(s.kv[1], 132.0);
  EXPECT_EQ(s.colour[1], (Rgb{9, 8, 7}));
  EXPECT_DOUBLE_EQ(s.kv[3], 60.0) << "what the field does not take keeps the level";
  EXPECT_EQ(state.config.levelColours[1], kDefaultLevelColours[1]) << "nothing applied before OK";

  ColourDialog cancelled(state, [](Rgb, const QString&, QWidget*) -> std::optional<Rgb> { return std::nullopt; });
  cancelled.chooseColour(1);
  EXPECT_EQ(cancelled.selection().colour[0], Rgb::fromColourRef(static_cast<std::uint32_t>(kDefaultLevelColours[0])));
}

// The real picker carries the program's Cancel text, not Qt's own.
TEST(ColourDialog, ThePickerSaysCancelInTheInterfaceLanguage) {
  AppState state;
  state.texts = UiTexts::german();
  state.currentLanguage = 1;
  // With no chooser given, the dialog opens the real QColorDialog. The timer reads its title and
  // button texts, then rejects it, so the colour stays at its default.
  ColourDialog dialog(state);
  QStringList buttons;
  QString title;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    title = picker->windowTitle();
    for (QPushButton* b : picker->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) buttons << b->text();
    picker->reject();
  });
  dialog.chooseColour(1);
  EXPECT_EQ(title, QString("Farbauswahl  380.0 kV"));
  EXPECT_TRUE(buttons.contains("OK"));
  EXPECT_TRUE(buttons.contains("Abbruch"));
  EXPECT_EQ(dialog.selection().colour[0], Rgb::fromColourRef(static_cast<std::uint32_t>(kDefaultLevelColours[0])));
}

}  // namespace
}  // namespace kalviro
