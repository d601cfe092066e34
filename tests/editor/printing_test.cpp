#include "editor/printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editor/editor_fixture.h"
#include "editor/screen_snapshot.h"
#include "editor/view_commands.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;
using testing_support::recordedCalls;

// A page of 200 x 287 mm at 10 device units per millimetre.
constexpr DeviceInfo kPage{{2000, 2870}, {200, 287}, 254, 254};

// The printer of a test: one recording device per sheet, failures on
// request.
class RecordingPrinter : public PrintTarget {
 public:
  explicit RecordingPrinter(DeviceInfo page = kPage) : page_(page) {}
  DeviceInfo page() const override { return page_; }
  DrawingDevice* beginSheet(std::string_view documentName) override {
    if (static_cast<int>(jobs.size()) == failStartAt) return nullptr;
    jobs.emplace_back(documentName);
    sheets.push_back(std::make_unique<RecordingDevice>(page_));
    open = true;
    return sheets.back().get();
  }
  bool endSheet() override {
    open = false;
    return static_cast<int>(jobs.size()) != failEndAt;
  }
  bool finish() override {
    finished = true;
    return !failFinish;
  }

  std::vector<std::string> jobs;
  std::vector<std::unique_ptr<RecordingDevice>> sheets;
  int failStartAt = -1;  // the sheet (0-based) that does not start
  int failEndAt = -1;    // the sheet (1-based) whose end fails
  bool failFinish = false;
  bool open = false;
  bool finished = false;

 private:
  DeviceInfo page_;
};

struct PrintFixture : EditorFixture {
  ScriptedInteraction ui;
  PrintFixture() { state.file.drawingPath = "/nets/NORTH.KVR"; }
  // An element reaching to (x, y).
  void reach(std::int32_t x, std::int32_t y) { add(GEN, x, y, x, y); }
};

TEST(PrintDocumentName, KalviroTheDrawingsBaseAndTheSheet) {
  const struct {
    const char* path;
    std::optional<int> sheet;
    const char* name;
  } cases[] = {
      {"/nets/NORTH.KVR", std::nullopt, "KALVIRO NORTH"},
      {"/nets/NORTH.KVR", 1, "KALVIRO NORTH-1"},
      {"/nets/NORTH.KVR", 5, "KALVIRO NORTH-5"},
      {"/nets/a.b.kvr", std::nullopt, "KALVIRO a.b"},
      {"/nets/NORTH", std::nullopt, "KALVIRO "},  // no point: no base
      {"/nets/ABCDEFGHIJKLMNOPQRSTUVWXYZ.kvr", 2, "KALVIRO ABCDEFGHIJKLMNOPQRSTU"},
      // Cut to 29 bytes without splitting a character (a-umlaut: 2 bytes).
      {"/n/\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4.kvr", std::nullopt,
       "KALVIRO \xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
  };
  for (const auto& c : cases) EXPECT_EQ(printDocumentName(c.path, c.sheet), c.name) << c.path;
}

TEST(PrintPlan, OneToOneSheetsAndTheirJobNames) {
  const struct {
    std::int32_t xmax, ymax;
    std::vector<std::string> jobs;
    bool cutOff;
  } cases[] = {
      {0, 0, {"KALVIRO NORTH"}, false},
      {700, 900, {"KALVIRO NORTH"}, false},
      {800, 1120, {"KALVIRO NORTH"}, false},
      {900, 900, {"KALVIRO NORTH-1", "KALVIRO NORTH-2"}, false},
      {900, 1200, {"KALVIRO NORTH-1", "KALVIRO NORTH-2", "KALVIRO NORTH-4", "KALVIRO NORTH-5"}, false},
      {2390, 2230,
       {"KALVIRO NORTH-1", "KALVIRO NORTH-2", "KALVIRO NORTH-3", "KALVIRO NORTH-4", "KALVIRO NORTH-5",
        "KALVIRO NORTH-6"},
       false},
      {2395, 900, {"KALVIRO NORTH-1", "KALVIRO NORTH-2", "KALVIRO NORTH-3"}, true},
      {2500, 2500,
       {"KALVIRO NORTH-1", "KALVIRO NORTH-2", "KALVIRO NORTH-3", "KALVIRO NORTH-4", "KALVIRO NORTH-5",
        "KALVIRO NORTH-6"},
       true},
  };
  for (const auto& c : cases) {
    PrintFixture f;
    if (c.xmax > 0 || c.ymax > 0) f.reach(c.xmax, c.ymax);
    const PrintPlan plan = planOneToOne(f.state.doc.table, f.state.file.drawingPath);
    std::vector<std::string> jobs;
    for (const auto& s : plan.sheets) jobs.push_back(s.documentName);
    EXPECT_EQ(jobs, c.jobs) << c.xmax << " x " << c.ymax;
    EXPECT_EQ(plan.cutOff, c.cutOff) << c.xmax << " x " << c.ymax;
    EXPECT_EQ(plan.scale, 1.0f);
    EXPECT_EQ(plan.pageExtent, (Size{800, 1120}));
  }
}

TEST(PrintPlan, OneToOneSheetsOverlapByWholeGridSteps) {
  PrintFixture f;
  f.reach(2000, 2000);
  const PrintPlan plan = planOneToOne(f.state.doc.table, f.state.file.drawingPath);
  std::vector<std::array<std::int32_t, 3>> origins;
  for (const auto& s : plan.sheets) origins.push_back({s.number, s.scrollX, s.scrollY});
  const std::vector<std::array<std::int32_t, 3>> expected = {
      {1, 0, 0}, {2, 53, 0}, {3, 106, 0}, {4, 0, 74}, {5, 53, 74}, {6, 106, 74}};
  EXPECT_EQ(origins, expected);
}

TEST(PrintPlan, FitToPageShrinksOnlyALargerDrawnExtentMeasuredAtFourPointThreeUnitsPerMillimetre) {
  const struct {
    const char* what;
    std::optional<Rect> drawn;
    float scale;
    Size extent;
  } cases[] = {
      // 1000 units are 232.6 mm: wider than the page's 200 mm.
      {"width decides", Rect{0, 0, 1000, 600}, 0.86f, {1000, 1435}},
      // Where the drawing starts does not matter: its corner goes to the page's.
      {"away from the origin", Rect{300, 150, 1300, 750}, 0.86f, {1000, 1435}},
      // 1500 units are 348.8 mm high against 287 mm.
      {"height decides", Rect{0, 0, 300, 1500}, 287.0f / (1500.0f / 4.3f), {1045, 1500}},
      // 860 x 1234 units are just the page: nothing is shrunk, and the sheet
      // holds the whole page.
      {"fits", Rect{0, 0, 860, 1234}, 1.0f, {860, 1234}},
      {"small", Rect{450, 450, 550, 550}, 1.0f, {860, 1234}},
      {"nothing drawn", std::nullopt, 1.0f, {860, 1234}},
  };
  for (const auto& c : cases) {
    PrintFixture f;
    const PrintPlan plan =
        planFitToPage(f.state.doc.table, kPage, f.state.file.drawingPath, [&](float) { return c.drawn; });
    EXPECT_FLOAT_EQ(plan.scale, c.scale) << c.what;
    EXPECT_EQ(plan.pageExtent, c.extent) << c.what;
    EXPECT_EQ(plan.origin, c.drawn ? c.drawn->topLeft() : Point{}) << c.what;
    ASSERT_EQ(plan.sheets.size(), 1u) << c.what;
    EXPECT_EQ(plan.sheets[0].documentName, "KALVIRO NORTH") << c.what;
    EXPECT_FALSE(plan.cutOff);
  }
}

TEST(PrintPlan, FitToPageMeasuresAgainUntilWhatDoesNotShrinkFitsToo) {
  // Pens keep their width in millimetres: at a smaller scale they take more
  // model units.
  PrintFixture f;
  std::vector<float> asked;
  const auto drawn = [&](float scale) {
    asked.push_back(scale);
    return std::optional<Rect>(Rect{0, 0, 1000 + static_cast<int>(std::ceil(40 / scale)), 600});
  };
  const PrintPlan plan = planFitToPage(f.state.doc.table, kPage, f.state.file.drawingPath, drawn);
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked.front(), 1.0f);
  const double printedMm = (1000 + std::ceil(40 / plan.scale)) * plan.scale / double(kNominalPxPerMm);
  EXPECT_LE(printedMm, 200.0);
  EXPECT_GT(printedMm, 199.0) << "the drawing still fills the page";
}

TEST(PrintPlan, AFittedSheetHoldsEveryElementsPoints) {
  // An element that draws nothing where its points lie is still not cut
  // from the sheet by them.
  PrintFixture f;
  f.reach(2000, 100);
  const PrintPlan plan = planFitToPage(f.state.doc.table, kPage, f.state.file.drawingPath,
                                       [](float) { return std::optional<Rect>(Rect{0, 0, 100, 100}); });
  EXPECT_EQ(plan.pageExtent, (Size{2000, 1234}));
}

TEST(Printing, DrawsEverySheetWithItsScrollOriginInThePrintersUnits) {
  PrintFixture f;
  f.reach(300, 300);    // first sheet only
  f.reach(1200, 300);   // second sheet (x 795..1595), beyond the first's margin
  f.reach(1500, 1500);  // fifth sheet
  f.reach(780, 300);    // on sheets 1 and 2: both draw it
  RecordingPrinter printer;
  EXPECT_EQ(printDrawing(f.view, f.ui, PrintLayout::OneToOne, printer), 2);
  ASSERT_EQ(printer.jobs,
            (std::vector<std::string>{"KALVIRO NORTH-1", "KALVIRO NORTH-2", "KALVIRO NORTH-4", "KALVIRO NORTH-5"}));
  EXPECT_TRUE(printer.finished);
  const auto xs = [&](std::size_t sheet) {
    std::vector<int> out;
    for (const SymbolCall& c : recordedCalls(*printer.sheets[sheet])) out.push_back(c.x2 + c.xoff);
    return out;
  };
  EXPECT_EQ(xs(0), (std::vector<int>{300, 780}));
  EXPECT_EQ(xs(1), (std::vector<int>{1200, 780}));
  EXPECT_EQ(xs(2), (std::vector<int>{}));
  EXPECT_EQ(xs(3), (std::vector<int>{1500}));
  const SymbolCall onFifth = recordedCalls(*printer.sheets[3]).front();
  EXPECT_EQ(onFifth.xoff, 53 * 15);
  EXPECT_EQ(onFifth.yoff, 74 * 15);
  // Text in the printer font: 8 points in device units, y growing down.
  const auto& text = printer.sheets[0]->primitives().front();
  EXPECT_EQ(text.state.font.height, -28);
  EXPECT_EQ(f.ui.records().size(), 0u);
}

TEST(Printing, FitToPageUsesThePrintersFactorsAndTheWholePage) {
  // The device factors of the print, seen through a symbol that draws to
  // its point 2.
  const auto dot = [](SymbolContext& ctx, const SymbolCall& c) { ctx.device().setPixel(ctx.at(c.x2, c.y2), {}); };
  PrintFixture f;
  f.symbols.set(GEN, {+dot, nullptr});
  f.reach(400, 600);
  f.reach(100, 1200);  // below the 1:1 sheet, but on the page
  RecordingPrinter printer;
  printDrawing(f.view, f.ui, PrintLayout::FitToPage, printer);
  ASSERT_EQ(printer.sheets.size(), 1u);
  const auto pixels = printer.sheets[0]->shapes<Primitive::Pixel>();
  ASSERT_EQ(pixels.size(), 2u) << "nothing on the page is left out";
  // Unshrunk at 10 / 4.3 units per model unit, the corner of what is drawn
  // (x 100, y 600) at the page's corner.
  const double factor = 10.0 / 4.3;
  EXPECT_EQ(pixels[0].at, (Point{roundHalfAway(300 * factor), 0}));
  EXPECT_EQ(pixels[1].at, (Point{0, roundHalfAway(600 * factor)}));
}

// A line between the points and the element's name behind point 2, in the
// output's font, left and top aligned.
void labelledLine(SymbolContext& ctx, const SymbolCall& c) {
  ctx.useThinPen(1);
  ctx.device().moveTo(ctx.at(c.x1, c.y1));
  ctx.device().lineTo(ctx.at(c.x2, c.y2));
  ctx.device().setTextAlign({HAlign::Left, VAlign::Top});
  ctx.device().textOut(ctx.at(c.x2 + 5, c.y2), ctx.table().name(ctx.row(), 3).view());
}

// The box of what a recorded sheet shows, texts measured by the recorder's
// rule (left and top aligned, level).
Rect shownBox(const RecordingDevice& sheet) {
  Rect box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
           std::numeric_limits<int>::min()};
  const auto add = [&](Point p) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  };
  for (const Primitive& p : sheet.primitives()) {
    if (const auto* l = p.as<Primitive::Line>()) {
      add(l->from);
      add(l->to);
    } else if (const auto* t = p.as<Primitive::Text>()) {
      const int h = std::abs(p.state.font.height);
      add(t->reference);
      add({t->reference.x + static_cast<int>(t->text.size()) * roundHalfAway(0.6 * h), t->reference.y + h});
    }
  }
  return box;
}

TEST(Printing, FitToPageFitsWhatIsDrawnNamesBeyondTheLastPointIncluded) {
  PrintFixture f;
  f.symbols.set(LIN, {labelledLine, nullptr});
  // 900 units between the outermost points (209 mm), the name sticking out
  // far to the right; nothing left of x = 300 or above y = 300.
  for (const auto& [y, name] : {std::pair{300, "L1"}, std::pair{900, "FEEDER12"}}) {
    const std::int32_t h = f.add(LIN, 300, y, 1200, y);
    f.state.doc.table.name(h, 3) = Name8::truncated(name);
  }
  RecordingPrinter printer;
  printDrawing(f.view, f.ui, PrintLayout::FitToPage, printer);
  ASSERT_EQ(printer.sheets.size(), 1u);
  const Rect shown = shownBox(*printer.sheets[0]);
  // On the page (2000 x 2870 units), from its left and top edges, and as
  // wide as the page where the width decides.
  EXPECT_GE(shown.left, 0);
  EXPECT_GE(shown.top, 0);
  EXPECT_LE(shown.left, 2);
  EXPECT_LE(shown.top, 2);
  EXPECT_LE(shown.right, 2000);
  EXPECT_GE(shown.right, 1980);
  EXPECT_LE(shown.bottom, 2870);
}

TEST(Printing, AnEmptyDrawingPrintsOneEmptySheet) {
  for (PrintLayout layout : {PrintLayout::FitToPage, PrintLayout::OneToOne}) {
    PrintFixture f;
    RecordingPrinter printer;
    printDrawing(f.view, f.ui, layout, printer);
    EXPECT_EQ(printer.jobs, (std::vector<std::string>{"KALVIRO NORTH"}));
    EXPECT_TRUE(printer.sheets[0]->primitives().empty());
  }
}

TEST(Printing, MoreThanSixSheetsAreToldAndMayBeCancelled) {
  for (const auto& [answer, jobs] : {std::pair{MessageAnswer::Cancel, 0u}, std::pair{MessageAnswer::Ok, 6u}}) {
    PrintFixture f;
    f.reach(2500, 2500);
    f.ui.queueAnswer(answer);
    RecordingPrinter printer;
    printDrawing(f.view, f.ui, PrintLayout::OneToOne, printer);
    EXPECT_EQ(printer.jobs.size(), jobs);
    ASSERT_EQ(f.ui.records().size(), 1u);
    EXPECT_EQ(f.ui.records()[0].title, "Printer output");
    EXPECT_EQ(f.ui.records()[0].text,
              "The drawing needs more than six sheets at 1:1.\rWhat lies beyond them is not printed.");
    EXPECT_EQ(f.ui.records()[0].buttons, MessageButtons::OkCancel);
  }
}

TEST(Printing, PrinterFailuresAreReportedAndStopThePrint) {
  const struct {
    const char* what;
    int failStartAt;
    int failEndAt;
    bool failFinish;
    std::size_t jobs;
    const char* text;
  } cases[] = {
      {"no start", 0, -1, false, 0, "Error on starting\rthe printer!"},
      {"second sheet does not start", 1, -1, false, 1, "Error on starting\rthe printer!"},
      {"first sheet fails", -1, 1, false, 1, "The printer reported an error.\rThe print may be incomplete."},
      {"completion fails", -1, -1, true, 2, "The printer reported an error.\rThe print may be incomplete."},
  };
  for (const auto& c : cases) {
    PrintFixture f;
    f.reach(900, 300);  // two sheets at 1:1
    RecordingPrinter printer;
    printer.failStartAt = c.failStartAt;
    printer.failEndAt = c.failEndAt;
    printer.failFinish = c.failFinish;
    f.ui.queueAnswer(MessageAnswer::Ok);
    printDrawing(f.view, f.ui, PrintLayout::OneToOne, printer);
    EXPECT_EQ(printer.jobs.size(), c.jobs) << c.what;
    ASSERT_EQ(f.ui.records().size(), 1u) << c.what;
    EXPECT_EQ(f.ui.records()[0].text, c.text) << c.what;
    EXPECT_EQ(f.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(f.view.output().kind, OutputKind::Screen) << c.what;
  }
}

TEST(Printing, MessagesInGermanAndFrench) {
  EXPECT_EQ(printTitle(Language::German), "Druckausgabe");
  EXPECT_EQ(printerStartErrorText(Language::German), "Fehler beim Anmelden\rdes Druckers!");
  EXPECT_EQ(noPrinterText(Language::German), "Kein Drucker installiert!");
  EXPECT_EQ(printTitle(Language::French), "Impression");
  EXPECT_EQ(printerStartErrorText(Language::French), "Erreur de lancement\rde l'imprimante!");
  EXPECT_EQ(noPrinterText(Language::French), "Imprimante non install\xE9" "e!");
  EXPECT_EQ(printTitle(Language::Polish), "Printer output");
  EXPECT_EQ(noPrinterText(Language::Portuguese), "No printer installed!");
}

TEST(Printing, LeavesTheScreenAsItWas) {
  PrintFixture f;
  f.reach(900, 1200);
  ZOOM_LEVEL(f.view, 2);
  f.state.view.scrollX = 7;
  f.state.view.scrollY = 9;
  f.state.doc.table.curRow = 1;
  f.device.clear();
  const testing_support::ScreenSnapshot before(f.view);
  RecordingPrinter printer;
  printDrawing(f.view, f.ui, PrintLayout::OneToOne, printer);
  EXPECT_EQ(printer.jobs.size(), 4u);
  before.expectUnchanged(f.view);
  EXPECT_TRUE(f.device.primitives().empty()) << "printing does not redraw the screen";
}

TEST(Printing, ProposedPdfName) {
  EXPECT_EQ(proposedPdfName("/nets/NORTH.KVR"), "/nets/NORTH.pdf");
  EXPECT_EQ(proposedPdfName("/nets/NORTH"), "/nets/NORTH.pdf");
  EXPECT_EQ(proposedPdfName(""), "KALVIRO.pdf");
}

}  // namespace
}  // namespace kalviro
