#include "platform/sound_player.h"

#include "core/model/app_state.h"

namespace kalviro {

std::string_view soundFileName(Sound sound) {
  switch (sound) {
    case Sound::Welcome: return "wilkomm.wav";
    case Sound::Goodbye: return "bisbald.wav";
    case Sound::Click: return "klick.wav";
  }
  return {};
}

void playSound(const AppState& state, SoundPlayer& player, Sound sound) {
  if (state.options.sound != 0) player.play(sound);
}

}  // namespace kalviro
