/*
 * Drives device 2. open starts a printer job, or a PDF job when no printer is installed and the
 * user picks a file, and works out the page scale. line, text, textLength and bitmap draw on the
 * backend's current page only while open; nextPicture starts a new page and close ends the job.
 * devicePoint swaps the axes so the drawing lies landscape on a portrait page. selectPen applies
 * the colour and that colour's pen width whenever either changes. A font warning raised by font is
 * reported at the next page or at close.
 */
#include "plotlib/printer_driver.h"

#include <algorithm>
#include <cmath>

#include "core/model/app_state.h"
#include "core/shell/file_commands.h"
#include "core/shell/file_dialogs.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "editor/printing.h"
#include "plotlib/bitmap_output.h"
#include "plotlib/monitor_driver.h"

namespace kalviro {

namespace {

constexpr std::string_view kJobName = "Grafik-Druck";
// 300 units per inch divided by 2.54 gives about 118.11 units per cm.
constexpr float kFallbackUnitsPerCm = 118.11024f;  // 300 per inch
constexpr std::size_t kPathWidth = 200;

int units(double v) {
  // NaN fails both tests and gives -1e9; the clamp keeps the int conversion in range.
  if (!(v > -1.0e9)) return -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<int>(v);
}

}  // namespace

int printerColourCount(std::string_view printerName, int depth) {
  if (trimRight(printerName) == "Acrobat Distiller" || depth >= 4) return 15;
  // A depth of 0 or below gives 1; a depth of 3 gives 8.
  return 1 << std::max(depth, 0);
}

PrinterScale printerScale(const PrinterPage& page) {
  PrinterScale s;
  // Any non-positive size falls back to 28.7 × 20 cm at 300 per inch, without the margin
  // subtraction.
  if (page.pixels.width <= 0 || page.pixels.height <= 0 || page.millimetres.width <= 0 ||
      page.millimetres.height <= 0) {
    s.width = 28.7f;
    s.height = 20.0f;
    s.fx = kFallbackUnitsPerCm;
    s.fy = kFallbackUnitsPerCm;
    return s;
  }
  // Example: 200 × 287 mm printable at 2362 × 3390 units gives a width of 28.7, a height of 20.0,
  // fx ≈ 118.1 and fy ≈ 118.1, then 28.6 × 19.9 after the margins.
  s.width = static_cast<float>(page.millimetres.height) / 10.0f;
  s.height = static_cast<float>(page.millimetres.width) / 10.0f;
  s.fx = static_cast<float>(page.pixels.height) / s.width;
  s.fy = static_cast<float>(page.pixels.width) / s.height;
  // The margins are subtracted after the factors, so the factors use the full printable size.
  s.width -= 0.1f;
  s.height -= 0.1f;
  return s;
}

PrinterDriver::PrinterDriver(PlotLibrary& library, PrinterDriverServices services)
    : library_(library), services_(services) {}

void PrinterDriver::say(std::string_view line) { library_.messageOutput().standardOutput(line); }

Point PrinterDriver::devicePoint(float x, float y) const {
  // Drawing x becomes device y and drawing y becomes device x; the 0.05 cm is the 0.5 mm inset,
  // and truncation rounds toward zero.
  return {units(std::trunc((y + 0.05f) * scale_.fy)), units(std::trunc((x + 0.05f) * scale_.fx))};
}

std::optional<std::string> PrinterDriver::choosePdf() {
  if (services_.state == nullptr || services_.ui == nullptr) return std::nullopt;
  const AppState& s = *services_.state;
  std::string path = proposedPdfName(s.file.drawingPath);
  // An unnamed or untitled drawing starts from the current folder with a trailing slash instead of
  // a proposed name.
  if (s.file.drawingPath.empty() || s.file.untitledFlag == 1) {
    const std::string& folder = s.file.currentFolder;
    path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  }
  const std::string_view title = pickText(s.language(), "PDF file", "PDF-Datei", "Fichier PDF");
  // If either call returns false, no path is returned and open gives up.
  if (!FISELAS(s, *services_.ui, path, "*.pdf,PDF", title, kPathWidth, SaveExtension::OfChosenType))
    return std::nullopt;
  if (!mayWriteOutputFile(s, *services_.ui, path, title)) return std::nullopt;
  return path;
}

void PrinterDriver::open(float& width, float& height, int& colours) {
  width = 0.0f;
  height = 0.0f;
  // Width and height stay 0 and open_ stays false on every early return, so later drawing calls do
  // nothing.
  warning_ = false;
  PrinterBackend* b = services_.backend;
  if (b == nullptr) {
    say("Kein Drucker installiert");
    return;
  }
  std::optional<PrinterPage> page;
  if (b->printerInstalled()) {
    page = b->startPrinterJob(kJobName);
  } else {
    // Where no printer exists the picture goes to a PDF file.
    say("Kein Drucker installiert");
    const std::optional<std::string> path = choosePdf();
    if (!path) return;
    pdfPath_ = *path;
    page = b->startPdfJob(kJobName, *path);
  }
  if (page) {
    say("");
    // The name is converted to Windows-1252 and cut to 50 characters, because lines go out as
    // Windows-1252.
    say("Drucker: " + FixedText<50>::truncated(utf8ToCp1252Lossy(page->name)).str());
    say("");
  }
  // A job that started but has no current page also counts as a failure.
  if (!page || b->page() == nullptr) {
    say("Fehler beim Anmelden des Druckers");
    return;
  }
  colours = printerColourCount(page->name, page->depth);
  scale_ = printerScale(*page);
  width = scale_.width;
  height = scale_.height;
  // The default pen is 0.2 mm, at least 1 unit. Example: 0.02 × 118.1 ≈ 2.36 gives 2.
  penWidths_.fill(std::max(1, static_cast<int>(std::lround(0.02f * scale_.fx))));
  colourIndex_ = 1;
  // With the face cleared, device text draws nothing until font() picks a face for this job.
  face_.clear();
  open_ = true;
  selectPen();
}

void PrinterDriver::selectPen() {
  if (!open_) return;
  if (DrawingDevice* d = services_.backend->page())
    d->setPen(Pen{plotPalette()[static_cast<std::size_t>(colourIndex_)], PenStyle::Solid,
                  penWidths_[static_cast<std::size_t>(colourIndex_)]});
}

void PrinterDriver::line(float xa, float ya, float xb, float yb, int code) {
  DrawingDevice* d = open_ ? services_.backend->page() : nullptr;
  if (d == nullptr) return;
  const Point a = devicePoint(xa, ya);
  const Point b = devicePoint(xb, yb);
  switch (code) {
    // kLineDraw continues from the page's current position; only kLineMoveDraw uses the start
    // point.
    case kLineDraw: d->lineTo(b); break;
    case kLineMove: d->moveTo(b); break;
    case kLineMoveDraw:
      d->moveTo(a);
      d->lineTo(b);
      break;
    // A line of no length is no mark on paper: the dot paints its pixel.
    case kLineDot:
      d->moveTo(b);
      // One unit further along device y, which is one unit along the drawing's x.
      d->lineTo({b.x, b.y + 1});
      break;
    default: break;
  }
}

void PrinterDriver::colour(int index) {
  // Indices outside 0 to 15 are ignored, which keeps the penWidths_ index in range.
  if (index < 0 || index > 15) return;
  colourIndex_ = index;
  selectPen();
}

void PrinterDriver::penWidth(float width) {
  // The width is in drawing-area cm, converted with fx and stored for the current colour only.
  penWidths_[static_cast<std::size_t>(colourIndex_)] = std::max(1, units(std::lround(width * scale_.fx)));
  selectPen();
}

void PrinterDriver::font(FixedText<20>& name) {
  if (name.isBlank() || !open_) return;
  // face_ is set before the check and cleared when the face is unavailable; the cleared name tells
  // SETFNT to report the error.
  face_ = std::string(name.trimmed());
  DrawingDevice* d = services_.backend->page();
  if (d == nullptr || !services_.backend->faceAvailable(face_)) {
    name.clear();
    face_.clear();
    return;
  }
  if (!services_.backend->faceScalable(face_)) warning_ = true;
  const StateSaver keep(*d);
  Font f;
  // The face is set at height -50 and its ascent is read. fontRatio_ = 50 / ascent scales later
  // heights; for example, an ascent of 40 gives 1.25.
  f.height = -50;
  f.face = face_;
  d->setFont(f);
  const int ascent = d->fontMetrics().ascent;
  fontRatio_ = ascent > 0 ? 50.0f / static_cast<float>(ascent) : 1.0f;
}

Font PrinterDriver::textFont(float height, float angle) const {
  Font f;
  // The height is cm × fx × 96/72 × fontRatio_, negated and never above -1. The escapement is in
  // tenths of a degree less 90 for the quarter-turned page, so an angle of 0 gives -900.
  f.height = std::min(-1, -units(std::trunc(height * scale_.fx * 96.0f / 72.0f * fontRatio_)));
  f.escapement = units(std::trunc((angle - 90.0f) * 10.0f));
  f.face = face_;
  return f;
}

void PrinterDriver::text(float x, float y, float height, float angle, std::string_view text) {
  DrawingDevice* d = open_ ? services_.backend->page() : nullptr;
  // Blank text, or no face chosen, draws nothing.
  if (d == nullptr || trimmedLength(text) == 0 || face_.empty()) return;
  const StateSaver keep(*d);
  d->setFont(textFont(height, angle));
  d->setTextColour(plotPalette()[static_cast<std::size_t>(colourIndex_)]);
  d->setTextAlign({HAlign::Left, VAlign::Baseline});
  d->setBackgroundMode(BackgroundMode::Transparent);
  d->textOut(devicePoint(x, y), text);
}

void PrinterDriver::textLength(std::string_view text, int n, float height, float& length) {
  DrawingDevice* d = open_ ? services_.backend->page() : nullptr;
  if (d == nullptr || trimmedLength(text) == 0 || face_.empty() || n <= 0) return;
  const StateSaver keep(*d);
  Font f = textFont(height, 0.0f);
  // The escapement is zeroed because textFont would give -900; the extent is measured along an
  // unturned baseline.
  f.escapement = 0;
  d->setFont(f);
  // Dividing by fx gives drawing-area cm along the drawing's x.
  length = static_cast<float>(d->textExtent(text.substr(0, static_cast<std::size_t>(n))).width) / scale_.fx;
}

void PrinterDriver::bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) {
  DrawingDevice* d = open_ ? services_.backend->page() : nullptr;
  const BitmapPixels px = GET_BMP_SIZE(file);
  Bitmap picture;
  if (d != nullptr && px.width > 0 && px.height > 0) picture = d->loadBitmap(std::string(file));
  // A missing page, a zero pixel size or a failed load all report the error without drawing and
  // leave height and width as given.
  if (picture.isNull()) {
    say(kBitmapReadError);
    return;
  }
  // The picture is not turned with the lines: it stands upright on the
  // portrait page with its top left corner where its reference point lies.
  const PlotState& s = library_.state();
  const BitmapSize size = bitmapSize(px, width, height, s.scaleFactor, scale_.fy, scale_.fx);
  const float cx = (x + s.xOffset) * s.scaleFactor;
  const float cy = (y + s.yOffset) * s.scaleFactor;
  Point at = devicePoint(cx, cy);
  // Mode 2 centres the drawn size within the target size.
  if (mode == 2) {
    at.x += (size.targetWidth - size.drawnWidth) / 2;
    at.y += (size.targetHeight - size.drawnHeight) / 2;
  }
  // The returned sizes are in user cm. The device height runs along the drawing's x, hence fx; the
  // device width runs along its y, hence fy.
  height = static_cast<float>(size.drawnHeight) / scale_.fx / s.scaleFactor;
  width = static_cast<float>(size.drawnWidth) / scale_.fy / s.scaleFactor;
  d->drawBitmap(picture, Rect::fromPointSize(at, {size.drawnWidth, size.drawnHeight}),
                Rect::fromPointSize({0, 0}, picture.size()));
}

void PrinterDriver::fontWarning() {
  if (!warning_) return;
  // The Windows-1252 bytes are split into separate literals so that a hex escape does not absorb
  // the letters after it.
  say("Der Drucker verf\xFCgt nicht \xFC" "ber");
  say("TrueType- bzw. Vektorfonts!");
  say("\xDC" "berpr\xFC" "fen Sie die Druckereinstellungen!");
}

void PrinterDriver::nextPicture(float, float, const PlotEndText& text) {
  if (!open_) return;
  services_.backend->newPage();
  fontWarning();
  // A non-blank end text goes through the library's GRFERROR with a leading blank.
  if (!text.isBlank()) library_.GRFERROR(" " + text.str());
  // The colour goes back to 1 on each page; the pen widths are kept.
  colourIndex_ = 1;
  selectPen();
  warning_ = false;
}

void PrinterDriver::close(bool, float, float, const PlotEndText& text) {
  if (open_) {
    open_ = false;
    // When the job cannot be completed, the message names the PDF file for a PDF job.
    if (!services_.backend->endJob())
      say(pdfPath_.empty() ? std::string("Fehler beim Drucken")
                           : "Fehler beim Schreiben der PDF-Datei " + utf8ToCp1252Lossy(pdfPath_));
    pdfPath_.clear();
  }
  // Runs even when the driver was not open; warning_ is not reset here.
  fontWarning();
  if (!text.isBlank()) library_.GRFERROR(" " + text.str());
}

}  // namespace kalviro
