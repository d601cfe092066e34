#pragma once
// Small RIFF/WAVE files built in memory, so that the tests of the sound code
// can say exactly which header they feed in.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kalviro::testing_support {

using Bytes = std::vector<std::uint8_t>;

inline void putLe(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A chunk with its tag, declared size and, for an odd size, the pad byte.
inline Bytes wavChunk(std::string_view tag, const Bytes& body, std::uint32_t declaredSize) {
  Bytes b(tag.begin(), tag.end());
  putLe(b, declaredSize, 4);
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2 == 1 && declaredSize == body.size()) b.push_back(0);
  return b;
}
inline Bytes wavChunk(std::string_view tag, const Bytes& body) {
  return wavChunk(tag, body, static_cast<std::uint32_t>(body.size()));
}

inline Bytes fmtBody(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     std::uint16_t blockAlign) {
  Bytes b;
  putLe(b, code, 2);
  putLe(b, channels, 2);
  putLe(b, rate, 4);
  putLe(b, rate * blockAlign, 4);
  putLe(b, blockAlign, 2);
  putLe(b, bits, 2);
  return b;
}
inline Bytes fmtBody(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  return fmtBody(code, channels, rate, bits, static_cast<std::uint16_t>(channels * bits / 8));
}

// The extensible header: the classic fields, then valid bits, channel mask
// and the sub-format GUID, whose fixed part is spoilt when !standardGuid.
inline Bytes extensibleBody(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                            std::uint16_t validBits, bool standardGuid = true) {
  Bytes b = fmtBody(0xFFFE, channels, rate, bits);
  putLe(b, 22, 2);
  putLe(b, validBits, 2);
  putLe(b, channels == 2 ? 3u : 4u, 4);
  putLe(b, subFormat, 2);
  const Bytes tail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), tail.begin(), tail.end());
  if (!standardGuid) b.back() ^= 0xFF;
  return b;
}

inline Bytes riffWave(std::initializer_list<Bytes> chunks, std::string_view form = "WAVE") {
  Bytes inner(form.begin(), form.end());
  for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
  Bytes b = {'R', 'I', 'F', 'F'};
  putLe(b, static_cast<std::uint32_t>(inner.size()), 4);
  b.insert(b.end(), inner.begin(), inner.end());
  return b;
}

// A playable 16-bit mono file of `frames` frames.
inline Bytes simpleWav(std::uint32_t rate, std::size_t frames) {
  return riffWave({wavChunk("fmt ", fmtBody(1, 1, rate, 16)), wavChunk("data", Bytes(frames * 2, 0x11))});
}

inline void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kalviro::testing_support
