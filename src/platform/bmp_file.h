#pragma once
// Windows bitmap files (BMP): the size in their headers, their pixels for
// drawing, a cache that reads each file once, and the blank picture of a
// new macro symbol.
//
// Read are the headers that paint programs write: the 12-byte core header,
// the 40-byte info header (with or without bit masks after it) and its
// 52-, 56-, 108- (V4) and 124-byte (V5) successors; 1, 4, 8, 16, 24 and 32
// bits per pixel, rows stored bottom-up or top-down, uncompressed, with bit
// masks (16 and 32 bits) or run-length encoded (RLE8, RLE4).  Other kinds
// (JPEG or PNG inside a BMP, Huffman, RLE24, CMYK) are refused as
// unreadable.  Colour profiles of V5 headers are ignored.
//
// Nothing in a file is trusted.  Refused before anything is allocated are:
// a side longer than a symbol can be (kMaxBmpSide), more pixels than
// kMaxBmpPixels, rows that lie beyond the end of the file, and run-length
// data too short for the picture they claim (a few bytes announcing
// 4096 x 4096 pixels would otherwise cost a 64 MB picture of nothing).
// Every byte read is bounds-checked.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kalviro {

// A symbol bitmap of 4096 x 4096 pixels is far beyond any drawing's need.
inline constexpr std::int64_t kMaxBmpPixels = 4096 * 4096;
// One pixel of a symbol is one model unit: no side of a symbol is longer
// than the largest sheet, 360 grid steps of 15 units.
inline constexpr std::int32_t kMaxBmpSide = 360 * 15;
// Run-length data spend two bytes on a run of at most 255 pixels; skips
// (an early end of line, a jump, an early end of the picture) leave pixels
// out.  A picture may claim up to this many pixels per byte of its data,
// eight times what runs alone could fill, and any picture up to
// kFreeRunLengthPixels, which costs next to nothing.
inline constexpr std::uint64_t kRunLengthPixelsPerByte = 1024;
inline constexpr std::uint64_t kFreeRunLengthPixels = 256 * 256;
// An uncompressed 32-bit bitmap of that many pixels, with room for headers.
inline constexpr std::uint64_t kMaxBmpFileBytes = 4ull * kMaxBmpPixels + 64 * 1024;

struct BmpSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const BmpSize&, const BmpSize&) = default;
};

// The size of a bitmap file, 0 x 0 when it cannot be read.
using BitmapSizeLookup = std::function<BmpSize(const std::filesystem::path&)>;

// Pixels for drawing: row by row from the top row, each 0xAARRGGBB (the
// layout of a non-premultiplied 32-bit ARGB image).  Opaque unless the file
// gives an alpha channel that is used (some alpha not zero).
struct BmpImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// GET_BMP_SIZE: width and height in pixels as the headers give them (a
// top-down bitmap counts with its height made positive).  0 and 0 when the
// file cannot be opened, is not a bitmap of a kind decodeBmp() reads, or is
// too short for the pixel rows its headers announce; so a size is given
// exactly for the files whose pixels can be drawn.  Only the headers are
// read.  Nothing is reported; callers see 0 and 0.
BmpSize GET_BMP_SIZE(const std::filesystem::path& file);

// What GET_BMP_SIZE gives for a file whose first bytes are `head` (the
// whole file, or at least its first 154 bytes) and whose size is
// `fileSize`.
BmpSize bmpSizeOf(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// The picture in a BMP file's bytes; nothing when they are not a readable
// bitmap.  A run-length encoded bitmap whose data end early keeps the rows
// decoded so far; pixels it skips take the first palette colour.
std::optional<BmpImage> decodeBmp(std::span<const std::uint8_t> bytes);

// Reads (bounded by kMaxBmpFileBytes) and decodes a file.
std::optional<BmpImage> loadBmp(const std::filesystem::path& file);

// Bitmaps by path, each read once and read again only when the file's
// modification time or size has changed; an unreadable file is
// remembered as such in the same way, so a redraw never decodes a file
// twice (a missing one costs nothing to look for again).  Each lookup costs one stat() of the file.  The least recently
// used entries are dropped when more than `maxEntries` files or more than
// `maxPixels` pixels are held.  The caller owns the cache (one per window
// that draws bitmaps); it is not thread-safe.
class BmpCache {
 public:
  explicit BmpCache(std::size_t maxEntries = 256, std::int64_t maxPixels = 4 * kMaxBmpPixels);

  // The image, or null when the file is missing or unreadable.  The image
  // stays valid for whoever holds it, also after the cache drops it.
  std::shared_ptr<const BmpImage> get(const std::filesystem::path& file);
  // Its size, 0 and 0 as GET_BMP_SIZE gives it for an unreadable file.
  BmpSize size(const std::filesystem::path& file);

  void clear();
  std::size_t entries() const { return entries_.size(); }
  // Files decoded since the cache was made (for tests of the read-once rule).
  std::size_t decodes() const { return decodes_; }

 private:
  struct Stamp {
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    std::int64_t size = -1;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const BmpImage> image;
    std::list<std::string>::iterator use;  // place in the use order
  };

  void evict();
  std::int64_t pixelsOf(const Entry& e) const;

  std::size_t maxEntries_;
  std::int64_t maxPixels_;
  std::int64_t pixels_ = 0;
  std::size_t decodes_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> useOrder_;  // most recently used first
};

// LEER: the bytes of the blank symbol bitmap of a new macro, 30 x 30 white
// pixels in 16 colours (4 bits per pixel, the standard 16-colour palette),
// with the 40-byte info header.
std::string LEER();

// Writes LEER() to `file` through the atomic replace; false with the
// reason in `error` when it cannot be written.
bool writeBlankBitmap(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace kalviro
