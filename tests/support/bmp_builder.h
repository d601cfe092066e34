#pragma once
// Small BMP files built in memory from a picture, in any header kind and
// pixel format, so that tests say exactly what a reader is fed.  The
// encoder is deliberately plain: one picture in, the stored rows out.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kalviro::testing_support {

using BmpBytes = std::vector<std::uint8_t>;

inline void putBmpLe(BmpBytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct BmpSpec {
  std::uint32_t headerSize = 40;  // 12, 40, 52, 56, 108, 124
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows of the picture
  bool topDown = false;     // stored with a negative height
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;  // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields, 6 with alpha
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, for 1 to 8 bits
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha (16 and 32 bits)
  // 0xAARRGGBB, top row first; for palette formats the colour must be in
  // the palette (the alpha byte is ignored there).
  std::vector<std::uint32_t> picture;
  // Stored pixel data instead of the encoded picture (run-length tests).
  BmpBytes data;
  bool rawData = false;
};

inline std::uint32_t packMasked(std::uint32_t argb, const std::array<std::uint32_t, 4>& masks) {
  const std::uint32_t channels[4] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24};
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t m = masks[static_cast<std::size_t>(i)];
    if (m == 0) continue;
    int shift = 0;
    while (((m >> shift) & 1) == 0) ++shift;
    int bits = 0;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1) != 0) ++bits;
    const std::uint32_t v = bits >= 8 ? channels[i] << (bits - 8) : channels[i] >> (8 - bits);
    out |= v << shift;
  }
  return out;
}

inline BmpBytes encodeBmpRows(const BmpSpec& s) {
  BmpBytes out;
  const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bits + 31) / 32 * 4;
  for (std::int32_t r = 0; r < s.height; ++r) {
    const std::int32_t y = s.topDown ? r : s.height - 1 - r;
    BmpBytes row(stride, 0);
    for (std::int32_t x = 0; x < s.width; ++x) {
      const std::uint32_t argb = s.picture[static_cast<std::size_t>(y * s.width + x)];
      const std::size_t bit = static_cast<std::size_t>(x) * s.bits;
      if (s.bits <= 8) {
        std::uint32_t index = 0;
        while (index < s.palette.size() && s.palette[index] != (argb & 0xFFFFFF)) ++index;
        row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - s.bits - bit % 8));
      } else if (s.bits == 24) {
        row[bit / 8] = argb & 0xFF;
        row[bit / 8 + 1] = (argb >> 8) & 0xFF;
        row[bit / 8 + 2] = (argb >> 16) & 0xFF;
      } else {
        const std::uint32_t v = packMasked(argb, s.masks);
        for (int i = 0; i < s.bits / 8; ++i) row[bit / 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

inline BmpBytes buildBmp(const BmpSpec& s) {
  BmpBytes header;
  const std::int32_t storedHeight = s.topDown ? -s.height : s.height;
  putBmpLe(header, s.headerSize, 4);
  if (s.headerSize == 12) {
    putBmpLe(header, static_cast<std::uint32_t>(s.width), 2);
    putBmpLe(header, static_cast<std::uint32_t>(storedHeight), 2);
    putBmpLe(header, 1, 2);
    putBmpLe(header, s.bits, 2);
  } else {
    putBmpLe(header, static_cast<std::uint32_t>(s.width), 4);
    putBmpLe(header, static_cast<std::uint32_t>(storedHeight), 4);
    putBmpLe(header, 1, 2);
    putBmpLe(header, s.bits, 2);
    putBmpLe(header, s.compression, 4);
    putBmpLe(header, 0, 4);  // image size: may be 0
    putBmpLe(header, 2835, 4);
    putBmpLe(header, 2835, 4);
    putBmpLe(header, static_cast<std::uint32_t>(s.palette.size()), 4);
    putBmpLe(header, 0, 4);
    if (s.headerSize > 40) {
      for (int i = 0; i < (s.headerSize >= 56 ? 4 : 3); ++i) putBmpLe(header, s.masks[static_cast<std::size_t>(i)], 4);
    }
    header.resize(s.headerSize, 0);  // colour space and profile fields: zero
    if (s.headerSize == 40 && (s.compression == 3 || s.compression == 6)) {
      for (int i = 0; i < (s.compression == 6 ? 4 : 3); ++i) putBmpLe(header, s.masks[static_cast<std::size_t>(i)], 4);
    }
  }
  for (const std::uint32_t c : s.palette) {
    header.push_back(c & 0xFF);
    header.push_back((c >> 8) & 0xFF);
    header.push_back((c >> 16) & 0xFF);
    if (s.headerSize != 12) header.push_back(0);
  }
  const BmpBytes data = s.rawData ? s.data : encodeBmpRows(s);
  BmpBytes file = {'B', 'M'};
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size());
  putBmpLe(file, offset + static_cast<std::uint32_t>(data.size()), 4);
  putBmpLe(file, 0, 4);
  putBmpLe(file, offset, 4);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

inline void writeBmpFile(const std::filesystem::path& p, const BmpBytes& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kalviro::testing_support
