/*
 * Checks how a text element is stored in and read back from its head row, and how the text dialog
 * is run for it. storeTextElement packs the text with its line breaks and end mark, writes the
 * size and the border and alignment digits, and sets the box from the anchor using a measuring
 * function, the grid pitch and the screen's pixels per millimetre. textDialogStateOf reads the
 * same row back into the dialog's state, so store and open must agree. The fixture's daten runs a
 * scripted dialog over a placed text and updates the table, counts and edit state; textDialogTexts
 * picks the captions by interface language.
 */
#include "element_data/dialog/text_dialog.h"

#include <gtest/gtest.h>

#include "data_dialog_fixture.h"

namespace kalviro {
namespace {

using testing_support::DataDialogFixture;

// Every character 10 pixels wide, whatever the height.
int tenPerCharacter(std::string_view line, int) { return static_cast<int>(line.size()) * 10; }

// A head row with its anchor at x = 100, top at y = 200.
ElementRow textRow() {
  ElementRow head;
  head.attr[2] = TXT;
  // The tests read attr[6] as the left edge, attr[4] as the right and attr[5] as the bottom;
  // starting with both edges at the anchor gives a box of no width.
  head.attr[4] = head.attr[6] = 100;
  head.attr[5] = head.attr[7] = 200;
  // An empty name, so the row holds no text before the first store.
  head.name[0][0] = '\0';
  return head;
}

// Copied into a string so that indexing and substr work across the embedded NUL end mark.
std::string packedOf(const ElementRow& head) {
  const auto p = packedText(head);
  return std::string(p.data(), p.size());
}

// Stores `text` at size `size` and the alignment, on a screen of 4.3
// pixels per millimetre at grid pitch 15 (widths in pixels are model units).
ElementRow stored(std::string_view text, int size = 12, TextAlignment a = TextAlignment::Left, bool border = false) {
  ElementRow head = textRow();
  // The state is read from the row first, so fields the caller does not pass keep their stored
  // values.
  TextDialogState st = textDialogStateOf(head);
  st.text = std::string(text);
  st.size = size;
  st.alignment = a;
  st.border = border;
  storeTextElement(head, st, 15, 4.3f, tenPerCharacter);
  return head;
}

TEST(TextElementStore, TheTextIsPackedWithItsEndMarkAndLineBreaks) {
  const ElementRow head = stored("ab\r\nc");
  const std::string p = packedOf(head);
  // A CR becomes byte 1 and an LF byte 2; "ab\r\nc" packs to six characters ending in NUL.
  EXPECT_EQ(p.substr(0, 6), std::string("ab\1\2c\0", 6));
  // Blanks after the end mark up to position 75; position 76 is the border.
  EXPECT_EQ(p.substr(6, 69), std::string(69, ' '));
  EXPECT_EQ(p[75], '0');
  // midcode holds the font size; code holds the border digit and then the alignment digit.
  EXPECT_EQ(head.midcode.view(), "12");
  EXPECT_EQ(head.code.view(), "00");
  // Two lines: as wide as the wider, 2 x 12 x 1.5 high.
  EXPECT_EQ(head.attr[6], 100);
  // Two lines with "ab" as the wider: 2 × 10 = 20 pixels wide and 2 × 12 × 1.5 = 36 high, so the
  // box runs from 100 to 120 and from 200 to 236.
  EXPECT_EQ(head.attr[4], 120);
  EXPECT_EQ(head.attr[5], 236);
}

// Each case is height = lines × size × 1.5 below the top at 200: one line of 12 is 18, three are
// 54, one of 8 is 12, one of 10 is 15; width is 10 per character.
TEST(TextElementStore, LinesAndBoxes) {
  const struct {
    const char* what;
    std::string text;
    int size;
    TextAlignment align;
    std::int32_t left, right, bottom;
  } cases[] = {
      {"an empty text has no line and no width", "", 12, TextAlignment::Left, 100, 100, 200},
      {"a break at the very end adds no line", "ab\r\n", 12, TextAlignment::Left, 100, 120, 218},
      {"an empty line between two breaks counts", "a\r\n\r\nb", 12, TextAlignment::Left, 100, 110, 254},
      {"three lines of size 12 are 54 high", "a\r\nb\r\nc", 12, TextAlignment::Left, 100, 110, 254},
      {"centred: half the width on each side", "abcde", 8, TextAlignment::Centre, 75, 125, 212},
      {"right: the box ends at the anchor", "abcd", 10, TextAlignment::Right, 60, 100, 215},
  };
  for (const auto& c : cases) {
    const ElementRow head = stored(c.text, c.size, c.align);
    EXPECT_EQ(head.attr[6], c.left) << c.what;
    EXPECT_EQ(head.attr[4], c.right) << c.what;
    EXPECT_EQ(head.attr[5], c.bottom) << c.what;
  }
}

// A width of 51 splits into 25.5 on each side; both halves are cut, so the box is 50 wide, from 75
// to 125.
TEST(TextElementStore, ACentredBoxLosesTheOddHalfPixelOnEachSide) {
  ElementRow head = textRow();
  TextDialogState st = textDialogStateOf(head);
  st.text = "x";
  st.alignment = TextAlignment::Centre;
  storeTextElement(head, st, 15, 4.3f, [](std::string_view, int) { return 51; });
  EXPECT_EQ(head.attr[6], 75);
  EXPECT_EQ(head.attr[4], 125);
}

TEST(TextElementStore, TheWidthIsMeasuredInTheFontOfTheGridPitchInForce) {
  ElementRow head = textRow();
  TextDialogState st = textDialogStateOf(head);
  st.text = "x";
  std::vector<int> heights;
  const auto measure = [&](std::string_view, int h) {
    heights.push_back(h);
    return 43;
  };
  storeTextElement(head, st, 15, 3.78f, measure);
  storeTextElement(head, st, 10, 3.78f, measure);
  // -INT(12 / 72 x G x S x 25.4 / 15); widths to model units by 4.3 / S.
  EXPECT_EQ(heights, (std::vector<int>{16, 10}));
  EXPECT_EQ(head.attr[4] - head.attr[6], 48);
}

TEST(TextElementStore, SeventyFourCharactersKeepTheEndMarkAt75AndTheBorderAt76) {
  // 74 characters is the longest text the test stores: the NUL lands at index 74 and the border
  // digit '1' at 75.
  const ElementRow head = stored(std::string(74, 'x'), 12, TextAlignment::Left, true);
  const std::string p = packedOf(head);
  EXPECT_EQ(p.substr(0, 74), std::string(74, 'x'));
  EXPECT_EQ(p[74], '\0');
  EXPECT_EQ(p[75], '1');
  EXPECT_EQ(head.code.view(), "10");
  // The drawing file keeps five characters of values 7 to 9.
  EXPECT_EQ(head.param[8][5], ' ');
}

TEST(TextElementOpen, TheDialogReadsTheStoredForm) {
  ElementRow head = stored("ab\r\nc", 8, TextAlignment::Centre, true);
  TextDialogState st = textDialogStateOf(head);
  EXPECT_EQ(st.text, "ab\r\nc");
  EXPECT_EQ(st.size, 8);
  EXPECT_TRUE(st.border);
  EXPECT_EQ(st.alignment, TextAlignment::Centre);
  // A centred box from 75 to 125 has its anchor at 100.
  head.attr[6] = 75;
  head.attr[4] = 125;
  EXPECT_EQ(textDialogStateOf(head).anchorX, 100);
  head.code = Code2::truncated("02");
  EXPECT_EQ(textDialogStateOf(head).anchorX, 125);
  // No size stored: 12; an alignment digit that means nothing: left.
  head.midcode.clear();
  // With no size stored the state falls back to 12, and digit 5 is read as left alignment.
  head.code = Code2::truncated("05");
  st = textDialogStateOf(head);
  EXPECT_EQ(st.size, 12);
  EXPECT_EQ(st.alignment, TextAlignment::Left);
  EXPECT_FALSE(st.border);
}

TEST(TextElementOpen, ChangingTheAlignmentKeepsTheOldAnchor) {
  ElementRow head = stored("abcd", 12, TextAlignment::Left);
  TextDialogState st = textDialogStateOf(head);
  st.alignment = TextAlignment::Right;
  // The anchor was 100 at the left; right-aligned, "abcd" is 40 wide and now ends at 100.
  storeTextElement(head, st, 15, 4.3f, tenPerCharacter);
  // The right-aligned text ends where it used to begin.
  EXPECT_EQ(head.attr[4], 100);
  EXPECT_EQ(head.attr[6], 60);
}

// Mixes the gtest base with the fixture so TEST_F tests can call its members directly.
struct TextElementDialog : ::testing::Test, DataDialogFixture {
  std::int32_t placeText() {
    const std::int32_t h = place(TXT, {300, 300});
    // The text is placed rather than added and its first name character cleared, so it starts as
    // an empty text.
    table().name(h, 1)[0] = '\0';
    return h;
  }
};

TEST_F(TextElementDialog, OkStoresTheTextMeasuredOnTheDrawingSurface) {
  const std::int32_t before = add(GEN, {100, 100});
  const std::int32_t h = placeText();
  // The script stands in for the user: it edits the state and says how the dialog closed.
  textDialog.script = [](TextDialogState& st) {
    st.text = "ab";
    return DialogClose::Ok;
  };
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(textDialog.opened.size, 12);
  EXPECT_EQ(textDialog.texts.caption, "Text element");
  // 12 points at pitch 15 on 4.3 pixels per millimetre: 18 pixels high,
  // the recording device's characters 11 pixels wide.
  EXPECT_EQ(table().attr(h, 4) - table().attr(h, 6), 22);
  EXPECT_EQ(table().typeCounts[TXT], 1);
  // A stored text clears the saved flag, switches to modify mode and keeps the text as the current
  // row.
  EXPECT_EQ(state.file.savedFlag, 0);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(table().curRow, h);
  EXPECT_NE(before, h);
}

TEST_F(TextElementDialog, CancelDeletesANewTextWithoutLoweringItsCount) {
  const std::int32_t before = add(GEN, {100, 100});
  const std::int32_t counted = table().typeCounts[TXT];
  const std::int32_t h = placeText();
  textDialog.script = [](TextDialogState&) { return DialogClose::Cancel; };
  // Cancel on a new text returns -1, marks its head deleted, makes the earlier element current
  // again and leaves the saved flag set.
  EXPECT_EQ(daten(h), -1);
  EXPECT_TRUE(table().isDeletedHead(h));
  EXPECT_EQ(table().typeCounts[TXT], counted);
  EXPECT_EQ(table().curRow, before);
  EXPECT_EQ(state.file.savedFlag, 1);
}

TEST_F(TextElementDialog, TheCloseBoxStoresLikeOk) {
  const std::int32_t h = add(TXT, {300, 300});
  textDialog.script = [](TextDialogState& st) {
    st.text = "x";
    st.border = true;
    return DialogClose::CloseBox;
  };
  EXPECT_EQ(daten(h), 0);
  // The close box stores the border just as OK would, giving code "10".
  EXPECT_EQ(table().code(h).view(), "10");
}

TEST_F(TextElementDialog, WithoutOpenDialogBoxANewTextStaysEmptyButIsCountedAndModified) {
  state.options.openDialogBox = 0;
  const std::int32_t h = placeText();
  // Without the option the dialog is never run; the empty text still counts and marks the drawing
  // as changed.
  state.edit.doubleClickFlag = 1;
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(textDialog.runs, 0);
  EXPECT_EQ(table().name(h, 1)[0], '\0');
  EXPECT_EQ(table().typeCounts[TXT], 1);
  EXPECT_EQ(state.file.savedFlag, 0);
}

TEST(TextElementTexts, PerLanguage) {
  AppState s;
  s.currentLanguage = 1;
  s.texts = UiTexts::german();
  const TextDialogTexts t = textDialogTexts(s);
  EXPECT_EQ(t.caption, "Textfeld");
  // The strings hold Latin-1 bytes, \xF6 and \xFC, not UTF-8.
  EXPECT_EQ(t.size, "Schriftgr\xF6sse: ");
  EXPECT_EQ(t.cancel, "Abbruch");
  EXPECT_EQ(t.help, "F1 f\xFCr Hilfe");
  s.currentLanguage = 2;
  s.texts = UiTexts::french();
  EXPECT_EQ(textDialogTexts(s).caption, "Texte");
  EXPECT_EQ(textDialogTexts(s).text, "Texte: ");
  s.currentLanguage = 4;
  s.texts = UiTexts::polish();
  // Language 4 gets the same caption as language 0 but its own help line.
  EXPECT_EQ(textDialogTexts(s).caption, "Text element");
  EXPECT_EQ(textDialogTexts(s).help, "F1 - pomoc");
}

}  // namespace
}  // namespace kalviro
