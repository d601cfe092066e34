/*
 * Parses RIFF/WAVE bytes into a PcmSound and loads such bytes from disk with a size cap. parseWav
 * walks the chunks after the 12-byte RIFF header and hands the fmt chunk to readFormat, which
 * unwraps the extensible header to its classic format code; it keeps the first data chunk.
 * sampleFormat then maps the code and bit width to a SampleFormat. The header's block align must
 * equal the computed frame size, and the samples are cut down to whole frames. loadWav reads the
 * file within 32 MiB and turns an allocation failure during parsing into nullopt.
 */
#include "platform/wav_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/bounded_read.h"

namespace kalviro {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// 32 MiB is 33554432 bytes; readFileBounded refuses anything larger.
constexpr std::uint64_t kMaxFileSize = 32u * 1024u * 1024u;

// The sub-format of the extensible header is a GUID whose first two bytes
// are the classic format code and whose remaining fourteen are fixed.
constexpr std::array<std::uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian reads; callers ensure the bytes exist. For example, 0x44 0xAC 0x00 0x00 read by
// u32 gives 44100.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Compares exactly four bytes; callers ensure at + 4 lies within b.
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  return std::memcmp(b.data() + at, tag.data(), 4) == 0;
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  std::uint32_t sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// Offsets within the fmt chunk: code at 0, channels at 2, rate at 4, block align at 12, bits at
// 14; bytes 8 to 11 are not read.
std::optional<Format> readFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 16) return std::nullopt;
  Format f;
  f.code = u16(chunk, 0);
  f.channels = u16(chunk, 2);
  f.sampleRate = u32(chunk, 4);
  f.blockAlign = u16(chunk, 12);
  f.bits = u16(chunk, 14);
  if (f.code == kFormatExtensible) {
    // The extensible form needs 40 bytes: valid bits at 18, the sub-format code at 24 and the GUID
    // tail from 26 to 40.
    if (chunk.size() < 40) return std::nullopt;
    const int validBits = u16(chunk, 18);
    // Samples that use fewer bits than their container would need shifting;
    // no sound of ours is made like that.
    if (validBits != 0 && validBits != f.bits) return std::nullopt;
    if (!std::equal(kGuidTail.begin(), kGuidTail.end(), chunk.begin() + 26)) return std::nullopt;
    // From here on the sub-format's code stands for the format, so extensible PCM and float pass
    // like the plain ones.
    f.code = u16(chunk, 24);
  }
  return f;
}

// Accepts only integer PCM of 8, 16, 24 or 32 bits and float of 32 bits; 64-bit float, for
// example, gives nullopt.
std::optional<SampleFormat> sampleFormat(const Format& f) {
  if (f.code == kFormatPcm) {
    switch (f.bits) {
      case 8: return SampleFormat::U8;
      case 16: return SampleFormat::S16LE;
      case 24: return SampleFormat::S24LE;
      case 32: return SampleFormat::S32LE;
      default: return std::nullopt;
    }
  }
  if (f.code == kFormatFloat && f.bits == 32) return SampleFormat::Float32LE;
  return std::nullopt;
}

}  // namespace

int PcmSound::bytesPerSample() const {
  switch (format) {
    case SampleFormat::U8: return 1;
    case SampleFormat::S16LE: return 2;
    case SampleFormat::S24LE: return 3;
    case SampleFormat::S32LE:
    case SampleFormat::Float32LE: return 4;
  }
  // Reached only for a value outside the enum.
  return 0;
}

std::optional<PcmSound> parseWav(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) return std::nullopt;

  std::optional<Format> format;
  std::span<const std::uint8_t> samples;
  bool haveData = false;
  std::size_t at = 12;
  // at never passes bytes.size(): it advances only when declared < available, and then 8 +
  // declared + 1 <= 8 + available, so the subtraction cannot wrap.
  while (bytes.size() - at >= 8) {
    const std::uint32_t declared = u32(bytes, at + 4);
    const std::size_t available = bytes.size() - at - 8;
    // A declared size beyond the end is clamped to what the file holds.
    const std::size_t size = std::min<std::size_t>(declared, available);
    const std::span<const std::uint8_t> body = bytes.subspan(at + 8, size);
    // A later fmt chunk replaces an earlier one; a fmt chunk that fails to parse refuses the whole
    // file at once.
    if (tagIs(bytes, at, "fmt ")) {
      format = readFormat(body);
      if (!format) return std::nullopt;
    } else if (tagIs(bytes, at, "data") && !haveData) {
      samples = body;
      haveData = true;
    }
    // In a 100-byte file, a data chunk at 12 that declares 1000 bytes has 80 available: its body
    // is those 80 bytes and the walk ends.
    if (declared >= available) break;  // the last chunk, or one cut short
    // Chunks start on even offsets: an odd-sized chunk has a pad byte.
    at += 8 + static_cast<std::size_t>(declared) + (declared & 1u);
  }
  if (!format || !haveData) return std::nullopt;

  const std::optional<SampleFormat> kind = sampleFormat(*format);
  // At least one channel and a rate from 1 to 768000, so the narrowing to int below cannot
  // overflow.
  if (!kind || format->channels < 1 || format->sampleRate == 0 || format->sampleRate > 768000) return std::nullopt;

  PcmSound sound;
  sound.format = *kind;
  sound.channels = format->channels;
  sound.sampleRate = static_cast<int>(format->sampleRate);
  const std::size_t frame = sound.bytesPerFrame();
  // The file's block align must equal the frame size; 16-bit stereo needs 4.
  if (static_cast<std::size_t>(format->blockAlign) != frame) return std::nullopt;
  // Trailing bytes of a partial frame are dropped: 1023 bytes of 4-byte frames keep 1020, and
  // fewer than one frame gives nullopt.
  const std::size_t whole = samples.size() / frame * frame;
  if (whole == 0) return std::nullopt;
  sound.data.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(whole));
  return sound;
}

std::optional<PcmSound> loadWav(const std::filesystem::path& file) {
  const BoundedRead content = readFileBounded(file, kMaxFileSize);
  if (!content.ok()) return std::nullopt;
  // The copy of the samples can allocate up to the file cap; running out of memory then yields
  // nullopt rather than an exception.
  try {
    return parseWav(std::span(reinterpret_cast<const std::uint8_t*>(content.bytes.data()), content.bytes.size()));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace kalviro
