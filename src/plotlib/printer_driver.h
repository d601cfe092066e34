#pragma once
// Device 2 of the plot library: the picture on the default printer as one
// print job named "Grafik-Druck", or, where no printer exists, as a PDF file
// the user chooses.  The picture is printed in landscape on a portrait
// page: the drawing's x axis runs from the top edge of the page downwards
// and its y axis from the left edge to the right, so the picture reads
// correctly with the sheet turned a quarter turn counter-clockwise; the
// drawing's origin lies 0.5 mm inside the printable corner.  The driver's
// own lines go to the standard output, in German.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drawing_device.h"
#include "platform/user_interaction.h"
#include "plotlib/plot_driver.h"
#include "plotlib/plot_library.h"

namespace kalviro {

struct AppState;

// The printable area of the portrait page in millimetres and device units,
// and the colour depth (planes times bits per pixel) of the device.
struct PrinterPage {
  std::string name;  // the printer's name, or the PDF file's
  int depth = 24;
  Size millimetres;
  Size pixels;
};

// The printing system behind the driver (Qt in the program, a fake in tests).
class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // Whether a printer is installed at all.
  virtual bool printerInstalled() const = 0;
  // Starts the job on the default printer with its first page; nothing
  // when the printer cannot be started.
  virtual std::optional<PrinterPage> startPrinterJob(std::string_view job) = 0;
  // Starts the job as a PDF file (A4) written to `path` at its end.
  virtual std::optional<PrinterPage> startPdfJob(std::string_view job, const std::string& path) = 0;
  // The current page, drawn in device units with y downwards.
  virtual DrawingDevice* page() = 0;
  virtual void newPage() = 0;
  // Ends the job; false when its output could not be completed.
  virtual bool endJob() = 0;
  virtual bool faceAvailable(std::string_view face) const = 0;
  // Whether the face has outlines that scale (TrueType or vector).
  virtual bool faceScalable(std::string_view face) const { return true; }
};

struct PrinterDriverServices {
  PrinterBackend* backend = nullptr;
  // The PDF file's dialog and overwrite question; without them no PDF file.
  const AppState* state = nullptr;
  UserInteraction* ui = nullptr;
};

// The colour count a printer reports: 15 for the printer named exactly
// "Acrobat Distiller" (trailing blanks aside) and for a depth of 4 bits or
// more, else 2 to the power of the depth.
int printerColourCount(std::string_view printerName, int depth);

// The drawing area and device units per cm of a page: the page's height
// becomes the drawing's width; 0.1 cm less each way for the margins.
struct PrinterScale {
  float width = 0.0f;
  float height = 0.0f;
  float fx = 0.0f;  // device units per cm along the drawing's x (down the page)
  float fy = 0.0f;  // along the drawing's y (across the page)
};
PrinterScale printerScale(const PrinterPage& page);

class PrinterDriver final : public PlotDriver {
 public:
  PrinterDriver(PlotLibrary& library, PrinterDriverServices services);

  void open(float& width, float& height, int& colours) override;
  void line(float xa, float ya, float xb, float yb, int code) override;
  void colour(int index) override;
  void penWidth(float width) override;
  void font(FixedText<20>& name) override;
  void text(float x, float y, float height, float angle, std::string_view text) override;
  void textLength(std::string_view text, int n, float height, float& length) override;
  void nextPicture(float xmax, float ymax, const PlotEndText& text) override;
  void close(bool wait, float xmax, float ymax, const PlotEndText& text) override;
  void bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) override;

  // The device point of a drawing-area point.
  Point devicePoint(float x, float y) const;

 private:
  void say(std::string_view line);
  void selectPen();
  void fontWarning();
  Font textFont(float height, float angle) const;
  std::optional<std::string> choosePdf();

  PlotLibrary& library_;
  PrinterDriverServices services_;
  bool open_ = false;
  PrinterScale scale_;
  int colourIndex_ = 1;
  std::array<int, 16> penWidths_{};
  std::string face_;
  float fontRatio_ = 1.0f;
  bool warning_ = false;
  std::string pdfPath_;
};

}  // namespace kalviro
