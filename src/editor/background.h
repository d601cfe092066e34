#pragma once
// The pixels under the element that follows the pointer.  While an element
// is inserted or dragged the drawing area is never redrawn as a whole:
// each step puts back the pixels saved under the element's previous place
// (RESTORE_BMP), moves the element, saves the pixels under its new place
// (STORE_BMP) and draws it.  Nothing is drawn with XOR; the saved block is
// a copy of the area's backing image.
//
// The saved rectangle depends on the kind: a box around the pointer large
// enough for the symbol and its name, the line from its fixed end to the
// pointer, the text's box, a macro's bitmap standing on point 2, and for a
// breaker or a protection relay the box around the element and its
// partners, so that the dotted links between them are saved too.  The
// rectangle is in pixels of the drawing area (which starts below the
// toolbar, so no toolbar height enters it), cut at the usable surface.
// When the element is put down (placed, dropped, its insertion given up)
// the area is repainted from the table, so what the saved block could not
// know of is shown too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "drawing/editor_view.h"
#include "platform/bmp_file.h"

namespace kalviro {

// The size of the symbol bitmap of the macro named `macroName` (its name
// as stored, trailing blanks dropped): "macro/<name>.bmp" beside the
// drawing (only for a drawing path with a point in it), else in the
// library folder, each path segment found in any letter case.  0 x 0 when
// neither gives a size, when the name is blank or could reach outside the
// macro folder; an empty folder is not searched.
BmpSize macroBitmapSize(std::string_view macroName, std::string_view drawingPath,
                        const std::filesystem::path& libraryFolder, const BitmapSizeLookup& sizeOf);

// The rectangle STORE_BMP saves for the element of CUR_ROW (of kind
// CUR_TYPE) with the pointer at `pointer` (area pixels), cut at the usable
// surface.  `sizeOf` gives a macro bitmap's size; without it a macro gets
// the fixed rectangle.
Rect backgroundArea(const EditorView& view, Point pointer, const BitmapSizeLookup& sizeOf);

// STORE_BMP: a held bitmap is dropped without being painted back; then the
// rectangle above, widened to the box the element will draw, is copied
// from the area's image and recorded, and UPDATE_RECT becomes the same
// rectangle.
void STORE_BMP(EditorView& view, Point pointer, const BitmapSizeLookup& sizeOf);

// RESTORE_BMP: paints a held bitmap back where it was taken, drops it and
// marks its rectangle for showing (UPDATE_RECT).  Nothing when none is held.
void RESTORE_BMP(EditorView& view);

// Drops a held bitmap without painting it back.
void discardBackground(EditorView& view);

}  // namespace kalviro
