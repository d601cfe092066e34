/*
 * Plays sounds on one worker thread, started by the first play of a loaded sound once an output
 * exists. play stores the newest request in waiting_ under mutex_ and wakes the worker; run takes
 * it and plays it with the lock released, then waits again. The destructor sets closing_, gives
 * run up to shutdownGrace_ to empty the queue and set done_, otherwise raises stop_ to cut
 * playback short, then joins.
 */
#include "platform/async_sound_player.h"

#include <string>
#include <system_error>

#include "text/paths.h"

namespace kalviro {

AsyncSoundPlayer::AsyncSoundPlayer(const std::filesystem::path& programFolder, std::unique_ptr<PcmOutput> output,
                                   std::chrono::milliseconds shutdownGrace, ThreadStart threadStart)
    : output_(std::move(output)), shutdownGrace_(shutdownGrace), threadStart_(std::move(threadStart)) {
  // An empty program folder means the current directory.
  const std::filesystem::path folder = programFolder.empty() ? std::filesystem::path(".") : programFolder;
  for (Sound s : {Sound::Welcome, Sound::Goodbye, Sound::Click}) {
    if (const auto file = findCaseInsensitive(folder, soundFileName(s))) sounds_[index(s)] = loadWav(*file);
  }
}

AsyncSoundPlayer::~AsyncSoundPlayer() {
  if (!worker_.joinable()) return;
  std::unique_lock lock(mutex_);
  closing_ = true;
  wake_.notify_one();
  // On timeout stop_ ends the playing sound and drops any waiting one.
  if (!finished_.wait_for(lock, shutdownGrace_, [this] { return done_; })) stop_ = true;
  lock.unlock();
  worker_.join();
}

void AsyncSoundPlayer::play(Sound sound) {
  if (!output_ || !hasSound(sound)) return;
  std::lock_guard lock(mutex_);
  // Once closing, new requests are ignored.
  if (closing_) return;
  waiting_ = sound;
  if (!worker_.joinable()) {
    // Without a thread the sound stays silent, and the next one tries again:
    // a sound never stops the program.
    try {
      worker_ = threadStart_ ? threadStart_([this] { run(); }) : std::thread([this] { run(); });
    } catch (const std::system_error&) {
      waiting_.reset();
      return;
    }
  }
  wake_.notify_one();
}

void AsyncSoundPlayer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return waiting_.has_value() || closing_; });
    // An empty slot here means closing_ woke the worker with nothing left to play.
    if (!waiting_ || stop_) break;
    const Sound next = *waiting_;
    waiting_.reset();
    // Unlocking during playback lets play replace the waiting sound and lets the destructor time
    // its wait.
    lock.unlock();
    // A device that is missing or busy just means silence.
    output_->play(*sounds_[index(next)], stop_);
    lock.lock();
  }
  done_ = true;
  finished_.notify_all();
}

}  // namespace kalviro
