#pragma once
// The program's three sounds: the welcome at start, the goodbye at exit and
// the click when an element snaps onto a node.  A player is silent where a
// sound file or an audio device is missing; a sound never stops the program.

#include <string_view>

namespace kalviro {

enum class Sound { Welcome, Goodbye, Click };

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Returns at once; the sound plays on.
  virtual void play(Sound sound) = 0;

 protected:
  SoundPlayer() = default;
  SoundPlayer(const SoundPlayer&) = default;
  SoundPlayer& operator=(const SoundPlayer&) = default;
};

// The WAV file of a sound in the program folder ("wilkomm.wav",
// "bisbald.wav", "klick.wav"; found in any letter case).
std::string_view soundFileName(Sound sound);

}  // namespace kalviro
