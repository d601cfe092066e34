#include "elements/probex_links.h"

#include "editor/editor_view.h"
#include "editor/symbol_context.h"

namespace kalviro {

void BRKLINE(SymbolContext& ctx, std::int16_t x, std::int16_t y, std::int16_t xoff, std::int16_t yoff) {
  (void)ctx, (void)x, (void)y, (void)xoff, (void)yoff;
}

PixelBox PRB2BRK(const EditorView& view) {
  (void)view;
  return {};
}

PixelBox BRK2PRB(const EditorView& view) {
  (void)view;
  return {};
}

}  // namespace kalviro
