#pragma once
// A SoundPlayer that plays on a thread of its own, so that neither a slow
// audio device nor a missing one holds up the window.  The three WAV files
// are read once, from the program folder; a missing or unplayable file
// leaves its sound silent, and so does a thread the system cannot start.
// Sounds play one after the other: while one plays, the newest request
// waits and replaces any older waiting one, so a burst of clicks never
// piles up.  The device itself is behind PcmOutput.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/sound_player.h"
#include "platform/wav_file.h"

namespace kalviro {

class PcmOutput {
 public:
  virtual ~PcmOutput() = default;
  // Plays `sound` to its end, or until `stop` turns true.  Blocks meanwhile.
  // False when no device could play it.
  virtual bool play(const PcmSound& sound, const std::atomic<bool>& stop) = 0;

 protected:
  PcmOutput() = default;
  PcmOutput(const PcmOutput&) = default;
  PcmOutput& operator=(const PcmOutput&) = default;
};

class AsyncSoundPlayer : public SoundPlayer {
 public:
  // Starts the player's thread on its work; empty: std::thread.  It may
  // throw std::system_error, as std::thread does on a machine at its limits.
  using ThreadStart = std::function<std::thread(std::function<void()>)>;

  // `shutdownGrace`: how long destruction lets the playing and the waiting
  // sound finish (the goodbye is played just before the program ends)
  // before it stops them.
  AsyncSoundPlayer(const std::filesystem::path& programFolder, std::unique_ptr<PcmOutput> output,
                   std::chrono::milliseconds shutdownGrace = std::chrono::seconds(3),
                   ThreadStart threadStart = {});
  ~AsyncSoundPlayer() override;
  AsyncSoundPlayer(const AsyncSoundPlayer&) = delete;
  AsyncSoundPlayer& operator=(const AsyncSoundPlayer&) = delete;

  void play(Sound sound) override;

  // Whether the sound's file was found and can be played.
  bool hasSound(Sound sound) const { return sounds_[index(sound)].has_value(); }

 private:
  static std::size_t index(Sound sound) { return static_cast<std::size_t>(sound); }
  void run();

  std::array<std::optional<PcmSound>, 3> sounds_;
  std::unique_ptr<PcmOutput> output_;
  std::chrono::milliseconds shutdownGrace_;
  ThreadStart threadStart_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::optional<Sound> waiting_;
  bool closing_ = false;
  bool done_ = false;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace kalviro
