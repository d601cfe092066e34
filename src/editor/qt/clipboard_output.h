#pragma once
// Output > Clipboard (Ctrl+C): the drawing on the clipboard as pictures
// that office programs paste: a Windows metafile with its placeable header
// (image/x-wmf, when the drawing fits its 16-bit box), an enhanced
// metafile (image/x-emf), SVG (image/svg+xml) and PNG (image/png and Qt's
// image).  The SVG has the Windows metafile's size and units; the PNG is
// the SVG at 200 dots per inch, at most 4096 pixels on its longer side.

#include <QByteArray>
#include <QMimeData>
#include <memory>

#include "drawing/editor_view.h"
#include "platform/user_interaction.h"

namespace kalviro {

inline constexpr char kWmfMimeType[] = "image/x-wmf";
inline constexpr char kEmfMimeType[] = "image/x-emf";
inline constexpr char kSvgMimeType[] = "image/svg+xml";
inline constexpr char kPngMimeType[] = "image/png";

// The drawing as SVG in metafile units (the box of metafileBox).
QByteArray drawingSvg(EditorView& view);

// Every picture of the drawing; a picture that cannot be made is left out.
std::unique_ptr<QMimeData> drawingMimeData(EditorView& view);

// CLIPBOARD: puts the pictures on the system clipboard; reports when the
// clipboard does not take them.  Returns 2.
int CLIPBOARD(EditorView& view, UserInteraction& ui);

}  // namespace kalviro
