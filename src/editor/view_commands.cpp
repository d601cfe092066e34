/*
 * Acts on the editor view's ViewState and the element table for sheet format, zoom, scroll origin,
 * colour and whole-drawing shifts, and binds each action to its Command. Most actions end with a
 * full redraw through GITTER; DINA only recomputes the scroll ranges. ZOOM must run ZOOM_LEVEL
 * before DINA, because the ranges are computed after the new grid pitch is set. The registered
 * lambdas hold a pointer to the view, which must outlive the registry's commands.
 */
#include "editor/view_commands.h"

#include <algorithm>

#include "core/files/modified_state.h"

namespace kalviro {

namespace {

struct ZoomLevel {
  std::int32_t gridPitch;
  std::int32_t dotRadius;
};
// Indexed by zoom level minus 1: level 2 gives grid pitch 10 and dot radius 2.
constexpr std::array<ZoomLevel, 3> kZoomLevels = {{{15, 3}, {10, 2}, {5, 1}}};

// The coordinates a shift looks at and moves: ATTR columns of x or y.
struct ShiftAxis {
  int first;   // point 1
  int second;  // point 2
  std::int32_t step;
};

// Up and Left step towards coordinate 0. Down, and any value outside the enum, reach the final
// return.
ShiftAxis axisOf(ShiftDirection d) {
  switch (d) {
    case ShiftDirection::Up: return {5, 7, -kGridStepUnits};
    case ShiftDirection::Left: return {4, 6, -kGridStepUnits};
    case ShiftDirection::Right: return {4, 6, kGridStepUnits};
    case ShiftDirection::Down: break;
  }
  return {5, 7, kGridStepUnits};
}

}  // namespace

int DINA(EditorView& view, int mark) {
  // An index outside kSheetSteps is ignored. Otherwise exactly one format mark is left set.
  if (mark < 0 || mark >= static_cast<int>(kSheetSteps.size())) return kStayOpen;
  ViewState& v = view.state().view;
  v.sheetMarks.fill(0);
  v.sheetMarks[static_cast<std::size_t>(mark)] = 1;
  v.sheetSize = kSheetSteps[static_cast<std::size_t>(mark)];
  view.updateScrollRange();
  return kStayOpen;
}

int ZOOM_LEVEL(EditorView& view, int level) {
  if (level < 1 || level > 3) return kStayOpen;
  ViewState& v = view.state().view;
  const auto i = static_cast<std::size_t>(level - 1);
  if (v.zoomMarks[i] == 1) return kStayOpen;
  v.zoomMarks = {0, 0, 0};
  v.zoomMarks[i] = 1;
  v.gridPitch = kZoomLevels[i].gridPitch;
  v.dotRadius = kZoomLevels[i].dotRadius;
  // Pens and fonts are rebuilt before GITTER, so the redraw uses them.
  view.CREATEPENS();
  view.CREATEFONTS();
  return view.GITTER();
}

int ZOOM(EditorView& view) {
  ViewState& v = view.state().view;
  // Cycles by grid pitch: 15 to level 2, 10 to level 3, 5 to level 1. Any other pitch leaves the
  // zoom as it is.
  switch (v.gridPitch) {
    case 15: ZOOM_LEVEL(view, 2); break;
    case 10: ZOOM_LEVEL(view, 3); break;
    case 5: ZOOM_LEVEL(view, 1); break;
    default: break;
  }
  // Re-applying each checked format recomputes the scroll ranges for the new pitch.
  for (std::size_t mark = 0; mark < v.sheetMarks.size(); ++mark)
    if (v.sheetMarks[mark] == 1) DINA(view, static_cast<int>(mark));
  return kStayOpen;
}

int HSCROLL(EditorView& view) { return view.GITTER(); }

int VSCROLL(EditorView& view) { return view.GITTER(); }

int scrollKey(EditorView& view, ScrollKey key) {
  ViewState& v = view.state().view;
  const std::int32_t sheet = v.sheetSize;
  switch (key) {
    // Each key stays between 0 and SHEET_STEPS. For example, scrollY 95 on a sheet of 100 with
    // PageDown gives min(105, 100) = 100.
    case ScrollKey::Left: v.scrollX = std::max(v.scrollX - 1, 0); break;
    case ScrollKey::Right: v.scrollX = std::min(v.scrollX + 1, sheet); break;
    case ScrollKey::Up: v.scrollY = std::max(v.scrollY - 1, 0); break;
    case ScrollKey::Down: v.scrollY = std::min(v.scrollY + 1, sheet); break;
    case ScrollKey::PageUp: v.scrollY = std::max(v.scrollY - 10, 0); break;
    case ScrollKey::PageDown: v.scrollY = std::min(v.scrollY + 10, sheet); break;
    case ScrollKey::Home: v.scrollX = v.scrollY = 0; break;
    case ScrollKey::End: v.scrollX = v.scrollY = sheet; break;
  }
  return view.GITTER();
}

int shiftDrawing(EditorView& view, ShiftDirection direction) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t cur = t.curRow;
  if (cur <= 0 || cur > t.capacity()) return kStayOpen;

  const ShiftAxis axis = axisOf(direction);
  const bool towardsZero = axis.step < 0;
  // Rows past the table's capacity are never visited, even when rowsInUse counts more.
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  const auto forEachHead = [&](auto&& f) {
    for (std::int32_t r = 1; r <= last; ++r)
      if (t.row(r).attr[1] != 0) f(t.row(r));
  };
  // A busbar keeps its point 1 in place and is measured by point 2 alone.
  const auto movesBoth = [](const ElementRow& row) { return row.attr[2] != BUS; };

  // The extreme coordinate in the direction of the shift, starting from the
  // current element's point 2.
  std::int32_t extreme = t.row(cur).attr[static_cast<std::size_t>(axis.second)];
  // Keeps the smallest coordinate when the step is negative and the largest otherwise, so the
  // element nearest the edge it moves towards decides.
  const auto take = [&](std::int32_t v) { extreme = towardsZero ? std::min(extreme, v) : std::max(extreme, v); };
  forEachHead([&](const ElementRow& row) {
    take(row.attr[static_cast<std::size_t>(axis.second)]);
    if (movesBoth(row)) take(row.attr[static_cast<std::size_t>(axis.first)]);
  });

  // The drawing stays two grid steps inside the sheet.
  const bool fits = towardsZero ? extreme > 2 * kGridStepUnits
                                : std::int64_t{extreme} < (std::int64_t{s.view.sheetSize} - 2) * kGridStepUnits;
  // Either every element moves or none does. Moving up is refused once any y is at or below two
  // grid steps. Moving down on a sheet of 100 needs every y below 98 steps, computed in 64 bits.
  if (fits) {
    forEachHead([&](ElementRow& row) {
      row.attr[static_cast<std::size_t>(axis.second)] += axis.step;
      if (movesBoth(row)) row.attr[static_cast<std::size_t>(axis.first)] += axis.step;
    });
  }
  // The redraw and the modified mark follow whether or not the shift was made.
  view.GITTER();
  if (s.file.savedFlag != 0) UNSAVED(s);
  return kStayOpen;
}

int CHGCOLOR(EditorView& view) {
  view.state().view.colourIndex = 1;
  return view.GITTER();
}

void registerViewCommands(CommandRegistry& registry, EditorView& view) {
  // Each lambda captures this pointer, not a copy of the view.
  EditorView* v = &view;
  const Command formats[] = {Command::Dina4, Command::Dina3, Command::Dina2, Command::Dina1, Command::Dina0};
  // The array's position equals DINA's mark, so Dina4 maps to mark 0 and Dina0 to mark 4.
  for (int mark = 0; mark < 5; ++mark) registry.set(formats[mark], [v, mark] { return DINA(*v, mark); });
  const Command zooms[] = {Command::Zoom1, Command::Zoom2, Command::Zoom3};
  for (int level = 1; level <= 3; ++level)
    registry.set(zooms[level - 1], [v, level] { return ZOOM_LEVEL(*v, level); });
  registry.set(Command::Zoom, [v] { return ZOOM(*v); });
  registry.set(Command::Hscroll, [v] { return HSCROLL(*v); });
  registry.set(Command::Vscroll, [v] { return VSCROLL(*v); });
  registry.set(Command::Gitter, [v] { return v->GITTER(); });
  registry.set(Command::Chgcolor, [v] { return CHGCOLOR(*v); });

  const std::pair<Command, ScrollKey> keys[] = {
      {Command::Lftscroll, ScrollKey::Left},     {Command::Rgtscroll, ScrollKey::Right},
      {Command::Upscroll, ScrollKey::Up},        {Command::Dwnscroll, ScrollKey::Down},
      {Command::Pgupscroll, ScrollKey::PageUp},  {Command::Pgdwnscroll, ScrollKey::PageDown},
      {Command::Homescroll, ScrollKey::Home},    {Command::Endscroll, ScrollKey::End}};
  for (const auto& entry : keys) {
    const ScrollKey key = entry.second;
    // The key is copied out of the table entry so that each lambda holds its own value.
    registry.set(entry.first, [v, key] { return scrollKey(*v, key); });
  }

  const std::pair<Command, ShiftDirection> arrows[] = {{Command::Picup, ShiftDirection::Up},
                                                       {Command::Piclf, ShiftDirection::Left},
                                                       {Command::Picrg, ShiftDirection::Right},
                                                       {Command::Picdn, ShiftDirection::Down}};
  for (const auto& entry : arrows) {
    const ShiftDirection direction = entry.second;
    registry.set(entry.first, [v, direction] { return shiftDrawing(*v, direction); });
  }
}

}  // namespace kalviro
