#pragma once
// The drawing side of the editor: where drawing goes (the output and its
// device factors), the pens and fonts made for it, the symbol dispatch
// (NETPLOT) and the full redraw with its grid (GITTER).
//
// On the screen the device is the drawing area's persistent backing image;
// what is drawn into it shows once the area has been told which rectangle
// changed (refresh).  Nothing is drawn with XOR: an element is erased by
// drawing it in white (colour index 0).  Rectangles are in pixels of the
// drawing area.

#include <cstdint>
#include <functional>

#include "core/model/app_state.h"
#include "drawing/pens_fonts.h"
#include "drawing/symbol_table.h"
#include "drawing/view_mapping.h"
#include "platform/bmp_file.h"
#include "platform/drawing_device.h"
#include "platform/pen_set.h"

namespace kalviro {

// The output being drawn and how nominal pixels map onto it.  The screen
// values are set on every resize of the drawing area; printing and
// metafile output change them for their duration and put them back.
struct OutputState {
  OutputKind kind = OutputKind::Screen;
  DrawingDevice* device = nullptr;  // where drawing goes; none before the first resize
  DeviceFactors devFac = screenFactors(kDefaultScreenPxPerMm);
  float screenPxPerMm = kDefaultScreenPxPerMm;
  Size area;      // the drawing area in device pixels
  Rect surface;   // its usable part: the bottom three pixel rows are left out
  // While printing: the part of the drawing on one sheet (model units) and
  // the shrink factor of a fitted print.
  Size pageExtent{800, 1120};
  float printScale = 1.0f;
  // While printing: the model point that lies at the sheet's corner besides
  // the sheet's scroll origin (a fitted print puts the corner of what the
  // drawing covers there).
  Point printOrigin;
};

// The saved pixels under the element that follows the pointer.  The area
// stays recorded after the bitmap has been put back.
struct BackgroundSave {
  Bitmap bitmap;
  Rect area;
};

class EditorView {
 public:
  EditorView(AppState& state, const SymbolTable& symbols);
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  AppState& state() { return state_; }
  const AppState& state() const { return state_; }
  const SymbolTable& symbols() const { return symbols_; }
  OutputState& output() { return output_; }
  const OutputState& output() const { return output_; }
  const PenSet& pens() const { return pens_; }
  const FontSet& fonts() const { return fonts_; }
  // Output to paper or a metafile makes fonts for its device; CREATEFONTS
  // makes the screen's again.
  void setFonts(const FontSet& fonts) { fonts_ = fonts; }
  BackgroundSave& background() { return background_; }
  // The symbol bitmaps of macros, each file read once (and again when it
  // changes), for drawing and for the saved background's size.
  BmpCache& bitmaps() { return bitmaps_; }

  // UPDATE_RECT: what the last drawing touched, in drawing-area pixels.
  Rect& updateRect() { return updateRect_; }
  const Rect& updateRect() const { return updateRect_; }

  // How the drawing area learns which rectangle to show again.
  void setInvalidate(std::function<void(const Rect&)> invalidate) { invalidate_ = std::move(invalidate); }
  // Shows UPDATE_RECT on the screen.
  void refresh();
  void invalidate(const Rect& area);

  // The drawing area got a new size (and with it a new backing image, the
  // device): screen output, resolution, device factors, usable surface,
  // scroll ranges, new pens and fonts, full redraw.  `pxPerMm` is the
  // screen's resolution (0: unknown).  The scroll origin stays.
  void screenResized(DrawingDevice* device, Size area, float pxPerMm);
  // Forgets the screen device, e.g. when the area goes.
  void detachScreen();

  // CREATEPENS and CREATEFONTS for the current output; the screen font is
  // selected into the device.
  void CREATEPENS();
  void CREATEFONTS();

  // SCROLL_RANGE of both axes for the sheet format and grid pitch in force.
  void updateScrollRange();

  // Draws the element of CUR_ROW with COLOUR_IDX on the current output.
  void NETPLOT();
  // Draws every live element but the current one.
  void REDRAW_ALL_BUT_ACTIVE();
  // Erasing is drawing in white, which also wipes what other elements have
  // under the erased one (a busbar's bar, a line's end, a name).  After an
  // element is deleted, put down after a drag or moved back, the others are
  // drawn again so that the drawing keeps no such gaps.
  void redrawOthersAfterErase();
  // Clears the drawing area, draws the grid and every element, renews the
  // background snapshot and draws the current element last.  Returns 2.
  int GITTER();

  // After commands that changed the view behind the editor's back (a
  // drawing opened, a new drawing, the symbol standard): pens and fonts
  // anew (the pitch or the level colours may have changed), the scroll
  // ranges when the sheet or the pitch differs from their last
  // computation, then GITTER.
  void redrawAll();

 private:
  void drawGrid(DrawingDevice& d);

  AppState& state_;
  const SymbolTable& symbols_;
  OutputState output_;
  PenSet pens_;
  FontSet fonts_;
  BackgroundSave background_;
  BmpCache bitmaps_;
  Rect updateRect_;
  std::function<void(const Rect&)> invalidate_;
  // What the scroll ranges were last computed for.
  std::int32_t rangeSheet_ = 0;
  std::int32_t rangePitch_ = 0;
};

}  // namespace kalviro
