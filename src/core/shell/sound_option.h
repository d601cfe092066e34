#pragma once
// The program's sounds play only while the sound option is on.

#include "core/model/app_state.h"
#include "platform/sound_player.h"

namespace kalviro {

// Plays `sound` when the sound option (Parameters > Sound) is on.
void playSound(const AppState& state, SoundPlayer& player, Sound sound);

}  // namespace kalviro
