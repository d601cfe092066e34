// The mouse editing in the main window, driven by Qt mouse events on the
// drawing area, toolbar clicks, Edit menu items and keys, as a user drives
// it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/editing.h"
#include "editor/element_names.h"
#include "editor/hit_test.h"
#include "editor/insertion.h"
#include "platform/qt/drawing_area.h"
#include "editor/qt/editor_wiring.h"
#include "elements/element_kinds.h"
#include "support/menu_entries.h"

namespace kalviro {
namespace {

using testing_support::entryOf;

// The fixture registers every real element symbol and installs the editor with a dataStep service.
// Each call to the service records the current row and doubleClickFlag, then runs defaultDataStep,
// so tests can count and inspect the data steps a user's actions cause. The window is 1000 × 800
// at 96 dpi.
class MouseEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    registerElementSymbols(symbols);
    window = std::make_unique<MainWindow>(state, commands);
    window->drawingArea()->setFixedDpi(96);
    view = std::make_unique<EditorView>(state, symbols);
    EditorServices services;
    services.dataStep = [this](AppState& s, EditorView& v, const FieldRequest& r) {
      steps.push_back({s.doc.table.curRow, s.edit.doubleClickFlag});
      return defaultDataStep(s, v, r, {});
    };
    installDrawingEditor(*view, *window, commands, std::move(services));
    window->resize(1000, 800);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
  }
  void TearDown() override { uninstallDrawingEditor(*view, *window); }

  DrawingArea* area() const { return window->drawingArea(); }
  ElementTable& table() { return state.doc.table; }
  QAction* item(Command c) const { return window->menuAction(entryOf(c)); }

  // The area pixel of a grid point.
  QPoint pixel(ModelPoint m) const {
    const double g = state.view.gridPitch;
    const DeviceFactors f = view->output().devFac;
    return {static_cast<int>(std::lround((m.x / 15.0 - state.view.scrollX) * g * f.x)),
            static_cast<int>(std::lround((m.y / 15.0 - state.view.scrollY) * g * f.y))};
  }
  // sendEvent delivers the event synchronously, so the editor has handled it when mouse returns.
  // `button` is the button that changed; `buttons` are those held after the event.
  void mouse(QEvent::Type type, ModelPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local(pixel(at));
    QMouseEvent e(type, local, area()->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(area(), &e);
  }
  void moveTo(ModelPoint at, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    mouse(QEvent::MouseMove, at, Qt::NoButton, held, m);
  }
  void clickAt(ModelPoint at, Qt::MouseButton button = Qt::LeftButton) {
    mouse(QEvent::MouseButtonPress, at, button, button);
    mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  // The middle move goes to the midpoint snapped down to a grid point: from 150 to 180 gives 330 /
  // 30 = 11, times 15 = 165. The drag handler thus sees more than one move.
  void dragFromTo(ModelPoint from, ModelPoint to) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    moveTo({(from.x + to.x) / 30 * 15, (from.y + to.y) / 30 * 15}, Qt::LeftButton);
    moveTo(to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  // Qt delivers a double click as press, release, double-click, release; this reproduces that
  // order.
  void doubleClickAt(ModelPoint at) {
    clickAt(at);
    mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // Whether anything but white lies within `reach` pixels of a grid point
  // in the area's image.
  bool drawnNear(ModelPoint m, int reach = 6) const {
    const QImage& image = area()->backingImage();
    const qreal ratio = image.devicePixelRatio();
    const QPoint c = pixel(m);
    for (int y = c.y() - reach; y <= c.y() + reach; ++y)
      for (int x = c.x() - reach; x <= c.x() + reach; ++x) {
        const QPoint p(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        if (image.valid(p) && image.pixelColor(p) != QColor(Qt::white)) return true;
      }
    return false;
  }
  ModelPoint point2(std::int32_t h) { return {table().attr(h, 6), table().attr(h, 7)}; }
  // A grid point that hits the element: point 2, or for a meter, whose box
  // may stand off its connection point, the grid point of the box nearest
  // to it.
  ModelPoint hitPoint(std::int32_t h) {
    const ModelPoint p = point2(h);
    for (int r = 0; r <= 10; ++r)
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          const ModelPoint q{p.x + 15 * dx, p.y + 15 * dy};
          if (elementHit(table(), h, q)) return q;
        }
    return p;
  }
  // Names in every name cell of the first two rows, registered as the
  // data dialog would register them; the names the registries hold.
  std::vector<std::string> nameElement(std::int32_t h, int k) {
    const int rows = std::min(2, rowsPerElement(state, table().typeOf(h)));
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= 3; ++c)
        table().name(h + r, c) = Name8::truncated("E" + std::to_string(k) + "C" + std::to_string(3 * r + c));
    std::vector<std::string> names;
    forEachRegisteredName(
        table(), h,
        [&](std::string_view n) {
          ADDNAM(state.doc, n);
          if (!trimRight(n).empty()) names.emplace_back(n);
        },
        [&](std::string_view n) {
          ADDZWG(state.doc, n);
          if (!trimRight(n).empty()) names.emplace_back(n);
        });
    return names;
  }
  // How many of the names either registry holds.
  std::size_t registered(const std::vector<std::string>& names) const {
    std::size_t n = 0;
    for (const std::string& name : names)
      if (state.doc.nodeNames.contains(Name8::truncated(name)) || state.doc.branchNames.contains(Name8::truncated(name)))
        ++n;
    return n;
  }

  // What the editor handed to one data step: the current row and the double-click flag.
  struct Step {
    std::int32_t row;
    std::int32_t doubleClick;
  };
  AppState state;
  CommandRegistry commands;
  SymbolTable symbols;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<EditorView> view;
  std::vector<Step> steps;
};

TEST_F(MouseEditing, EveryKindIsPlacedDraggedTurnedDeletedAndRestored) {
  struct Case {
    int button;
    std::int32_t type;
    bool named;  // kinds whose names the registries hold
  };
  const Case cases[] = {
      {1, GEN, true},  {2, NET, true},  {3, TRF, true},   {4, TR3, true},   {5, BUS, true},
      {6, BRK, true},  {8, LOD, true},  {9, SER, true},   {10, MOT, true},  {11, WDL, true},
      {12, MAC, true}, {13, TXT, false}, {14, PRB, false}, {15, MET, false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Places lie on a grid five wide with 180 units between them; k = 7 gives (150 + 2 × 180, 150
    // + 180) = (510, 330).
    const ModelPoint at{150 + (k % 5) * 180, 150 + (k / 5) * 180};
    const ModelPoint to{at.x + 30, at.y + 45};
    ++k;

    window->toolbarButton(c.button)->click();
    ASSERT_EQ(state.edit.editMode, EDIT_INSERTING);
    EXPECT_TRUE(window->toolbarButton(c.button)->isChecked());
    const std::int32_t h = table().curRow;
    ASSERT_EQ(table().typeOf(h), c.type);
    moveTo(at);
    clickAt(at);
    // Placing the k-th element has caused exactly k data steps so far.
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(steps.back().row, h);
    EXPECT_EQ(point2(h), at);
    EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
    EXPECT_FALSE(window->toolbarButton(c.button)->isChecked());
    EXPECT_EQ(window->statusModeLabel()->text(), "Modify network element");
    const SymbolKind* kind = symbols.find(c.type);
    // A macro without its bitmap and an empty text show nothing.
    if (kind != nullptr && kind->draw != nullptr && c.type != MAC && c.type != TXT) {
      EXPECT_TRUE(drawnNear(at, 25));
    }
    const std::vector<std::string> names = c.named ? nameElement(h, k) : std::vector<std::string>{};
    EXPECT_EQ(registered(names), names.size());

    // Dragged: handed to its data step again at its new place.
    dragFromTo(hitPoint(h), to);
    EXPECT_EQ(point2(h), to);
    EXPECT_EQ(steps.back().row, h);
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(k + 1));
    // The drag's step is dropped, so the count keeps matching k for the next case.
    steps.pop_back();

    // A right click turns the current element.
    const std::int32_t before = table().attr(h, 3);
    // A right click far from every element turns only the current one, and only kinds with a
    // rotate function other than TXT and PRB.
    clickAt({900, 600}, Qt::RightButton);
    const bool turns = kind != nullptr && kind->rotate != nullptr && c.type != TXT && c.type != PRB;
    EXPECT_EQ(table().attr(h, 3) != before, turns);

    // Deleted with a click in delete mode (where the turn left point 2),
    // and back with Alt+Backspace.
    item(Command::Remove)->trigger();
    clickAt(hitPoint(h));
    EXPECT_TRUE(table().isDeletedHead(h));
    EXPECT_EQ(registered(names), 0u);
    QTest::keyClick(window.get(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(table().isLiveHead(h));
    EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
    EXPECT_EQ(registered(names), names.size());
  }
  EXPECT_EQ(state.doc.probex.present, 1);
}

// Button 7 draws a line. The first click sets point 1 without a data step; the second places point
// 2 and causes one.
TEST_F(MouseEditing, ALineIsDrawnWithTwoClicksAndItsEndDraggedWithShift) {
  window->toolbarButton(7)->click();
  const std::int32_t h = table().curRow;
  moveTo({300, 300});
  clickAt({300, 300});
  EXPECT_TRUE(steps.empty());
  moveTo({450, 330});
  clickAt({450, 330});
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(point2(h), (ModelPoint{450, 330}));
  EXPECT_TRUE(drawnNear({375, 315}));

  // End 2 dragged with Shift held: the line becomes horizontal.
  mouse(QEvent::MouseButtonPress, {450, 330}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  moveTo({495, 345}, Qt::LeftButton, Qt::ShiftModifier);
  moveTo({510, 345}, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, {510, 345}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  // With Shift held, point 2 takes point 1's y of 300, and attribute 3 becomes 1.
  EXPECT_EQ(point2(h), (ModelPoint{510, 300}));
  EXPECT_EQ(table().attr(h, 3), 1);
  // Ctrl+U puts it back.
  QTest::keyClick(window.get(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(point2(h), (ModelPoint{450, 330}));
}

TEST_F(MouseEditing, ThePointerPositionShowsInTheStatusBar) {
  moveTo({300, 450});
  // 300 / 15 = 20 and 450 / 15 = 30, shown with three digits as "x : y".
  EXPECT_EQ(window->cursorLabel()->text(), "020 : 030");
}

TEST_F(MouseEditing, ADoubleClickHandsTheElementOverWithItsDialog) {
  window->toolbarButton(1)->click();
  moveTo({300, 300});
  clickAt({300, 300});
  steps.clear();
  doubleClickAt({300, 300});
  // The click before the double click gives a step with flag 0; the double click gives flag 1.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].doubleClick, 0);
  EXPECT_EQ(steps[1].doubleClick, 1);
}

TEST_F(MouseEditing, WhileADataStepRunsTheAreaTakesNoEventsButStaysDrawn) {
  window->toolbarButton(1)->click();
  moveTo({300, 300});
  clickAt({300, 300});
  const std::int32_t h = table().curRow;
  steps.clear();
  // With dialogGuard set, the area ignores mouse events, yet the resize still repaints the
  // element. Once the guard is cleared, one click gives one step.
  state.edit.dialogGuard = 1;
  dragFromTo({300, 300}, {450, 450});
  window->resize(900, 700);
  QApplication::processEvents();
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(point2(h), (ModelPoint{300, 300}));
  EXPECT_TRUE(drawnNear({300, 300}, 25));
  state.edit.dialogGuard = 0;
  clickAt({300, 300});
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(MouseEditing, ModifyWhileInsertingDropsTheElementNeverPlaced) {
  window->toolbarButton(1)->click();
  moveTo({300, 300});
  item(Command::Modify)->trigger();
  // The element was never placed, so switching to Modify removes its row and no rows stay in use.
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_FALSE(window->toolbarButton(1)->isChecked());
  EXPECT_FALSE(drawnNear({300, 300}, 25));
  // A second click on the pressed button drops it too.
  window->toolbarButton(5)->click();
  moveTo({300, 300});
  window->toolbarButton(5)->click();
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
}

TEST_F(MouseEditing, TheAreaShowsTheCrossWhileInsertingAfterSwitchingButtons) {
  window->toolbarButton(1)->click();
  // Switching from one insert button to another keeps the cross cursor; placing the element
  // returns the arrow.
  EXPECT_EQ(area()->cursor().shape(), Qt::CrossCursor);
  window->toolbarButton(8)->click();
  EXPECT_TRUE(window->toolbarButton(8)->isChecked());
  EXPECT_EQ(area()->cursor().shape(), Qt::CrossCursor);
  moveTo({300, 300});
  clickAt({300, 300});
  EXPECT_EQ(area()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MouseEditing, AltBackspaceWithNothingDeletedOnlyReturnsToModify) {
  item(Command::Remove)->trigger();
  EXPECT_EQ(state.edit.editMode, EDIT_DELETE);
  // With nothing deleted, Undodel is disabled, and Alt+Backspace only leaves delete mode.
  EXPECT_FALSE(item(Command::Undodel)->isEnabled());
  QTest::keyClick(window.get(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(window->statusModeLabel()->text(), "Modify network element");
}

}  // namespace
}  // namespace kalviro
