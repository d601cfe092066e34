#include "platform/qt/alsa_pcm_output.h"

#include <gtest/gtest.h>

#include <atomic>


namespace kalviro {
namespace {

PcmSound sound(SampleFormat format, int channels, int rate, std::size_t frames) {
  PcmSound s;
  s.format = format;
  s.channels = channels;
  s.sampleRate = rate;
  s.data.assign(frames * s.bytesPerFrame(), 0);
  return s;
}

// ALSA's "null" device exists on every installation, sound card or not, and
// takes every format: it checks that each sample format is handed over in a
// form ALSA accepts.
TEST(AlsaPcmOutput, PlaysEveryFormatTheReaderGives) {
  AlsaPcmOutput out("null");
  const std::atomic<bool> go{false};
  for (SampleFormat f : {SampleFormat::U8, SampleFormat::S16LE, SampleFormat::S24LE, SampleFormat::S32LE,
                         SampleFormat::Float32LE}) {
    EXPECT_TRUE(out.play(sound(f, 2, 8000, 400), go)) << static_cast<int>(f);
  }
}

TEST(AlsaPcmOutput, MissingDeviceOrNothingToPlayIsSilentFailure) {
  const std::atomic<bool> go{false};
  EXPECT_FALSE(AlsaPcmOutput("no_such_device_here").play(sound(SampleFormat::S16LE, 1, 8000, 10), go));
  EXPECT_FALSE(AlsaPcmOutput("null").play(sound(SampleFormat::S16LE, 1, 8000, 0), go));
}

}  // namespace
}  // namespace kalviro
