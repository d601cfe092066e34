#include "elements/macro.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/files/macro_description.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

using namespace label_line;

constexpr int kMacroPages = 5;

// A symbol bitmap's pixel is a model unit; the bitmap reader refuses a side
// longer than the largest sheet.
static_assert(kMaxBmpSide == kSheetSteps.back() * kGridStepUnits);

// The label words of one language.
struct MacroLabelWords {
  const char* page;         // caption: the word before the page number
  const char* node;         // "Node name" before a node number
  const char* node1;        // page 1 names
  const char* node2;
  const char* branch;
  const char* macroName;    // value 1 of page 1
  const char* parameter;    // before "#" and the parameter number
};

const MacroLabelWords& wordsOf(Language language) {
  static constexpr MacroLabelWords english{"Page ",       "Node name ",   "Node name 1",     "Node name 2",
                                           "Branch name", "Macro name",   "Parameter "};
  static constexpr MacroLabelWords german{"Seite ",    "Knotenname ", "Knotenname 1", "Knotenname 2",
                                          "Zweigname", "Macroname",   "Parameter "};
  static constexpr MacroLabelWords french{"Page ",     "Nom noeud ", "Nom noeud 1", "Nom noeud 2",
                                          "Nom ligne", "macronom",   "Param\xE8tre "};
  static constexpr MacroLabelWords polish{"Strona ",      "Nazwa wezla ", "Nazwa wezla 1", "Nazwa wezla 2",
                                          "Nazwa galezi", "Nazwa makra",  "Parametr "};
  switch (language) {
    case Language::German: return german;
    case Language::French: return french;
    case Language::Polish: return polish;
    default: return english;
  }
}

// Nominal pixels of the frame's direction and its normal: (G, 0) for
// orientation 0, (0, G) for 1, (-G, 0) for 2, (0, -G) for 3.
struct FrameDirection {
  double a = 0;
  double b = 0;
};

std::int32_t drawnOrientation(std::int32_t orient) { return orient >= 0 && orient <= 3 ? orient : 0; }

FrameDirection frameDirection(std::int32_t orient, double g) {
  switch (drawnOrientation(orient)) {
    case 1: return {0, g};
    case 2: return {-g, 0};
    case 3: return {0, -g};
    default: return {g, 0};
  }
}

// A text centred on and hanging from its anchor, transparent, in the text
// colour of c.
void writeCentred(const SymbolContext& ctx, Point anchor, std::string_view text, std::int32_t c) {
  DrawingDevice& d = ctx.device();
  d.setTextColour(ctx.pens().textColour(c));
  d.setBackgroundMode(BackgroundMode::Transparent);
  d.setTextAlign({HAlign::Centre, VAlign::Top});
  d.textOut(anchor, text);
  d.setBackgroundMode(BackgroundMode::Opaque);
}

// The branch name under the symbol, at every zoom but 1:3 and whether
// names are shown or not.
void writeBranchName(const SymbolContext& ctx, Point anchor, std::int32_t c) {
  if (ctx.gridPitch() == 5) return;
  const std::string_view name = ctx.table().name(ctx.row(), 3).trimmed();
  if (!name.empty()) writeCentred(ctx, anchor, name, c);
}

// The bitmap standing on point 2, stretched with the zoom; its rectangle
// on the output (corners as the device factors give them).
Rect drawBitmapSymbol(const SymbolContext& ctx, const SymbolCall& call, const MacroBitmap& bitmap, std::int32_t c) {
  const double g = ctx.gridPitch();
  const DeviceFactors f = ctx.view().output().devFac;
  const auto w = static_cast<std::int32_t>(std::trunc(bitmap.size.width * g * f.x / kGridStepUnits));
  const auto h = static_cast<std::int32_t>(std::trunc(bitmap.size.height * g * f.y / kGridStepUnits));
  const std::int32_t x = roundHalfAway(call.x2 * static_cast<double>(f.x));
  const std::int32_t y = roundHalfAway(call.y2 * static_cast<double>(f.y) - h);
  const Rect dest{x, y, x + w, y + h};

  if (const auto image = ctx.view().bitmaps().get(bitmap.file)) {
    const Size size{image->width, image->height};
    const Bitmap picture(std::make_shared<PixelBitmap>(size, image->pixels, image));
    const RasterOp op = c == PenSet::kErase      ? RasterOp::Whiteness
                        : c == PenSet::kInactive ? RasterOp::BrushOrSource
                                                 : RasterOp::SourceCopy;
    const Brush kept = ctx.device().state().brush;
    if (op == RasterOp::BrushOrSource) ctx.useFill(PenSet::kInactive);
    ctx.device().stretchBitmap(picture, dest.normalized(), Rect::fromPointSize({0, 0}, size), op);
    ctx.device().setBrush(kept);
  }
  return dest;
}

// The frame of a macro without bitmap, with the macro name in it; the
// branch name's anchor (nominal pixels).
NominalPoint drawFrameSymbol(const SymbolContext& ctx, const SymbolCall& call, std::int32_t c) {
  const double g = ctx.gridPitch();
  const double x2 = call.x2;
  const double y2 = call.y2;
  const FrameDirection dir = frameDirection(call.orient, g);
  const double a = dir.a;
  const double b = dir.b;
  drawOutline(ctx, {{x2 - b, y2 - a}, {x2 - b + 4 * a, y2 - a + 4 * b}, {x2 + b + 4 * a, y2 + a + 4 * b}, {x2 + b, y2 + a}});

  const std::int32_t o = drawnOrientation(call.orient);
  static constexpr struct {
    double branchX, branchY, branchExtra;  // branch name: steps, and pixels below
    double nameX, nameY;                   // macro name: steps
  } kTexts[4] = {
      {2, 1, 1, 2, -0.5},
      {0, 4, 1, -0.5, 2},
      {-2, 1, 1, -2, -0.5},
      {0, -5, 0, -0.5, -2},
  };
  const auto& t = kTexts[o];

  const std::string_view macroName = ctx.table().param(ctx.row(), 1).trimmed();
  if (g != 5 && !macroName.empty()) {
    const bool upwards = o == 1 || o == 3;
    const Font kept = ctx.device().state().font;
    if (upwards) ctx.device().setFont(ctx.upwardsFont());
    writeCentred(ctx, ctx.at(x2 + t.nameX * g, y2 + t.nameY * g), macroName, c);
    ctx.device().setFont(kept);
  }
  return {x2 + t.branchX * g, y2 + t.branchY * g + t.branchExtra};
}

}  // namespace

void TXMAC(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = kMacroPages;
  const MacroLabelWords& w = wordsOf(language);
  for (int p = 1; p <= kMacroPages; ++p) {
    const int page = firstPage + p - 1;
    table.setLine(page, kCaption, w.page + std::to_string(p));
    if (p == 1) {
      table.setLine(page, kName1, w.node1);
      table.setLine(page, kName2, w.node2);
      table.setLine(page, kName3, w.branch);
      table.setLine(page, param(1), w.macroName);
    } else {
      for (int i = 1; i <= 3; ++i) table.setLine(page, i, w.node + std::to_string(3 * (p - 1) + i - 1));
      table.setLine(page, param(1), table.line(page, kName3).view());
    }
    for (int k = 2; k <= 9; ++k) table.setLine(page, param(k), w.parameter + ("#" + std::to_string(8 * (p - 1) + k - 1)));
  }
}

std::optional<MacroBitmap> findMacroBitmap(std::string_view macroName, std::string_view drawingPath,
                                           const std::filesystem::path& libraryFolder,
                                           const BitmapSizeLookup& sizeOf) {
  if (!sizeOf) return std::nullopt;
  const std::string_view stored = trimRight(macroName);
  if (stored.empty() || macroNameReachesOutside(stored)) return std::nullopt;
  const std::string relative = std::string(kMacroFolderName) + "/" + cp1252ToUtf8(stored) + ".bmp";
  const auto in = [&](const std::filesystem::path& folder) -> std::optional<MacroBitmap> {
    if (folder.empty()) return std::nullopt;
    const auto file = resolveCaseInsensitive(folder, relative);
    if (!file) return std::nullopt;
    const BmpSize size = sizeOf(*file);
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return MacroBitmap{*file, size};
  };
  // A drawing path without a point names no drawing yet: no folder is
  // searched then, the library's neither, as for the description.
  if (drawingPath.find('.') == std::string_view::npos) return std::nullopt;
  std::filesystem::path folder(std::string(folderOf(drawingPath, PathSource::Native)));
  if (folder.empty()) folder = ".";
  if (auto found = in(folder)) return found;
  return in(libraryFolder);
}

ModelPoint macroPoint1(std::int32_t orient, ModelPoint p2, BmpSize bitmap) {
  if (bitmap.width > 0 && bitmap.height > 0) return {p2.x + bitmap.width, p2.y - bitmap.height};
  // Three grid steps along the frame: 15 * NINT(3a / G) with a = +-G or 0.
  const FrameDirection dir = frameDirection(orient, 1);
  return {p2.x + kGridStepUnits * 3 * static_cast<std::int32_t>(dir.a),
          p2.y + kGridStepUnits * 3 * static_cast<std::int32_t>(dir.b)};
}

void PLMAC(SymbolContext& ctx, const SymbolCall& call) {
  const AppState& s = ctx.state();
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  std::int32_t c = ctx.colourRequest();
  if (c == 1 && t.attr(h, 8) != 0) c = PenSet::kInactive;
  ctx.useThinPen(c);

  BmpCache& cache = ctx.view().bitmaps();
  const std::optional<MacroBitmap> bitmap =
      findMacroBitmap(t.param(h, 1).view(), s.file.drawingPath, s.config.paths.libraryFolder,
                      [&cache](const std::filesystem::path& file) { return cache.size(file); });
  const double g = ctx.gridPitch();
  const ModelPoint p2{t.attr(h, 6), t.attr(h, 7)};

  if (bitmap) {
    const Rect drawn = drawBitmapSymbol(ctx, call, *bitmap, c);
    writeBranchName(ctx, ctx.at(call.x2 + bitmap->size.width * g / 30.0, call.y2 + 2.0), c);
    storePoint1(ctx, macroPoint1(call.orient, p2, bitmap->size));
    // The bitmap's rectangle, and a grid step below it for the name.
    const Rect& surface = ctx.view().output().surface;
    const Rect box = drawn.normalized();
    Rect& update = ctx.view().updateRect();
    update = {std::max(box.left, surface.left), std::max(box.top, surface.top), std::min(box.right, surface.right),
              std::min(box.bottom, surface.bottom)};
    update.bottom += std::abs(ctx.dy(g));
    return;
  }

  const NominalPoint branch = drawFrameSymbol(ctx, call, c);
  writeBranchName(ctx, ctx.at(branch.x, branch.y), c);
  storePoint1(ctx, macroPoint1(call.orient, p2, {}));
  ctx.setUpdateRect(call.x2 - 5 * g, call.y2 - 5 * g, call.x2 + 5 * g, call.y2 + 5 * g);
}

void ROTMAC(EditorView& view) { turnToNextOrientation(view, 3); }

}  // namespace kalviro
