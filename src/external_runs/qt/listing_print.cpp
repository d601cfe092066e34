/*
 * Prints the network listing. PRTLIST builds the lines once and then takes one of two paths. With
 * a printer, the user chooses one and the listing is painted onto it. Without one, the user names
 * a PDF file, the file is checked for writing, the listing is painted into an in-memory PDF, and
 * the file is replaced with those bytes. paintListing serves both paths: it derives columns and
 * rows from the device's printable area and the font, and leaves the page breaking to
 * listingPages. Failures show in a stop box titled with the menu text.
 */
#include "external_runs/qt/listing_print.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <cmath>

#include "core/files/write_protection.h"
#include "core/shell/file_commands.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/menu_model.h"
#include "external_runs/network_listing.h"
#include "platform/file_replace.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

constexpr int kListingPoints = 9;
constexpr int kPdfResolution = 600;
constexpr qreal kMarginMm = 15.0;

bool qtPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  // File output, selection and current-page choices are hidden, so the user can only pick a
  // printer and its settings.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return dialog.exec() == QDialog::Accepted;
}

std::string title(const AppState& state) { return std::string(trimRight(state.texts.menuOutput(5))); }

void tell(const AppState& state, UserInteraction& ui, std::string_view text) {
  ui.messageBox(title(state), text, MessageIcon::Stop, MessageButtons::Ok);
}

std::string_view failedText(Language l) {
  return pickText(l, "The network listing could not be printed.", "Die Netzliste konnte nicht gedruckt werden.",
                  "Le listing r\xE9seau n'a pas pu \xEAtre imprim\xE9.");
}

}  // namespace

QFont listingFont() {
  QFont font(QStringLiteral("Liberation Mono"), kListingPoints);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

bool paintListing(const std::vector<std::string>& lines, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // The font is resolved for the device, so its metrics match the device's resolution and not the
  // screen's.
  const QFont font(listingFont(), &device);
  painter.setFont(font);
  const QFontMetricsF metrics(font, &device);
  // The painter's origin is the corner of the printable area.
  const QRect printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
  // Only the size is kept: drawing starts at 0,0, which is the corner of the printable area.
  const QRect area(QPoint(0, 0), printable.size());
  const qreal pitch = metrics.lineSpacing();
  // Columns are the width divided by the advance of 'M', floored; an area of 1000 units and an
  // advance of 11.2 give 89 columns.
  const int columns = static_cast<int>(std::floor(area.width() / metrics.horizontalAdvance(QLatin1Char('M'))));
  const int rows = static_cast<int>(std::floor(area.height() / pitch));
  const auto pages = listingPages(lines, columns, rows);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // The painter begins on the first page, and each further page needs newPage; if newPage fails,
    // printing stops.
    if (p > 0 && !device.newPage()) return false;
    // The first baseline sits one ascent below the top, so the top of the first line touches the
    // edge of the area.
    qreal baseline = metrics.ascent();
    for (const std::string& line : pages[p]) {
      painter.drawText(QPointF(0, baseline), cp1252ToQString(line));
      baseline += pitch;
    }
  }
  return painter.end();
}

int PRTLIST(const AppState& state, UserInteraction& ui, QWidget* parent, const ListingPrintOptions& options) {
  // A default printer or any installed printer counts as available; the options can force the
  // answer.
  const bool printerAvailable = options.printerAvailable.value_or(!QPrinterInfo::defaultPrinter().isNull() ||
                                                                  !QPrinterInfo::availablePrinters().isEmpty());
  const std::vector<std::string> lines = networkListing(state);
  const Language l = state.language();
  if (printerAvailable) {
    QPrinter printer(QPrinter::HighResolution);
    // Without a default printer, the first installed printer is preselected.
    if (printer.printerName().isEmpty()) {
      const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
      if (!printers.isEmpty()) printer.setPrinterName(printers.front().printerName());
    }
    printer.setDocName(QStringLiteral("KALVIRO"));
    // The chooser can be replaced through the options; otherwise Qt's print dialog is shown.
    const auto choose = options.choosePrinter ? options.choosePrinter : qtPrintDialog;
    if (!choose(printer, parent)) return kStayOpen;
    if (!paintListing(lines, printer)) tell(state, ui, failedText(l));
    return kStayOpen;
  }

  // No printer: the listing goes into a PDF file of the user's choice.
  std::string path = listingPdfPath(state);
  // The dialog is offered path, which is derived from the drawing; the file written later is
  // whatever path holds after the dialog returns, limited to 200 bytes.
  if (!FISELAS(state, ui, path, "*.pdf,PDF", pickText(l, "PDF file", "PDF-Datei", "Fichier PDF"), 200,
               SaveExtension::OfChosenType))
    return kStayOpen;
  // Two checks come before anything is written: first whether the output file may be written, then
  // its write protection, where a nonzero answer stops the command.
  if (!mayWriteOutputFile(state, ui, path, title(state))) return kStayOpen;
  if (CHECKREADONLY(path, ui, state.texts) != 0) return kStayOpen;
  // The PDF is built in memory first, so a failed paint leaves an existing file as it was.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    // The page is A4 at 600 dots per inch, with 15 mm margins on every side.
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("KALVIRO"));
    writer.setTitle(QStringLiteral("KALVIRO"));
    if (!paintListing(lines, writer)) {
      tell(state, ui, failedText(l));
      return kStayOpen;
    }
  }
  const QByteArray& bytes = buffer.data();
  std::string error;
  // The whole file is replaced in one step. On failure, the message adds the path in Windows-1252
  // after a \r line break.
  if (!replaceFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &error))
    tell(state, ui, std::string(failedText(l)) + "\r" + utf8ToCp1252Lossy(path));
  return kStayOpen;
}

}  // namespace kalviro
