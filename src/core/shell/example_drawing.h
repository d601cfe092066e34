#pragma once
// The example drawing of the first start.  It comes with the program, in
// the folder "examples" beside the executable, together with every file it
// needs.  The first start (no configuration read) opens a copy of it in the
// user's data folder: saving it, and the run files that calculations write
// beside it, never touch what came with the program.

#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

inline constexpr std::string_view kExampleFolder = "examples";
inline constexpr std::string_view kExampleDrawing = "example.kvr";

// The folder of the user's copy: "examples/" in the user's data folder;
// empty when the environment names no home.
std::string exampleCopyFolder();

// Brings the user's copy of the example up to date and names its drawing:
// the files of the program's example folder (its subfolders too) that the
// copy lacks are copied; what the copy holds already, the user's work,
// stays as it is.  Empty when the program has no example or the user no
// data folder, and, after a message naming the file and the reason, when a
// file could not be copied.
std::string firstStartExample(const AppState& state, UserInteraction& ui);

}  // namespace kalviro
