// A drawing file of any content followed through the program: read, drawn
// with the real symbols at 1:1 and 1:3, written as a Windows and an
// enhanced metafile, saved, read back and saved again.  Nothing may crash,
// and:
//   - a drawing that could be saved before it was drawn can be saved after
//     (drawing writes points back into the table; none may become a value
//     the file has no room for);
//   - what is saved reads back, and saving what was read gives the same
//     bytes.
// The drawing path has no point, so no macro description or symbol file
// is looked for.
//   ninja -C build-fuzz drawing_roundtrip_fuzz && build-fuzz/fuzz/drawing_roundtrip_fuzz fuzz/corpus/drawing

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files/drawing_file.h"
#include "drawing/editor_view.h"
#include "editor/metafile_output.h"
#include "editor/view_commands.h"
#include "elements/element_kinds.h"
#include "platform/bounds_device.h"

namespace {

using namespace kalviro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The state a read drawing is opened in, as opening a file sets it.
std::optional<AppState> opened(std::string_view bytes) {
  LoadResult read = parseDrawing(bytes, "fuzz", LoadOptions{});
  if (!read.loaded()) return std::nullopt;
  std::optional<AppState> state(std::in_place);
  state->doc = std::move(read.doc);
  state->options.showNames = read.showNames;
  state->options.resultKindMarks = read.resultKindMarks;
  selectSheetFormat(state->view, read.sheetFormat);
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<AppState> state = opened(bytes);
  if (!state) return 0;
  const bool savableBefore = !unstorableField(*state);

  SymbolTable symbols;
  registerElementSymbols(symbols);
  BoundsDevice screen;
  {
    EditorView view(*state, symbols);
    view.screenResized(&screen, {800, 603}, 4.3f);  // drawn at 1:1
    ZOOM_LEVEL(view, 3);
    ZOOM_LEVEL(view, 1);
    if (const std::optional<std::string> wmf = windowsMetafile(view)) {
      check(wmf->size() >= 22 && static_cast<unsigned char>((*wmf)[0]) == 0xD7 && wmf->size() % 2 == 0);
    }
    const std::string emf = enhancedMetafile(view, "fuzz.emf");
    check(emf.size() >= 88 && emf.size() % 4 == 0);
    view.detachScreen();
  }

  // What could be saved before drawing can be saved after it.
  if (unstorableField(*state)) {
    check(!savableBefore);
    return 0;
  }

  const std::string saved = renderDrawingFile(*state);
  std::optional<AppState> reread = opened(saved);
  check(reread.has_value());
  check(!unstorableField(*reread));
  check(renderDrawingFile(*reread) == saved);
  return 0;
}
