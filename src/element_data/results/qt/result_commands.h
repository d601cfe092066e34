#pragma once
// Registers the commands of Parameters > Results: the result kind shown
// (LFR, SCR, ANSI; also Ctrl+L, Ctrl+K, Ctrl+A) and the settings dialog
// (RESULTS), whose window belongs to `parent`.

#include "core/shell/menu_model.h"
#include "drawing/editor_view.h"

class QWidget;

namespace kalviro {

void registerResultCommands(CommandRegistry& registry, EditorView& view, QWidget* parent);

}  // namespace kalviro
