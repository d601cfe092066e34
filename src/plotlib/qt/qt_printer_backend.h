#pragma once
// The printer device's backend on Qt: Qt's default printer (the first
// printer there is when none is the default), or a PDF file of A4 pages
// with 10 mm margins where no printer exists, written through a temporary
// file when the job ends.

#include <QPrinter>
#include <memory>
#include <optional>
#include <string>

#include "plotlib/printer_driver.h"

class QBuffer;
class QPainter;
class QPdfWriter;

namespace kalviro {

class QtPainterDevice;

class QtPrinterBackend : public PrinterBackend {
 public:
  QtPrinterBackend();
  ~QtPrinterBackend() override;

  bool printerInstalled() const override;
  std::optional<PrinterPage> startPrinterJob(std::string_view job) override;
  std::optional<PrinterPage> startPdfJob(std::string_view job, const std::string& path) override;
  DrawingDevice* page() override;
  void newPage() override;
  bool endJob() override;
  bool faceAvailable(std::string_view face) const override;

 private:
  void reset();

  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::string pdfPath_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QtPainterDevice> device_;
};

}  // namespace kalviro
