#include "editor/printing.h"

#include <gtest/gtest.h>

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
    const PrintPlan plan = planPrint(f.state.doc.table, PrintLayout::OneToOne, kPage, f.state.file.drawingPath);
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
  const PrintPlan plan = planPrint(f.state.doc.table, PrintLayout::OneToOne, kPage, f.state.file.drawingPath);
  std::vector<std::array<std::int32_t, 3>> origins;
  for (const auto& s : plan.sheets) origins.push_back({s.number, s.scrollX, s.scrollY});
  const std::vector<std::array<std::int32_t, 3>> expected = {
      {1, 0, 0}, {2, 53, 0}, {3, 106, 0}, {4, 0, 74}, {5, 53, 74}, {6, 106, 74}};
  EXPECT_EQ(origins, expected);
}

TEST(PrintPlan, FitToPageShrinksOnlyALargerDrawingMeasuredAtFourPointThreeUnitsPerMillimetre) {
  const struct {
    const char* what;
    std::int32_t xmax, ymax;
    float scale;
    Size extent;
  } cases[] = {
      // 1000 units are 232.6 mm: wider than the page's 200 mm.
      {"width decides", 1000, 600, 0.86f, {1000, 1435}},
      // 1500 units are 348.8 mm high against 287 mm.
      {"height decides", 300, 1500, 287.0f / (1500.0f / 4.3f), {1045, 1500}},
      // 860 x 1234 units are just the page: nothing is shrunk, and the sheet
      // holds the whole page.
      {"fits", 860, 1234, 1.0f, {860, 1234}},
      {"small", 100, 100, 1.0f, {860, 1234}},
      {"empty", 0, 0, 1.0f, {860, 1234}},
  };
  for (const auto& c : cases) {
    PrintFixture f;
    if (c.xmax > 0) f.reach(c.xmax, c.ymax);
    const PrintPlan plan = planPrint(f.state.doc.table, PrintLayout::FitToPage, kPage, f.state.file.drawingPath);
    EXPECT_FLOAT_EQ(plan.scale, c.scale) << c.what;
    EXPECT_EQ(plan.pageExtent, c.extent) << c.what;
    ASSERT_EQ(plan.sheets.size(), 1u) << c.what;
    EXPECT_EQ(plan.sheets[0].documentName, "KALVIRO NORTH") << c.what;
    EXPECT_FALSE(plan.cutOff);
  }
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
  for (const auto& [xmax, factor] : {std::pair{1000, 2.0}, std::pair{400, 10.0 / 4.3}}) {
    PrintFixture f;
    f.symbols.set(GEN, {+dot, nullptr});
    f.reach(xmax, 600);
    f.reach(100, 1200);  // below the 1:1 sheet, but on the page
    RecordingPrinter printer;
    printDrawing(f.view, f.ui, PrintLayout::FitToPage, printer);
    ASSERT_EQ(printer.sheets.size(), 1u);
    const auto pixels = printer.sheets[0]->shapes<Primitive::Pixel>();
    ASSERT_EQ(pixels.size(), 2u) << "nothing on the page is left out";
    EXPECT_EQ(pixels[0].at, (Point{roundHalfAway(xmax * factor), roundHalfAway(600 * factor)}));
    EXPECT_EQ(pixels[1].at, (Point{roundHalfAway(100 * factor), roundHalfAway(1200 * factor)}));
  }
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
