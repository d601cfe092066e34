#include "core/model/field_labels.h"

#include <gtest/gtest.h>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

TEST(Inittext, HandsOutPagesInItsFixedOrder) {
  FieldLabelTable t;
  ScriptedInteraction ui;
  INITTEXT(t, LabelRoutines::pageCountsOnly(), Language::German, ui);
  const std::array<int, 17> pages = {0, 8, 7, 2, 7, 3, 3, 5, 1, 6, 5, 5, 4, 8, 8, 4, 3};
  // The pages follow a fixed order that is not the slot order. Slot 2 covers 9 to 15 and slot 3
  // starts at 16, but slot 10 starts at 37 right after slot 8's single page at 36, and slot 9 only
  // comes at 54, after slot 13's pages 46 to 53.
  const std::array<int, 17> first = {0, 1, 9, 16, 18, 25, 28, 31, 36, 54, 37, 68, 42, 46, 60, 73, 77};
  for (int slot = 1; slot <= kTypeSlots; ++slot) {
    EXPECT_EQ(t.pagesPerType[static_cast<std::size_t>(slot)], pages[static_cast<std::size_t>(slot)]) << slot;
    EXPECT_EQ(t.firstPage[static_cast<std::size_t>(slot)], first[static_cast<std::size_t>(slot)]) << slot;
  }
  // No routine exceeds the bound, so no message is shown.
  EXPECT_TRUE(ui.records().empty());
}

TEST(Inittext, BlanksLabelsButNotCaptionsAndPassesLanguageAndFirstPage) {
  FieldLabelTable t;
  t.setLine(90, 0, "kept caption");
  t.setLine(90, 5, "stale label");
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  Language seen = Language::English;
  // The bus routine records the language, reports 2 pages and writes at the first page it is
  // given, which is 16 from the table above.
  routines.bySlot[BUS] = [&](FieldLabelTable& table, int firstPage, int& count, Language lang) {
    seen = lang;
    count = 2;
    table.setLine(firstPage, 0, "Busbar");
    table.setLine(firstPage, 5, "Nominal system voltage [kV]");
    table.setLine(firstPage + 1, 6, " remark without field");
  };
  ScriptedInteraction ui;
  INITTEXT(t, routines, Language::Polish, ui);
  EXPECT_EQ(seen, Language::Polish);
  EXPECT_EQ(t.line(16, 0), "Busbar");
  EXPECT_TRUE(t.declaresField(16, 5));
  EXPECT_FALSE(t.declaresField(17, 6)) << "a leading blank declares no field";
  EXPECT_FALSE(t.declaresField(16, 6));
  EXPECT_EQ(t.line(90, 0), "kept caption");
  for (int page = 80; page <= 100; ++page)
    for (int l = 1; l < 15; ++l) EXPECT_TRUE(t.line(page, l).isBlank()) << page << "/" << l;
}

TEST(Inittext, ReportsMoreThanAHundredPagesAndContinues) {
  FieldLabelTable t;
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  // MET's routine reports 30 pages, which pushes the total past the bound. INITTEXT then shows its
  // internal-error message, waits for the queued Ok, and still stores the 30.
  routines.bySlot[MET] = [](FieldLabelTable&, int, int& count, Language) { count = 30; };
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  INITTEXT(t, routines, Language::English, ui);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].title, "Interner Programmfehler");
  EXPECT_EQ(ui.records()[0].text, "SUBROUTINE INITTEXT:\rFeldgrenzen\xFC" "berschreitung\rI > MAXTEXT");
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(t.pagesPerType[MET], 30);
}

}  // namespace
}  // namespace kalviro
