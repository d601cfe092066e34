/*
 * Plays the sound only when options.sound is nonzero.
 */
#include "core/shell/sound_option.h"

namespace kalviro {

void playSound(const AppState& state, SoundPlayer& player, Sound sound) {
  if (state.options.sound != 0) player.play(sound);
}

}  // namespace kalviro
