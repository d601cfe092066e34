/*
 * Carries out Output > Print. DRUCKEN shows a PrintDialog, which takes a printer through its
 * chooser or a PDF path through the save dialog, then builds a PrinterTarget or a PdfTarget and
 * hands it to printDrawing. The targets run a beginSheet/endSheet cycle, and PdfTarget adds
 * finish, which writes the whole buffered file in one go. Each target holds its QPainter, the
 * QtPainterDevice on it and a BusyCursor while a sheet is open. textReference lazily gives a small
 * image at the target's resolution so texts can be measured before any page begins.
 */
#include "editor/qt/print_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/files/write_protection.h"
#include "core/shell/file_commands.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/menu_model.h"
#include "text/paths.h"
#include "editor/qt/small_dialog.h"
#include "platform/file_replace.h"
#include "platform/qt/qt_painter_device.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

// The printer name in the name field is cut to this many characters.
constexpr int kPrinterNameChars = 50;
constexpr int kPdfResolution = 1200;
constexpr qreal kPdfMarginMm = 10.0;
constexpr std::size_t kPathWidth = 200;

// Paths are kept as native 8-bit strings; decodeName reads them as the file system names them.
QString nativeToQString(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The default PrinterChooser. Print to file, page ranges, selection and current page are switched
// off, so only the printer and its settings can change, and the result is true only on Accepted.
bool choosePrinter(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
}

// Printable rectangle inside the margins, in device pixels and in whole millimetres, with both
// resolutions equal. For example A4 with 10 mm margins at 1200 dpi gives 190 x 277 mm, about 8976
// x 13087 pixels.
DeviceInfo printableArea(const QPageLayout& layout, int resolution) {
  const QRect px = layout.paintRectPixels(resolution);
  const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
  return {{px.width(), px.height()},
          {static_cast<int>(std::lround(mm.width())), static_cast<int>(std::lround(mm.height()))},
          resolution,
          resolution};
}

// The small notice that stays on top while the first sheet is printed.
std::unique_ptr<QWidget> progressNotice(const QString& destination, QWidget* parent) {
  // A tool window that stays on top of the main window while printing runs.
  auto notice = std::make_unique<QWidget>(parent, Qt::Tool | Qt::WindowStaysOnTopHint);
  notice->setWindowTitle(QStringLiteral("Kalviro"));
  auto* layout = new QVBoxLayout(notice.get());
  // German in every language, as users know this notice.
  for (const QString& text : {QStringLiteral("Grafikausgabe auf"), destination}) {
    auto* label = new QLabel(text, notice.get());
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  notice->show();
  // Lets the notice paint before printing blocks the event loop, while no user input is handled
  // meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return notice;
}

}  // namespace

// Override cursors stack, so a nested BusyCursor, such as the one in finish, is undone by its own
// restore.
BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

// ---- dialog ------------------------------------------------------------------

PrintDialog::PrintDialog(const AppState& state, UserInteraction& ui, bool printerAvailable, PrinterChooser chooser,
                         QWidget* parent)
    : QDialog(parent),
      state_(state),
      ui_(ui),
      printerAvailable_(printerAvailable),
      chooser_(chooser ? std::move(chooser) : PrinterChooser(choosePrinter)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      pdfPath_(proposedPdfName(state.file.drawingPath)) {
  // Without a default printer Qt's printer may name none; the first one
  // there is stands in.
  if (printerAvailable_ && printer_->printerName().isEmpty()) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (!printers.isEmpty()) printer_->setPrinterName(printers.front().printerName());
  }
  // The labels are chosen by the current language through pickText.
  const Language l = state.language();
  setWindowTitle(QStringLiteral("Kalviro"));
  const int charWidth = fontMetrics().averageCharWidth();
  auto* layout = new QVBoxLayout(this);

  QFont bold = font();
  bold.setBold(true);
  auto* heading = new QLabel(cp1252TextToQString(pickText(l, "Output of graphic to", "Grafikausgabe auf",
                                                          "Output of graphic to")),
                             this);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);

  // Read-only: the destination changes only through choose(), which refreshes this field.
  name_ = new QLineEdit(this);
  name_->setReadOnly(true);
  name_->setFont(bold);
  name_->setAlignment(Qt::AlignCenter);
  layout->addWidget(name_);
  // Only when no printer exists does a note go under the name field.
  if (!printerAvailable_) {
    auto* note = new QLabel(cp1252TextToQString(noPrinterText(l)), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
  }

  fit_ = new QRadioButton(cp1252TextToQString(pickText(l, " Fit to page size", " Anpassen auf Blattgr\xF6sse",
                                                       " Fit to page size")),
                          this);
  oneToOne_ = new QRadioButton(QStringLiteral(" 1:1"), this);
  // Fit to page is preset; both buttons have the same parent, so Qt keeps them mutually exclusive.
  fit_->setChecked(true);
  for (QRadioButton* b : {fit_, oneToOne_}) addCentredRow(*layout, b);

  // One button serves both cases, labelled after where the output goes: a printer chooser or a PDF
  // file.
  choose_ = new QPushButton(
      cp1252TextToQString(printerAvailable_ ? pickText(l, "Select printer", "Drucker w\xE4hlen", "Select printer")
                                            : pickText(l, "PDF file", "PDF-Datei", "Fichier PDF")),
      this);
  choose_->setMinimumWidth(12 * charWidth);
  // Not auto-default, so Enter presses the default OK rather than this button.
  choose_->setAutoDefault(false);
  addCentredRow(*layout, choose_);
  connect(choose_, &QPushButton::clicked, this, &PrintDialog::choose);

  // The cancel label comes from the common texts; OK accepts through QDialog::accept.
  const DialogButtons buttons = addButtonRow(*this, *layout, cp1252TextToQString(state.texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;

  // Fills the name field before the dialog is first shown.
  showDestination();
}

PrintDialog::~PrintDialog() = default;

PrintLayout PrintDialog::layout() const {
  return oneToOne_->isChecked() ? PrintLayout::OneToOne : PrintLayout::FitToPage;
}

QString PrintDialog::destinationName() const {
  // For a PDF only the file name is shown, while the tooltip carries the full path.
  if (printerAvailable_) return printer_->printerName().left(kPrinterNameChars);
  return QStringLiteral("PDF: ") + nativeToQString(std::string(fileName(pdfPath_, PathSource::Native)));
}

void PrintDialog::showDestination() {
  // For example, a 40-character name gives max(32, 20) = 32 average character widths, and a
  // 10-character one gets the floor of 20.
  const QString shown = destinationName();
  name_->setText(shown);
  name_->setToolTip(printerAvailable_ ? shown : nativeToQString(pdfPath_));
  // INT(0.8 x length) characters, but never narrower than the buttons.
  name_->setMinimumWidth(
      std::max(static_cast<int>(0.8 * shown.size()), 20) * fontMetrics().averageCharWidth());
}

void PrintDialog::choose() {
  if (printerAvailable_) {
    // Cancelling keeps the printer shown before.
    chooser_(*printer_, this);
  } else {
    // Works on a copy, so a cancelled save dialog leaves pdfPath_ as it was.
    std::string path = pdfPath_;
    const Language l = state_.language();
    if (FISELAS(state_, ui_, path, "*.pdf,PDF", pickText(l, "PDF file", "PDF-Datei", "Fichier PDF"), kPathWidth,
                SaveExtension::OfChosenType))
      pdfPath_ = path;
  }
  // Refreshed after either branch, also after a cancel, which shows the same destination again.
  showDestination();
}

// ---- targets -----------------------------------------------------------------

PageTextReference::PageTextReference(int resolution)
    : image_(std::make_unique<QImage>(1, 1, QImage::Format_RGB32)) {
  // Inches to metres: 1200 dpi / 0.0254 = 47244.09, rounded to 47244 dots per metre. Fonts then
  // get the same pixel sizes on this image as on the page.
  const int dotsPerMetre = static_cast<int>(std::lround(resolution / 0.0254));
  image_->setDotsPerMeterX(dotsPerMetre);
  image_->setDotsPerMeterY(dotsPerMetre);
  device_ = std::make_unique<QtPainterDevice>(image_.get());
}

PageTextReference::~PageTextReference() = default;

DrawingDevice* PageTextReference::device() { return device_.get(); }

DrawingDevice* PrinterTarget::textReference() {
  // Made on the first call at the printer's resolution of that moment and reused after that.
  if (!reference_) reference_ = std::make_unique<PageTextReference>(printer_.resolution());
  return reference_->device();
}

DrawingDevice* PdfTarget::textReference() {
  // Made on the first call at the writer's resolution, as with the printer.
  if (!reference_) reference_ = std::make_unique<PageTextReference>(writer_->resolution());
  return reference_->device();
}

PrinterTarget::PrinterTarget(QPrinter& printer, QString noticeText, QWidget* noticeParent)
    : printer_(printer), noticeText_(std::move(noticeText)), noticeParent_(noticeParent) {}

// The device wraps the painter, so it goes first; a sheet begun but never ended is ended here so
// the job is closed.
PrinterTarget::~PrinterTarget() {
  device_.reset();
  if (painter_ && painter_->isActive()) painter_->end();
}

DeviceInfo PrinterTarget::page() const { return printableArea(printer_.pageLayout(), printer_.resolution()); }

// The notice appears only on the first call, and only with a text; noticeShown_ is set either way,
// so it never comes later. Each sheet gets a new painter and so a job of its own, named before
// begin. If begin fails, the cursor and the notice go, and nullptr tells the caller the sheet did
// not start.
DrawingDevice* PrinterTarget::beginSheet(std::string_view documentName) {
  if (!noticeShown_ && !noticeText_.isEmpty()) notice_ = progressNotice(noticeText_, noticeParent_);
  noticeShown_ = true;
  busy_.emplace();
  printer_.setDocName(fromUtf8(documentName));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    busy_.reset();
    notice_.reset();
    return nullptr;
  }
  device_ = std::make_unique<QtPainterDevice>(*painter_);
  return device_.get();
}

// Needs a sheet that began: painter_ is used without a check. The result is false when end fails
// or the printer then reports Error or Aborted.
bool PrinterTarget::endSheet() {
  device_.reset();
  const bool ended = painter_->end();
  painter_.reset();
  busy_.reset();
  // The notice goes after the first sheet and does not come back.
  notice_.reset();
  return ended && printer_.printerState() != QPrinter::Error && printer_.printerState() != QPrinter::Aborted;
}

// The PDF is built in an in-memory buffer, so a file already at `path` stays untouched until
// finish writes it. A print that is dropped before finish writes nothing.
PdfTarget::PdfTarget(std::string path) : path_(std::move(path)), buffer_(std::make_unique<QBuffer>()) {
  buffer_->open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(buffer_.get());
  writer_->setResolution(kPdfResolution);
  // A4 portrait with equal 10 mm margins; preferOrientation may still turn it before the first
  // sheet.
  writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                     QPageLayout::Millimeter));
  writer_->setCreator(QStringLiteral("KALVIRO"));
}

PdfTarget::~PdfTarget() {
  device_.reset();
  // Same order as in PrinterTarget: the device before the painter it wraps.
  if (painter_ && painter_->isActive()) painter_->end();
}

// Once the first sheet has begun, calls are ignored and the pages keep the orientation they
// started with.
void PdfTarget::preferOrientation(PageOrientation orientation) {
  if (started_) return;
  writer_->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
}

DeviceInfo PdfTarget::page() const { return printableArea(writer_->pageLayout(), writer_->resolution()); }

// The first sheet sets the title and begins one painter on the writer, which stays active for all
// later sheets; each later sheet only adds a page. After a failed begin started_ stays false, so
// the next call tries to begin again.
DrawingDevice* PdfTarget::beginSheet(std::string_view documentName) {
  if (!started_) {
    writer_->setTitle(fromUtf8(documentName));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) return nullptr;
    started_ = true;
  } else if (!writer_->newPage()) {
    return nullptr;
  }
  busy_.emplace();
  device_ = std::make_unique<QtPainterDevice>(*painter_);
  return device_.get();
}

// The painter stays open for the next page, so only the device and the cursor go, and this never
// fails.
bool PdfTarget::endSheet() {
  device_.reset();
  busy_.reset();
  return true;
}

// Ending the painter completes the PDF in the buffer, whose bytes then replace `path_` in one
// step. The result is false when no sheet ever made a painter, when end fails, or when the write
// fails.
bool PdfTarget::finish() {
  const BusyCursor busy;
  if (!painter_ || !painter_->end()) return false;
  const QByteArray& bytes = buffer_->data();
  return replaceFileAtomically(path_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// ---- command -----------------------------------------------------------------

int DRUCKEN(EditorView& view, UserInteraction& ui, QWidget* parent) {
  AppState& s = view.state();
  // A printer counts as available when Qt has a default one or lists any at all.
  const bool printerAvailable = !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty();
  PrintDialog dialog(s, ui, printerAvailable, {}, parent);
  if (dialog.exec() != QDialog::Accepted) return kStayOpen;

  if (dialog.toPdf()) {
    // The file beside the drawing may hold a document of the user's.
    if (!mayWriteOutputFile(s, ui, dialog.pdfPath(), printTitle(s.language()))) return kStayOpen;
    // A non-zero result stops the print before any target or file is made.
    if (CHECKREADONLY(dialog.pdfPath(), ui, s.texts) != 0) return kStayOpen;
    PdfTarget target(dialog.pdfPath());
    // The target lives until printDrawing returns, and its destructor ends a painter still open.
    return printDrawing(view, ui, dialog.layout(), target);
  }
  // The notice names the destination as the dialog showed it.
  PrinterTarget target(dialog.printer(), dialog.destinationName(), parent);
  return printDrawing(view, ui, dialog.layout(), target);
}

}  // namespace kalviro
