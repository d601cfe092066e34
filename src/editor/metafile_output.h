#pragma once
// The drawing as a vector picture: a Windows metafile with the placeable
// header or an enhanced metafile, written to a file (Output > Metafile) or
// handed to the clipboard (Output > Clipboard).  Every element is drawn
// once through NETPLOT into a metafile writer at 5 metafile units per
// model unit (600 per inch over 120), unscrolled and uncut; the screen is
// left exactly as it was.

#include <optional>
#include <string>
#include <string_view>

#include "drawing/editor_view.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The picture's box in metafile units: the drawing's extent widened by
// five grid steps on every side, times 5, with left and top not below 0.
// A drawing without elements gives (0, 0, 375, 375).
Rect metafileBox(const ElementTable& table);

// The fonts of metafile output: those of the fixed 96-dpi reference device
// at 1:1, so that a picture depends neither on the screen nor on the zoom.
FontSet metafileFonts();

// The Windows metafile of the drawing with its placeable header (600 units
// per inch, the box above); nothing when the box does not fit the header's
// 16-bit fields.
std::optional<std::string> windowsMetafile(EditorView& view);
// The enhanced metafile of the drawing, described as written by KALVIRO
// under `fileName` (the name without its folder).
std::string enhancedMetafile(EditorView& view, std::string_view fileName);

enum class MetafileKind { Windows, Enhanced };
// Enhanced when the three characters after the file name's last point
// read "EMF" in any case; Windows for every other name, also one without
// an extension.
MetafileKind metafileKindFor(std::string_view path);

// The name the save dialog proposes: the drawing path up to its
// extension's point, then "wmf"; empty when the drawing's name has no
// extension.
std::string proposedMetafileName(std::string_view drawingPath);

// Output > Metafile (Alt+M): asks for the file name (the file type chosen
// gives a name typed without a metafile extension its own) and writes the
// metafile there through a temporary file.  The drawing's own file and its
// backup are refused; an existing file is replaced only when the user
// agrees, then after CHECKREADONLY.  A Windows metafile of a drawing beyond
// its 16-bit box is refused with a message, as is a file that cannot be
// written.  Returns 2.
int METAFILE(EditorView& view, UserInteraction& ui);

// The vector pictures of the clipboard: the Windows metafile (when the
// drawing fits its box) and the enhanced metafile.
struct ClipboardPictures {
  std::optional<std::string> windowsMetafile;
  std::string enhancedMetafile;
};
ClipboardPictures clipboardPictures(EditorView& view);

// The message that the clipboard could not take the drawing.
void reportClipboardFailure(const AppState& state, UserInteraction& ui);

}  // namespace kalviro
