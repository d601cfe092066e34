// Drawing files of any content: the reader must end in a drawing or a
// refusal, never in a crash; and whatever it read and the writer accepts
// must read again.  The drawing path has no point, so no macro description
// file is looked for; the same bytes go through the description parser.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/files/drawing_file.h"
#include "core/files/macro_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalviro;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Every cell a description names lies within the macro's five rows.
  const MacroDescription macro = parseMacroDescription(bytes);
  for (const auto* cells : {&macro.nodes, &macro.branches}) {
    for (const MacroCell& c : *cells) {
      const bool column = c.kind == MacroCell::Name ? c.column >= 1 && c.column <= 3 : c.column >= 2 && c.column <= 9;
      if (c.rowOffset < 0 || c.rowOffset > 4 || !column) __builtin_trap();
    }
  }
  const LoadOptions options;
  LoadResult first = parseDrawing(bytes, "fuzz", options);
  if (!first.loaded()) return 0;

  AppState state;
  state.doc = std::move(first.doc);
  state.options.showNames = first.showNames;
  state.options.resultKindMarks = first.resultKindMarks;
  selectSheetFormat(state.view, first.sheetFormat);
  if (unstorableField(state)) return 0;
  const LoadResult second = parseDrawing(renderDrawingFile(state), "fuzz", options);
  if (!second.loaded()) __builtin_trap();
  return 0;
}
