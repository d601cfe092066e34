// The points that the symbols derive while drawing and store back into the
// element table stay within what the drawing file holds.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/files/drawing_file.h"
#include "core/model/model_point.h"
#include "drawing/editor_view.h"
#include "editor/metafile_output.h"
#include "elements/element_kinds.h"
#include "platform/recording_device.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// An element far outside the sheet, as a file may place it, is drawn only
// where nothing clips it: in a metafile and on the clipboard.  A drawing
// that could be saved before must still be saved after it was drawn, with
// every kind in every orientation at every corner the file reaches.
TEST(StoredPoints, ADrawingThatCouldBeSavedCanStillBeSavedAfterItWasDrawn) {
  const struct {
    std::int32_t kind;
    std::int32_t orientations;
  } kinds[] = {{GEN, 4}, {TRF, 4}, {LOD, 6}, {NET, 4}, {BRK, 4}, {MOT, 3}, {MAC, 4},
               {WDL, 3}, {PRB, 1}, {TR3, 8}, {SER, 4}, {MET, 4}, {LIN, 2}};
  const ModelPoint corners[] = {{kMaxStoredAttribute, kMaxStoredAttribute},
                                {kMinStoredAttribute, kMinStoredAttribute},
                                {kMaxStoredAttribute, kMinStoredAttribute},
                                {kMinStoredAttribute, kMaxStoredAttribute}};
  for (const ModelPoint corner : corners) {
    SCOPED_TRACE(std::to_string(corner.x) + "," + std::to_string(corner.y));
    AppState state;
    ScriptedInteraction ui;
    INITTEXT(state.labels, elementLabelRoutines(), state.language(), ui);
    SymbolTable symbols;
    registerElementSymbols(symbols);
    RecordingDevice screen{DeviceInfo{{800, 603}, {186, 140}, 109, 109}};
    EditorView view{state, symbols};
    view.screenResized(&screen, {800, 603}, 4.3f);
    ElementTable& t = state.doc.table;
    for (const auto& k : kinds) {
      for (std::int32_t o = 0; o < k.orientations; ++o) {
        const std::int32_t h = t.appendElement(k.kind, state.labels.pages(k.kind));
        ++t.typeCounts[static_cast<std::size_t>(k.kind)];
        t.attr(h, 3) = o;
        for (int c : {4, 6}) {
          t.attr(h, c) = corner.x;
          t.attr(h, c + 1) = corner.y;
        }
      }
    }
    ASSERT_EQ(unstorableField(state), std::nullopt);

    enhancedMetafile(view, "far.emf");
    EXPECT_EQ(unstorableField(state), std::nullopt) << "after a metafile";
    clipboardPictures(view);
    EXPECT_EQ(unstorableField(state), std::nullopt) << "after the clipboard";
  }
}

}  // namespace
}  // namespace kalviro
