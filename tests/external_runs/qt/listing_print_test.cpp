// The printed network listing: on a chosen printer, or, where none exists,
// in a PDF file of Liberation Mono pages.

#include "external_runs/qt/listing_print.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPdfWriter>
#include <filesystem>

#include "elements/element_kinds.h"
#include "external_runs/control_data_labels.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;

struct Scene {
  Scene() {
    LabelRoutines routines = elementLabelRoutines();
    routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
    INITTEXT(state.labels, routines, Language::English, ui);
    state.file.drawingPath = (dir.path() / "grid.kvr").string();
    // Enough breakers for more than one page.
    for (int i = 0; i < 40; ++i) state.doc.table.appendElement(BRK, 1);
  }
  testing_support::TempDir dir;
  AppState state;
  ScriptedInteraction ui;
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ListingPrint, WithoutAPrinterTheListingGoesIntoAPdfFileOfMonospacedPages) {
  Scene scene;
  EXPECT_TRUE(QFontInfo(listingFont()).fixedPitch());
  EXPECT_EQ(QFontInfo(listingFont()).family(), "Liberation Mono");
  const std::string pdf = (scene.dir.path() / "grid_list.pdf").string();
  scene.ui.queueSaveFile(pdf);
  EXPECT_EQ(PRTLIST(scene.state, scene.ui, nullptr, {false, {}}), 2);
  // The save dialog starts on the listing's own name beside the drawing.
  ASSERT_EQ(scene.ui.records().size(), 1u);
  EXPECT_EQ(scene.ui.records()[0].startFile, "grid_list.pdf");
  const std::string bytes = readBytes(pdf);
  ASSERT_TRUE(bytes.starts_with("%PDF"));
  EXPECT_NE(bytes.find("LiberationMono"), std::string::npos);
  // 40 breakers of 13 lines each do not fit on one page.
  EXPECT_GE(count(bytes, "/Type /Page\n") + count(bytes, "/Type /Page\r"), 2u);
}

TEST(ListingPrint, ACancelledChoiceWritesNothing) {
  Scene scene;
  scene.ui.queueSaveFile(std::nullopt);
  PRTLIST(scene.state, scene.ui, nullptr, {false, {}});
  EXPECT_TRUE(fs::is_empty(scene.dir.path()));

  int chosen = 0;
  PRTLIST(scene.state, scene.ui, nullptr, {true, [&](QPrinter&, QWidget*) {
                                             ++chosen;
                                             return false;
                                           }});
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(scene.ui.records().size() == 1u);
}

}  // namespace
}  // namespace kalviro
