/*
 * Checks the device that wraps another. It passes each call on to a target when there is one and
 * measures text through the target or a separate device. It also keeps a bounding box and a
 * fingerprint of everything it was asked to draw. Both come from the primitives and the state they
 * are drawn in, so drawing into a target and only measuring give the same results.
 */
#include "platform/tracing_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/recording_device.h"

namespace kalviro {
namespace {

void aLineAndAName(DrawingDevice& d) {
  d.moveTo({10, 20});
  d.lineTo({30, 20});
  d.setTextAlign({HAlign::Left, VAlign::Top});
  d.textOut({40, 10}, "G1");
}

TEST(TracingDevice, PassesEveryPrimitiveOnAndKeepsTheBoxAroundThemWithRoomForGlyphs) {
  RecordingDevice target;
  TracingDevice tracer(&target, nullptr);
  aLineAndAName(tracer);

  RecordingDevice direct;
  aLineAndAName(direct);
  EXPECT_EQ(target.primitives(), direct.primitives()) << "the same primitives in the same state";

  // The recorder's text "G1" in the default cell of 16: 2 * 10 wide, the
  // cell 16 high; a quarter of the cell and two pixels more around it.
  const int margin = 16 / 4 + 2;
  // Left is the line's start, 10. Top is the text top less the margin, 10 - 6 = 4. Right is 40 +
  // 20 + 6 + 1 = 67 and bottom 10 + 16 + 6 + 1 = 33, each taking one extra pixel.
  EXPECT_EQ(tracer.bounds(), (Rect{10, 10 - margin, 40 + 20 + margin + 1, 10 + 16 + margin + 1}));
}

TEST(TracingDevice, WithoutATargetMeasuresWithTheDeviceItStandsFor) {
  RecordingDevice screen;
  // The second device is only measured with: it receives no primitives, yet text sizes come from
  // it, so the bounds match those of a tracer drawing into a recorder.
  TracingDevice measuring(nullptr, &screen);
  aLineAndAName(measuring);
  EXPECT_TRUE(screen.primitives().empty()) << "nothing drawn";

  RecordingDevice target;
  TracingDevice drawing(&target, nullptr);
  aLineAndAName(drawing);
  EXPECT_EQ(measuring.bounds(), drawing.bounds());
  EXPECT_EQ(measuring.fingerprint(), drawing.fingerprint());
}

TEST(TracingDevice, TheFingerprintChangesWithAnyPrimitiveOrTheStateItIsDrawnIn) {
  const auto fingerprintOf = [](const std::function<void(DrawingDevice&)>& draw) {
    // With neither a target nor a measuring device the tracer still gives a fingerprint, and the
    // same drawing gives the same value.
    TracingDevice t(nullptr, nullptr);
    draw(t);
    return t.fingerprint();
  };
  const std::uint64_t base = fingerprintOf(aLineAndAName);
  EXPECT_EQ(fingerprintOf(aLineAndAName), base) << "the same drawing, the same fingerprint";

  const std::vector<std::pair<const char*, std::function<void(DrawingDevice&)>>> others = {
      {"nothing", [](DrawingDevice&) {}},
      {"another end", [](DrawingDevice& d) {
         d.moveTo({10, 20});
         d.lineTo({31, 20});
         d.textOut({40, 10}, "G1");
       }},
      {"another name", [](DrawingDevice& d) {
         d.moveTo({10, 20});
         d.lineTo({30, 20});
         d.textOut({40, 10}, "G2");
       }},
      {"grey", [](DrawingDevice& d) {
         d.setPen(Pen::thin({128, 128, 128}));
         aLineAndAName(d);
       }},
      {"a larger font", [](DrawingDevice& d) {
         d.setFont(Font{-20, 0, kFontWeightNormal, false, "Arial"});
         aLineAndAName(d);
       }},
      {"centred", [](DrawingDevice& d) {
         d.moveTo({10, 20});
         d.lineTo({30, 20});
         d.setTextAlign({HAlign::Centre, VAlign::Top});
         d.textOut({40, 10}, "G1");
       }},
      {"a filled box instead of a line", [](DrawingDevice& d) {
         d.rectangle({10, 20, 30, 21});
         d.textOut({40, 10}, "G1");
       }},
  };
  // Every variant must differ from the base, including drawing nothing and changes that touch only
  // state, such as pen colour, font or alignment.
  for (const auto& [what, draw] : others) EXPECT_NE(fingerprintOf(draw), base) << what;
}

}  // namespace
}  // namespace kalviro
