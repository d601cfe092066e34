/*
 * Tests the print dialog, the two print targets and the DRUCKEN command. The dialog chooses
 * between a PDF file named after the drawing and a printer, and printDrawing sends the drawing's
 * sheets to a PdfTarget or a PrinterTarget. Each test builds a drawing with one generator in a
 * temporary directory, so there is at least one sheet. The DRUCKEN tests drive the modal dialog
 * with a zero-delay timer that clicks a button once the dialog's event loop runs. Messages shown
 * to the user come back as records of the scripted interaction, which also supplies the queued
 * answers.
 */
#include "editor/qt/print_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>

#include "editor/editor_fixture.h"
#include "elements/element_kinds.h"
#include "platform/metafile_records.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::EditorFixture;
using testing_support::TempDir;

// Pages of a PDF file: its page objects.
int pdfPages(const std::string& pdf) {
  // Counts every occurrence of the page type marker except those that are the page tree's marker;
  // one tree node plus two page objects gives 2.
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

// Puts the drawing's path inside the temporary directory, so a default PDF lands beside it, and
// adds one generator so there is something to print.
struct PrintDialogFixture : EditorFixture {
  TempDir dir;
  ScriptedInteraction ui;
  PrintDialogFixture() {
    state.file.drawingPath = (dir.path() / "NORTH.KVR").string();
    add(GEN, 300, 300, 300, 300);
  }
};

TEST(PrintDialog, WithoutAPrinterItOffersAPdfFile) {
  PrintDialogFixture f;
  // With false for the printer flag, the dialog starts on a PDF file named after the drawing, and
  // fit-to-page is selected.
  PrintDialog d(f.state, f.ui, false);
  EXPECT_EQ(d.windowTitle(), "Kalviro");
  EXPECT_TRUE(d.toPdf());
  EXPECT_EQ(d.nameField()->text(), "PDF: NORTH.pdf");
  EXPECT_EQ(d.pdfPath(), (f.dir.path() / "NORTH.pdf").string());
  EXPECT_EQ(d.chooseButton()->text(), "PDF file");
  EXPECT_TRUE(d.fitButton()->isChecked());
  EXPECT_FALSE(d.oneToOneButton()->isChecked());
  EXPECT_EQ(d.fitButton()->text(), " Fit to page size");
  EXPECT_EQ(d.oneToOneButton()->text(), " 1:1");
  EXPECT_EQ(d.cancelButton()->text(), "Cancel");
  EXPECT_TRUE(d.okButton()->isDefault());
  bool noted = false;
  for (const QLabel* l : d.findChildren<QLabel*>()) noted = noted || l->text() == "No printer installed!";
  EXPECT_TRUE(noted);

  // choose() takes the next queued save-file answer: a path replaces both the PDF file and its
  // shown name, and a cancelled prompt leaves both unchanged.
  const std::string other = (f.dir.path() / "other.pdf").string();
  f.ui.queueSaveFile(other);
  d.choose();
  EXPECT_EQ(d.pdfPath(), other);
  EXPECT_EQ(d.nameField()->text(), "PDF: other.pdf");
  f.ui.queueSaveFile(std::nullopt);
  d.choose();
  EXPECT_EQ(d.pdfPath(), other) << "cancelling keeps the file";
  d.oneToOneButton()->click();
  EXPECT_EQ(d.layout(), PrintLayout::OneToOne);
}

TEST(PrintDialog, WithAPrinterTheChooserPicksIt) {
  PrintDialogFixture f;
  // Switches to language 1 with the German texts. The chooser callback records which printer it
  // was handed and returns whatever confirm holds at that moment.
  f.state.currentLanguage = 1;
  f.state.texts = UiTexts::german();
  const QPrinter* chosenFor = nullptr;
  bool confirm = false;
  PrintDialog d(f.state, f.ui, true, [&](QPrinter& p, QWidget*) {
    chosenFor = &p;
    return confirm;
  });
  EXPECT_FALSE(d.toPdf());
  EXPECT_EQ(d.chooseButton()->text(), QString::fromUtf8("Drucker w\xC3\xA4hlen"));
  EXPECT_EQ(d.fitButton()->text(), QString::fromUtf8(" Anpassen auf Blattgr\xC3\xB6sse"));
  EXPECT_EQ(d.cancelButton()->text(), "Abbruch");
  // The name field shows the printer name cut to 50 characters, both before and after a confirmed
  // choice.
  EXPECT_EQ(d.nameField()->text(), d.printer().printerName().left(50));
  d.chooseButton()->click();
  EXPECT_EQ(chosenFor, &d.printer()) << "the chooser sets up the printer that prints";
  confirm = true;
  d.chooseButton()->click();
  EXPECT_EQ(d.nameField()->text(), d.printer().printerName().left(50));
}

TEST(PdfTarget, OneToOneSheetsArePagesOfOneFile) {
  PrintDialogFixture f;
  // A second generator far to the right of the first needs a second 1:1 sheet.
  f.add(GEN, 1200, 300, 1200, 300);  // a second sheet
  const fs::path pdf = f.dir.path() / "north.pdf";
  PdfTarget target(pdf.string());
  const DeviceInfo page = target.page();
  // A PDF page is described at 1200 dpi.
  EXPECT_EQ(page.dpiX, 1200);
  EXPECT_EQ(page.millimetres, (Size{190, 277}));  // A4 less 10 mm margins
  printDrawing(f.view, f.ui, PrintLayout::OneToOne, target);
  EXPECT_TRUE(f.ui.records().empty());
  const std::string bytes = testing_support::readFile(pdf);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  EXPECT_EQ(pdfPages(bytes), 2);
  // The title, the first job's name, in UTF-16 big-endian.
  std::string title = "\xFE\xFF";
  // Each ASCII character becomes a zero byte followed by the character itself.
  for (char c : std::string("KALVIRO NORTH-1")) title += std::string{'\0', c};
  EXPECT_NE(bytes.find(title), std::string::npos);
}

TEST(PdfTarget, AFittedPageTurnsToTheDrawingsShape) {
  // Wide: a second generator far to the right; tall: far below.
  for (const auto& [x, y, landscape] : {std::tuple{1500, 300, true}, std::tuple{300, 1500, false}}) {
    PrintDialogFixture f;
    registerElementSymbols(f.symbols);
    f.add(GEN, x, y, x, y);
    PdfTarget target((f.dir.path() / "north.pdf").string());
    printDrawing(f.view, f.ui, PrintLayout::FitToPage, target);
    const DeviceInfo page = target.page();
    EXPECT_EQ(page.millimetres.width > page.millimetres.height, landscape) << x << "," << y;
  }
  // 1:1 sheets stay upright: they are cut at 186 x 260 mm.
  PrintDialogFixture f;
  // This drawing is wide, yet printed 1:1 it keeps the portrait 190 x 277 mm page.
  f.add(GEN, 1500, 300, 1500, 300);
  PdfTarget target((f.dir.path() / "north.pdf").string());
  printDrawing(f.view, f.ui, PrintLayout::OneToOne, target);
  EXPECT_EQ(target.page().millimetres, (Size{190, 277}));
}

TEST(PdfTarget, AFileThatCannotBeWrittenIsReported) {
  PrintDialogFixture f;
  // The directory "missing" is never created, so the file cannot be opened. One Ok answer is
  // queued for the error message, whose text ends with the file's path.
  const fs::path pdf = f.dir.path() / "missing" / "north.pdf";
  PdfTarget target(pdf.string());
  f.ui.queueAnswer(MessageAnswer::Ok);
  printDrawing(f.view, f.ui, PrintLayout::FitToPage, target);
  ASSERT_EQ(f.ui.records().size(), 1u);
  EXPECT_EQ(f.ui.records()[0].text,
            "The printer reported an error.\rThe print may be incomplete.\r" + pdf.string());
}

TEST(PrinterTarget, EachSheetIsAJobNamedAfterTheDrawing) {
  PrintDialogFixture f;
  // Qt's printer writing a PDF file stands in for a printer.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const fs::path out = f.dir.path() / "job.pdf";
  printer.setOutputFileName(QString::fromStdString(out.string()));
  {
    PrinterTarget target(printer, QStringLiteral("PDF"));
    printDrawing(f.view, f.ui, PrintLayout::FitToPage, target);
    // Any visible top-level window titled Kalviro counts as a notice that is still showing.
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Kalviro") << "the notice closes after the first sheet";
  }
  EXPECT_TRUE(f.ui.records().empty());
  // With one sheet the job name is the drawing name alone, while the two-sheet PDF test finds a
  // title ending in -1.
  EXPECT_EQ(printer.docName(), "KALVIRO NORTH");
  const std::string bytes = testing_support::readFile(out);
  EXPECT_EQ(pdfPages(bytes), 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
}

TEST(Drucken, PrintsToThePdfFileWhenThereIsNoPrinter) {
  // Skipped where a printer is installed, because the dialog would then aim at that printer.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer exists: nothing is printed on it";
  PrintDialogFixture f;
  // The zero-delay timer fires inside the modal dialog's event loop, finds the dialog as the
  // active modal widget and clicks OK on it.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->okButton()->click();
  });
  // DRUCKEN returns 2, and afterwards the view's output is the screen again.
  EXPECT_EQ(DRUCKEN(f.view, f.ui, nullptr), 2);
  const std::string bytes = testing_support::readFile(f.dir.path() / "NORTH.pdf");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(pdfPages(bytes), 1);
  EXPECT_EQ(f.view.output().kind, OutputKind::Screen);
}

TEST(Drucken, AnExistingPdfIsReplacedOnlyWhenTheUserAgrees) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer exists: nothing is printed on it";
  // A No answer keeps the existing file's text and a Yes answer replaces it with a PDF. Either
  // way, the overwrite question is the only record.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    PrintDialogFixture f;
    const fs::path pdf = f.dir.path() / "NORTH.pdf";
    testing_support::writeFile(pdf, "the user's document");
    f.ui.queueAnswer(answer);
    QTimer::singleShot(0, [] {
      auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->okButton()->click();
    });
    DRUCKEN(f.view, f.ui, nullptr);
    ASSERT_EQ(f.ui.records().size(), 1u);
    EXPECT_EQ(f.ui.records()[0].text, "Filename already exists!\r\rOverwrite file?");
    const std::string bytes = testing_support::readFile(pdf);
    EXPECT_EQ(bytes.starts_with("%PDF"), answer == MessageAnswer::Yes);
  }
}

TEST(PdfTarget, ItsTextReferenceMeasuresAsItsPages) {
  PrintDialogFixture f;
  PdfTarget target((f.dir.path() / "m.pdf").string());
  // Text measured on the target's reference device before any sheet begins must match the same
  // text measured on a sheet. Three fonts are checked: one with a negative height, one with
  // escapement 900, and a bold one with a positive height.
  DrawingDevice* reference = target.textReference();
  ASSERT_NE(reference, nullptr);
  const std::vector<Font> fonts = {Font{-133, 0, kFontWeightNormal, false, "Arial"},
                                   Font{-240, 900, kFontWeightNormal, false, "Arial"},
                                   Font{150, 0, kFontWeightBold, false, "Arial"}};
  std::vector<std::pair<Size, FontMetrics>> measured;
  for (const Font& font : fonts) {
    reference->setFont(font);
    measured.emplace_back(reference->textExtent("FEEDER 12 kV"), reference->fontMetrics());
  }
  DrawingDevice* page = target.beginSheet("KALVIRO NORTH");
  ASSERT_NE(page, nullptr);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    page->setFont(fonts[i]);
    EXPECT_EQ(page->textExtent("FEEDER 12 kV"), measured[i].first) << i;
    EXPECT_EQ(page->fontMetrics(), measured[i].second) << i;
  }
  target.endSheet();
  // finish() reports success once the only sheet has ended.
  EXPECT_TRUE(target.finish());
}

TEST(Drucken, CancelPrintsNothing) {
  // Not skipped when a printer exists, because cancelling prints nothing either way: no PDF
  // appears beside the drawing and no message is shown.
  PrintDialogFixture f;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->cancelButton()->click();
  });
  DRUCKEN(f.view, f.ui, nullptr);
  EXPECT_FALSE(fs::exists(f.dir.path() / "NORTH.pdf"));
  EXPECT_TRUE(f.ui.records().empty());
}

}  // namespace
}  // namespace kalviro
