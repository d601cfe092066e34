#pragma once
// The element data dialog without its window: an AppState with the label
// pages of every kind in a chosen language, the real symbols drawn on a
// recording device (a screen of 4.3 pixels per millimetre, so a model unit
// is a pixel at 1:1), a scripted user, and scripted dialogs whose script
// plays what the user does while a dialog is open and how it is closed.

#include <functional>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "editor/connection/node_connection.h"
#include "drawing/editor_view.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "element_data/dialog/data_dialog.h"
#include "elements/element_kinds.h"
#include "platform/recording_device.h"
#include "platform/scripted_interaction.h"
#include "platform/sound_player.h"
#include "support/placed_element.h"

namespace kalviro::testing_support {

// OK as the window does it: closes only when the controller stored.
inline DialogClose pressOk(DataDialogController& c) {
  return c.accept() == DataDialogController::kClose ? DialogClose::Ok : DialogClose::Cancel;
}

struct ScriptedDataView : DataDialogView {
  std::function<DialogClose(DataDialogController&)> script = pressOk;
  int runs = 0;
  // What the last opening showed.
  DialogPlan plan;
  SheetField focus;
  std::int32_t guardWhileOpen = -1;
  const AppState* state = nullptr;

  DialogClose run(DataDialogController& c) override {
    ++runs;
    plan = c.plan();
    focus = c.focus();
    if (state != nullptr) guardWhileOpen = state->edit.dialogGuard;
    return script(c);
  }
};

struct ScriptedTextView : TextDialogView {
  std::function<DialogClose(TextDialogState&)> script = [](TextDialogState&) { return DialogClose::Ok; };
  int runs = 0;
  TextDialogState opened;
  TextDialogTexts texts;

  DialogClose run(TextDialogState& st, const TextDialogTexts& t) override {
    ++runs;
    opened = st;
    texts = t;
    return script(st);
  }
};

class SilentSounds : public SoundPlayer {
 public:
  void play(Sound) override {}
};

struct DataDialogFixture {
  AppState state;
  SymbolTable symbols;
  RecordingDevice device{DeviceInfo{{800, 603}, {186, 140}, 109, 109}};
  EditorView view{state, symbols};
  ScriptedInteraction ui;
  SilentSounds sounds;
  NodeConnection connection{state, ui, sounds};
  ScriptedDataView dialog;
  ScriptedTextView textDialog;
  DataStepServices services;

  explicit DataDialogFixture(std::int32_t language = 0) {
    state.currentLanguage = language;
    state.texts = UiTexts::forLanguage(language);
    INITTEXT(state.labels, elementLabelRoutines(), state.language(), ui);
    registerElementSymbols(symbols);
    view.screenResized(&device, {800, 603}, 4.3f);
    device.clear();
    dialog.state = &state;
    services.ui = &ui;
    services.dialog = &dialog;
    services.textDialog = &textDialog;
    state.file.savedFlag = 1;
  }

  // The node connection of the program for DATEN's connection and KNOTEN2.
  void connectByGeometry() {
    services.connect = [this](AppState&, EditorView&) { return connection.connectCurrentElement(); };
    services.carryNodeName = [this](std::int32_t terminal) { connection.KNOTEN2(terminal, &view); };
  }

  ElementTable& table() { return state.doc.table; }

  // A live element of `type` with point 2 at p2 and the points its kind
  // derives, counted; it becomes the current element, in modify mode.
  std::int32_t add(std::int32_t type, ModelPoint p2, std::int32_t orient = 0) {
    const std::int32_t h = placeElement(state, type, p2, orient);
    state.edit.editMode = EDIT_MODIFY;
    return h;
  }
  // An element just placed: not yet counted, insert mode.
  std::int32_t place(std::int32_t type, ModelPoint p2, std::int32_t orient = 0) {
    const std::int32_t h = add(type, p2, orient);
    --table().typeCounts[static_cast<std::size_t>(type)];
    state.edit.editMode = EDIT_INSERTING;
    return h;
  }
  std::int32_t addLine(ModelPoint p1, ModelPoint p2) {
    const std::int32_t h = add(LIN, p2, 1);
    table().attr(h, 4) = p1.x;
    table().attr(h, 5) = p1.y;
    return h;
  }

  void name(std::int32_t h, int page, int k, std::string_view text) {
    table().name(h + page - 1, k) = Name8::truncated(text);
  }
  void param(std::int32_t h, int page, int k, std::string_view text) {
    table().param(h + page - 1, k) = Param6::truncated(text);
  }
  std::string_view nameOf(std::int32_t h, int page, int k) { return table().name(h + page - 1, k).trimmed(); }
  std::string_view paramOf(std::int32_t h, int page, int k) { return table().param(h + page - 1, k).trimmed(); }

  // DATEN for element h.
  int daten(std::int32_t h, FieldRequest request = {}) {
    table().curRow = h;
    return DATEN(view, services, request);
  }

  // A script that types `text` into a field of a sheet, then presses OK.
  static std::function<DialogClose(DataDialogController&)> typeAndOk(int sheet, int row, std::string_view text) {
    return [sheet, row, t = std::string(text)](DataDialogController& c) {
      c.edit(sheet, row, t);
      return pressOk(c);
    };
  }

  bool nodeListed(std::string_view n) { return state.doc.nodeNames.contains(Name8::truncated(n)); }
  bool branchListed(std::string_view n) { return state.doc.branchNames.contains(Name8::truncated(n)); }
};

}  // namespace kalviro::testing_support
