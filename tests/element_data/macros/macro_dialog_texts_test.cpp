/*
 * Tests how a macro description becomes the dialog's texts. TXMAC first fills a FieldLabelTable
 * with the defaults for a language. applyMacroDescription then reads the description's first block
 * for that language and takes from it the title, page captions and labels, which also decide which
 * fields show. The Texts fixture joins description lines with CRLF and reads labels and captions
 * back trimmed. Later tests check which macro names are refused, and how GETMACROTEXT finds a
 * description, or declines to look for one, before applying it.
 */
#include "element_data/macros/macro_dialog_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "element_data/macros/macro_fixture.h"

namespace kalviro {
namespace {

using testing_support::MacroFixture;

// The texts of a description given as its lines, in a language.
struct Texts {
  MacroDialogTexts texts;
  FieldLabelTable table;

  explicit Texts(Language language = Language::English) {
    // TXMAC reports a page count here; the tests do not use it.
    int pages = 0;
    TXMAC(table, 1, pages, language);
  }
  Texts& apply(std::initializer_list<std::string_view> lines, Language language = Language::English) {
    std::string text;
    // Each line gets the CRLF ending that description files use.
    for (std::string_view l : lines) text.append(l).append("\r\n");
    applyMacroDescription(texts, text, language, table, 1);
    return *this;
  }
  std::string label(int page, int row) const { return std::string(texts.label(page, row).trimmed()); }
  // Captions are stored from index 0, while pages count from 1.
  std::string caption(int page) const { return std::string(texts.captions[static_cast<std::size_t>(page - 1)].trimmed()); }
};

std::string templateText() {
  LineSink sink("unused");
  // This is the same template that EDITOR writes for a new description; content returns what
  // BUILDTXT wrote.
  BUILDTXT(sink);
  return sink.content();
}

TEST(MacroDialogTexts, WithoutADescriptionTheDefaultLabelsShowAndEveryStoredFieldIsOpen) {
  Texts t(Language::German);
  t.texts.title = MacroDialogTitle::truncated("Kept");
  // With no description at all, the title set before stays and every label falls back to the
  // German defaults.
  applyMacroDescription(t.texts, std::nullopt, Language::German, t.table, 1);
  EXPECT_EQ(t.texts.title.trimmed(), "Kept");
  EXPECT_EQ(t.caption(1), "Seite 1");
  EXPECT_EQ(t.caption(5), "Seite 5");
  EXPECT_EQ(t.label(1, 1), "Knotenname 1");
  EXPECT_EQ(t.label(1, 5), "Macroname");
  EXPECT_EQ(t.label(5, 13), "Parameter #40");
  for (int p = 1; p <= 5; ++p) {
    // Rows 1 to 3 are the names and rows 6 to 13 are values 2 to 9; row 4 is never shown on any
    // page.
    for (int row : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13}) EXPECT_TRUE(t.texts.fieldShown(p, row)) << p << "/" << row;
    // Value 1 of pages 2 to 5 is never stored, so never shown: its label
    // only repeats the page's third node.
    EXPECT_EQ(t.texts.fieldShown(p, 5), p == 1);
    EXPECT_EQ(t.texts.shownLabel(p, 5).empty(), p != 1);
    EXPECT_FALSE(t.texts.fieldShown(p, 4));
  }
}

TEST(MacroDialogTexts, TheTemplateGivesOneEnglishOrGermanPageAndLeavesTheOtherLanguagesTheDefaults) {
  const struct {
    Language language;
    const char* caption1;
    const char* node1;
    const char* branch;
    const char* parameter1;
  } cases[] = {
      {Language::English, "General", "Node 1", "Branch", "Parameter 1"},
      {Language::German, "Allgemein", "Knoten 1", "Zweig", "Parameter 1"},
      {Language::French, "Page 1", "Nom noeud 1", "Nom ligne", "Param\xE8tre #1"},
      {Language::Portuguese, "Page 1", "Node name 1", "Branch name", "Parameter #1"},
      {Language::Polish, "Page 1", "Nazwa wezla 1", "Nazwa galezi", "Parametr #1"},
  };
  for (const auto& c : cases) {
    Texts t(c.language);
    // Applies the template that a new macro's description starts from.
    applyMacroDescription(t.texts, templateText(), c.language, t.table, 1);
    EXPECT_EQ(t.texts.title.trimmed(), "VASTRON-Macro");
    EXPECT_EQ(t.caption(1), c.caption1);
    EXPECT_EQ(t.label(1, 1), c.node1);
    EXPECT_EQ(t.label(1, 3), c.branch);
    EXPECT_EQ(t.label(1, 6), c.parameter1);
    // Of these languages, only English and German have a block in the template.
    const bool block = c.language == Language::English || c.language == Language::German;
    // With the block only its labels remain; the macro name keeps its own.
    EXPECT_EQ(t.texts.fieldShown(1, 7), !block);
    EXPECT_EQ(t.texts.fieldShown(2, 1), !block);
    EXPECT_EQ(t.caption(2).empty(), block);
    EXPECT_TRUE(t.texts.fieldShown(1, 5));
    EXPECT_FALSE(t.label(1, 5).empty());
  }
}

TEST(MacroDialogTexts, BlockHeadersMatchInAnyCaseKeysOnlyInCapitalsAndOnlyTheFirstBlockCounts) {
  Texts t;
  // [nodes] and [language=0] match in lower case, so the node section is skipped and the first
  // language block is read. Title in lower case is no key, and the second [LANGUAGE=0] block is
  // ignored, so neither Second nor Never is taken.
  t.apply({"[nodes]", "NAME1=0,0", "[language=0]", "Title=lower case is no key", "NAME1=First", "[LANGUAGE=0]",
           "NAME1=Second", "TITLE=Never"});
  EXPECT_EQ(t.label(1, 1), "First");
  EXPECT_EQ(t.texts.title.trimmed(), "VASTRON-Macro");
  // The node section's NAME1 is no label.
  EXPECT_TRUE(t.label(1, 2).empty());
}

TEST(MacroDialogTexts, EntriesAddressTheirPagesAndALaterEntryOverrides) {
  Texts t;
  // NAMEn goes to page (n-1)/3+1, row (n-1)%3+1, so NAME15 lands on page 5, row 3. PARAMn and
  // STRINGn share page (n-1)/8+1, row (n-1)%8+6. PARAM40 is page 5, row 13; STRING8 is page 1, row
  // 13; STRING9 overrides PARAM9 on page 2, row 6.
  t.apply({"[Language=0]", "NAME4=Page two, name one", "NAME15=Last node", "PARAM9=p9", "STRING9=s9",
           "PARAM40=p40", "STRING8=eighth", "CARDNAME3=Third page", "CARDNAME1=", "CARDNAME2="});
  EXPECT_EQ(t.label(2, 1), "Page two, name one");
  EXPECT_EQ(t.label(5, 3), "Last node");
  EXPECT_EQ(t.label(2, 6), "s9");
  EXPECT_EQ(t.label(5, 13), "p40");
  EXPECT_EQ(t.label(1, 13), "eighth");
  EXPECT_EQ(t.caption(1), "Page 1");  // a blank caption 1 becomes the default
  // A blank caption on page 2 stays blank; only page 1 falls back to its default.
  EXPECT_EQ(t.caption(2), "");
  EXPECT_EQ(t.caption(3), "Third page");
  EXPECT_EQ(t.caption(4), "Page 4");  // not named in the block: the default
  // Value 1 (the macro name, and the repeats on pages 2 to 5) keeps its
  // default label; the kind and code fields too.
  EXPECT_EQ(t.label(1, 5), "Macro name");
  EXPECT_EQ(t.label(3, 5), "Node name 8");
}

TEST(MacroDialogTexts, NumbersOutsideTheirRangesOrNotIntegersLabelNothing) {
  Texts t;
  // Numbers of 0 or past 15 names, 40 parameters or 5 pages are refused, as are letters, decimals,
  // a missing number and longer key words.
  t.apply({"[LANGUAGE=0]", "NAME0=zero", "NAME16=sixteen", "PARAM0=zero", "PARAM41=p41", "STRING41=s41",
           "CARDNAME0=c0", "CARDNAME6=c6", "NAMEx=x", "NAME 1=blank inside", "PARAM1.5=half", "NAME=none",
           "PARAMETER1=word"});
  // NAME 1 is read as NAME1, so its label lands on page 1, row 1.
  EXPECT_EQ(t.label(1, 1), "blank inside");  // blanks among the digits are ignored
  for (int p = 1; p <= 5; ++p) {
    for (int row : {2, 3, 6, 7, 8, 9, 10, 11, 12, 13}) EXPECT_TRUE(t.label(p, row).empty()) << p << "/" << row;
    if (p > 1) EXPECT_TRUE(t.label(p, 1).empty());
  }
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(t.caption(p), "Page " + std::to_string(p));

  // Headers without a number match no language.
  for (std::string_view header : {"[LANGUAGE=]", "[LANGUAGE= ]", "[LANGUAGE=x]", "[LANGUAGE=0"}) {
    // Each header lacks either its number or its closing bracket, so NAME1 keeps its default.
    Texts u;
    u.apply({header, "NAME1=taken"});
    EXPECT_EQ(u.label(1, 1), "Node name 1") << header;
  }
}

TEST(MacroDialogTexts, LongTextsAreCutAndNothingBeyondColumn80IsRead) {
  Texts t;
  // The limits are 55 characters for a label, 32 for the title and 25 for a caption, and each line
  // is read only up to column 80.
  const std::string label60(60, 'L');
  const std::string title40 = "T" + std::string(39, 't');
  const std::string caption30(30, 'C');
  // "NAME2=" takes 6 columns, so 74 characters of the value reach column 80.
  const std::string wide = "NAME2=" + std::string(49, 'w') + std::string(25, 'x') + "BEYOND";
  t.apply({"[Language=0]", "NAME1=" + label60, "TITLE=" + title40, "CARDNAME1=" + caption30, wide});
  EXPECT_EQ(t.label(1, 1), std::string(55, 'L'));
  EXPECT_EQ(t.texts.title.trimmed(), title40.substr(0, 32));
  EXPECT_EQ(t.caption(1), std::string(25, 'C'));
  // Column 80 keeps 49 w and 25 x, so BEYOND is never read; the 74 characters are then cut to 55,
  // which leaves 49 w and 6 x.
  EXPECT_EQ(t.label(1, 2), std::string(49, 'w') + std::string(6, 'x'));

  // A header's "]" in column 80 closes it; one beyond is never seen.
  Texts u;
  // [Language=0 takes 11 columns, and 68 blanks put the bracket in column 80. With 69 blanks it
  // falls in column 81, the header stays open and matches nothing.
  u.apply({"[Language=0" + std::string(68, ' ') + "]", "NAME1=shown"});
  EXPECT_EQ(u.label(1, 1), "shown");
  Texts v;
  v.apply({"[Language=0" + std::string(69, ' ') + "]", "NAME1=never"});
  EXPECT_EQ(v.label(1, 1), "Node name 1");
}

TEST(MacroDialogTexts, ATitleStaysUntilAnotherBlockReplacesIt) {
  Texts t;
  t.apply({"[Language=0]", "TITLE=Pump model"});
  EXPECT_EQ(t.texts.title.trimmed(), "Pump model");
  // A block with another number is not read for English, and the texts keep the title taken
  // before, because nothing replaces it.
  t.apply({"[Language=1]", "TITLE=Pumpe"});
  EXPECT_EQ(t.texts.title.trimmed(), "Pump model");
}

TEST(MacroDialogTexts, ALabelBeginningWithABlankIsAHeadingWithoutField) {
  Texts t;
  // PARAM2 makes value 3 (row 7) a heading, while PARAM3 labels row 8 and keeps its field.
  t.apply({"[Language=0]", "NAME1= Terminals", "PARAM2= Settings", "PARAM3=Gain"});
  EXPECT_EQ(t.texts.shownLabel(1, 1), " Terminals");
  EXPECT_FALSE(t.texts.fieldShown(1, 1));
  EXPECT_FALSE(t.texts.fieldShown(1, 7));
  EXPECT_TRUE(t.texts.fieldShown(1, 8));
}

TEST(MacroNameFaults, DeviceNamesAndNamesReachingOutsideAreRefused) {
  const struct {
    const char* name;
    MacroNameFault fault;
  } cases[] = {
      {"CON", MacroNameFault::DeviceName},    {"con", MacroNameFault::DeviceName},
      {"Aux   ", MacroNameFault::DeviceName}, {"AUXI", MacroNameFault::None},
      {" CON", MacroNameFault::None},         {"PUMP", MacroNameFault::None},
      {"a/b", MacroNameFault::ReachesOutside}, {"a\\b", MacroNameFault::ReachesOutside},
      {"..", MacroNameFault::ReachesOutside}, {"x\x01", MacroNameFault::ReachesOutside},
      {"", MacroNameFault::None},
  };
  // Device names match in any letter case and with trailing blanks, but not after a leading blank
  // or with extra letters. A slash, a backslash, .. or a control character reaches outside. The
  // empty name raises no fault.
  for (const auto& c : cases) EXPECT_EQ(macroNameFault(c.name), c.fault) << c.name;
  EXPECT_EQ(macroNameMessage(MacroNameFault::DeviceName, Language::German).text,
            "AUX oder CON sind verbotene Dateinamen!");
  EXPECT_EQ(macroNameMessage(MacroNameFault::DeviceName, Language::French).title, "Warning");
  EXPECT_EQ(macroNameMessage(MacroNameFault::DeviceName, Language::English).text, "AUX or CON are forbidden filenames!");
}

TEST(GETMACROTEXT, ARefusedNameIsToldEmptiedAndGivesTheDefaults) {
  for (const char* name : {"con", "../x"}) {
    MacroFixture f(Language::German);
    // con.txt exists, so the defaults that follow show it was not read.
    f.writeLines(f.dir.path(), "con.txt", {"[Language=1]", "NAME1=never"});
    MacroDialogTexts texts;
    Param6 field = Param6::truncated(name);
    f.ui.queueAnswer(MessageAnswer::Ok);
    // The call returns true for a refused name, after the stop message and the blanking of the
    // field.
    EXPECT_TRUE(GETMACROTEXT(texts, field, f.state, f.ui));
    EXPECT_TRUE(field.isBlank());
    ASSERT_EQ(f.ui.records().size(), 1u);
    EXPECT_EQ(f.ui.records()[0].title, "Warnung");
    EXPECT_EQ(f.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(texts.label(1, 1).trimmed(), "Knotenname 1");
  }
}

TEST(GETMACROTEXT, TheDescriptionIsFoundBesideTheDrawingThenInTheLibraryInAnyLetterCase) {
  MacroFixture f;
  // Only the library has the description, in capitals and in a folder spelt Macro, yet the
  // lower-case name finds it. The call returns false because the name was accepted.
  f.writeLines(f.library.path(), "PUMP.TXT", {"[LANGUAGE=0]", "NAME1=from the library"}, "Macro");
  MacroDialogTexts texts;
  Param6 field = Param6::truncated("pump");
  EXPECT_FALSE(GETMACROTEXT(texts, field, f.state, f.ui));
  EXPECT_EQ(texts.label(1, 1).trimmed(), "from the library");

  // A file beside the drawing is preferred to the library's.
  f.writeLines(f.dir.path(), "Pump.txt", {"[LANGUAGE=0]", "NAME1=beside the drawing"}, "MACRO");
  GETMACROTEXT(texts, field, f.state, f.ui);
  EXPECT_EQ(texts.label(1, 1).trimmed(), "beside the drawing");

  // Not looked for while the drawing has no name with a point.
  f.state.file.drawingPath = "untitled";
  GETMACROTEXT(texts, field, f.state, f.ui);
  EXPECT_EQ(texts.label(1, 1).trimmed(), "Node name 1");
  // The unnamed drawing gives no message either.
  EXPECT_TRUE(f.ui.records().empty());
}

}  // namespace
}  // namespace kalviro
