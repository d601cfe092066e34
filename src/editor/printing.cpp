#include "editor/printing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/shell/menu_model.h"
#include "core/text/cp1252.h"
#include "core/text/paths.h"
#include "editor/drawing_output.h"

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

void fitToPage(PrintPlan& plan, std::int32_t xmax, std::int32_t ymax, const DeviceInfo& page,
               std::string_view path) {
  const double w = millimetres(page.pixels.width, page.dpiX);
  const double h = millimetres(page.pixels.height, page.dpiY);
  const double xr = std::abs(xmax / static_cast<double>(kNominalPxPerMm));
  const double yr = std::abs(ymax / static_cast<double>(kNominalPxPerMm));
  // A page that reports no size (a broken driver) does not shrink anything.
  if (w > 0 && h > 0 && (w < xr || h < yr)) {
    constexpr double kNoLimit = std::numeric_limits<double>::infinity();
    plan.scale = static_cast<float>(std::min(xr > 0 ? w / xr : kNoLimit, yr > 0 ? h / yr : kNoLimit));
  }
  // The sheet shows all the page holds, and never less than the drawing.
  const double scale = std::max(static_cast<double>(plan.scale), 1e-6);
  plan.pageExtent = {std::max(truncated(w * kNominalPxPerMm / scale), xmax),
                     std::max(truncated(h * kNominalPxPerMm / scale), ymax)};
  plan.sheets.push_back({1, 0, 0, printDocumentName(path, std::nullopt)});
}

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

PrintPlan planPrint(const ElementTable& table, PrintLayout layout, const DeviceInfo& page,
                    std::string_view drawingPath) {
  const DrawingExtent e = drawingExtent(table).value_or(DrawingExtent{});
  // The extent is measured from the sheet's origin, as the sheets are laid.
  const std::int32_t xmax = std::max(e.xmax, 0);
  const std::int32_t ymax = std::max(e.ymax, 0);
  PrintPlan plan;
  if (layout == PrintLayout::OneToOne)
    oneToOneSheets(plan, xmax, ymax, drawingPath);
  else
    fitToPage(plan, xmax, ymax, page, drawingPath);
  return plan;
}

int printDrawing(EditorView& view, UserInteraction& ui, PrintLayout layout, PrintTarget& target) {
  AppState& s = view.state();
  const DeviceInfo page = target.page();
  const PrintPlan plan = planPrint(s.doc.table, layout, page, s.file.drawingPath);
  if (plan.cutOff && !confirmCutOff(s, ui)) return kStayOpen;

  const DeviceFactors factors{pxPerMm(page.dpiX) / kNominalPxPerMm * plan.scale,
                              pxPerMm(page.dpiY) / kNominalPxPerMm * plan.scale};
  FontSet fonts = view.fonts();
  fonts.printer = scaledPrinterFont(fonts.printer, plan.scale, pxPerMm(page.dpiY));
  fonts.printerRotated = scaledPrinterFont(fonts.printerRotated, plan.scale, pxPerMm(page.dpiY));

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
