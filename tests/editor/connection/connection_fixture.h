#pragma once
// A drawing to connect: an AppState with a scripted user and a sound player
// that records the clicks, and helpers that place elements of every kind by
// their point 2 (model units) and orientation, as the editor would.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/app_state.h"
#include "editor/connection/node_connection.h"
#include "platform/scripted_interaction.h"
#include "platform/sound_player.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

class RecordingSounds : public SoundPlayer {
 public:
  std::vector<Sound> played;
  void play(Sound s) override { played.push_back(s); }
};

// Rows per element as the data dialogs have pages; enough for every cell the
// connection reads.
inline std::int32_t rowsOf(std::int32_t kind) {
  switch (kind) {
    case GEN: return 3;
    case TRF: return 4;
    case LIN: return 7;
    case MAC: case TXT: return 5;
    case WDL: return 4;
    case PRB: return 8;
    case TR3: return 7;
    case BRK: case MET: return 1;
    default: return 2;
  }
}

inline constexpr std::int32_t G = 15;  // model units per grid step

// Places elements into the drawing of an AppState.
struct DrawingBuilder {
  AppState& drawing;

  ElementTable& table() { return drawing.doc.table; }

  // Appends an element with point 2 at (x, y) in grid steps; a line also
  // takes point 1.  It becomes the current element.
  std::int32_t add(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t orient = 0) {
    ElementTable& t = table();
    const std::int32_t h = t.appendElement(kind, rowsOf(kind));
    // Rows handed out again after an abandoned insertion start empty here.
    for (std::int32_t r = h + 1; r < h + rowsOf(kind); ++r) t.row(r) = ElementRow{};
    t.attr(h, 3) = orient;
    t.attr(h, 4) = x * G;
    t.attr(h, 5) = y * G;
    t.attr(h, 6) = x * G;
    t.attr(h, 7) = y * G;
    return h;
  }
  std::int32_t addLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t shape = 0) {
    const std::int32_t h = add(LIN, x2, y2, shape);
    table().attr(h, 4) = x1 * G;
    table().attr(h, 5) = y1 * G;
    return h;
  }

  // A busbar piece with its node name and nominal voltage.
  std::int32_t busbar(std::int32_t x, std::int32_t y, std::string_view node, std::string_view kv = "",
                      std::int32_t orient = 0) {
    const std::int32_t h = add(BUS, x, y, orient);
    setName(h, 1, node);
    setParam(h, 1, kv);
    return h;
  }

  void setName(std::int32_t row, int column, std::string_view text) { table().name(row, column) = Name8::truncated(text); }
  void setParam(std::int32_t row, int column, std::string_view text) {
    table().param(row, column) = Param6::truncated(text);
  }
  std::string name(std::int32_t row, int column) const {
    return std::string(std::as_const(drawing.doc.table).name(row, column).trimmed());
  }
  std::string param(std::int32_t row, int column) const {
    return std::string(std::as_const(drawing.doc.table).param(row, column).trimmed());
  }
};

// A drawing saved in a temporary folder whose "macro" folder holds the
// macro descriptions.
struct MacroFolder {
  TempDir tmp;

  explicit MacroFolder(AppState& state) {
    std::filesystem::create_directories(tmp.path() / "macro");
    state.file.drawingPath = (tmp.path() / "plan.kvr").string();
  }
  void describe(std::string_view macro, const std::string& nodes) const {
    std::ofstream(tmp.path() / "macro" / (std::string(macro) + ".txt")) << "[TITLE]\nX\n[NODES]\n" << nodes;
  }
};

struct StateHolder {
  AppState state;
};

struct ConnectionFixture : StateHolder, DrawingBuilder {
  ScriptedInteraction ui;
  RecordingSounds sounds;
  NodeConnection connection{state, ui, sounds};

  ConnectionFixture() : DrawingBuilder{state} {
    state.options.autoNames = 0;
    state.options.sound = 1;
  }

  // KNCHECK as the element of `current` asks it, at (x, y) in grid steps.
  TerminalCheck check(std::int32_t current, std::int32_t x, std::int32_t y, std::string_view name = "",
                      std::int32_t digit = 1) {
    table().curRow = current;
    return connection.KNCHECK(x * G, y * G, digit, Name8::truncated(name));
  }

  ConnectionResult connect(std::int32_t h) {
    table().curRow = h;
    return connection.KNOTEN10();
  }

  std::size_t clicks() const { return sounds.played.size(); }
};

}  // namespace kalviro::testing_support
