/*
 * Checks the reader that turns WAV file bytes into a PcmSound and the loader that reads such a
 * file from disk. A PcmSound holds the sample format, channel count, rate and whole-frame data.
 * Test files are built in memory from RIFF chunks, so each case changes one thing: chunk order,
 * padding, header layout, declared sizes or format fields. Anything that cannot be played yields
 * no sound rather than an error.
 */
#include "platform/wav_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/fault_injection.h"
#include "support/temp_dir.h"
#include "support/wav_builder.h"

namespace kalviro {
namespace {

using namespace testing_support;

// Counts 1, 2, 3 and on up to n, so the expected data shows exactly which leading part of the
// chunk was kept.
Bytes samples(std::size_t n) {
  Bytes b;
  for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i + 1));
  return b;
}

TEST(ParseWav, PlayableFormats) {
  const struct {
    const char* name;
    Bytes file;
    SampleFormat format;
    int channels;
    int rate;
    std::size_t dataBytes;  // whole frames taken from the start of the data
  } cases[] = {
      {"16-bit stereo", riffWave({wavChunk("fmt ", fmtBody(1, 2, 44100, 16)), wavChunk("data", samples(12))}),
       SampleFormat::S16LE, 2, 44100, 12},
      // An odd-sized chunk before the header is followed by its pad byte.
      {"8-bit mono after a padded chunk",
       riffWave({wavChunk("LIST", samples(3)), wavChunk("fmt ", fmtBody(1, 1, 8000, 8)), wavChunk("data", samples(5))}),
       SampleFormat::U8, 1, 8000, 5},
      {"24-bit", riffWave({wavChunk("fmt ", fmtBody(1, 1, 48000, 24)), wavChunk("data", samples(6))}),
       SampleFormat::S24LE, 1, 48000, 6},
      {"32-bit", riffWave({wavChunk("fmt ", fmtBody(1, 1, 48000, 32)), wavChunk("data", samples(8))}),
       SampleFormat::S32LE, 1, 48000, 8},
      {"float", riffWave({wavChunk("fmt ", fmtBody(3, 2, 22050, 32)), wavChunk("data", samples(16))}),
       SampleFormat::Float32LE, 2, 22050, 16},
      {"extensible PCM", riffWave({wavChunk("fmt ", extensibleBody(1, 2, 44100, 16, 16)), wavChunk("data", samples(8))}),
       SampleFormat::S16LE, 2, 44100, 8},
      {"extensible float",
       riffWave({wavChunk("fmt ", extensibleBody(3, 1, 44100, 32, 32)), wavChunk("data", samples(8))}),
       SampleFormat::Float32LE, 1, 44100, 8},
      {"data before the header",
       riffWave({wavChunk("data", samples(4)), wavChunk("fmt ", fmtBody(1, 1, 8000, 16))}), SampleFormat::S16LE, 1,
       8000, 4},
      // Recorders that stop early leave the declared size too large.
      {"data cut short", riffWave({wavChunk("fmt ", fmtBody(1, 1, 8000, 16)), wavChunk("data", samples(10), 100000)}),
       SampleFormat::S16LE, 1, 8000, 10},
      {"half a frame at the end", riffWave({wavChunk("fmt ", fmtBody(1, 2, 8000, 16)), wavChunk("data", samples(10))}),
       SampleFormat::S16LE, 2, 8000, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PcmSound> sound = parseWav(c.file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format, c.format);
    EXPECT_EQ(sound->channels, c.channels);
    EXPECT_EQ(sound->sampleRate, c.rate);
    // The data must equal a leading part of the same counting bytes. With two 16-bit channels a
    // frame is 4 bytes, so 10 bytes keep 8. A declared size of 100000 over 10 real bytes keeps the
    // 10.
    EXPECT_EQ(sound->data, Bytes(samples(c.dataBytes)));
  }
}

TEST(ParseWav, RefusesWhatCannotBePlayed) {
  const Bytes data = wavChunk("data", samples(8));
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"not WAVE", riffWave({wavChunk("fmt ", fmtBody(1, 1, 8000, 16)), data}, "AVI ")},
      {"no header", riffWave({data})},
      {"no data", riffWave({wavChunk("fmt ", fmtBody(1, 1, 8000, 16))})},
      {"no frame", riffWave({wavChunk("fmt ", fmtBody(1, 1, 8000, 16)), wavChunk("data", {})})},
      {"ADPCM", riffWave({wavChunk("fmt ", fmtBody(2, 1, 8000, 4, 1)), data})},
      {"64-bit float", riffWave({wavChunk("fmt ", fmtBody(3, 1, 8000, 64)), data})},
      {"12-bit", riffWave({wavChunk("fmt ", fmtBody(1, 1, 8000, 12, 2)), data})},
      {"no channels", riffWave({wavChunk("fmt ", fmtBody(1, 0, 8000, 16, 0)), data})},
      {"rate 0", riffWave({wavChunk("fmt ", fmtBody(1, 1, 0, 16)), data})},
      {"frame size wrong", riffWave({wavChunk("fmt ", fmtBody(1, 2, 8000, 16, 2)), data})},
      {"header too short", riffWave({wavChunk("fmt ", Bytes(14, 1)), data})},
      {"extensible with foreign GUID",
       riffWave({wavChunk("fmt ", extensibleBody(1, 1, 8000, 16, 16, false)), data})},
      {"extensible with fewer valid bits", riffWave({wavChunk("fmt ", extensibleBody(1, 1, 8000, 24, 20)), data})},
  };
  // Each case differs from a playable file in the one point its name gives: a missing chunk, an
  // unsupported tag or sample width, or zero channels or rate. Others carry a frame size that does
  // not fit, a header too short, or an extensible header whose GUID or valid bits are not
  // accepted.
  for (const auto& c : cases) EXPECT_FALSE(parseWav(c.file)) << c.name;
}

TEST(LoadWav, ReadsTheFileOrNothing) {
  TempDir dir;
  writeBytes(dir.path() / "klick.wav", simpleWav(22050, 4));
  const std::optional<PcmSound> sound = loadWav(dir.path() / "klick.wav");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->sampleRate, 22050);
  // The 4 frames written come back as frameCount().
  EXPECT_EQ(sound->frameCount(), 4u);

  EXPECT_FALSE(loadWav(dir.path() / "missing.wav"));
  // A folder, like a missing path, yields no sound instead of an exception.
  EXPECT_FALSE(loadWav(dir.path()));  // a folder

  // Neither a huge file nor a pipe nobody writes to is waited for.
  ASSERT_TRUE(makeSparseFile(dir.path() / "huge.wav", off_t{1} << 40));
  EXPECT_FALSE(loadWav(dir.path() / "huge.wav"));
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.wav").c_str(), 0600), 0);
  EXPECT_FALSE(loadWav(dir.path() / "pipe.wav"));
}

}  // namespace
}  // namespace kalviro
