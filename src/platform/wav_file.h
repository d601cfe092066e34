#pragma once
// The sounds are RIFF/WAVE files of uncompressed samples.  This reader takes
// what an audio device can play as it is: integer PCM of 8, 16, 24 or 32
// bits and 32-bit float, plain or in the extensible header, any number of
// channels.  Everything else (compressed formats, damaged headers) is
// refused, and the sound is then simply not played.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kalviro {

enum class SampleFormat { U8, S16LE, S24LE, S32LE, Float32LE };

struct PcmSound {
  SampleFormat format = SampleFormat::S16LE;
  int channels = 0;
  int sampleRate = 0;
  // Interleaved frames as stored in the file; whole frames only.
  std::vector<std::uint8_t> data;

  int bytesPerSample() const;
  std::size_t bytesPerFrame() const { return static_cast<std::size_t>(bytesPerSample()) * static_cast<std::size_t>(channels); }
  std::size_t frameCount() const { return channels > 0 ? data.size() / bytesPerFrame() : 0; }
};

// The sound in a WAV file's bytes.  A data chunk that claims more bytes than
// the file holds (as some recorders leave it) is read as far as it goes.
// nullopt when the bytes are not a playable WAV file or hold no frame.
std::optional<PcmSound> parseWav(std::span<const std::uint8_t> bytes);

// Reads and parses `file`; nullopt when it is missing, unreadable, larger
// than a sound cue can reasonably be (32 MiB), or not playable.
std::optional<PcmSound> loadWav(const std::filesystem::path& file);

}  // namespace kalviro
