#pragma once
// Registers the output and overview commands of the drawing editor: Output
// > Print (Ctrl+P), Metafile (Alt+M) and Clipboard (Ctrl+C), Parameters >
// Statistics and Edit > Search.  Their dialogs belong to `parent`.

#include "core/shell/menu_model.h"
#include "drawing/editor_view.h"
#include "platform/user_interaction.h"

class QWidget;

namespace kalviro {

void registerOutputCommands(CommandRegistry& registry, EditorView& view, UserInteraction& ui, QWidget* parent);

}  // namespace kalviro
