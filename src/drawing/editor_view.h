#pragma once
// The drawing side of the editor: where drawing goes (the output and its
// device factors), the pens and fonts made for it, the symbol dispatch
// (NETPLOT), the full redraw with its grid (GITTER) and the repaint of
// what an edit changed.
//
// On the screen the device is the drawing area's persistent backing image;
// what is drawn into it shows once the area has been told which rectangle
// changed (refresh).  Nothing is drawn with XOR and nothing is erased by
// drawing it in white: the screen changes by repainting a region from the
// element table (white, the grid, every element that reaches into it, in
// table order), exactly as a full redraw would paint it there.  To know
// what reaches where, every element drawn on the screen leaves the box of
// the pixels it touched and a fingerprint of its drawing; a repaint takes
// the old box and the new one of every element whose rows changed, and an
// element whose drawing changed with another's (a relay's links, a
// busbar's name beside a new neighbour) is found by its fingerprint and
// repainted too.  Only the element that follows the pointer is drawn on
// top, over the background saved under it.  Rectangles are in pixels of
// the drawing area.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/model/app_state.h"
#include "drawing/pens_fonts.h"
#include "drawing/repaint_region.h"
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
  // On the screen, drawn with COLOUR_IDX 1, the element's box and
  // fingerprint are kept as what the screen shows of it.
  void NETPLOT();
  // Clears the drawing area, draws the grid and every live element in
  // table order; the element that follows the pointer comes last, over a
  // fresh copy of the background saved under it (without such a copy it
  // is not on the screen and is left out).  Returns 2.
  int GITTER();

  // The element that follows the pointer: the one a toolbar button
  // appended (insert mode) or the one dragged (moving mode), while no data
  // step runs; 0 when there is none.
  std::int32_t followingRow() const;
  // Includes the element of head row `row` in the next repaint, whether or
  // not its rows changed (an element drawn out of table order, on top).
  void touch(std::int32_t row);
  // Shows what changed since the screen was last brought up to date: the
  // old and the new box of every element whose rows changed or that was
  // touched, and of every element whose drawing changed with them, are
  // repainted from the table; the element that follows the pointer is
  // drawn on top of a fresh copy of its background, or left off when none
  // is held.  `leaveOut` is an element to take off the screen now that is
  // about to follow the pointer (the start of a drag).  A change of what
  // every symbol depends on (zoom, scroll, options, level colours, the
  // result stamp), or of more rows than the table keeps track of, redraws
  // everything.
  void repaintChanges(std::int32_t leaveOut = 0);
  // The box of what the screen shows of the element of head row `row`;
  // nothing when it shows nothing of it.
  std::optional<Rect> shownExtent(std::int32_t row) const;
  // The box the element of head row `row` would cover on the screen if it
  // were drawn now; nothing when it would not be drawn.  Draws nothing.
  std::optional<Rect> measure(std::int32_t row);

  // After commands that changed the view behind the editor's back (a
  // drawing opened, a new drawing, the symbol standard): pens and fonts
  // anew (the pitch or the level colours may have changed), the scroll
  // ranges when the sheet or the pitch differs from their last
  // computation, then GITTER.
  void redrawAll();

 private:
  // What a drawing of one element on the screen left: the box of its
  // pixels and its fingerprint; `drawn` false when it drew nothing.
  struct Trace {
    bool drawn = false;
    Rect extent;
    std::uint64_t fingerprint = 0;
    friend bool operator==(const Trace&, const Trace&) = default;
  };
  // The symbol routine and its arguments for the element of CUR_ROW on
  // the current output; nothing when it is not drawn there.
  struct Dispatch {
    const SymbolKind* kind = nullptr;
    SymbolCall call;
  };
  std::optional<Dispatch> dispatch() const;
  void draw(const Dispatch& d);
  // NETPLOT's work on the current output: the symbol of CUR_ROW, if visible.
  void plot();
  // Draws the element of `row` with COLOUR_IDX 1 through a tracing device
  // onto `target` (none: only measured).
  Trace trace(std::int32_t row, DrawingDevice* target);
  Trace& shown(std::int32_t row);
  // The grid lines that cross `within`, as the full redraw draws them.
  void drawGrid(DrawingDevice& d, const Rect& within);
  // Paints `region` from the table, again and again while drawings found
  // changed on the way widen it; `forced` rows are drawn whatever their
  // boxes, `excluded` not at all.  False when it did not settle.
  bool paint(RepaintRegion region, std::vector<std::int32_t> forced, std::int32_t excluded);
  // Draws the element that follows the pointer over a fresh copy of the
  // background under it.
  void drawFollowingOnTop(std::int32_t row);
  // What every symbol's drawing depends on besides its rows.
  std::uint64_t drawingInputs() const;
  void markScreenCurrent();

  AppState& state_;
  const SymbolTable& symbols_;
  OutputState output_;
  PenSet pens_;
  FontSet fonts_;
  BackgroundSave background_;
  BmpCache bitmaps_;
  Rect updateRect_;
  std::function<void(const Rect&)> invalidate_;
  // What the screen shows of each element, by head row.
  std::vector<Trace> shown_;
  // Rows to look at in the next repaint besides those changed in the
  // table: touched ones, and those of the element that follows the
  // pointer, whose changes wait until it is put down.
  std::vector<std::int32_t> pending_;
  std::vector<std::int32_t> touched_;
  // The table's revision and the drawing inputs the screen shows; no
  // screen yet while `screenValid_` is false.
  std::uint64_t seenRevision_ = 0;
  std::uint64_t seenInputs_ = 0;
  bool screenValid_ = false;
  // What the scroll ranges were last computed for.
  std::int32_t rangeSheet_ = 0;
  std::int32_t rangePitch_ = 0;
};

}  // namespace kalviro
