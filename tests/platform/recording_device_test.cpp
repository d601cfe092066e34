/*
 * Checks the recording drawing device. Each drawing call is stored as a primitive, paired with a
 * copy of the draw state in force at that moment. State setters and moveTo only change that state.
 * The tests compare the stored list with primitives built by hand, and shapes<T>() picks out one
 * kind of primitive in order. The device also measures text by a fixed rule, hands out numbered
 * bitmaps for saved areas and reads only the size from bitmap file headers; Rgb, Rect, StateSaver
 * and PenSet are checked alongside.
 */
#include "platform/recording_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/pen_set.h"

namespace kalviro {
namespace {

using P = Primitive;

TEST(Rgb, ConvertsToAndFromColourRefs) {
  struct Case {
    std::uint32_t ref;
    Rgb rgb;
  };
  // The colour ref holds red in its lowest byte, then green, then blue: 0x00123456 gives red 0x56,
  // green 0x34 and blue 0x12, and converting that back gives the same ref.
  for (const Case& c : {Case{0x000000FF, {255, 0, 0}}, Case{0x0000FF00, {0, 255, 0}}, Case{0x00FF0000, {0, 0, 255}},
                        Case{0x00123456, {0x56, 0x34, 0x12}}}) {
    EXPECT_EQ(Rgb::fromColourRef(c.ref), c.rgb) << std::hex << c.ref;
    EXPECT_EQ(c.rgb.colourRef(), c.ref) << std::hex << c.ref;
  }
  // The flag byte on top does not change the colour.
  EXPECT_EQ(Rgb::fromColourRef(0x02123456), (Rgb{0x56, 0x34, 0x12}));
}

TEST(RecordingDevice, RecordsEachPrimitiveWithTheStateInForce) {
  // Each expected state below is built from the previous one plus exactly the setters called
  // since. A setter that leaks into another field, or a primitive stored with a stale state,
  // therefore fails the comparison.
  RecordingDevice dev;
  const DrawState initial = dev.state();

  // moveTo records nothing; it only sets the current position the next lineTo starts from, so the
  // first primitive is the line from {1, 2}.
  dev.moveTo({1, 2});
  dev.lineTo({5, 2});

  const Pen red = Pen::thick(Rgb{255, 0, 0}, 3);
  dev.setPen(red);
  dev.setBrush(Brush::hollow());
  dev.rectangle({0, 0, 10, 10});
  DrawState redHollow = initial;
  redHollow.pen = red;
  redHollow.brush = Brush::hollow();

  const Font font{-12, 900, kFontWeightBold, true, "Courier New"};
  dev.setFont(font);
  dev.setTextColour({0, 0, 255});
  dev.setBackgroundMode(BackgroundMode::Transparent);
  dev.setBackgroundColour({1, 2, 3});
  dev.setTextAlign({HAlign::Centre, VAlign::Baseline});
  dev.textOut({20, 30}, "U\xC4");
  DrawState textState = redHollow;
  textState.font = font;
  textState.textColour = {0, 0, 255};
  textState.backgroundMode = BackgroundMode::Transparent;
  textState.backgroundColour = {1, 2, 3};
  textState.textAlign = {HAlign::Centre, VAlign::Baseline};

  dev.setPen(Pen::null());
  dev.ellipse({1, 1, 4, 4});
  dev.arc({0, 0, 8, 8}, {8, 4}, {4, 0});
  dev.setPixel({3, 3}, {9, 9, 9});
  DrawState nullPen = textState;
  nullPen.pen = Pen::null();

  // There are six primitives and no entries for setters or moveTo: state changes show up only in
  // the state attached to the next drawing call.
  const std::vector<Primitive> expected{
      {P::Line{{1, 2}, {5, 2}}, initial},
      {P::Rectangle{{0, 0, 10, 10}}, redHollow},
      {P::Text{{20, 30}, "U\xC4"}, textState},
      {P::Ellipse{{1, 1, 4, 4}}, nullPen},
      {P::Arc{{0, 0, 8, 8}, {8, 4}, {4, 0}}, nullPen},
      {P::Pixel{{3, 3}, {9, 9, 9}}, nullPen},
  };
  EXPECT_EQ(dev.primitives(), expected);
}

TEST(RecordingDevice, FreshStateIsThatOfAFreshDeviceContext) {
  const DrawState s = RecordingDevice().state();
  EXPECT_EQ(s.pen, Pen::thin(colours::kBlack));
  EXPECT_EQ(s.brush, Brush::solid(colours::kWhite));
  EXPECT_EQ(s.textColour, colours::kBlack);
  EXPECT_EQ(s.backgroundMode, BackgroundMode::Opaque);
  EXPECT_EQ(s.backgroundColour, colours::kWhite);
  EXPECT_EQ(s.textAlign, (TextAlign{HAlign::Left, VAlign::Top}));
}

TEST(RecordingDevice, LineToFollowsTheCurrentPositionAndPolylineLeavesIt) {
  RecordingDevice dev;
  dev.moveTo({0, 0});
  dev.lineTo({10, 0});
  dev.lineTo({10, 5});
  const std::array<Point, 3> zigzag{{{50, 50}, {60, 40}, {70, 50}}};
  dev.polyline(zigzag);
  dev.polyline(std::span(zigzag).first(1));  // one point draws nothing
  // This line starts at {10, 5}, where the last lineTo ended, so polyline neither reads nor moves
  // the current position.
  dev.lineTo({0, 5});
  EXPECT_EQ(dev.currentPosition(), (Point{0, 5}));

  EXPECT_EQ(dev.shapes<P::Line>(),
            (std::vector<P::Line>{{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}}));
  EXPECT_EQ(dev.shapes<P::Polyline>(), (std::vector<P::Polyline>{{{zigzag.begin(), zigzag.end()}}}));
  // Three lines plus the one three-point polyline; the one-point polyline added no primitive.
  EXPECT_EQ(dev.primitives().size(), 4u);
}

TEST(RecordingDevice, MeasuresTextByAFixedRuleRegardlessOfSignAndEscapement) {
  RecordingDevice dev;
  struct Case {
    Font font;
    std::string_view text;
    Size extent;
    FontMetrics metrics;
  };
  // Heights -10 and 10 give the same numbers, and escapement 2700, bold and italic change nothing.
  // A height of 0 falls back to a 16-pixel cell, where "ab" is 2 * 10 wide. Empty text is 0 wide
  // but still one cell high.
  const Case cases[] = {
      {{-10, 0, 400, false, "Arial"}, "abc", {18, 10}, {8, 2, 10}},
      {{10, 2700, 700, true, "Arial"}, "abc", {18, 10}, {8, 2, 10}},
      {{0, 0, 400, false, "Arial"}, "ab", {20, 16}, {13, 3, 16}},  // default cell height
      {{-13, 0, 400, false, "Arial"}, "", {0, 13}, {10, 3, 13}},
  };
  for (const Case& c : cases) {
    dev.setFont(c.font);
    EXPECT_EQ(dev.textExtent(c.text), c.extent) << c.font.height << " '" << c.text << "'";
    EXPECT_EQ(dev.fontMetrics(), c.metrics) << c.font.height;
  }
}

TEST(RecordingDevice, SavedAreasComeBackAsTheSameBitmap) {
  RecordingDevice dev;
  // The size comes from the corners: {10, 20, 40, 30} is 40 - 10 = 30 wide and 30 - 20 = 10 high.
  // Each copy gets its own id, which later bitmap primitives refer to.
  const Bitmap a = dev.copyRect({10, 20, 40, 30});
  const Bitmap b = dev.copyRect({0, 0, 5, 5});
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a.size(), (Size{30, 10}));
  EXPECT_NE(a.as<RecordedBitmap>()->id(), b.as<RecordedBitmap>()->id());

  // blit records a DrawBitmap whose target is the point plus the bitmap size, so {10, 20} with
  // {30, 10} gives {10, 20, 40, 30}. Its source is the whole bitmap, {0, 0, 30, 10}.
  dev.blit(a, {10, 20});
  dev.drawBitmap(b, {0, 0, 10, 10}, {0, 0, 5, 5});
  dev.drawBitmap(Bitmap(), {0, 0, 1, 1}, {0, 0, 1, 1});  // null: nothing

  const int idA = a.as<RecordedBitmap>()->id();
  const int idB = b.as<RecordedBitmap>()->id();
  // CopyRect primitives store the copied rectangle together with the id of the bitmap they
  // produced, so a later draw can be matched to the area it puts back.
  EXPECT_EQ(dev.shapes<P::CopyRect>(), (std::vector<P::CopyRect>{{{10, 20, 40, 30}, idA}, {{0, 0, 5, 5}, idB}}));
  EXPECT_EQ(dev.shapes<P::DrawBitmap>(),
            (std::vector<P::DrawBitmap>{{idA, {10, 20, 40, 30}, {0, 0, 30, 10}}, {idB, {0, 0, 10, 10}, {0, 0, 5, 5}}}));
}

// Test files go into a folder named after the running test. The folder is made in SetUp and
// removed with all its contents in TearDown, so tests never see each other's files.
class RecordingDeviceBitmapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kalviro_rec_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Writes the low `bytes` bytes of value at `at`, least significant first: 300 over two bytes
  // becomes 0x2C, then 0x01.
  static void putLe(std::vector<unsigned char>& v, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<unsigned char>(value >> (8 * i));
  }

  // Headers only: the recorder never reads the pixels.
  static std::vector<unsigned char> bmpHeader(std::uint32_t infoSize, std::int32_t width, std::int32_t height) {
    // The layout is a 14-byte file header with the magic in bytes 0 and 1, then an info header
    // whose first four bytes give its own size. A 12-byte core header keeps width and height as
    // 16-bit fields at 18 and 20. Any other size is written here with 32-bit fields at 18 and 22.
    std::vector<unsigned char> v(14 + infoSize, 0);
    v[0] = 'B';
    v[1] = 'M';
    putLe(v, 14, infoSize, 4);
    if (infoSize == 12) {
      putLe(v, 18, static_cast<std::uint32_t>(width), 2);
      putLe(v, 20, static_cast<std::uint32_t>(height), 2);
    } else {
      putLe(v, 18, static_cast<std::uint32_t>(width), 4);
      putLe(v, 22, static_cast<std::uint32_t>(height), 4);
    }
    return v;
  }

  std::filesystem::path dir_;
};

TEST_F(RecordingDeviceBitmapFile, TakesTheSizeFromTheHeaderOrRefusesTheFile) {
  RecordingDevice dev;
  EXPECT_EQ(dev.loadBitmap(write("info.bmp", bmpHeader(40, 32, 16))).size(), (Size{32, 16}));
  // A negative height marks a bitmap stored top down; the recorded size uses its magnitude, 5.
  EXPECT_EQ(dev.loadBitmap(write("topdown.bmp", bmpHeader(40, 7, -5))).size(), (Size{7, 5}));
  EXPECT_EQ(dev.loadBitmap(write("core.bmp", bmpHeader(12, 300, 2))).size(), (Size{300, 2}));

  auto notBmp = bmpHeader(40, 8, 8);
  notBmp[0] = 'X';
  EXPECT_TRUE(dev.loadBitmap(write("wrong_magic.bmp", notBmp)).isNull());
  // Each of these yields a null bitmap rather than an error: four bytes end before the info
  // header, zero width gives no usable size, and a missing file cannot be opened.
  EXPECT_TRUE(dev.loadBitmap(write("short.bmp", {'B', 'M', 0, 0})).isNull());
  EXPECT_TRUE(dev.loadBitmap(write("zero.bmp", bmpHeader(40, 0, 8))).isNull());
  EXPECT_TRUE(dev.loadBitmap(dir_ / "missing.bmp").isNull());
}

TEST(StateSaver, RestoresTheWholeStateOnScopeExit) {
  RecordingDevice dev;
  dev.setPen(Pen::dotted({1, 1, 1}));
  // The state is taken after setting a non-default pen, so restoring the defaults instead of the
  // saved state would fail the final comparison.
  const DrawState before = dev.state();
  {
    StateSaver saver(dev);
    dev.setPen(Pen::null());
    dev.setFont({-30, 900, 700, true, "Times New Roman"});
    dev.setTextAlign({HAlign::Right, VAlign::Bottom});
    dev.setBackgroundMode(BackgroundMode::Transparent);
  }
  EXPECT_EQ(dev.state(), before);
}

TEST(Rect, NormalizesSwappedCorners) {
  // normalized swaps left with right and top with bottom where they are reversed, and leaves an
  // ordered rect unchanged. A rect whose left equals its right is empty whatever its height.
  EXPECT_EQ((Rect{10, 20, 0, 5}.normalized()), (Rect{0, 5, 10, 20}));
  EXPECT_EQ((Rect{0, 5, 10, 20}.normalized()), (Rect{0, 5, 10, 20}));
  EXPECT_TRUE((Rect{3, 0, 3, 10}.isEmpty()));
}

TEST(PenSet, GivesEachColourIndexItsPensBrushAndTextColour) {
  std::array<Rgb, PenSet::kLevelCount> levels{};
  // Each level gets a distinct red of 10 * (i + 1), so a level served at the wrong index shows up.
  for (int i = 0; i < PenSet::kLevelCount; ++i) levels[i] = Rgb{static_cast<std::uint8_t>(10 * (i + 1)), 1, 2};
  const PenSet set(levels);

  std::array<Rgb, PenSet::kCount> expected{};
  // Index 0 is white and 1 is black, the levels follow from index 2, and index 12 is grey {128,
  // 128, 128} when the constructor is given no grey.
  expected[0] = colours::kWhite;
  expected[1] = colours::kBlack;
  std::copy(levels.begin(), levels.end(), expected.begin() + 2);
  expected[12] = Rgb{128, 128, 128};

  for (int i = 0; i < PenSet::kCount; ++i) {
    SCOPED_TRACE(i);
    const Rgb c = expected[i];
    EXPECT_EQ(set.colour(i), c);
    // Every index yields the same colour in each form: thin pens are 1 wide, thick pens 2 by
    // default, dotted pens 1, and the brush is solid.
    EXPECT_EQ(set.thin(i), (Pen{c, PenStyle::Solid, 1}));
    EXPECT_EQ(set.thick(i), (Pen{c, PenStyle::Solid, 2}));
    EXPECT_EQ(set.dotted(i), (Pen{c, PenStyle::Dotted, 1}));
    EXPECT_EQ(set.brush(i), (Brush{c, BrushStyle::Solid}));
    EXPECT_EQ(set.textColour(i), c);
  }
}

TEST(PenSet, TakesGreyAndThickWidthFromTheCallerAndDrawsBadIndicesInBlack) {
  const std::array<Rgb, PenSet::kLevelCount> levels{};
  const PenSet set(levels, Rgb{200, 200, 200}, 3);
  EXPECT_EQ(set.colour(PenSet::kInactive), (Rgb{200, 200, 200}));
  EXPECT_EQ(set.thick(PenSet::kFirstLevel).width, 3);
  // Indices outside the table, negative or past the end, fall back to a black thin pen and a black
  // solid brush instead of failing.
  for (int bad : {-1, 13, 255}) {
    EXPECT_EQ(set.thin(bad), Pen::thin(colours::kBlack)) << bad;
    EXPECT_EQ(set.brush(bad), Brush::solid(colours::kBlack)) << bad;
  }
}

}  // namespace
}  // namespace kalviro
