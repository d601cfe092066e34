/*
 * Checks the background sound player against a fake output instead of real audio. The player reads
 * sound files from one folder and plays them on a worker thread, and FakeOutput records the sample
 * rate of each sound it receives. Shared keeps that record and the hold and playing flags under
 * one mutex. This lets the test wait until a sound has started, keep it playing and then release
 * it. Destroying the player is the moment each test examines.
 */
#include "platform/sound_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/async_sound_player.h"
#include "support/temp_dir.h"
#include "support/wav_builder.h"

namespace kalviro {
namespace {

using namespace testing_support;

// Tells the sounds apart by their sample rates.  With `hold`, the first
// sound blocks until release() or until the player asks it to stop.
class FakeOutput : public PcmOutput {
 public:
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> rates;
    bool hold = false;
    bool playing = false;
    bool sawStop = false;

    void release() {
      std::lock_guard lock(m);
      hold = false;
      cv.notify_all();
    }
    void waitUntilPlaying() {
      std::unique_lock lock(m);
      cv.wait(lock, [this] { return playing; });
    }
  };

  explicit FakeOutput(Shared& s) : s_(s) {}

  // Runs on the player's thread. The rate is stored and playing signalled before any waiting, so
  // waitUntilPlaying returns while the sound is still held. The loop wakes every 5 ms to look at
  // the stop flag as well as hold.
  bool play(const PcmSound& sound, const std::atomic<bool>& stop) override {
    std::unique_lock lock(s_.m);
    s_.rates.push_back(sound.sampleRate);
    s_.playing = true;
    s_.cv.notify_all();
    while (s_.hold && !stop) s_.cv.wait_for(lock, std::chrono::milliseconds(5));
    if (stop) s_.sawStop = true;
    return true;
  }

 private:
  Shared& s_;
};

constexpr int kWelcomeRate = 8000;
constexpr int kGoodbyeRate = 11025;
constexpr int kClickRate = 22050;

class AsyncSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any letter case, as files copied from elsewhere come.
    writeBytes(dir.path() / "WILKOMM.WAV", simpleWav(kWelcomeRate, 8));
    writeBytes(dir.path() / "BisBald.wav", simpleWav(kGoodbyeRate, 8));
    writeBytes(dir.path() / "klick.wav", simpleWav(kClickRate, 8));
  }
  // The default grace of 10 seconds means only a held sound can run out of time.
  std::unique_ptr<AsyncSoundPlayer> player(std::chrono::milliseconds grace = std::chrono::seconds(10)) {
    return std::make_unique<AsyncSoundPlayer>(dir.path(), std::make_unique<FakeOutput>(out), grace);
  }

  TempDir dir;
  FakeOutput::Shared out;
};

TEST_F(AsyncSounds, TheGoodbyeIsPlayedThoughThePlayerGoesRightAfter) {
  auto p = player();
  p->play(Sound::Goodbye);
  // Destroying the player right after play still lets the goodbye reach the output before the
  // destructor returns.
  p.reset();
  EXPECT_EQ(out.rates, std::vector<int>{kGoodbyeRate});
}

TEST_F(AsyncSounds, MissingOrBrokenFilesAreSilent) {
  std::filesystem::remove(dir.path() / "klick.wav");
  // A file holding only the RIFF magic is treated like a missing one: hasSound is false, and play
  // neither throws nor reaches the output.
  writeBytes(dir.path() / "BisBald.wav", Bytes{'R', 'I', 'F', 'F'});
  auto p = player();
  EXPECT_TRUE(p->hasSound(Sound::Welcome));
  EXPECT_FALSE(p->hasSound(Sound::Goodbye));
  EXPECT_FALSE(p->hasSound(Sound::Click));
  p->play(Sound::Click);
  p->play(Sound::Goodbye);
  p.reset();
  EXPECT_TRUE(out.rates.empty());
}

TEST_F(AsyncSounds, NewestRequestReplacesTheWaitingOne) {
  out.hold = true;
  auto p = player();
  p->play(Sound::Welcome);
  out.waitUntilPlaying();
  // While the welcome is held, each newer request replaces the one waiting. After release only one
  // click follows the welcome, not the goodbye and two clicks.
  p->play(Sound::Goodbye);
  p->play(Sound::Click);
  p->play(Sound::Click);
  out.release();
  p.reset();
  EXPECT_EQ(out.rates, (std::vector<int>{kWelcomeRate, kClickRate}));
}

TEST_F(AsyncSounds, ASoundThatWillNotEndIsStoppedAtShutdown) {
  out.hold = true;
  auto p = player(std::chrono::milliseconds(20));
  p->play(Sound::Welcome);
  out.waitUntilPlaying();
  p->play(Sound::Goodbye);
  // With a 20 ms grace the destructor stops the held welcome, which the output reports through
  // sawStop. The waiting goodbye is dropped rather than started.
  p.reset();  // returns although the output never releases by itself
  EXPECT_TRUE(out.sawStop);
  EXPECT_EQ(out.rates, std::vector<int>{kWelcomeRate});
}

// A machine at its limits may have no thread to give: the sound is then
// silent, the caller goes on, and a later sound gets its thread.
TEST_F(AsyncSounds, AThreadTheSystemCannotStartLeavesTheSoundSilent) {
  int starts = 0;
  // The first start fails with the error std::thread reports when it cannot create a thread; later
  // starts make real threads. starts == 2 shows that the second play asked for a thread again.
  const AsyncSoundPlayer::ThreadStart start = [&starts](std::function<void()> work) {
    if (++starts == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(work));
  };
  auto p = std::make_unique<AsyncSoundPlayer>(dir.path(), std::make_unique<FakeOutput>(out),
                                              std::chrono::seconds(10), start);
  EXPECT_NO_THROW(p->play(Sound::Welcome));
  p->play(Sound::Click);
  p.reset();
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(out.rates, std::vector<int>{kClickRate});
}

}  // namespace
}  // namespace kalviro
