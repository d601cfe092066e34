#pragma once
// What the benchmarks share: a GUI application for the fonts (the benches
// have no window), a user who answers Yes and a sound player that stays
// silent, and the pointer events of the drawing area at a grid point.

#include <QGuiApplication>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "drawing/editor_view.h"
#include "editor/editing.h"
#include "platform/sound_player.h"
#include "platform/user_interaction.h"

namespace kalviro::bench {

// Another bench of this program may have made the application already.
inline void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "kalviro_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

class Silent : public SoundPlayer {
 public:
  void play(Sound) override {}
};

// Says Yes to every question and cancels every file dialog.
class YesUser : public UserInteraction {
 public:
  MessageAnswer messageBox(std::string_view, std::string_view, MessageIcon, MessageButtons) override {
    return MessageAnswer::Yes;
  }
  std::optional<std::string> openFileDialog(std::string_view, const std::vector<FileFilter>&, std::string_view,
                                            std::string_view) override {
    return std::nullopt;
  }
  std::optional<SaveFileChoice> saveFileDialog(std::string_view, const std::vector<FileFilter>&, std::string_view,
                                               std::string_view) override {
    return std::nullopt;
  }
  DialogResult openElementDialog(std::int32_t, const ElementField&) override { return DialogResult::Ok; }
};

// The area pixel of a grid point (the inverse of the pointer's snapping).
inline Point areaPixel(const EditorView& view, ModelPoint m) {
  const float f = view.output().devFac.x;
  return {static_cast<int>(m.x * f + 0.5f), static_cast<int>(m.y * f + 0.5f)};
}

// One pointer event of the drawing area at a grid point.
inline void pointerEvent(DrawingEditor& editor, const EditorView& view, ModelPoint at, int buttons) {
  const Point p = areaPixel(view, at);
  editor.XDRAW({p.x, p.y, buttons, false, false});
}

}  // namespace kalviro::bench
