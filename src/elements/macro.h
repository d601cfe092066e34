#pragma once
// The macro (MAC): a user-defined model whose files are named by its macro
// name, PARAM 1 of its head row: "macro/<name>.bmp" is its symbol,
// "macro/<name>.txt" its description, "macro/<name>.mac" its model, each
// beside the drawing or else in the library folder.  The symbol is the
// bitmap standing on point 2 (its lower left corner), shown pixel for pixel
// at 1:1 and never turned; without a bitmap a frame four grid steps long
// and two wide leaves point 2 in the direction of the orientation (0
// right, 1 down, 2 left, 3 up) with the macro name written in it.  The
// branch name is written under the symbol at every zoom but 1:3, whether
// names are shown or not.  The macro's terminals are not drawn: its
// description places them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"
#include "elements/element_geometry.h"
#include "platform/bmp_file.h"

namespace kalviro {

// The folder below the drawing's folder and the library folder that holds
// the macros' files; found in any letter case, created with this spelling.
inline constexpr std::string_view kMacroFolderName = "macro";

// The five label pages of the macro (also those of the text element):
// three node or branch names, the macro name (on pages 2 to 5 a repeat of
// the page's third node label) and eight parameters per page.
void TXMAC(FieldLabelTable& table, int firstPage, int& pageCount, Language language);

// The symbol bitmap of a macro: the file and its size in pixels.
struct MacroBitmap {
  std::filesystem::path file;
  BmpSize size;
};

// The symbol bitmap of the macro named `macroName` (as stored; trailing
// blanks dropped, the name's own letter case kept): "macro/<name>.bmp"
// beside the drawing, else in the library folder, each path segment found
// in any letter case; the first whose size `sizeOf` gives.  Nothing for a
// blank name, a name that could reach outside the macro folder, a drawing
// path without a point (no folder is searched then, the library's
// neither), or no readable bitmap; an empty folder is not searched.
std::optional<MacroBitmap> findMacroBitmap(std::string_view macroName, std::string_view drawingPath,
                                           const std::filesystem::path& libraryFolder,
                                           const BitmapSizeLookup& sizeOf);

// Point 1 of a macro in model units: with a bitmap its upper right corner
// (one bitmap pixel is one model unit), without one three grid steps from
// point 2 in the frame's direction.  An orientation outside 0..3 counts as
// 0, as the frame is drawn.
ModelPoint macroPoint1(std::int32_t orient, ModelPoint point2, BmpSize bitmap);

// Draws the macro of CUR_ROW on the current output (bitmaps from the
// view's cache), stores point 1 and sets UPDATE_RECT.  Erasing paints the
// bitmap's rectangle white; a macro not active for calculation shows its
// bitmap merged with the grey brush and its names in grey.
void PLMAC(SymbolContext& ctx, const SymbolCall& call);

// Turns the macro of CUR_ROW to its next orientation (0 -> 1 -> 2 -> 3 ->
// 0, any other value to 0); its points stay.
void ROTMAC(EditorView& view);

}  // namespace kalviro
