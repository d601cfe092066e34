#include "platform/bmp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <new>
#include <utility>

#include "platform/bounded_read.h"
#include "platform/file_replace.h"

namespace kalviro {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
// The largest header (V5) and the four masks a 40-byte header may carry
// after it: all the bytes the headers of any bitmap can take.
constexpr std::size_t kMaxHeadBytes = kFileHeaderBytes + 124 + 16;

bool supportedHeader(std::uint32_t size) {
  return size == kCoreHeader || size == kInfoHeader || size == 52 || size == 56 || size == 108 || size == 124;
}

// Little-endian fields of the bytes at hand; every read is checked against
// their end first.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
  std::size_t size() const { return b_.size(); }
  bool has(std::uint64_t at, std::uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  std::uint8_t u8(std::size_t at) const { return b_[at]; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(b_[at] | (b_[at + 1] << 8)); }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

 private:
  std::span<const std::uint8_t> b_;
};

// One colour channel given by a bit mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;  // the largest value of the channel's bits

  static std::optional<Channel> of(std::uint32_t mask) {
    if (mask == 0) return Channel{};
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // Only contiguous masks describe a channel.
    if (std::countl_zero(mask) + shift + bits != 32) return std::nullopt;
    return Channel{mask, shift, (std::uint64_t{1} << bits) - 1};
  }
  bool present() const { return mask != 0; }
  std::uint32_t operator()(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
  }
};

struct Layout {
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::uint64_t dataOffset = 0;
  std::uint64_t paletteOffset = 0;
  std::uint32_t paletteEntries = 0;  // entries to read (at most 2^bits)
  std::uint32_t paletteEntryBytes = 4;
  std::array<Channel, 4> channels{};  // red, green, blue, alpha

  std::uint64_t stride() const {
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
  }
  bool masked() const { return bits == 16 || bits == 32; }
};

std::uint32_t opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The bit masks of a 16- or 32-bit bitmap: from the header or from the
// three or four words after a 40-byte header, else the defaults.
bool readMasks(const Bytes& head, std::uint32_t headerSize, Layout& l) {
  std::array<std::uint32_t, 4> masks{};
  if (l.compression == kRgb) {
    masks = l.bits == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                         : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
  } else {
    const std::size_t at = headerSize == kInfoHeader ? kFileHeaderBytes + kInfoHeader : kFileHeaderBytes + 40;
    const int count =
        headerSize == kInfoHeader ? (l.compression == kAlphaBitFields ? 4 : 3) : (headerSize >= 56 ? 4 : 3);
    if (!head.has(at, 4u * static_cast<unsigned>(count))) return false;
    for (int i = 0; i < count; ++i) masks[static_cast<std::size_t>(i)] = head.u32(at + 4u * static_cast<unsigned>(i));
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) return false;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = Channel::of(masks[i]);
    if (!c) return false;
    l.channels[i] = *c;
  }
  return true;
}

// What the headers say, checked against each other and against the size
// of the whole file.  `head` holds at least the start of the file (up to
// kMaxHeadBytes when the file is that long).
std::optional<Layout> readLayout(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
  const Bytes head(bytes);
  if (!head.has(0, kFileHeaderBytes + 4) || head.u8(0) != 'B' || head.u8(1) != 'M') return std::nullopt;
  const std::uint32_t headerSize = head.u32(kFileHeaderBytes);
  if (!supportedHeader(headerSize) || !head.has(kFileHeaderBytes, headerSize)) return std::nullopt;

  Layout l;
  std::int64_t height = 0;
  std::uint32_t colourCount = 0;
  if (headerSize == kCoreHeader) {
    l.width = head.u16(18);
    height = head.u16(20);
    l.bits = head.u16(24);
    l.paletteEntryBytes = 3;
  } else {
    l.width = head.s32(18);
    height = head.s32(22);
    l.bits = head.u16(28);
    l.compression = head.u32(30);
    colourCount = head.u32(46);
  }
  if (l.width <= 0 || height == 0) return std::nullopt;
  l.topDown = height < 0;
  height = height < 0 ? -height : height;
  if (l.width > kMaxBmpSide || height > kMaxBmpSide || static_cast<std::int64_t>(l.width) * height > kMaxBmpPixels)
    return std::nullopt;
  l.height = static_cast<std::int32_t>(height);

  switch (l.compression) {
    case kRgb:
      if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
        return std::nullopt;
      if (headerSize == kCoreHeader && l.masked()) return std::nullopt;
      break;
    case kRle8:
    case kRle4:
      // Run-length data are always stored bottom-up.
      if (l.bits != (l.compression == kRle8 ? 8 : 4) || l.topDown) return std::nullopt;
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (!l.masked()) return std::nullopt;
      break;
    default:
      return std::nullopt;  // Huffman, JPEG, PNG, CMYK
  }
  if (l.masked() && !readMasks(head, headerSize, l)) return std::nullopt;

  // Masks after a 40-byte header come before the palette.
  std::uint64_t headersEnd = kFileHeaderBytes + headerSize;
  if (headerSize == kInfoHeader && l.compression == kBitFields) headersEnd += 12;
  if (headerSize == kInfoHeader && l.compression == kAlphaBitFields) headersEnd += 16;
  l.paletteOffset = headersEnd;
  std::uint64_t paletteBytes = 0;
  if (l.bits <= 8) {
    const std::uint32_t full = 1u << l.bits;
    const std::uint32_t stored = colourCount == 0 ? full : colourCount;
    l.paletteEntries = std::min(stored, full);
    paletteBytes = static_cast<std::uint64_t>(stored) * l.paletteEntryBytes;
  }

  // The offset of the pixels as the file header gives it; writers that
  // leave it 0 mean the pixels follow the palette.
  l.dataOffset = head.u32(10);
  if (l.dataOffset == 0) l.dataOffset = headersEnd + paletteBytes;
  if (l.dataOffset < headersEnd) return std::nullopt;
  // A palette shorter than its bits allow (core headers have no colour
  // count) ends where the pixels begin.
  l.paletteEntries = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(l.paletteEntries, (l.dataOffset - headersEnd) / l.paletteEntryBytes));
  if (l.bits <= 8 && l.paletteEntries == 0) return std::nullopt;

  if (l.paletteOffset + std::uint64_t{l.paletteEntries} * l.paletteEntryBytes > fileSize) return std::nullopt;
  if (l.compression == kRle8 || l.compression == kRle4) {
    if (l.dataOffset + 2 > fileSize) return std::nullopt;
    const std::uint64_t pixels = static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.height);
    const std::uint64_t dataBytes = fileSize - l.dataOffset;
    if (pixels > kFreeRunLengthPixels && pixels / kRunLengthPixelsPerByte >= dataBytes) return std::nullopt;
  } else {
    // The last row may go without its padding.
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.bits) + 7) / 8;
    const std::uint64_t needed = l.stride() * static_cast<std::uint64_t>(l.height - 1) + lastRow;
    if (l.dataOffset > fileSize || needed > fileSize - l.dataOffset) return std::nullopt;
  }
  return l;
}

std::vector<std::uint32_t> readPalette(const Bytes& file, const Layout& l) {
  // Indices beyond the colours the file gives are black.
  std::vector<std::uint32_t> palette(std::size_t{1} << l.bits, opaque(0, 0, 0));
  for (std::uint32_t i = 0; i < l.paletteEntries; ++i) {
    const std::size_t at = static_cast<std::size_t>(l.paletteOffset + std::uint64_t{i} * l.paletteEntryBytes);
    palette[i] = opaque(file.u8(at + 2), file.u8(at + 1), file.u8(at));
  }
  return palette;
}

void decodeRows(const Bytes& file, const Layout& l, const std::vector<std::uint32_t>& palette, BmpImage& image) {
  const std::uint64_t stride = l.stride();
  const std::size_t w = static_cast<std::size_t>(l.width);
  const auto& [red, green, blue, alpha] = l.channels;
  std::uint32_t alphaSeen = 0;
  for (std::int32_t r = 0; r < l.height; ++r) {
    const std::size_t row = static_cast<std::size_t>(l.dataOffset + stride * static_cast<std::uint64_t>(r));
    const std::int32_t y = l.topDown ? r : l.height - 1 - r;
    std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      switch (l.bits) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bit = x * static_cast<std::size_t>(l.bits);
          const unsigned shift = 8u - static_cast<unsigned>(l.bits) - static_cast<unsigned>(bit % 8);
          const unsigned index = (file.u8(row + bit / 8) >> shift) & ((1u << l.bits) - 1);
          out[x] = palette[index];
          break;
        }
        case 24: {
          const std::size_t at = row + 3 * x;
          out[x] = opaque(file.u8(at + 2), file.u8(at + 1), file.u8(at));
          break;
        }
        default: {
          const std::uint32_t p = l.bits == 16 ? file.u16(row + 2 * x) : file.u32(row + 4 * x);
          const std::uint32_t a = alpha.present() ? alpha(p) : 0xFF;
          alphaSeen |= a;
          out[x] = (a << 24) | (red(p) << 16) | (green(p) << 8) | blue(p);
        }
      }
    }
  }
  // An alpha channel left all zero by its writer means "no alpha".
  if (alpha.present() && alphaSeen == 0)
    for (std::uint32_t& p : image.pixels) p |= 0xFF000000u;
}

// Run-length data, bottom-up: a count and a colour, or an escape (0 and
// a code): end of line, end of bitmap, a jump, or a literal run.
void decodeRunLength(const Bytes& file, const Layout& l, const std::vector<std::uint32_t>& palette, BmpImage& image) {
  const bool four = l.compression == kRle4;
  const std::int64_t w = l.width;
  const std::int64_t h = l.height;
  std::fill(image.pixels.begin(), image.pixels.end(), palette[0]);
  std::int64_t x = 0;
  std::int64_t y = 0;  // from the bottom row
  auto put = [&](std::int64_t at, unsigned index) {
    image.pixels[static_cast<std::size_t>((h - 1 - y) * w + at)] = palette[index];
  };
  std::size_t pos = static_cast<std::size_t>(l.dataOffset);
  while (y < h && file.has(pos, 2)) {
    const unsigned count = file.u8(pos);
    const unsigned code = file.u8(pos + 1);
    pos += 2;
    if (count > 0) {
      // Only the part of the run inside the row is drawn; so each pixel is
      // written at most once, whatever the data claim.
      const std::int64_t inside = std::clamp<std::int64_t>(w - x, 0, count);
      for (std::int64_t i = 0; i < inside; ++i) put(x + i, four ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
      x += count;
    } else if (code == 0) {
      x = 0;
      ++y;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      if (!file.has(pos, 2)) break;
      x += file.u8(pos);
      y += file.u8(pos + 1);
      pos += 2;
    } else {
      const std::size_t bytes = four ? (code + 1) / 2 : code;
      if (!file.has(pos, bytes)) break;
      const std::int64_t inside = std::clamp<std::int64_t>(w - x, 0, code);
      for (std::int64_t i = 0; i < inside; ++i) {
        const unsigned b = file.u8(pos + static_cast<std::size_t>(four ? i / 2 : i));
        put(x + i, four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
      }
      x += code;
      pos += bytes + bytes % 2;  // literal runs end on a word boundary
    }
  }
}

}  // namespace

BmpSize bmpSizeOf(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
  const std::optional<Layout> l = readLayout(head, fileSize);
  return l ? BmpSize{l->width, l->height} : BmpSize{};
}

BmpSize GET_BMP_SIZE(const std::filesystem::path& file) {
  // Non-blocking, so that a named pipe in place of the file cannot hang.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::array<std::uint8_t, kMaxHeadBytes> head{};
  struct stat st {};
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    do {
      n = ::pread(fd, head.data(), head.size(), 0);
    } while (n < 0 && errno == EINTR);
  }
  ::close(fd);
  if (n < 0) return {};
  return bmpSizeOf(std::span(head.data(), static_cast<std::size_t>(n)), static_cast<std::uint64_t>(st.st_size));
}

std::optional<BmpImage> decodeBmp(std::span<const std::uint8_t> bytes) {
  const std::optional<Layout> layout = readLayout(bytes, bytes.size());
  if (!layout) return std::nullopt;
  const Layout& l = *layout;
  const Bytes file(bytes);
  try {
    BmpImage image;
    image.width = l.width;
    image.height = l.height;
    image.pixels.resize(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height));
    const std::vector<std::uint32_t> palette = l.bits <= 8 ? readPalette(file, l) : std::vector<std::uint32_t>{};
    if (l.compression == kRle8 || l.compression == kRle4) {
      decodeRunLength(file, l, palette, image);
    } else {
      decodeRows(file, l, palette, image);
    }
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<BmpImage> loadBmp(const std::filesystem::path& file) {
  const BoundedRead read = readFileBounded(file, kMaxBmpFileBytes);
  if (!read.ok()) return std::nullopt;
  return decodeBmp(
      std::span(reinterpret_cast<const std::uint8_t*>(read.bytes.data()), read.bytes.size()));
}

// ---- BmpCache ----------------------------------------------------------------

BmpCache::BmpCache(std::size_t maxEntries, std::int64_t maxPixels)
    : maxEntries_(std::max<std::size_t>(maxEntries, 1)), maxPixels_(maxPixels) {}

std::int64_t BmpCache::pixelsOf(const Entry& e) const {
  return e.image ? static_cast<std::int64_t>(e.image->pixels.size()) : 0;
}

std::shared_ptr<const BmpImage> BmpCache::get(const std::filesystem::path& file) {
  const std::string key = file.string();
  auto found = entries_.find(key);
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // Gone: nothing to draw, and nothing worth keeping.
    if (found != entries_.end()) {
      pixels_ -= pixelsOf(found->second);
      useOrder_.erase(found->second.use);
      entries_.erase(found);
    }
    return nullptr;
  }
  const Stamp stamp{st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_size};
  if (found != entries_.end() && found->second.stamp == stamp) {
    useOrder_.splice(useOrder_.begin(), useOrder_, found->second.use);
    return found->second.image;
  }

  try {
    std::shared_ptr<const BmpImage> image;
    ++decodes_;
    if (std::optional<BmpImage> decoded = loadBmp(file))
      image = std::make_shared<const BmpImage>(std::move(*decoded));
    if (found == entries_.end()) {
      useOrder_.push_front(key);
      found = entries_.emplace(key, Entry{stamp, nullptr, useOrder_.begin()}).first;
    } else {
      pixels_ -= pixelsOf(found->second);
      useOrder_.splice(useOrder_.begin(), useOrder_, found->second.use);
    }
    found->second.stamp = stamp;
    found->second.image = image;
    pixels_ += pixelsOf(found->second);
    evict();
    return image;
  } catch (const std::bad_alloc&) {
    clear();
    return nullptr;
  }
}

BmpSize BmpCache::size(const std::filesystem::path& file) {
  const std::shared_ptr<const BmpImage> image = get(file);
  return image ? BmpSize{image->width, image->height} : BmpSize{};
}

void BmpCache::evict() {
  // The entry just used stays, however large.
  while (entries_.size() > 1 && (entries_.size() > maxEntries_ || pixels_ > maxPixels_)) {
    const auto oldest = entries_.find(useOrder_.back());
    pixels_ -= pixelsOf(oldest->second);
    entries_.erase(oldest);
    useOrder_.pop_back();
  }
}

void BmpCache::clear() {
  entries_.clear();
  useOrder_.clear();
  pixels_ = 0;
}

// ---- The blank bitmap ------------------------------------------------------

std::string LEER() {
  constexpr std::uint32_t side = 30;
  constexpr std::uint32_t stride = (side * 4 + 31) / 32 * 4;  // 16 bytes per row
  constexpr std::uint32_t paletteBytes = 16 * 4;
  constexpr std::uint32_t offset = kFileHeaderBytes + kInfoHeader + paletteBytes;
  constexpr std::uint32_t imageBytes = stride * side;
  constexpr std::uint32_t pixelsPerMetre = 3780;  // 96 dots per inch
  // The standard 16-colour palette as red, green, blue; white is the last.
  constexpr std::array<std::uint32_t, 16> colours = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };

  std::string out;
  auto u16 = [&](std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out += "BM";
  u32(offset + imageBytes);
  u32(0);  // reserved
  u32(offset);
  u32(kInfoHeader);
  u32(side);
  u32(side);  // positive: bottom-up
  u16(1);     // planes
  u16(4);     // bits per pixel
  u32(kRgb);
  u32(imageBytes);
  u32(pixelsPerMetre);
  u32(pixelsPerMetre);
  u32(16);  // colours used
  u32(0);   // colours important: all
  for (const std::uint32_t c : colours) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>((c >> 8) & 0xFF);
    out += static_cast<char>((c >> 16) & 0xFF);
    out += '\0';
  }
  // Two white pixels (index 15) per byte; each row padded to 4 bytes.
  for (std::uint32_t row = 0; row < side; ++row) {
    out.append(side / 2, '\xFF');
    out.append(stride - side / 2, '\0');
  }
  return out;
}

bool writeBlankBitmap(const std::filesystem::path& file, std::string* error) {
  return replaceFileAtomically(file, LEER(), error);
}

}  // namespace kalviro
