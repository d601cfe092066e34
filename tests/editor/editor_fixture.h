#pragma once
// A drawing editor on a recording device: an AppState, a symbol table with
// a stand-in symbol that records its call, and the view of an 800 x 603
// pixel drawing area on a 96-dpi screen (usable surface 800 x 600).

#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "platform/recording_device.h"

namespace kalviro {

inline void PrintTo(const SymbolCall& c, std::ostream* os) {
  *os << "{" << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " type " << c.type << " orient " << c.orient
      << " off " << c.xoff << "," << c.yoff << "}";
}

}  // namespace kalviro

namespace kalviro::testing_support {

inline constexpr float kPerMm96 = 96.0f / 25.4f;

// Writes its SYMBOL_CALL as the text "CALL x1 y1 x2 y2 type orient xoff
// yoff", so that tests read back what the dispatcher handed over, and with
// it the drawing state in force.
inline void recordCall(SymbolContext& ctx, const SymbolCall& c) {
  char text[96];
  std::snprintf(text, sizeof text, "CALL %d %d %d %d %d %d %d %d", c.x1, c.y1, c.x2, c.y2, c.type, c.orient, c.xoff,
                c.yoff);
  ctx.device().textOut({0, 0}, text);
}

// The calls recorded by recordCall, in drawing order.
inline std::vector<SymbolCall> recordedCalls(const RecordingDevice& d) {
  std::vector<SymbolCall> out;
  for (const auto& t : d.shapes<Primitive::Text>()) {
    if (!t.text.starts_with("CALL ")) continue;
    int v[8] = {};
    if (std::sscanf(t.text.c_str(), "CALL %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7]) != 8)
      continue;
    SymbolCall c;
    c.x1 = static_cast<std::int16_t>(v[0]);
    c.y1 = static_cast<std::int16_t>(v[1]);
    c.x2 = static_cast<std::int16_t>(v[2]);
    c.y2 = static_cast<std::int16_t>(v[3]);
    c.type = static_cast<std::int16_t>(v[4]);
    c.orient = static_cast<std::int16_t>(v[5]);
    c.xoff = static_cast<std::int16_t>(v[6]);
    c.yoff = static_cast<std::int16_t>(v[7]);
    out.push_back(c);
  }
  return out;
}

struct EditorFixture {
  AppState state;
  SymbolTable symbols;
  RecordingDevice device{DeviceInfo{{800, 603}, {212, 160}, 96, 96}};
  EditorView view{state, symbols};
  std::vector<Rect> invalidated;

  explicit EditorFixture(Size area = {800, 603}) {
    for (std::int32_t type : {GEN, TRF, BUS, LIN, LOD, NET, BRK, MOT, MAC, TXT, WDL, PRB, TR3, SER, MET})
      symbols.set(type, {recordCall, nullptr});
    view.setInvalidate([this](const Rect& r) { invalidated.push_back(r); });
    view.screenResized(&device, area, kPerMm96);
    device.clear();
    invalidated.clear();
  }

  // Appends an element of one row with its two points (model units); it
  // becomes the current element.
  std::int32_t add(std::int32_t type, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::int32_t pages = 1) {
    ElementTable& t = state.doc.table;
    const std::int32_t h = t.appendElement(type, pages);
    t.attr(h, 4) = x1;
    t.attr(h, 5) = y1;
    t.attr(h, 6) = x2;
    t.attr(h, 7) = y2;
    return h;
  }

  // Draws the element of row `r` with colour request `colour`.
  void plot(std::int32_t r, std::int32_t colour = 1) {
    state.doc.table.curRow = r;
    state.view.colourIndex = colour;
    view.NETPLOT();
  }
};

}  // namespace kalviro::testing_support
