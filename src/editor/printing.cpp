#include "editor/printing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/shell/menu_model.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "editor/drawing_output.h"
#include "platform/bounds_device.h"

namespace kalviro {

namespace {

constexpr std::size_t kDocumentNameBytes = 29;  // 30 with the terminating NUL

// Cut to at most `bytes` without splitting a UTF-8 sequence.
std::string cutUtf8(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
  text.resize(end);
  return text;
}

double millimetres(int pixels, int dpi) { return dpi > 0 ? pixels * 25.4 / dpi : 0.0; }

float pxPerMm(int dpi) { return static_cast<float>(dpi) / 25.4f; }

std::int32_t truncated(double v) {
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), -1e9, 1e9));
}

// The printer font: a character height of 8 points times the print's
// scale, in device units.
Font scaledPrinterFont(const Font& font, float scale, float unitsPerMm) {
  Font f = font;
  f.height = truncated(static_cast<double>(scale) * static_cast<double>(unitsPerMm) *
                       static_cast<double>(-2.8222222f));
  return f;
}

// The printer's device units per model unit at the print's scale.
DeviceFactors printFactors(const DeviceInfo& page, float scale) {
  return {pxPerMm(page.dpiX) / kNominalPxPerMm * scale, pxPerMm(page.dpiY) / kNominalPxPerMm * scale};
}

FontSet printFonts(const FontSet& screen, const DeviceInfo& page, float scale) {
  FontSet fonts = screen;
  fonts.printer = scaledPrinterFont(fonts.printer, scale, pxPerMm(page.dpiY));
  fonts.printerRotated = scaledPrinterFont(fonts.printerRotated, scale, pxPerMm(page.dpiY));
  return fonts;
}

// Draws every element once as a print at `scale` would, but onto a device
// that only keeps the box of what is drawn, and gives that box in model
// units.  The sheet starts at the corner of the elements' points and holds
// them all, so nothing is left out.
std::optional<Rect> measureDrawnExtent(EditorView& view, const DeviceInfo& page, float scale,
                                       DrawingDevice* textReference) {
  const std::optional<DrawingExtent> points = drawingExtent(view.state().doc.table);
  if (!points) return std::nullopt;
  const DeviceFactors factors = printFactors(page, scale);
  if (!(factors.x > 0) || !(factors.y > 0)) return std::nullopt;
  BoundsDevice bounds(textReference, page);
  {
    const OutputSwitch output(view, OutputKind::Printer, bounds, factors, printFonts(view.fonts(), page, scale));
    OutputState& o = view.output();
    o.printScale = scale;
    o.printOrigin = {points->xmin, points->ymin};
    o.pageExtent = {truncated(double(points->xmax) - points->xmin), truncated(double(points->ymax) - points->ymin)};
    view.state().view.scrollX = 0;
    view.state().view.scrollY = 0;
    drawEveryElement(view);
  }
  const std::optional<Rect> box = bounds.bounds();
  if (!box) return std::nullopt;
  // Device units back to model units (nominal pixels at grid pitch 15),
  // outwards so that nothing drawn falls outside.
  const auto model = [](std::int32_t origin, int device, float factor, bool up) {
    const double v = device / static_cast<double>(factor);
    return truncated(origin + (up ? std::ceil(v) : std::floor(v)));
  };
  return Rect{model(points->xmin, box->left, factors.x, false), model(points->ymin, box->top, factors.y, false),
              model(points->xmin, box->right, factors.x, true), model(points->ymin, box->bottom, factors.y, true)};
}

void oneToOneSheets(PrintPlan& plan, std::int32_t xmax, std::int32_t ymax, std::string_view path) {
  const std::int32_t w = plan.pageExtent.width;
  const std::int32_t h = plan.pageExtent.height;
  const int columns = 1 + (xmax > w ? 1 : 0) + (xmax > 2 * w ? 1 : 0);
  const int rows = 1 + (ymax > h ? 1 : 0);
  const bool numbered = xmax > w || ymax > h;
  const auto origin = [](int index, std::int32_t extent) { return index * extent / kGridStepUnits; };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      PrintSheet s;
      s.number = r * kSheetColumns + c + 1;
      s.scrollX = origin(c, w);
      s.scrollY = origin(r, h);
      s.documentName = printDocumentName(path, numbered ? std::optional<int>(s.number) : std::nullopt);
      plan.sheets.push_back(std::move(s));
    }
  }
  // Neighbouring sheets overlap by what the whole grid steps leave, so the
  // last column and row end short of three and two sheet widths.
  const std::int64_t right = std::int64_t{origin(kSheetColumns - 1, w)} * kGridStepUnits + w;
  const std::int64_t bottom = std::int64_t{origin(kSheetRows - 1, h)} * kGridStepUnits + h;
  plan.cutOff = xmax > right || ymax > bottom;
}

// The scale at which a drawn extent fills the page of w x h millimetres
// along the axis that decides; an axis without extent does not limit it.
double fillingScale(const Rect& box, double w, double h) {
  constexpr double kNoLimit = std::numeric_limits<double>::infinity();
  const double xr = box.width() / static_cast<double>(kNominalPxPerMm);
  const double yr = box.height() / static_cast<double>(kNominalPxPerMm);
  return std::min(xr > 0 ? w / xr : kNoLimit, yr > 0 ? h / yr : kNoLimit);
}

// The scale in single precision, not above the one asked for: rounding up
// would make the drawing a hair larger than the page.
float scaleNotAbove(double scale) {
  const float f = static_cast<float>(scale);
  return static_cast<double>(f) > scale ? std::nextafter(f, 0.0f) : f;
}

// Rounds of measuring again after a shrink; the extent changes only by the
// pens' widths, so the second round normally fits.
constexpr int kFitRounds = 4;

void report(const AppState& s, UserInteraction& ui, std::string_view text, const PrintTarget& target) {
  std::string shown(text);
  if (const std::string detail = target.failureDetail(); !detail.empty()) shown += "\r" + utf8ToCp1252Lossy(detail);
  ui.messageBox(printTitle(s.language()), shown, MessageIcon::Stop, MessageButtons::Ok);
}

bool confirmCutOff(const AppState& s, UserInteraction& ui) {
  const std::string_view text =
      pickText(s.language(),
               "The drawing needs more than six sheets at 1:1.\r"
               "What lies beyond them is not printed.",
               "Die Zeichnung braucht bei 1:1 mehr als sechs Bl\xE4tter.\r"
               "Was au\xDF" "erhalb liegt, wird nicht gedruckt.",
               "Le dessin demande plus de six feuilles en 1:1.\r"
               "Ce qui d\xE9passe n'est pas imprim\xE9.");
  return ui.messageBox(printTitle(s.language()), text, MessageIcon::Exclamation, MessageButtons::OkCancel) ==
         MessageAnswer::Ok;
}

}  // namespace

std::string_view printTitle(Language l) { return pickText(l, "Printer output", "Druckausgabe", "Impression"); }

std::string_view noPrinterText(Language l) {
  return pickText(l, "No printer installed!", "Kein Drucker installiert!", "Imprimante non install\xE9" "e!");
}

std::string_view printerStartErrorText(Language l) {
  return pickText(l, "Error on starting\rthe printer!", "Fehler beim Anmelden\rdes Druckers!",
                  "Erreur de lancement\rde l'imprimante!");
}

std::string_view printFailedText(Language l) {
  return pickText(l, "The printer reported an error.\rThe print may be incomplete.",
                  "Der Drucker meldet einen Fehler.\rDer Ausdruck ist eventuell unvollst\xE4ndig.",
                  "L'imprimante signale une erreur.\rL'impression est peut-\xEAtre incompl\xE8te.");
}

std::string printDocumentName(std::string_view drawingPath, std::optional<int> sheet) {
  const std::string_view name = fileName(drawingPath, PathSource::Native);
  const std::size_t point = extensionPoint(name, PathSource::Native);
  std::string text = "KALVIRO ";
  if (point != std::string_view::npos) text += name.substr(0, point);
  if (sheet) text += "-" + std::to_string(*sheet);
  return cutUtf8(std::move(text), kDocumentNameBytes);
}

std::string proposedPdfName(std::string_view drawingPath) {
  if (drawingPath.empty()) return "KALVIRO.pdf";
  const std::size_t point = extensionPoint(drawingPath, PathSource::Native);
  return std::string(drawingPath.substr(0, point)) + ".pdf";
}

PrintPlan planOneToOne(const ElementTable& table, std::string_view drawingPath) {
  const DrawingExtent e = drawingExtent(table).value_or(DrawingExtent{});
  // The extent is measured from the sheet's origin, as the sheets are laid.
  PrintPlan plan;
  oneToOneSheets(plan, std::max(e.xmax, 0), std::max(e.ymax, 0), drawingPath);
  return plan;
}

PrintPlan planFitToPage(const ElementTable& table, const DeviceInfo& page, std::string_view drawingPath,
                        const DrawnExtent& drawn) {
  PrintPlan plan;
  plan.sheets.push_back({1, 0, 0, printDocumentName(drawingPath, std::nullopt)});
  const double w = millimetres(page.pixels.width, page.dpiX);
  const double h = millimetres(page.pixels.height, page.dpiY);
  std::optional<Rect> box = drawn ? drawn(1.0f) : std::nullopt;
  // A page that reports no size (a broken driver) does not shrink anything.
  if (box && w > 0 && h > 0) {
    for (int round = 0; round < kFitRounds; ++round) {
      const double filling = fillingScale(*box, w, h);
      if (filling >= plan.scale * (1.0 - 1e-6)) break;
      plan.scale = scaleNotAbove(filling);
      std::optional<Rect> again = drawn(plan.scale);
      if (!again) break;
      box = again;
      // After the last round what is left to shrink is below a pen's width.
      if (round + 1 == kFitRounds) plan.scale = std::min(plan.scale, scaleNotAbove(fillingScale(*box, w, h)));
    }
  }
  // The sheet shows all the page holds, and never less than the drawing:
  // what it covers and the elements' points.
  const double scale = std::max(static_cast<double>(plan.scale), 1e-6);
  std::int64_t right = truncated(w * kNominalPxPerMm / scale);
  std::int64_t bottom = truncated(h * kNominalPxPerMm / scale);
  if (box) {
    plan.origin = box->topLeft();
    right = std::max<std::int64_t>(right, std::int64_t{box->right} - box->left);
    bottom = std::max<std::int64_t>(bottom, std::int64_t{box->bottom} - box->top);
    if (const std::optional<DrawingExtent> points = drawingExtent(table)) {
      right = std::max<std::int64_t>(right, std::int64_t{points->xmax} - plan.origin.x);
      bottom = std::max<std::int64_t>(bottom, std::int64_t{points->ymax} - plan.origin.y);
    }
  }
  plan.pageExtent = {truncated(static_cast<double>(right)), truncated(static_cast<double>(bottom))};
  return plan;
}

int printDrawing(EditorView& view, UserInteraction& ui, PrintLayout layout, PrintTarget& target) {
  AppState& s = view.state();
  if (layout == PrintLayout::FitToPage) {
    // A page the program chooses itself is turned to the drawing's shape,
    // so that a wide drawing is not shrunk onto the top of an upright page.
    if (const std::optional<Rect> box = measureDrawnExtent(view, target.page(), 1.0f, target.textReference()))
      target.preferOrientation(box->width() > box->height() ? PageOrientation::Landscape : PageOrientation::Portrait);
  }
  const DeviceInfo page = target.page();
  const PrintPlan plan =
      layout == PrintLayout::OneToOne
          ? planOneToOne(s.doc.table, s.file.drawingPath)
          : planFitToPage(s.doc.table, page, s.file.drawingPath,
                          [&](float scale) { return measureDrawnExtent(view, page, scale, target.textReference()); });
  if (plan.cutOff && !confirmCutOff(s, ui)) return kStayOpen;

  const DeviceFactors factors = printFactors(page, plan.scale);
  const FontSet fonts = printFonts(view.fonts(), page, plan.scale);
  for (const PrintSheet& sheet : plan.sheets) {
    DrawingDevice* device = target.beginSheet(sheet.documentName);
    if (device == nullptr) {
      report(s, ui, printerStartErrorText(s.language()), target);
      return kStayOpen;
    }
    {
      const OutputSwitch output(view, OutputKind::Printer, *device, factors, fonts);
      view.output().pageExtent = plan.pageExtent;
      view.output().printScale = plan.scale;
      view.output().printOrigin = plan.origin;
      s.view.scrollX = sheet.scrollX;
      s.view.scrollY = sheet.scrollY;
      drawEveryElement(view);
    }
    if (!target.endSheet()) {
      report(s, ui, printFailedText(s.language()), target);
      return kStayOpen;
    }
  }
  if (!target.finish()) report(s, ui, printFailedText(s.language()), target);
  return kStayOpen;
}

}  // namespace kalviro
