/*
 * Tests PrinterDriver against a fake backend that records each started job, PDF path, page break
 * and job end, and whose page is a RecordingDevice created fresh by every successful start.
 * PrinterFixture installs the driver in a PlotLibrary under kPrinterDevice, collects every message
 * line, and calls GRAFSYS before any GINIT1; open() returns the device number GINIT1 leaves
 * behind. The cases cover colour counts, the page scale, how plot centimetres land on a landscape
 * page, text, pen widths, the PDF fallback and a printer that refuses to start.
 */
#include "plotlib/printer_driver.h"

#include <gtest/gtest.h>

#include "core/model/app_state.h"
#include "platform/recording_device.h"
#include "platform/scripted_interaction.h"
#include "plotlib/monitor_driver.h"
#include "plotlib/plot_fixture.h"

namespace kalviro {
namespace {

// A printer whose page is a recorder; a page of 200 x 287 mm at 10 units
// per mm unless a test says otherwise.
class FakePrinter : public PrinterBackend {
 public:
  bool installed = true;
  bool starts = true;
  // The second pair is the page in device units, 10 per mm, so 2000 units over 200 mm gives the fx
  // of 100 per cm seen in TheDrawingAreaOfAPage.
  PrinterPage pageInfo{"Office", 24, {200, 287}, {2000, 2870}};
  std::vector<std::string> jobs;
  std::vector<std::string> pdfs;
  int pages = 0;
  bool ended = false;
  std::unique_ptr<RecordingDevice> device;

  bool printerInstalled() const override { return installed; }
  std::optional<PrinterPage> startPrinterJob(std::string_view job) override { return start(job); }
  std::optional<PrinterPage> startPdfJob(std::string_view job, const std::string& path) override {
    pdfs.push_back(path);
    return start(job);
  }
  DrawingDevice* page() override { return device.get(); }
  void newPage() override { ++pages; }
  bool endJob() override {
    ended = true;
    return true;
  }
  bool faceAvailable(std::string_view face) const override { return face == "ARIAL"; }

 private:
  // Records the job name even when the start fails, so tests can tell "never tried" (empty jobs)
  // from "tried and refused".
  std::optional<PrinterPage> start(std::string_view job) {
    jobs.emplace_back(job);
    if (!starts) return std::nullopt;
    device = std::make_unique<RecordingDevice>();
    return pageInfo;
  }
};

struct PrinterFixture {
  FakePrinter printer;
  AppState state;
  ScriptedInteraction ui;
  PlotMessageOutput output{false};
  PlotLibrary lib{output};
  std::vector<std::string> lines;

  PrinterFixture() {
    lib.setDriver(kPrinterDevice, std::make_unique<PrinterDriver>(lib, PrinterDriverServices{&printer, &state, &ui}));
    output.setListener([this](std::string_view line) { lines.emplace_back(line); });
    lib.GRAFSYS(0, kMessagesEnglish);
  }
  int open() {
    int device = kPrinterDevice;
    lib.GINIT1(device);
    return device;
  }
};

TEST(PlotPrinter, ColourCounts) {
  struct Case {
    std::string_view name;
    int depth;
    int colours;
  };
  // The two Distiller spellings show that trailing blanks are ignored but a longer name is not the
  // same printer; for other names the depth decides: 1 bit gives 2 colours, 2 bits give 4, 24 bits
  // give 15.
  for (const Case& c : {Case{"Acrobat Distiller", 1, 15}, Case{"Acrobat Distiller  ", 1, 15},
                        Case{"Acrobat Distiller Pro", 1, 2}, Case{"Laser", 1, 2}, Case{"Laser", 2, 4},
                        Case{"Laser", 24, 15}})
    EXPECT_EQ(printerColourCount(c.name, c.depth), c.colours) << c.name << " " << c.depth;
}

TEST(PlotPrinter, TheDrawingAreaOfAPage) {
  // A 287 x 200 mm landscape page gives a drawing area 1 mm smaller each way: 28.7 - 0.1 = 28.6 cm
  // wide and 20.0 - 0.1 = 19.9 cm high.
  const PrinterScale a4 = printerScale({"", 24, {200, 287}, {2000, 2870}});
  EXPECT_FLOAT_EQ(a4.width, 28.6f);
  EXPECT_FLOAT_EQ(a4.height, 19.9f);
  EXPECT_FLOAT_EQ(a4.fx, 100.0f);
  // With no device size, the full page is kept and fx equals 300 / 2.54 units per cm rather than
  // coming from the page.
  const PrinterScale unknown = printerScale({"", 24, {200, 287}, {0, 0}});
  EXPECT_FLOAT_EQ(unknown.width, 28.7f);
  EXPECT_FLOAT_EQ(unknown.height, 20.0f);
  EXPECT_FLOAT_EQ(unknown.fx, 118.11024f);
}

TEST(PlotPrinter, APictureIsOneJobInLandscape) {
  PrinterFixture f;
  ASSERT_EQ(f.open(), kPrinterDevice);
  EXPECT_EQ(f.printer.jobs, std::vector<std::string>{"Grafik-Druck"});
  EXPECT_EQ(f.lines, (std::vector<std::string>{"", "Drucker: Office" + std::string(44, ' '), ""}));
  // Pen code 3 moves without drawing and 2 draws, so only one line results.
  f.lib.PLOT(0, 0, 3);
  f.lib.PLOT(10, 5, 2);
  const auto lines = f.printer.device->shapes<Primitive::Line>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from, (Point{5, 5})) << "0.5 mm inside the printable corner";
  // Plot x = 10 cm becomes device y 5 + 10 * 100 = 1005, and plot y = 5 cm becomes device x 5 + 5
  // * 100 = 505.
  EXPECT_EQ(lines[0].to, (Point{505, 1005})) << "x runs down the page, y across";
  f.lib.ENDE();
  EXPECT_TRUE(f.printer.ended);
}

TEST(PlotPrinter, TextRunsDownThePage) {
  // Escapement is in tenths of a degree, so every plot angle is turned by -90 degrees to suit the
  // rotated page.
  for (const auto& [angle, escapement] : {std::pair{0.0f, -900}, std::pair{90.0f, 0}}) {
    PrinterFixture f;
    f.open();
    f.lib.driver(kPrinterDevice)->text(2, 2, 1, angle, "AB");
    EXPECT_TRUE(f.printer.device->shapes<Primitive::Text>().empty()) << "no face chosen: no text";
    float length = 0;
    f.lib.SETFNT("NOFACE");
    // A face the backend lacks leaves no width, so the length stays 0.
    f.lib.TXTLEN("AB", 2, 1, length);
    EXPECT_EQ(length, 0.0f);
    f.lib.SETFNT("ARIAL");
    f.lib.SYMBOL(2, 2, 1, "AB", angle, 2);
    const auto& p = f.printer.device->primitives();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back().state.font.escapement, escapement) << angle;
    // (2, 2) cm maps to 5 + 200 on both axes.
    EXPECT_EQ(p.back().as<Primitive::Text>()->reference, (Point{205, 205}));
  }
}

TEST(PlotPrinter, APenWidthBelongsToItsColour) {
  PrinterFixture f;
  f.open();
  int green = 3;
  f.lib.NEWPEN(green);
  // 0.1 cm at 100 units per cm gives 10 units, stored with the current colour.
  f.lib.driver(kPrinterDevice)->penWidth(0.1f);
  f.lib.PLOT(1, 1, 2);
  int black = 1;
  f.lib.NEWPEN(black);
  f.lib.PLOT(2, 2, 2);
  const auto& p = f.printer.device->primitives();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].state.pen.width, 10);
  EXPECT_EQ(p[0].state.pen.colour, plotPalette()[3]);
  EXPECT_EQ(p[1].state.pen.width, 2) << "black keeps the width of the open";
}

TEST(PlotPrinter, WithoutPrinterThePictureGoesToAPdfFile) {
  PrinterFixture f;
  f.printer.installed = false;
  // The save dialog starts in the drawing's folder and proposes its name with the extension
  // swapped for .pdf.
  f.state.file.drawingPath = "/plans/net.kvr";
  f.state.file.untitledFlag = 0;
  f.ui.queueSaveFile("/tmp/kalviro-plot-test-never-written.pdf");
  EXPECT_EQ(f.open(), kPrinterDevice);
  EXPECT_EQ(f.lines[0], "Kein Drucker installiert");
  EXPECT_EQ(f.printer.pdfs, std::vector<std::string>{"/tmp/kalviro-plot-test-never-written.pdf"});
  ASSERT_EQ(f.ui.records().size(), 1u);
  EXPECT_EQ(f.ui.records()[0].startFolder, "/plans/");
  EXPECT_EQ(f.ui.records()[0].startFile, "net.pdf");

  PrinterFixture cancelled;
  cancelled.printer.installed = false;
  // Cancelling the dialog leaves the device unopened and starts no job at all.
  cancelled.ui.queueSaveFile(std::nullopt);
  EXPECT_EQ(cancelled.open(), kDeviceNotOpened);
  EXPECT_TRUE(cancelled.printer.jobs.empty());
}

TEST(PlotPrinter, APrinterThatDoesNotStart) {
  PrinterFixture f;
  f.printer.starts = false;
  EXPECT_EQ(f.open(), kDeviceNotOpened);
  EXPECT_EQ(f.lines.back(), "Fehler beim Anmelden des Druckers");
}

}  // namespace
}  // namespace kalviro
