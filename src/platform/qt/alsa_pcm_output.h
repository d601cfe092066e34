#pragma once
// PcmOutput on ALSA, and the program's sound player built on it.  ALSA is
// the lightest way to play a few WAV files on Linux; it reaches PulseAudio
// and PipeWire through their ALSA plug-ins.  Without an audio device (a
// server, CI) opening fails quietly and the sounds are silent.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/async_sound_player.h"

namespace kalviro {

class AlsaPcmOutput : public PcmOutput {
 public:
  // `device`: an ALSA device name; "default" is the user's chosen output.
  explicit AlsaPcmOutput(std::string device = "default");

  bool play(const PcmSound& sound, const std::atomic<bool>& stop) override;

 private:
  std::string device_;
};

// The sound player of the running program: the WAV files of the program
// folder, played on the default ALSA device.
std::unique_ptr<SoundPlayer> makeSystemSoundPlayer(const std::filesystem::path& programFolder);

}  // namespace kalviro
