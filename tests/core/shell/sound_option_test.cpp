/*
 * Tests that playSound passes a sound to the player only when the sound option is on.
 */
#include "core/shell/sound_option.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalviro {
namespace {

// Records each sound it is asked to play instead of playing it.
class RecordingPlayer : public SoundPlayer {
 public:
  std::vector<Sound> played;
  void play(Sound s) override { played.push_back(s); }
};

TEST(PlaySound, FollowsTheSoundOption) {
  AppState state;
  RecordingPlayer player;
  state.options.sound = 0;
  playSound(state, player, Sound::Welcome);
  EXPECT_TRUE(player.played.empty());
  state.options.sound = 1;
  playSound(state, player, Sound::Click);
  EXPECT_EQ(player.played, std::vector<Sound>{Sound::Click});
}

}  // namespace
}  // namespace kalviro
