#pragma once
// Output > Print (Ctrl+P) on Qt's printer support: the small print dialog
// (where the graphic goes, fit to page or 1:1, a printer chooser), the
// printer and PDF-file targets of a print, and DRUCKEN, which puts them
// together.  The dialog opens on Qt's default printer; where no printer
// exists it offers a PDF file instead.

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/printing.h"

class QBuffer;
class QImage;
class QLabel;
class QLineEdit;
class QPainter;
class QPdfWriter;
class QPushButton;
class QRadioButton;

namespace kalviro {

class QtPainterDevice;

// The wait cursor while a sheet is drawn, not while the user is asked.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

class PrintDialog : public QDialog {
  Q_OBJECT
 public:
  // Lets the user choose a printer for `printer`; false when cancelled.
  // The default is Qt's print dialog without print-to-file, page ranges
  // and selection.
  using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;

  // `printerAvailable` tells whether a printer exists (Qt's default
  // printer, else any); without one the dialog goes to a PDF file.
  PrintDialog(const AppState& state, UserInteraction& ui, bool printerAvailable, PrinterChooser chooser = {},
              QWidget* parent = nullptr);
  ~PrintDialog() override;

  PrintLayout layout() const;
  bool toPdf() const { return !printerAvailable_; }
  // The printer chosen (Qt's default until the chooser picked another).
  QPrinter& printer() { return *printer_; }
  const std::string& pdfPath() const { return pdfPath_; }
  // What the name field shows: the printer name, or the PDF file's name.
  QString destinationName() const;

  QLineEdit* nameField() const { return name_; }
  QRadioButton* fitButton() const { return fit_; }
  QRadioButton* oneToOneButton() const { return oneToOne_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // PSELECT: the printer chooser, or the PDF file's save dialog.
  void choose();

 private:
  void showDestination();

  const AppState& state_;
  UserInteraction& ui_;
  bool printerAvailable_;
  PrinterChooser chooser_;
  std::unique_ptr<QPrinter> printer_;
  std::string pdfPath_;
  QLineEdit* name_ = nullptr;
  QRadioButton* fit_ = nullptr;
  QRadioButton* oneToOne_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Measures texts as the pages of a printer of the given resolution do,
// before any page is begun: fonts are sized in device pixels, so a small
// image of that resolution measures them alike.
class PageTextReference {
 public:
  explicit PageTextReference(int resolution);
  ~PageTextReference();
  PageTextReference(const PageTextReference&) = delete;
  PageTextReference& operator=(const PageTextReference&) = delete;
  DrawingDevice* device();

 private:
  std::unique_ptr<QImage> image_;
  std::unique_ptr<QtPainterDevice> device_;
};

// One job per sheet on a printer.  While the first sheet is printed a
// small notice names the printer (`noticeText`; none when empty).
class PrinterTarget : public PrintTarget {
 public:
  PrinterTarget(QPrinter& printer, QString noticeText = {}, QWidget* noticeParent = nullptr);
  ~PrinterTarget() override;
  DeviceInfo page() const override;
  DrawingDevice* beginSheet(std::string_view documentName) override;
  bool endSheet() override;
  bool finish() override { return true; }
  DrawingDevice* textReference() override;

 private:
  QPrinter& printer_;
  std::unique_ptr<PageTextReference> reference_;
  QString noticeText_;
  QWidget* noticeParent_;
  std::unique_ptr<QWidget> notice_;
  bool noticeShown_ = false;
  std::optional<BusyCursor> busy_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QtPainterDevice> device_;
};

// The sheets as the pages of one PDF file (A4, 10 mm margins, 1200 dpi),
// written through a temporary file when the last sheet is done.
class PdfTarget : public PrintTarget {
 public:
  explicit PdfTarget(std::string path);
  ~PdfTarget() override;
  DeviceInfo page() const override;
  DrawingDevice* beginSheet(std::string_view documentName) override;
  bool endSheet() override;
  bool finish() override;
  std::string failureDetail() const override { return path_; }
  DrawingDevice* textReference() override;
  void preferOrientation(PageOrientation orientation) override;

 private:
  std::string path_;
  std::unique_ptr<PageTextReference> reference_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QtPainterDevice> device_;
  bool started_ = false;
  std::optional<BusyCursor> busy_;
};

// DRUCKEN: the dialog, then the print.  A PDF file is not written over the
// drawing or its backup, and an existing one only when the user agrees.
// Returns 2.
int DRUCKEN(EditorView& view, UserInteraction& ui, QWidget* parent);

}  // namespace kalviro
