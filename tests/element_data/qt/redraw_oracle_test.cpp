// What the screen shows after an edit, against the redraw oracle: the
// drawing area's image after each edit must be what a full redraw of the
// same table at the same view paints, pixel for pixel.  The edits are made
// as the user makes them (toolbar, mouse, Edit menu, data dialogs with a
// scripted user) on a small network with busbar chains, a relay linked to
// two breakers, names, a text and a meter, with the real symbols drawn
// into an image; every edit runs at the three zoom levels, grid off and on.

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/files/modified_state.h"
#include "core/results/meter_fields.h"
#include "editor/editing.h"
#include "editor/hit_test.h"
#include "editor/view_commands.h"
#include "element_data/dialog/data_dialog_fixture.h"
#include "element_data/results/meter_dialog.h"
#include "platform/qt/qt_painter_device.h"
#include "support/redraw_oracle.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::DataDialogFixture;

// Stands in for the meter dialog's window. run hands the controller to the script, which by
// default answers Ok with nothing changed.
struct ScriptedMeterView : MeterDialogView {
  std::function<DialogResult(MeterDialogController&)> script = [](MeterDialogController&) { return DialogResult::Ok; };
  DialogResult run(MeterDialogController& c) override { return script(c); }
};

// Toolbar buttons by kind.
constexpr int kButton[17] = {0, 1, 3, 5, 7, 8, 2, 0, 6, 10, 12, 13, 11, 14, 4, 9, 15};

struct ViewCase {
  int zoom;  // 1, 2, 3: 1:1, 1:1.5, 1:3
  bool grid;
};

// The drawing area of 800 x 603 pixels on a screen of 4.3 pixels per
// millimetre (a model unit is a pixel at 1:1), the editor with the
// program's data step and node connection, a scripted user.
struct Screen : DataDialogFixture {
  // Declared before drawing, whose initializer reads tmp.path(). Members are built in declaration
  // order, and image comes before screen, which takes its address, for the same reason.
  testing_support::TempDir tmp;
  fs::path drawing = tmp.path() / "GRID.KVR";
  QImage image{800, 603, QImage::Format_RGB32};
  QtPainterDevice screen{&image};
  ScriptedMeterView meterView;
  DrawingEditor editor{view};

  explicit Screen(ViewCase v) {
    // Elements are connected by their positions, so a busbar placed beside another one is joined
    // to it.
    connectByGeometry();
    services.meterDialog = [this](EditorView& ev) { return meterDialog(ev, meterView); };
    // Data dialogs opened by the editor go through DATEN with the fixture's services, so the
    // scripted dialogs answer them.
    editor.services().dataStep = [this](AppState&, EditorView& ev, const FieldRequest& r) {
      return DATEN(ev, services, r);
    };
    editor.services().connect = services.connect;
    editor.services().ui = &ui;
    textDialog.script = [](TextDialogState& st) {
      st.text = "Feeder\r\nnorth";
      st.size = 10;
      return DialogClose::Ok;
    };
    state.file.drawingPath = drawing.string();
    std::ofstream(drawing) << "drawing";
    // A real drawing file is needed for fileResultStamp. tableBeside dates its tables ten seconds
    // after this file.
    state.file.stamp = fileResultStamp(drawing.string()).value();
    state.file.savedFlag = 0;
    image.fill(Qt::white);
    // At 4.3 pixels per millimetre and the 800 x 603 area, one model unit is one pixel at 1:1.
    view.screenResized(&screen, {800, 603}, 4.3f);
    state.options.grid = v.grid ? 1 : 0;
    ZOOM_LEVEL(view, v.zoom);
    // Zoom and grid are set before GITTER runs, so the first picture uses them.
    view.GITTER();
  }

  // The area pixel of a model point.
  Point pixel(ModelPoint m) const {
    const std::int32_t g = state.view.gridPitch;
    // Model units are fifteen per grid step. With pitch 10 and no scroll, model point (450, 300)
    // is cell (30, 20), which is pixel (300, 200). Coordinates off the grid are truncated.
    return {(m.x / 15 - state.view.scrollX) * g, (m.y / 15 - state.view.scrollY) * g};
  }
  void event(ModelPoint m, int buttons, bool doubleClick = false) {
    const Point p = pixel(m);
    editor.XDRAW({p.x, p.y, buttons, false, doubleClick});
  }
  void moveTo(ModelPoint m) { event(m, 0); }
  // A press followed by a release at the same point.
  void click(ModelPoint m) {
    event(m, kLeftButton);
    event(m, 0);
  }
  void rightClick(ModelPoint m) {
    event(m, kRightButton);
    event(m, 0);
  }
  void drag(ModelPoint from, ModelPoint to) {
    event(from, kLeftButton);
    // The middle point is rounded down to the grid. From (345, 300) to (510, 480), it is (855 / 30
    // * 15, 780 / 30 * 15) = (420, 390).
    event({(from.x + to.x) / 30 * 15, (from.y + to.y) / 30 * 15}, kLeftButton);
    event(to, kLeftButton);
    event(to, 0);
  }
  void toolbar(int button) {
    pressToolbarButton(state.edit, button);
    // xdraw0 lets the editor act on the edit state the button press has just set.
    editor.xdraw0();
  }
  // Inserts an element of `type` with the mouse at `at` (a line from `at`
  // four grid steps down).
  void insert(std::int32_t type, ModelPoint at) {
    toolbar(kButton[type]);
    // The first move is two grid steps up and to the left, so the pointer moves onto the target
    // before the press.
    moveTo({at.x - 30, at.y - 30});
    moveTo(at);
    click(at);
    // A line needs a second click. It is placed four grid steps (60 units) below the first.
    if (type == LIN) {
      moveTo({at.x, at.y + 30});
      moveTo({at.x, at.y + 60});
      click({at.x, at.y + 60});
    }
  }
  // A grid point where a click finds element h.
  ModelPoint on(std::int32_t h) {
    const ElementTable& t = state.doc.table;
    // Tries the point in attributes 6 and 7 first, then the one in 4 and 5. Around each, offsets
    // of up to three grid steps are tried in all four directions. The first point where SEARCH
    // returns h wins.
    for (const ModelPoint base : {ModelPoint{t.attr(h, 6), t.attr(h, 7)}, ModelPoint{t.attr(h, 4), t.attr(h, 5)}})
      for (int dy = 0; dy <= 45; dy += 15)
        for (int dx = 0; dx <= 45; dx += 15)
          for (const ModelPoint p : {ModelPoint{base.x + dx, base.y + dy}, ModelPoint{base.x - dx, base.y - dy},
                                     ModelPoint{base.x + dx, base.y - dy}, ModelPoint{base.x - dx, base.y + dy}})
            if (SEARCH(t, p) == h) return p;
    // The test is marked failed but goes on, clicking at (0, 0).
    ADD_FAILURE() << "no point finds element " << h;
    return {0, 0};
  }
  // A click on element h, with the data dialog's script.
  void edit(std::int32_t h, std::function<DialogClose(DataDialogController&)> script) {
    // The script must be in place before the click, which opens the data dialog.
    dialog.script = std::move(script);
    click(on(h));
  }

  std::string difference(const std::string& label) {
    // An empty string means the area matches a full redraw pixel for pixel.
    return testing_support::differenceFromFullRedraw(image, view, label);
  }

  // The network the edits work on.
  struct Network {
    std::int32_t busbar[4];  // a horizontal chain at y 300, two steps apart
    std::int32_t feederBus;  // a vertical piece apart
    std::int32_t generator, line, breaker1, breaker2, relay, transformer, load, text, meter;
  } net{};

  std::int32_t named(std::int32_t type, ModelPoint p2, std::int32_t orient, const char* n1, const char* n3 = "") {
    const std::int32_t h = add(type, p2, orient);
    name(h, 1, 1, n1);
    name(h, 1, 3, n3);
    return h;
  }

  void buildNetwork() {
    // The busbars sit at x 300, 330, 360 and 390, each 30 units (two grid steps) from the next.
    for (int i = 0; i < 4; ++i) net.busbar[i] = named(BUS, {300 + 30 * i, 300}, 1, "K110");
    net.feederBus = named(BUS, {600, 300}, 0, "K2");
    net.generator = named(GEN, {300, 300}, 2, "K110", "G1");
    net.line = add(LIN, {600, 300}, 0);
    // The line's other end is moved to (390, 300), onto the chain's last busbar.
    table().attr(net.line, 4) = 390;
    table().attr(net.line, 5) = 300;
    name(net.line, 1, 1, "K110");
    name(net.line, 1, 2, "K2");
    name(net.line, 1, 3, "L1");
    net.breaker1 = named(BRK, {345, 300}, 3, "K110", "Q1");
    net.breaker2 = named(BRK, {375, 300}, 3, "K110", "Q2");
    net.relay = named(PRB, {450, 450}, 0, "Q1");
    name(net.relay, 1, 2, "Q2");
    name(net.relay, 2, 3, "R1");
    net.transformer = named(TRF, {600, 360}, 1, "K2", "T1");
    param(net.transformer, 1, 2, "110");
    param(net.transformer, 2, 2, "20");
    table().midcode(net.transformer) = Code2::truncated("Dy");
    net.load = named(LOD, {300, 405}, 0, "K3", "LD1");
    net.text = add(TXT, {420, 150}, 0);
    TextDialogState st;
    st.text = "Substation";
    st.size = 12;
    // The width function gives half the height per character. At height h, "Substation" (10
    // characters) is 5h wide.
    storeTextElement(table().row(net.text), st, state.view.gridPitch, 4.3f,
                     [](std::string_view line, int height) { return int(line.size()) * height / 2; });
    net.meter = add(MET, {390, 300}, 0);
    setMeterInsertionDefaults(table(), net.meter);
    name(net.meter, 1, 1, "K110");
    table().param(net.meter, 1) = Param6::truncated("1");
    table().param(net.meter, 3) = Param6::truncated("1");
    // The node and branch names are registered in the document, besides being written on the
    // elements.
    for (const char* n : {"K110", "K2", "K3"}) ADDNAM(state.doc, n);
    for (const char* n : {"G1", "L1", "Q1", "Q2", "T1", "LD1"}) ADDZWG(state.doc, n);
    state.doc.probex.present = 1;
    // The built network is painted in full, so the screen matches the oracle before any edit.
    view.GITTER();
  }

  void tableBeside(const char* name, const char* extension) {
    const fs::path to = tmp.path() / (std::string("GRID.") + extension);
    fs::copy_file(fs::path(KALVIRO_TEST_DATA_DIR) / "result_tables" / name, to, fs::copy_options::overwrite_existing);
    // Dated ten seconds after the drawing, so the table is newer than it.
    fs::last_write_time(to, fs::last_write_time(drawing) + std::chrono::seconds(10));
  }
};

struct Edit {
  std::string name;
  std::function<void(Screen&)> run;
};

std::vector<Edit> edits() {
  std::vector<Edit> out;
  // Every kind is inserted twice: once with the data dialog opening on insert and once without.
  for (const std::int32_t type : {GEN, NET, TRF, TR3, BUS, BRK, LIN, LOD, SER, MOT, WDL, MAC, TXT, PRB, MET}) {
    for (const int dialogOn : {1, 0}) {
      out.push_back({"insert kind " + std::to_string(type) + (dialogOn ? " with dialog" : " without dialog"),
                     [type, dialogOn](Screen& s) {
                       s.state.options.openDialogBox = dialogOn;
                       if (type == PRB) {
                         // Only one relay: the network's goes first.
                         s.editor.remove();
                         s.click(s.on(s.net.relay));
                         s.editor.modify();
                       }
                       // (330, 300) is busbar[1] of the chain, so the new element lands on it.
                       s.insert(type, {330, 300});
                     }});
    }
  }
  out.push_back({"a busbar beside another is turned by the connection", [](Screen& s) {
                   s.insert(BUS, {450, 300});
                   // The second busbar is 30 units from the first, close enough to be joined and
                   // turned.
                   s.insert(BUS, {480, 300});
                 }});
  out.push_back({"a line being placed given up by Modify", [](Screen& s) {
                   s.toolbar(kButton[LIN]);
                   s.moveTo({450, 210});
                   s.click({450, 210});
                   s.moveTo({480, 240});
                   s.moveTo({510, 270});
                   // Modify while the line's second point is still unset.
                   s.editor.modify();
                 }});
  for (const bool placed : {false, true}) {
    out.push_back({std::string("a line being placed turned by a right click, then ") + (placed ? "placed" : "given up"),
                   [placed](Screen& s) {
                     s.toolbar(kButton[LIN]);
                     s.moveTo({450, 210});
                     s.click({450, 210});
                     s.moveTo({525, 255});
                     s.rightClick({525, 255});
                     s.moveTo({540, 270});
                     if (placed)
                       s.click({540, 270});
                     else
                       s.editor.modify();
                   }});
  }
  // The element is made current, then turned by a right click at (750, 540), away from the whole
  // network.
  const auto turn = [](std::function<std::int32_t(Screen&)> element) {
    return [element](Screen& s) {
      const std::int32_t h = element(s);
      s.table().curRow = h;
      s.rightClick({750, 540});
    };
  };
  for (const std::int32_t type : {GEN, NET, TRF, TR3, BUS, LIN, LOD, SER, MOT, WDL, MAC, MET})
    out.push_back({"turn kind " + std::to_string(type),
                   turn([type](Screen& s) { return s.add(type, {495, 390}, 0); })});
  out.push_back({"turn a breaker linked to the relay", turn([](Screen& s) { return s.net.breaker1; })});
  out.push_back({"turn a busbar of the chain", turn([](Screen& s) { return s.net.busbar[1]; })});
  out.push_back({"drag a linked breaker", [](Screen& s) { s.drag(s.on(s.net.breaker1), {510, 480}); }});
  out.push_back({"drag a busbar out of the chain", [](Screen& s) {
                   // (360, 300) is busbar[2], so the press lands on it directly.
                   s.drag({(300 + 30 * 2), 300}, {510, 210});
                 }});
  out.push_back({"drag the generator with its terminal on the chain", [](Screen& s) {
                   // Current, so that a press where it shares points with
                   // the chain finds it before the busbars.
                   s.table().curRow = s.net.generator;
                   s.drag(s.on(s.net.generator), {510, 480});
                 }});
  out.push_back({"drag the relay", [](Screen& s) { s.drag(s.on(s.net.relay), {600, 480}); }});
  out.push_back({"undo of a move", [](Screen& s) {
                   s.drag(s.on(s.net.breaker2), {540, 480});
                   s.editor.undoMove();
                 }});
  out.push_back({"delete a linked breaker, then undo", [](Screen& s) {
                   s.editor.remove();
                   s.click(s.on(s.net.breaker1));
                   // The screen is also checked in between, after the delete and before the undo.
                   EXPECT_EQ(s.difference("after delete"), "");
                   s.editor.undoDelete();
                 }});
  out.push_back({"delete the line and a busbar of the chain", [](Screen& s) {
                   s.editor.remove();
                   s.click(s.on(s.net.line));
                   // (330, 300) is busbar[1]. Modify then leaves delete mode.
                   s.click({330, 300});
                   s.editor.modify();
                 }});
  out.push_back({"rename along the chain", [](Screen& s) {
                   // A Yes is queued for the message the busbar rename brings up.
                   s.ui.queueAnswer(MessageAnswer::Yes);
                   s.edit(s.net.busbar[0], DataDialogFixture::typeAndOk(1, 1, "KNEW"));
                 }});
  out.push_back({"breaker type", [](Screen& s) { s.edit(s.net.breaker2, DataDialogFixture::typeAndOk(1, 6, "1")); }});
  out.push_back({"breaker renamed off its relay", [](Screen& s) {
                   s.edit(s.net.breaker2, DataDialogFixture::typeAndOk(1, 3, "Q9"));
                 }});
  out.push_back({"transformer voltages swap star and delta", [](Screen& s) {
                   s.edit(s.net.transformer, DataDialogFixture::typeAndOk(1, 6, "10"));
                 }});
  out.push_back({"line becomes a cable", [](Screen& s) {
                   s.edit(s.net.line, DataDialogFixture::typeAndOk(1, 8, "150"));
                 }});
  out.push_back({"cable becomes a line", [](Screen& s) {
                   // param 5 is set to 300 and GITTER redraws, so the element first shows as a
                   // cable. The edit then sets field 9 to 0.
                   s.param(s.net.line, 1, 5, "300");
                   s.view.GITTER();
                   s.edit(s.net.line, DataDialogFixture::typeAndOk(1, 9, "0"));
                 }});
  out.push_back({"text size and alignment", [](Screen& s) {
                   // The text dialog's script is replaced, so clicking the text changes its size
                   // and alignment.
                   s.textDialog.script = [](TextDialogState& st) {
                     st.size = 20;
                     st.alignment = TextAlignment::Right;
                     return DialogClose::Ok;
                   };
                   s.click(s.on(s.net.text));
                 }});
  out.push_back({"relay type and name", [](Screen& s) {
                   s.edit(s.net.relay, [](DataDialogController& c) {
                     // Both relay values are on page 2, in rows 10 and 3.
                     c.edit(2, 10, "2");
                     c.edit(2, 3, "DISTANCE");
                     return testing_support::pressOk(c);
                   });
                 }});
  out.push_back({"the first change after opening drops a transformer's tap position", [](Screen& s) {
                   // Without a meter, becoming modified redraws nothing by itself:
                   // the transformer must be repainted for the stale table.
                   s.table().markDeleted(s.net.meter);
                   s.table().name(s.net.transformer + 3, 3) = Name8::truncated("1");
                   s.table().midcode(s.net.transformer + 3) = Code2::truncated("OS");
                   s.tableBeside("tap_positions.lfr", "LFR");
                   // Marked saved with the table beside it, so the load edit that follows is the
                   // first change after opening.
                   markSaved(s.state, fileResultStamp(s.drawing.string()).value());
                   s.view.GITTER();
                   s.edit(s.net.load, DataDialogFixture::typeAndOk(1, 5, "7"));
                 }});
  out.push_back({"meter box after a new table", [](Screen& s) {
                   // A newer result table is dated after the drawing. The click opens the scripted
                   // meter dialog, which answers Ok.
                   s.tableBeside("GRID.LFR", "LFR");
                   s.click(s.on(s.net.meter));
                 }});
  return out;
}

class RedrawOracle : public ::testing::TestWithParam<ViewCase> {};

TEST_P(RedrawOracle, EveryEditLeavesTheScreenAsAFullRedrawPaintsIt) {
  const ViewCase v = GetParam();
  for (const Edit& e : edits()) {
    SCOPED_TRACE(e.name);
    // Each edit starts from a fresh screen and a fresh network, so no edit sees another's changes.
    Screen s(v);
    s.buildNetwork();
    ASSERT_EQ(s.difference("before"), "") << "the full redraw is its own oracle";
    e.run(s);
    const std::string label = e.name + " zoom " + std::to_string(v.zoom) + (v.grid ? " grid" : "");
    EXPECT_EQ(s.difference(label), "");
  }
}

// Six runs: zoom levels 1 to 3, each with the grid off and on.
INSTANTIATE_TEST_SUITE_P(ZoomAndGrid, RedrawOracle,
                         ::testing::Values(ViewCase{1, false}, ViewCase{1, true}, ViewCase{2, false},
                                           ViewCase{2, true}, ViewCase{3, false}, ViewCase{3, true}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) {
                           // Gives names such as Zoom2Grid and Zoom3NoGrid.
                           return "Zoom" + std::to_string(i.param.zoom) + (i.param.grid ? "Grid" : "NoGrid");
                         });

}  // namespace
}  // namespace kalviro
