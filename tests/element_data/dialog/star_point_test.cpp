/*
 * Checks how elements whose star point names coincide are found and reported. starPointConflicts
 * lists, for one element, each coincidence as a pair of the other element and a winding digit,
 * with 0 for elements that have no windings; CHECKSTERN shows one warning box for each of them on
 * the current row. The StarPoints helper places an element, names it in sheet 1, value 3, and
 * stores its star point in sheet 1, value 2; further windings are set through name with their own
 * sheet.
 */
#include "element_data/dialog/star_point.h"

#include <gtest/gtest.h>

#include "data_dialog_fixture.h"

namespace kalviro {
namespace {

using testing_support::DataDialogFixture;

struct StarPoints : DataDialogFixture {
  explicit StarPoints(std::int32_t language = 0) : DataDialogFixture(language) {}
  std::int32_t element(std::int32_t type, std::string_view name, std::string_view star) {
    // Each new element lies 15 further to the right for every row in use, so no two share a
    // position.
    const std::int32_t h = add(type, {15 * (1 + table().rowsInUse), 300});
    this->name(h, 1, 3, name);
    this->name(h, 1, 2, star);
    return h;
  }
  std::vector<StarPointConflict> conflicts(std::int32_t h) { return starPointConflicts(table(), h); }
};

TEST(StarPointCheck, ATransformerWhoseWindingsShareAStarPointWarnsTwiceAboutItself) {
  StarPoints f;
  const std::int32_t t = f.element(TRF, "T1", "S");
  f.name(t, 2, 2, "S");
  // Both windings named "S": the transformer conflicts with itself, winding 2 listed before
  // winding 1.
  EXPECT_EQ(f.conflicts(t), (std::vector<StarPointConflict>{{t, 2}, {t, 1}}));
}

TEST(StarPointCheck, ALoadAndAMotorWarnAboutEachOtherWithoutADigit) {
  StarPoints f;
  const std::int32_t load = f.element(LOD, "L1", "SP");
  const std::int32_t motor = f.element(MOT, "M1", "SP");
  EXPECT_EQ(f.conflicts(load), (std::vector<StarPointConflict>{{motor, 0}}));
  EXPECT_EQ(f.conflicts(motor), (std::vector<StarPointConflict>{{load, 0}}));
}

// "sp" differs from "SP" in case, the generator's kind has no star point, the deleted network is
// skipped and a blank star point matches nothing, so all three lists are empty.
TEST(StarPointCheck, ComparedExactlyAndOnlyWithLiveElementsThatHaveStarPoints) {
  StarPoints f;
  const std::int32_t load = f.element(LOD, "L1", "SP");
  f.element(MOT, "M1", "sp");           // another case
  f.element(GEN, "G1", "SP");           // no star point of its kind
  const std::int32_t gone = f.element(NET, "N1", "SP");
  f.table().markDeleted(gone);
  const std::int32_t blank = f.element(LOD, "L2", "");
  f.element(NET, "N2", "");
  EXPECT_TRUE(f.conflicts(load).empty());
  EXPECT_TRUE(f.conflicts(blank).empty());
  EXPECT_TRUE(f.conflicts(f.element(BRK, "B1", "SP")).empty());
}

TEST(StarPointCheck, ThreeWindingTransformersInWindingOrder) {
  StarPoints f;
  const std::int32_t load = f.element(LOD, "L1", "S2");
  const std::int32_t t = f.element(TR3, "T3", "S1");
  f.name(t, 3, 2, "S2");
  f.name(t, 5, 2, "S1");
  // Windings 1 and 3 share "S1" and winding 2 shares "S2" with the load, so the transformer's list
  // names winding 3, the load and winding 1 in that order; the load sees only winding 2.
  EXPECT_EQ(f.conflicts(t), (std::vector<StarPointConflict>{{t, 3}, {load, 0}, {t, 1}}));
  EXPECT_EQ(f.conflicts(load), (std::vector<StarPointConflict>{{t, 2}}));
}

TEST(StarPointCheck, OneWarningBoxPerCoincidenceInTheInterfaceLanguage) {
  const struct {
    std::int32_t language;
    const char* title;
    const char* text;
  } cases[] = {
      {0, "KALVIRO warning", "Starpoint connection to\relement T1, starpoint 2"},
      {1, "KALVIRO-Warnung", "Sternpunktverbindung zu\rElement T1, Sternpunkt 2"},
      {4, "KALVIRO ostrzez", "Polaczenie w gwiazde do\rpunktu T1, Gwiazda 2"},
  };
  for (const auto& c : cases) {
    StarPoints f(c.language);
    const std::int32_t t = f.element(TRF, "T1", "S");
    f.name(t, 2, 2, "S");
    // Two coincidences give two boxes, so one answer is queued for each; the second box ends with
    // the digit of winding 1.
    f.ui.queueAnswer(MessageAnswer::Ok);
    f.ui.queueAnswer(MessageAnswer::Ok);
    f.table().curRow = t;
    CHECKSTERN(f.state, f.ui);
    ASSERT_EQ(f.ui.records().size(), 2u);
    EXPECT_EQ(f.ui.records()[0].title, c.title);
    EXPECT_EQ(f.ui.records()[0].text, c.text);
    EXPECT_EQ(f.ui.records()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(f.ui.records()[1].text.back(), '1');
  }
}

}  // namespace
}  // namespace kalviro
