/*
 * Maps each of the three sounds to its WAV file name; any other value yields an empty view.
 */
#include "platform/sound_player.h"

namespace kalviro {

std::string_view soundFileName(Sound sound) {
  switch (sound) {
    case Sound::Welcome: return "wilkomm.wav";
    case Sound::Goodbye: return "bisbald.wav";
    case Sound::Click: return "klick.wav";
  }
  return {};
}

}  // namespace kalviro
