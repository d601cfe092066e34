/*
 * Checks the BMP reader against files built in memory from a BmpSpec by buildBmp. decodeBmp turns
 * bytes into an image, and bmpSizeOf reads only the headers; every test that calls both expects
 * them to agree on which inputs are readable and on the size. Valid files are then damaged by
 * patching single header fields or cutting bytes off the end, and each result must be read or
 * refused without harm. The fixture writes files into a temporary directory for the path-based
 * calls: loadBmp, GET_BMP_SIZE, BmpCache (which re-reads a file when its size or modification time
 * changes and drops entries by count and by pixel budget), and the writer of the blank 30 by 30
 * bitmap.
 */
#include "platform/bmp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/bmp_builder.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::BmpBytes;
using testing_support::BmpSpec;
using testing_support::buildBmp;
using testing_support::writeBmpFile;

// Colours are 0xAARRGGBB with full alpha, which is the form decodeBmp's pixels are compared in.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kYellow = 0xFFFFFF00;

// Three by two pixels whose channels are all 0 or 255, so that every pixel
// format stores them exactly.
const std::vector<std::uint32_t> kPicture = {kRed, kGreen, kBlue, kWhite, kBlack, kYellow};
// Palette entries are 0x00RRGGBB without alpha, so index 1 is white, 2 red, 3 green, 4 blue, 5
// yellow. Every colour of kPicture appears here, so paletted formats can store it.
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
// With an alpha channel: half transparent, fully transparent, opaque.
const std::vector<std::uint32_t> kAlphaPicture = {0x80FF0000, 0x00000000, 0xFF0000FF,
                                                  0x40FFFFFF, 0xFF000000, 0xC0FFFF00};

// Red, green, blue and alpha masks in that order; a zero fourth entry means no alpha channel.
constexpr std::array<std::uint32_t, 4> kRgb32 = {0xFF0000, 0xFF00, 0xFF, 0};
constexpr std::array<std::uint32_t, 4> kArgb32 = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
// The 5-5-5 masks leave the top bit of each 16-bit pixel unused; the 5-6-5 masks below give green
// one more bit.
constexpr std::array<std::uint32_t, 4> kRgb555 = {0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<std::uint32_t, 4> kRgb565 = {0xF800, 0x07E0, 0x001F, 0};

// Builds the 3 by 2 test picture with the given header size, bit depth and compression. Depths of
// 8 or less get the six-entry palette, and 16 and 32 bits get default masks that only matter when
// compression 3 or 6 stores them.
BmpSpec picture(std::uint32_t header, std::uint16_t bits, std::uint32_t compression = 0) {
  BmpSpec s;
  s.headerSize = header;
  s.width = 3;
  s.height = 2;
  s.bits = bits;
  s.compression = compression;
  s.picture = kPicture;
  if (bits <= 8) s.palette = kPalette;
  if (bits == 16) s.masks = kRgb555;
  if (bits == 32) s.masks = kRgb32;
  return s;
}

// These helpers take the spec by value and return a changed copy, so they can be nested, as in
// topDown(withAlpha(picture(...))).
BmpSpec withMasks(BmpSpec s, std::array<std::uint32_t, 4> masks) {
  s.masks = masks;
  return s;
}
BmpSpec withAlpha(BmpSpec s) {
  s.masks = kArgb32;
  s.picture = kAlphaPicture;
  return s;
}
BmpSpec topDown(BmpSpec s) {
  s.topDown = true;
  return s;
}
// A 4-bit core file needs all 16 entries, because the core header has no field for a shorter
// palette; zero-filled entries pad it out.
BmpSpec paletteOf16(BmpSpec s) {
  s.palette.resize(16, 0);
  return s;
}

// Sets the alpha byte of each pixel to 0xFF, giving what a reader shows when it ignores the stored
// alpha: 0x80FF0000 becomes 0xFFFF0000.
std::vector<std::uint32_t> opaqueOf(std::vector<std::uint32_t> pixels) {
  for (std::uint32_t& p : pixels) p |= 0xFF000000u;
  return pixels;
}

std::span<const std::uint8_t> span(const BmpBytes& b) { return {b.data(), b.size()}; }

// ASSERT_TRUE only leaves this helper, so the calling test goes on to its next case after a failed
// decode.
void expectPixels(const std::optional<BmpImage>& image, std::int32_t w, std::int32_t h,
                  const std::vector<std::uint32_t>& pixels) {
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, w);
  EXPECT_EQ(image->height, h);
  EXPECT_EQ(image->pixels, pixels);
}

TEST(BmpDecode, EveryCommonHeaderAndPixelFormatGivesThePicture) {
  const struct {
    const char* name;
    BmpSpec spec;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"core, 24 bits", picture(12, 24), kPicture},
      {"core, 4 bits", paletteOf16(picture(12, 4)), kPicture},
      {"core, 8 bits, palette shorter than 256", picture(12, 8), kPicture},
      {"info, 4 bits", picture(40, 4), kPicture},
      {"info, 8 bits", picture(40, 8), kPicture},
      {"info, 16 bits 5-5-5", picture(40, 16), kPicture},
      {"info, 24 bits", picture(40, 24), kPicture},
      {"info, 24 bits, top-down", topDown(picture(40, 24)), kPicture},
      {"info, 8 bits, top-down", topDown(picture(40, 8)), kPicture},
      {"info, 32 bits, fourth byte ignored", withAlpha(picture(40, 32)), opaqueOf(kAlphaPicture)},
      {"info, bit fields 5-6-5", withMasks(picture(40, 16, 3), kRgb565), kPicture},
      {"info, bit fields in BGR order", withMasks(picture(40, 32, 3), {0xFF, 0xFF00, 0xFF0000, 0}), kPicture},
      {"info, alpha bit fields", withAlpha(picture(40, 32, 6)), kAlphaPicture},
      {"V2 (52), bit fields 5-6-5", withMasks(picture(52, 16, 3), kRgb565), kPicture},
      {"V3 (56), alpha", withAlpha(picture(56, 32, 3)), kAlphaPicture},
      {"V4 (108), 24 bits", picture(108, 24), kPicture},
      {"V4 (108), 8 bits", picture(108, 8), kPicture},
      {"V4 (108), alpha", withAlpha(picture(108, 32, 3)), kAlphaPicture},
      {"V5 (124), 4 bits", picture(124, 4), kPicture},
      {"V5 (124), alpha, top-down", topDown(withAlpha(picture(124, 32, 3))), kAlphaPicture},
      {"V5 (124), 32 bits without alpha mask", picture(124, 32, 3), kPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpBytes file = buildBmp(c.spec);
    expectPixels(decodeBmp(span(file)), 3, 2, c.expected);
    // The size read from the headers alone must match the decoded picture for every format.
    EXPECT_EQ(bmpSizeOf(span(file), file.size()), (BmpSize{3, 2}));
  }
}

TEST(BmpDecode, OneBitRowsPackEightPixelsPerByte) {
  BmpSpec s;
  s.width = 10;
  s.height = 2;
  s.bits = 1;
  s.palette = {0x000000, 0xFFFFFF};
  // Every third pixel is white: 10 pixels need two bytes per row, padded to four, so the row
  // crosses a byte boundary with bits left over.
  for (int i = 0; i < 20; ++i) s.picture.push_back(i % 3 == 0 ? kWhite : kBlack);
  const BmpBytes file = buildBmp(s);
  expectPixels(decodeBmp(span(file)), 10, 2, s.picture);
}

TEST(BmpDecode, AlphaThatIsZeroEverywhereMeansOpaque) {
  // Writers that put an alpha mask but never fill it in.
  BmpSpec s = picture(124, 32, 3);
  s.masks = kArgb32;
  // Each pixel has alpha 0, and the decoder is expected to return the same colours with alpha
  // 0xFF.
  s.picture = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00FFFF00};
  const BmpBytes file = buildBmp(s);
  expectPixels(decodeBmp(span(file)), 3, 2, kPicture);
}

TEST(BmpDecode, LastRowMayGoWithoutItsPadding) {
  BmpBytes file = buildBmp(picture(40, 24));  // rows of 9 bytes padded to 12
  // Dropping three bytes removes only the padding of the last stored row, the top row of a
  // bottom-up file, so the picture is still complete.
  file.resize(file.size() - 3);
  expectPixels(decodeBmp(span(file)), 3, 2, kPicture);
  // One byte fewer cuts into a pixel of that row, and then both the decode and the size reading
  // refuse the file.
  file.pop_back();
  EXPECT_FALSE(decodeBmp(span(file)));
  EXPECT_EQ(bmpSizeOf(span(file), file.size()), BmpSize{});
}

// Wraps hand-written run-length data: compression 1 for 8 bits, 2 for 4 bits. rawData marks data
// as already encoded, and the four-colour palette makes index 1 red, 2 green, 3 blue, while pixels
// never written stay index 0, black.
BmpSpec runLength(std::uint16_t bits, std::int32_t w, std::int32_t h, BmpBytes data) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bits = bits;
  s.compression = bits == 8 ? 1 : 2;
  s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  s.data = std::move(data);
  s.rawData = true;
  return s;
}

TEST(BmpDecode, RunLengthEncodedBitmaps) {
  const struct {
    const char* name;
    BmpSpec spec;
    std::vector<std::uint32_t> expected;  // top row first
  } cases[] = {
      {"RLE8: runs, literal with padding, jump, end of bitmap",
       runLength(8, 4, 3,
                 {3, 1, 0, 0,                 // bottom row: three red, end of line
                  0, 3, 2, 3, 2, 0, 1, 3, 0, 0,  // literal green blue green (padded), one blue
                  0, 2, 2, 0, 2, 1, 0, 1}),   // jump two right, two red, end
       {kBlack, kBlack, kRed, kRed, kGreen, kBlue, kGreen, kBlue, kRed, kRed, kRed, kBlack}},
      {"RLE4: alternating nibbles, literal nibbles",
       runLength(4, 4, 2, {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}),
       {kBlue, kRed, kGreen, kBlack, kRed, kGreen, kRed, kGreen}},
      {"runs beyond the row are cut, rows beyond the top stop",
       runLength(8, 2, 2, {255, 1, 0, 0, 255, 2, 0, 0, 5, 3, 0, 0}),
       {kGreen, kGreen, kRed, kRed}},
      {"a jump beyond the top ends the picture", runLength(8, 2, 2, {2, 3, 0, 2, 0, 200, 2, 1}),
       {kBlack, kBlack, kBlue, kBlue}},
      {"data ending early keep what was decoded", runLength(8, 2, 2, {2, 2, 0, 0, 0, 5, 1}),
       {kBlack, kBlack, kGreen, kGreen}},
      {"a literal run longer than the data stops", runLength(4, 2, 1, {0, 200, 0x11}), {kBlack, kBlack}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpBytes file = buildBmp(c.spec);
    expectPixels(decodeBmp(span(file)), c.spec.width, c.spec.height, c.expected);
  }
}

// Rows of `h` runs filling `w` pixels with colour 1, each ended by an end of
// line: data as a writer that encodes every pixel stores them.
BmpBytes filledRows(std::int32_t w, std::int32_t h) {
  BmpBytes data;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t left = w; left > 0; left -= 255) {
      data.push_back(static_cast<std::uint8_t>(std::min(left, 255)));
      data.push_back(1);
    }
    data.push_back(0);
    data.push_back(0);
  }
  data.push_back(0);
  data.push_back(1);
  return data;
}

// A received macro folder may hold symbols whose headers promise pictures
// their few bytes cannot hold: refused from the headers, before a pixel is
// allocated, while pictures whose data carry them are read.
TEST(BmpDecode, RunLengthPicturesClaimNoMoreThanTheirDataCanCarry) {
  const struct {
    const char* name;
    BmpSpec spec;
    bool readable;
  } cases[] = {
      {"4096 x 4096 claimed by an end of bitmap", runLength(8, 4096, 4096, {0, 1}), false},
      {"4096 x 4096 claimed by a few jumps", runLength(8, 4096, 4096, {0, 2, 255, 255, 0, 2, 255, 255, 0, 1}), false},
      {"4096 x 4096 claimed in RLE4", runLength(4, 4096, 4096, {8, 0x11, 0, 0, 0, 1}), false},
      {"600 x 600 of a single end of bitmap", runLength(8, 600, 600, {0, 1}), false},
      {"600 x 600 run by run", runLength(8, 600, 600, filledRows(600, 600)), true},
      {"a small symbol left blank by an end of bitmap", runLength(8, 200, 200, {0, 1}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpBytes file = buildBmp(c.spec);
    const std::optional<BmpImage> image = decodeBmp(span(file));
    EXPECT_EQ(image.has_value(), c.readable);
    const BmpSize expected = c.readable ? BmpSize{c.spec.width, c.spec.height} : BmpSize{};
    EXPECT_EQ(bmpSizeOf(span(file), file.size()), expected);
  }
}

// No side of a symbol is longer than the largest sheet, whatever the
// file's bytes would hold.
TEST(BmpDecode, ASideLongerThanTheLargestSheetIsRefused) {
  // One past kMaxBmpSide is refused on either side, while the limit itself is read.
  for (const auto& [w, h, readable] : {std::tuple{kMaxBmpSide, 2, true}, std::tuple{kMaxBmpSide + 1, 2, false},
                                       std::tuple{2, kMaxBmpSide + 1, false}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    BmpSpec s;
    s.width = w;
    s.height = h;
    // One bit per pixel keeps the file of a picture at the largest side small.
    s.bits = 1;
    s.palette = {0x000000, 0xFFFFFF};
    // The product is formed in size_t so the pixel count is not computed in int.
    s.picture.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kBlack);
    const BmpBytes file = buildBmp(s);
    EXPECT_EQ(decodeBmp(span(file)).has_value(), readable);
    EXPECT_EQ(bmpSizeOf(span(file), file.size()).width > 0, readable);
  }
}

// A header field of a valid file changed to a hostile value.
BmpBytes patched(BmpBytes file, std::size_t at, std::uint32_t value, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return file;
}

TEST(BmpDecode, HostileHeadersAreRefusedBeforeAnythingIsAllocated) {
  // The four base files differ in what they carry: rgb has no palette, pal a palette, rle
  // run-length data, and masked three stored masks starting at offset 54, right after the 40-byte
  // info header.
  const BmpBytes rgb = buildBmp(picture(40, 24));
  const BmpBytes pal = buildBmp(picture(40, 8));
  const BmpBytes rle = buildBmp(runLength(8, 2, 2, {0, 1}));
  const BmpBytes masked = buildBmp(withMasks(picture(40, 32, 3), kRgb32));
  BmpBytes shortPalette = pal;
  // 14 + 40 + 4 keeps the two headers and a single palette entry, fewer than the six the header
  // asks for.
  shortPalette.resize(14 + 40 + 4);  // the palette ends with the file
  const struct {
    const char* name;
    BmpBytes file;
  } cases[] = {
      {"empty", {}},
      {"no signature", patched(rgb, 0, 'B' | ('A' << 8), 2)},
      {"header size 0", patched(rgb, 14, 0)},
      {"header size 64", patched(rgb, 14, 64)},
      {"header size beyond the file", patched(rgb, 14, 0xFFFFFFFF)},
      {"width 0", patched(rgb, 18, 0)},
      {"negative width", patched(rgb, 18, static_cast<std::uint32_t>(-3))},
      {"height 0", patched(rgb, 22, 0)},
      {"most negative height", patched(rgb, 22, 0x80000000)},
      {"billions of pixels", patched(patched(rgb, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
      {"run-length data for more than the pixel cap", patched(patched(rle, 18, 4097), 22, 4096)},
      {"rows beyond the end of the file", patched(rgb, 22, 3)},
      {"pixel data offset beyond the file", patched(rgb, 10, 100000)},
      {"pixel data offset inside the header", patched(rgb, 10, 20)},
      {"7 bits per pixel", patched(rgb, 28, 7, 2)},
      {"0 bits per pixel", patched(rgb, 28, 0, 2)},
      {"JPEG inside", patched(rgb, 30, 4)},
      {"PNG inside", patched(rgb, 30, 5)},
      {"unknown compression", patched(rgb, 30, 0xFFFFFFFF)},
      {"RLE8 with 4 bits", patched(rle, 28, 4, 2)},
      {"RLE top-down", patched(rle, 22, static_cast<std::uint32_t>(-2))},
      {"bit fields with 24 bits", patched(rgb, 30, 3)},
      {"bit fields all zero", patched(patched(patched(masked, 54, 0), 58, 0), 62, 0)},
      {"bit field not contiguous", patched(masked, 54, 0x00F0F000)},
      {"palette beyond the file", shortPalette},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decodeBmp(span(c.file)));
    EXPECT_EQ(bmpSizeOf(span(c.file), c.file.size()), BmpSize{});
  }
}

// Every prefix of each file, from zero bytes to the whole, must either decode or be refused, and
// the header-only size must say the same. A size that promised a picture the decoder then refused
// would make callers plan for an image they cannot get.
TEST(BmpDecode, EveryCutOfAFileIsReadOrRefusedAndTheSizeAgrees) {
  for (const BmpSpec& spec : {picture(12, 24), picture(40, 8), withAlpha(picture(124, 32, 3)),
                              runLength(4, 4, 2, {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1})}) {
    const BmpBytes file = buildBmp(spec);
    // n runs up to file.size() itself, so the uncut file is also checked.
    for (std::size_t n = 0; n <= file.size(); ++n) {
      SCOPED_TRACE(n);
      const auto cut = span(file).first(n);
      const std::optional<BmpImage> image = decodeBmp(cut);
      const BmpSize size = bmpSizeOf(cut, n);
      EXPECT_EQ(image.has_value(), size.width > 0);
      if (image) {
        EXPECT_EQ(size, (BmpSize{image->width, image->height}));
      }
    }
  }
}

class BmpFiles : public testing::Test {
 protected:
  fs::path write(const std::string& name, const BmpBytes& bytes) {
    const fs::path p = dir_ / name;
    writeBmpFile(p, bytes);
    return p;
  }
  testing_support::TempDir tmp_;
  // dir_ is declared after tmp_ and so is initialised after it; the directory must exist before
  // its path is read.
  fs::path dir_ = tmp_.path();
};

TEST_F(BmpFiles, SizeComesFromTheHeadersOfReadableFilesOnly) {
  EXPECT_EQ(GET_BMP_SIZE(write("info.bmp", buildBmp(picture(40, 24)))), (BmpSize{3, 2}));
  EXPECT_EQ(GET_BMP_SIZE(write("core.bmp", buildBmp(picture(12, 24)))), (BmpSize{3, 2}));
  EXPECT_EQ(GET_BMP_SIZE(write("v5.bmp", buildBmp(withAlpha(picture(124, 32, 3))))), (BmpSize{3, 2}));
  EXPECT_EQ(GET_BMP_SIZE(write("down.bmp", buildBmp(topDown(picture(40, 24))))), (BmpSize{3, 2}));
  BmpSpec wide = picture(40, 24);
  wide.width = 200;
  wide.height = 100;
  wide.picture.assign(200 * 100, kWhite);
  EXPECT_EQ(GET_BMP_SIZE(write("wide.bmp", buildBmp(wide))), (BmpSize{200, 100}));

  // A missing file, a directory and an empty path all give the zero size rather than an error.
  EXPECT_EQ(GET_BMP_SIZE(dir_ / "missing.bmp"), BmpSize{});
  EXPECT_EQ(GET_BMP_SIZE(dir_), BmpSize{});
  EXPECT_EQ(GET_BMP_SIZE(""), BmpSize{});
  EXPECT_EQ(GET_BMP_SIZE(write("text.bmp", {'h', 'e', 'l', 'l', 'o'})), BmpSize{});
  BmpBytes cut = buildBmp(picture(40, 24));
  // Forty bytes keep the signature and part of the info header, so the headers themselves are
  // incomplete.
  cut.resize(40);
  EXPECT_EQ(GET_BMP_SIZE(write("cut.bmp", cut)), BmpSize{});
  // A named pipe in place of the file neither hangs nor reads as a bitmap.
  const fs::path fifo = dir_ / "pipe.bmp";
  // With no writer, a blocking open of a FIFO for reading waits forever, so both calls returning
  // is part of what this checks.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(GET_BMP_SIZE(fifo), BmpSize{});
  EXPECT_FALSE(loadBmp(fifo));
}

TEST_F(BmpFiles, LoadReadsTheWholeFile) {
  expectPixels(loadBmp(write("a.bmp", buildBmp(picture(108, 24)))), 3, 2, kPicture);
  EXPECT_FALSE(loadBmp(dir_ / "missing.bmp"));
}

TEST_F(BmpFiles, CacheReadsAFileOnceUntilItChanges) {
  const fs::path p = write("sym.bmp", buildBmp(picture(40, 24)));
  BmpCache cache;
  const auto first = cache.get(p);
  ASSERT_TRUE(first);
  // Repeated gets return the very same image as the first one, and no new decode happens.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.get(p), first);
  // size is answered from the entry already held, so the decode count stays at one.
  EXPECT_EQ(cache.size(p), (BmpSize{3, 2}));
  EXPECT_EQ(cache.decodes(), 1u);

  // The same size, a new modification time (a paint program saved it).
  BmpBytes changed = buildBmp(topDown(picture(40, 24)));
  changed[14 + 40 + 2] = 0x00;  // the red byte of the top left pixel: now black
  const auto stamp = fs::last_write_time(p);
  // The rewritten file has the same length, so only the later modification time set below can show
  // the cache that it changed.
  writeBmpFile(p, changed);
  fs::last_write_time(p, stamp + std::chrono::seconds(1));
  const auto second = cache.get(p);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->pixel(0, 0), kBlack);
  // The first image is unchanged after the cache has moved on to the new one.
  EXPECT_EQ(first->pixel(0, 0), kRed);  // who holds the old image keeps it
  EXPECT_EQ(cache.decodes(), 2u);

  // Another size, the same modification time.
  BmpSpec bigger = picture(40, 24);
  bigger.width = 5;
  bigger.picture.assign(10, kYellow);
  const auto same = fs::last_write_time(p);
  writeBmpFile(p, buildBmp(bigger));
  // The time is put back to what it was, so only the new file size can tell the cache to read it
  // again.
  fs::last_write_time(p, same);
  EXPECT_EQ(cache.size(p), (BmpSize{5, 2}));
  EXPECT_EQ(cache.decodes(), 3u);

  // Removed: nothing to draw.
  fs::remove(p);
  // After removal both calls give nothing, and the entry for the file is dropped, leaving none.
  EXPECT_FALSE(cache.get(p));
  EXPECT_EQ(cache.size(p), BmpSize{});
  EXPECT_EQ(cache.entries(), 0u);
}

TEST_F(BmpFiles, CacheRemembersUnreadableFilesToo) {
  // Four bytes with a signature and nothing else cannot be decoded; the failure is stored as an
  // entry so later gets do not read the file again.
  const fs::path p = write("bad.bmp", {'B', 'M', 0, 0});
  BmpCache cache;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(cache.get(p));
  EXPECT_EQ(cache.decodes(), 1u);
  EXPECT_EQ(cache.entries(), 1u);
  // Repainted: read again, and drawn.
  writeBmpFile(p, buildBmp(picture(40, 24)));
  // The rewrite changes the file's size, so the remembered failure is replaced by a fresh read.
  EXPECT_EQ(cache.size(p), (BmpSize{3, 2}));
  EXPECT_EQ(cache.decodes(), 2u);
}

// A received macro folder of symbol files whose headers claim 4096 x 4096
// pixels in 60 bytes: every redraw looks at each of them, none is decoded
// into a picture, and none is read a second time.
TEST_F(BmpFiles, ReceivedBitmapBombsCostNothingAfterTheFirstLook) {
  BmpSpec spec = runLength(8, 4096, 4096, {0, 1});
  // A one-entry palette keeps the file at 60 bytes, which the assertion below pins.
  spec.palette = {0xFFFFFF};
  const BmpBytes bomb = buildBmp(spec);
  ASSERT_EQ(bomb.size(), 60u);
  std::vector<fs::path> files;
  for (int i = 0; i < 60; ++i) files.push_back(write("M" + std::to_string(i) + ".bmp", bomb));
  BmpCache cache;
  for (int redraw = 0; redraw < 3; ++redraw)
    for (const fs::path& f : files) EXPECT_EQ(cache.size(f), BmpSize{});
  // Sixty files and three redraws give 180 size requests, but each file is decoded only once, so
  // the refusals are remembered like the failure above.
  EXPECT_EQ(cache.decodes(), files.size());
}

TEST_F(BmpFiles, CacheDropsTheLeastRecentlyUsedFiles) {
  const fs::path a = write("a.bmp", buildBmp(picture(40, 24)));
  const fs::path b = write("b.bmp", buildBmp(picture(40, 8)));
  const fs::path c = write("c.bmp", buildBmp(picture(40, 4)));
  // A cache of at most two entries. Traced: a, b, a, then c drops b, the least recently used,
  // after three decodes; a is still held and costs nothing, while b must be read again, the fourth
  // decode.
  BmpCache byCount(2);
  byCount.get(a);
  byCount.get(b);
  byCount.get(a);  // b is now the oldest
  byCount.get(c);
  EXPECT_EQ(byCount.entries(), 2u);
  byCount.get(a);
  EXPECT_EQ(byCount.decodes(), 3u);
  byCount.get(b);
  EXPECT_EQ(byCount.decodes(), 4u);

  // At most 12 pixels: two of the six-pixel pictures.
  BmpCache byPixels(100, 12);
  const auto held = byPixels.get(a);
  byPixels.get(b);
  // c brings the total to 18 pixels, over 12, so a, the oldest, is dropped.
  byPixels.get(c);
  EXPECT_EQ(byPixels.entries(), 2u);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->pixels, kPicture);  // still valid after it was dropped
  // One file larger than the whole budget is still held while used.
  BmpCache tiny(100, 1);
  EXPECT_TRUE(tiny.get(a));
  EXPECT_EQ(tiny.entries(), 1u);
}

TEST(BlankBitmap, ThirtyByThirtyWhiteInSixteenColours) {
  const std::string leer = LEER();
  const BmpBytes bytes(leer.begin(), leer.end());
  // 14 + 40 header bytes, 16 palette entries of 4 bytes, and 30 rows of 30 four-bit pixels: 15
  // bytes each, padded to 16. That is 598 bytes in all.
  ASSERT_EQ(bytes.size(), 14u + 40u + 16u * 4u + 30u * 16u);
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32(2), bytes.size());
  // The pixel data starts at 118, right after the headers and the 64-byte palette.
  EXPECT_EQ(u32(10), 118u);
  EXPECT_EQ(u32(14), 40u);                    // the 40-byte info header
  // Bits per pixel is a 16-bit field, so it is read from two bytes.
  EXPECT_EQ(bytes[28] | bytes[29] << 8, 4);  // 16 colours
  EXPECT_EQ(u32(30), 0u);                     // uncompressed
  // White is 0x00FFFFFF, the last palette entry written with no alpha.
  EXPECT_EQ(u32(14 + 40 + 15 * 4), 0x00FFFFFFu);  // last palette entry white

  const std::optional<BmpImage> image = decodeBmp(span(bytes));
  expectPixels(image, 30, 30, std::vector<std::uint32_t>(900, kWhite));
  EXPECT_EQ(bmpSizeOf(span(bytes), bytes.size()), (BmpSize{30, 30}));
}

TEST_F(BmpFiles, BlankBitmapIsWrittenWhole) {
  const fs::path p = dir_ / "NEW.bmp";
  std::string error;
  ASSERT_TRUE(writeBlankBitmap(p, &error)) << error;
  // The file on disk must hold exactly the bytes LEER returns.
  EXPECT_EQ(testing_support::readBytes(p), LEER());
  EXPECT_EQ(GET_BMP_SIZE(p), (BmpSize{30, 30}));

  // The parent directory does not exist, so the write fails, and the error text carries the
  // system's message for a missing path.
  EXPECT_FALSE(writeBlankBitmap(dir_ / "macro" / "NEW.bmp", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace kalviro
