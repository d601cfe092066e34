// Sound files of any content: the reader ends in whole frames of a format
// the sound output plays, or in a refusal, never in a crash or a read
// beyond the bytes; and a sound read, written again as a plain WAV file,
// reads as the same sound.
//   ninja -C build-fuzz wav_fuzz && build-fuzz/fuzz/wav_fuzz fuzz/corpus/wav

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/wav_file.h"

namespace {

using namespace kalviro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void tag(std::vector<std::uint8_t>& out, const char (&t)[5]) { out.insert(out.end(), t, t + 4); }

// The plainest file of the sound: a 16-byte format chunk, then the data.
std::vector<std::uint8_t> plainWav(const PcmSound& s) {
  std::vector<std::uint8_t> out;
  const auto frame = static_cast<std::uint32_t>(s.bytesPerFrame());
  const auto dataBytes = static_cast<std::uint32_t>(s.data.size());
  tag(out, "RIFF");
  put(out, 4 + 8 + 16 + 8 + dataBytes + (dataBytes & 1u), 4);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put(out, 16, 4);
  put(out, s.format == SampleFormat::Float32LE ? 3 : 1, 2);
  put(out, static_cast<std::uint32_t>(s.channels), 2);
  put(out, static_cast<std::uint32_t>(s.sampleRate), 4);
  put(out, static_cast<std::uint32_t>(s.sampleRate) * frame, 4);
  put(out, frame, 2);
  put(out, static_cast<std::uint32_t>(s.bytesPerSample() * 8), 2);
  tag(out, "data");
  put(out, dataBytes, 4);
  out.insert(out.end(), s.data.begin(), s.data.end());
  if ((dataBytes & 1u) != 0) out.push_back(0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<PcmSound> sound = parseWav(std::span(data, size));
  if (!sound) return 0;
  check(sound->channels >= 1 && sound->sampleRate > 0);
  check(!sound->data.empty() && sound->data.size() % sound->bytesPerFrame() == 0 && sound->data.size() <= size);
  check(sound->frameCount() * sound->bytesPerFrame() == sound->data.size());

  const std::vector<std::uint8_t> again = plainWav(*sound);
  const std::optional<PcmSound> reread = parseWav(again);
  check(reread && reread->format == sound->format && reread->channels == sound->channels &&
        reread->sampleRate == sound->sampleRate && reread->data == sound->data);
  return 0;
}
