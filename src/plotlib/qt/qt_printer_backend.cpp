/*
 * Runs one print job at a time, either on a system printer or into a PDF built in memory. The PDF
 * is written to its file only when the job ends successfully. Each start call discards any earlier
 * job, then sets up a target and a QPainter with a QtPainterDevice over it, and reports the
 * printable page. endJob finishes the job, writes the PDF if there is one, and releases everything
 * whatever the outcome.
 */
#include "plotlib/qt/qt_printer_backend.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <cmath>

#include "platform/file_replace.h"
#include "platform/qt/qt_painter_device.h"
#include "plotlib/qt/monitor_window.h"

namespace kalviro {

namespace {

// Dots per inch for PDF pages.
constexpr int kPdfResolution = 1200;
constexpr qreal kPdfMarginMm = 10.0;

// Reports the area inside the margins. For the PDF's A4 page with 10 mm margins, that is 190 x 277
// mm, or about 8976 x 13087 pixels at 1200 dpi.
PrinterPage pageOf(const QPageLayout& layout, int resolution, int depth, QString name) {
  const QRect px = layout.paintRectPixels(resolution);
  const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
  PrinterPage p;
  p.name = name.toStdString();
  p.depth = depth;
  p.pixels = {px.width(), px.height()};
  p.millimetres = {static_cast<int>(std::lround(mm.width())), static_cast<int>(std::lround(mm.height()))};
  return p;
}

}  // namespace

QtPrinterBackend::QtPrinterBackend() = default;

QtPrinterBackend::~QtPrinterBackend() { reset(); }

void QtPrinterBackend::reset() {
  // Teardown goes from the drawing device to the painter, which is ended, and then to the targets
  // the painter drew on.
  device_.reset();
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  pdf_.reset();
  buffer_.reset();
  printer_.reset();
  pdfPath_.clear();
}

bool QtPrinterBackend::printerInstalled() const {
  return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty();
}

std::optional<PrinterPage> QtPrinterBackend::startPrinterJob(std::string_view job) {
  reset();
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Takes the first available printer when Qt chose no default one.
  if (printer_->printerName().isEmpty()) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (!printers.isEmpty()) printer_->setPrinterName(printers.front().printerName());
  }
  printer_->setDocName(QString::fromUtf8(job.data(), static_cast<qsizetype>(job.size())));
  printer_->setPageOrientation(QPageLayout::Portrait);
  painter_ = std::make_unique<QPainter>();
  // If painting cannot begin, everything is released and the caller gets no page.
  if (!painter_->begin(printer_.get())) {
    reset();
    return std::nullopt;
  }
  device_ = std::make_unique<QtPainterDevice>(*painter_);
  return pageOf(printer_->pageLayout(), printer_->resolution(), printer_->depth(), printer_->printerName());
}

std::optional<PrinterPage> QtPrinterBackend::startPdfJob(std::string_view job, const std::string& path) {
  reset();
  buffer_ = std::make_unique<QBuffer>();
  // The PDF goes into memory; no file is touched until endJob.
  buffer_->open(QIODevice::WriteOnly);
  pdf_ = std::make_unique<QPdfWriter>(buffer_.get());
  pdf_->setResolution(kPdfResolution);
  pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                  QPageLayout::Millimeter));
  pdf_->setTitle(QString::fromUtf8(job.data(), static_cast<qsizetype>(job.size())));
  pdf_->setCreator(QStringLiteral("KALVIRO"));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(pdf_.get())) {
    reset();
    return std::nullopt;
  }
  // The path is kept only after painting has begun.
  pdfPath_ = path;
  device_ = std::make_unique<QtPainterDevice>(*painter_);
  const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
  // Reports a colour depth of 24 bits; the page name is the file name without its folder.
  return pageOf(pdf_->pageLayout(), pdf_->resolution(), 24, name);
}

DrawingDevice* QtPrinterBackend::page() { return device_.get(); }

void QtPrinterBackend::newPage() {
  // Does nothing when no job is running.
  if (printer_)
    printer_->newPage();
  else if (pdf_)
    pdf_->newPage();
}

bool QtPrinterBackend::endJob() {
  // The device is dropped before the painter it wraps is ended.
  device_.reset();
  // Without a running job, the result is false.
  bool ok = painter_ && painter_->end();
  if (ok && printer_)
    ok = printer_->printerState() != QPrinter::Error && printer_->printerState() != QPrinter::Aborted;
  if (ok && pdf_) {
    const QByteArray& bytes = buffer_->data();
    // The file is replaced only after every earlier step has succeeded, so a failed job leaves any
    // existing file unchanged.
    ok = replaceFileAtomically(pdfPath_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  reset();
  return ok;
}

bool QtPrinterBackend::faceAvailable(std::string_view face) const { return qtFaceAvailable(face); }

}  // namespace kalviro
