/*
 * Checks the interface text tables of every language against a transcribed list of the groups: how
 * many texts each holds, their widths, and which texts French, Portuguese and Polish take over
 * from English. The tables kGroups, kLanguages, kHeldWhole and kKeyedCaptions reach each group
 * through a pointer to a UiTexts member, and texts are read by 1-based number through the group's
 * operator(). Further tests hold the texts to Windows-1252 without stray control bytes, menu
 * captions to one key after the separator, file dialog titles to 30 visible characters, and chosen
 * texts to exact wordings in all five languages.
 */
#include "core/settings/ui_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1252.h"
#include "text/fixed_text.h"

namespace kalviro {
namespace {

// One group of the interface text list as the list describes it: how many
// texts, their width, and per text which of French (F), Portuguese (P) and
// Polish (L) use the English wording ("-": none), in list order.
struct GroupInfo {
  // Used only as the trace and failure label.
  const char* name;
  // Pointer to the UiTexts member holding the group, so one row serves every language's table.
  UiTextGroup UiTexts::*group;
  std::size_t count;
  std::vector<std::size_t> widths;  // one for the whole group, or one per text
  // Whitespace-separated tokens, one per text; "-" counts as a token, so "- FP - P FP FP P" gives
  // the seven tokens of common.
  const char* marks;
};

// Kept in the order of kUiTextGroups, which TheTranscribedListIsConsistent compares entry by
// entry.
const GroupInfo kGroups[] = {
    {"common", &UiTexts::common, 7, {10, 10, 10, 15, 15, 25, 15}, "- FP - P FP FP P"},
    {"status", &UiTexts::status, 23, {30},
     "- - - - - - - - - - "
     "- - F - - - - - FP P "
     "P P P"},
    {"menuFile", &UiTexts::menuFile, 6, {50}, "- - - - - -"},
    {"menuEdit", &UiTexts::menuEdit, 7, {50}, "- - - - - - -"},
    {"menuCalculate", &UiTexts::menuCalculate, 21, {50},
     "- - - - FPL FPL - P - FP "
     "P - - - - - - - - - "
     "F"},
    {"menuOutput", &UiTexts::menuOutput, 6, {50}, "P - - - - -"},
    {"menuParameters", &UiTexts::menuParameters, 35, {50},
     "- - - FP P - - - FP - "
     "FP - F - - FP P - FP FP "
     "FPL - - - - - F FP - - "
     "- FP FP - FP"},
    {"menuHelp", &UiTexts::menuHelp, 6, {50}, "- - - P FP FP"},
    {"toolbarTips", &UiTexts::toolbarTips, 15, {30}, "L - - - - - - - F P - FP - FPL FP"},
    {"arrowTips", &UiTexts::arrowTips, 4, {40}, "FP FP FP FP"},
    {"about", &UiTexts::about, 10, {50}, "FP P P - F FP P F F FP"},
    {"openMessages", &UiTexts::openMessages, 8, {80}, "- - F P P FP FP FP"},
    {"saveMessages", &UiTexts::saveMessages, 7, {120}, "P - FP P P FP FP"},
    {"exitMessages", &UiTexts::exitMessages, 2, {80}, "P P"},
    {"pathnames", &UiTexts::pathnames, 17, {60},
     "P P P P P P FP FP P P "
     "P P FP P P FP FP"},
    {"search", &UiTexts::search, 3, {50}, "P P P"},
    {"configSave", &UiTexts::configSave, 2, {50}, "- -"},
    {"library", &UiTexts::library, 60, {80},
     "P P P P P P P FP P P "
     "P P P FP P P FP FP FP FP "
     "FP FP FP FP FP FP FP FP FP FP "
     "FP FP FP FP FP FP FP FP FP FP "
     "FPL FPL FPL FPL FPL FPL FPL FPL FPL FPL "
     "FPL FPL FPL FPL FPL FPL FPL FPL FPL FPL"},
    {"statistics", &UiTexts::statistics, 14, {25}, "- P - - P FP P - P - P P P FP"},
    {"resultDisplay", &UiTexts::resultDisplay, 9, {30}, "FP FP FP FP FP FP FP FP FP"},
    {"elementData", &UiTexts::elementData, 20, {50},
     "L - - - - - - - - P "
     "P P P P FP FP FP FP FP FP"},
};

// Texts longer than their group's width that are held whole, not cut.
struct HeldWhole {
  UiTextGroup UiTexts::*group;
  // 1-based text number, as taken by the group's operator().
  int no;
  const char* language;  // the one language whose wording is longer; null: every language
};
// Each entry lets TextsFitTheirWidthExceptThoseHeldWhole skip the width check; an entry without a
// language must really be over width in English, or that test fails.
const HeldWhole kHeldWhole[] = {
    {&UiTexts::statistics, 9, nullptr},
    {&UiTexts::resultDisplay, 1, nullptr},
    {&UiTexts::resultDisplay, 2, nullptr},
    // The German missing-library message in the words the library dialog
    // uses; cut to the group's width it would break off in mid-word.
    {&UiTexts::library, 16, "German"},
};

// The language is compared by content, since the char pointer converts to string_view; a null
// language matches any name.
bool isHeldWhole(UiTextGroup UiTexts::*group, int no, std::string_view language) {
  return std::any_of(std::begin(kHeldWhole), std::end(kHeldWhole), [&](const HeldWhole& h) {
    return h.group == group && h.no == no && (h.language == nullptr || h.language == language);
  });
}

// Splits on any whitespace, so the blanks at the joins of the concatenated mark literals only
// separate tokens.
std::vector<std::string> markTokens(const char* marks) {
  std::istringstream in(marks);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

// A single width covers the whole group; otherwise the 1-based number picks its own, so common
// text 4 takes widths[3], which is 15. at() throws for a number past the list.
std::size_t widthOf(const GroupInfo& info, int no) {
  return info.widths.size() == 1 ? info.widths[0] : info.widths.at(static_cast<std::size_t>(no) - 1);
}

struct LanguageCase {
  const char* name;
  // Builds the whole text set of that language.
  UiTexts (*fill)();
  char mark;  // the letter of the marks that says "English wording here"
};
// English and German carry mark 0 and are skipped by the marks test; this order is also the column
// order of the words in TextsGivenInAllFiveLanguagesReadExactlyAsGiven.
const LanguageCase kLanguages[] = {
    {"English", &UiTexts::english, 0},
    {"German", &UiTexts::german, 0},
    {"French", &UiTexts::french, 'F'},
    {"Portuguese", &UiTexts::portuguese, 'P'},
    {"Polish", &UiTexts::polish, 'L'},
};

// The six menu groups, the only ones whose texts may hold the key separator.
bool isMenu(UiTextGroup UiTexts::*group) {
  return group == &UiTexts::menuFile || group == &UiTexts::menuEdit || group == &UiTexts::menuCalculate ||
         group == &UiTexts::menuOutput || group == &UiTexts::menuParameters || group == &UiTexts::menuHelp;
}

TEST(UiTexts, TheTranscribedListIsConsistent) {
  std::size_t total = 0;
  for (const GroupInfo& info : kGroups) {
    SCOPED_TRACE(info.name);
    // A token count that differs from the text count means a mark was lost or added in
    // transcription.
    EXPECT_EQ(markTokens(info.marks).size(), info.count);
    EXPECT_TRUE(info.widths.size() == 1 || info.widths.size() == info.count);
    total += info.count;
  }
  // The sum over all 21 groups; adding a group or a text means changing this number, kGroups and
  // kUiTextGroups together.
  EXPECT_EQ(total, 282u);
  // ASSERT stops the test before the loop below indexes past the shorter of the two lists.
  ASSERT_EQ(std::size(kGroups), kUiTextGroups.size());
  for (std::size_t g = 0; g < kUiTextGroups.size(); ++g) EXPECT_EQ(kGroups[g].group, kUiTextGroups[g]) << g;
}

TEST(UiTexts, EveryLanguageFillsEveryTextOfEveryGroup) {
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    const UiTexts texts = lang.fill();
    for (const GroupInfo& info : kGroups) {
      SCOPED_TRACE(info.name);
      const UiTextGroup& group = texts.*info.group;
      // A size mismatch ends the whole test here instead of reporting text by text.
      ASSERT_EQ(group.texts.size(), info.count);
      for (std::size_t i = 0; i < group.texts.size(); ++i) {
        const std::string& text = group.texts[i];
        EXPECT_FALSE(text.empty()) << "text " << i + 1;
        // Texts are stored without their padding; a trailing blank would be
        // a slip in the table, never shown anyway.
        if (!text.empty()) {
          EXPECT_NE(text.back(), ' ') << "text " << i + 1;
        }
      }
    }
  }
}

TEST(UiTexts, FrenchPortugueseAndPolishUseTheEnglishWordingExactlyWhereMarked) {
  const UiTexts en = UiTexts::english();
  for (const LanguageCase& lang : kLanguages) {
    // English is the reference and German has no letter in the marks, so both are skipped.
    if (lang.mark == 0) continue;
    SCOPED_TRACE(lang.name);
    const UiTexts texts = lang.fill();
    for (const GroupInfo& info : kGroups) {
      const std::vector<std::string> marks = markTokens(info.marks);
      for (std::size_t i = 0; i < marks.size(); ++i) {
        const int no = static_cast<int>(i) + 1;
        const std::string& own = (texts.*info.group)(no);
        const std::string& english = (en.*info.group)(no);
        // A token holding the language's letter demands the English wording byte for byte; any
        // other token, "-" included, demands a different one. Common text 2 is marked FP, and
        // French and Portuguese both read "Exit" as English does.
        if (marks[i].find(lang.mark) != std::string::npos) {
          EXPECT_EQ(own, english) << info.name << " " << no;
        } else {
          EXPECT_NE(own, english) << info.name << " " << no;
        }
      }
    }
  }
}

TEST(UiTexts, TextsFitTheirWidthExceptThoseHeldWhole) {
  const UiTexts en = UiTexts::english();
  for (const GroupInfo& info : kGroups) {
    for (int no = 1; no <= static_cast<int>(info.count); ++no) {
      // Only entries without a language match "English"; requiring them to be over width makes an
      // entry that no longer needs holding fail.
      if (isHeldWhole(info.group, no, "English")) {
        // The English wording is longer than the width and must not be cut.
        EXPECT_GT((en.*info.group)(no).size(), widthOf(info, no)) << info.name << " " << no;
      }
    }
  }
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    const UiTexts texts = lang.fill();
    for (const GroupInfo& info : kGroups) {
      for (int no = 1; no <= static_cast<int>(info.count); ++no) {
        const std::string& text = (texts.*info.group)(no);
        // Sizes are bytes, one per character in Windows-1252; library text 16 is skipped for
        // German alone, so the other languages must fit its width of 80.
        if (isHeldWhole(info.group, no, lang.name)) continue;
        EXPECT_LE(text.size(), widthOf(info, no)) << info.name << " " << no << ": " << cp1252ToUtf8(text);
      }
    }
  }
}

TEST(UiTexts, FileDialogTitlesAreNotCutInMidWord) {
  // The file dialogs show 30 characters of their title.
  const struct {
    UiTextGroup UiTexts::*group;
    int no;
  } titles[] = {
      {&UiTexts::openMessages, 3}, {&UiTexts::saveMessages, 1}, {&UiTexts::pathnames, 10},
      {&UiTexts::pathnames, 11},   {&UiTexts::pathnames, 12},   {&UiTexts::pathnames, 14},
      {&UiTexts::pathnames, 15},   {&UiTexts::pathnames, 16},   {&UiTexts::pathnames, 17},
  };
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    const UiTexts texts = lang.fill();
    for (const auto& t : titles) {
      // Trailing blanks are trimmed first so only the visible title counts; 30 is tighter than the
      // widths of 60 to 120 these groups allow.
      const std::string_view title = trimRight((texts.*t.group)(t.no));
      EXPECT_LE(title.size(), 30u) << cp1252ToUtf8(title);
    }
  }
}

// The captions that name their accelerator, with the key text in English.
struct KeyedCaption {
  UiTextGroup UiTexts::*group;
  int no;
  std::string_view key;
};
// Keys are written in English and keyIn gives each language's spelling; a text not listed here
// must hold no separator at all.
const KeyedCaption kKeyedCaptions[] = {
    {&UiTexts::menuFile, 2, "Ctrl+O"},          {&UiTexts::menuFile, 3, "Ctrl+S"},
    {&UiTexts::menuFile, 6, "Ctrl+Q"},          {&UiTexts::menuEdit, 7, "Enter"},
    {&UiTexts::menuCalculate, 3, "F2"},         {&UiTexts::menuCalculate, 6, "Ctrl+Shift+F2"},
    {&UiTexts::menuCalculate, 8, "Shift+F2"},   {&UiTexts::menuCalculate, 9, "Shift+F2"},
    {&UiTexts::menuCalculate, 10, "F7"},        {&UiTexts::menuCalculate, 12, "F3"},
    {&UiTexts::menuCalculate, 13, "Shift+F3"},  {&UiTexts::menuCalculate, 17, "F4"},
    {&UiTexts::menuCalculate, 18, "Shift+F4"},  {&UiTexts::menuOutput, 2, "Ctrl+P"},
    {&UiTexts::menuOutput, 3, "Alt+M"},         {&UiTexts::menuOutput, 4, "Ctrl+C"},
    {&UiTexts::menuParameters, 2, "Ctrl+D"},    {&UiTexts::menuParameters, 3, "Ctrl+N"},
    {&UiTexts::menuParameters, 5, "Ctrl+R"},    {&UiTexts::menuParameters, 6, "Ctrl+F"},
    {&UiTexts::menuParameters, 8, "Ctrl+T"},    {&UiTexts::menuParameters, 11, "Ctrl+F5"},
    {&UiTexts::menuParameters, 14, "Alt+F2"},   {&UiTexts::menuParameters, 17, "Ctrl+L"},
    {&UiTexts::menuParameters, 18, "Ctrl+K"},   {&UiTexts::menuParameters, 21, "Ctrl+Z"},
    {&UiTexts::menuParameters, 34, "Ctrl+A"},   {&UiTexts::menuHelp, 2, "F1"},
    {&UiTexts::menuHelp, 6, "Ctrl+I"},
};

// The key text is the same in every language, except that German names the
// control key "Strg" and French names Enter "Entrée".
std::string keyIn(std::string_view languageName, std::string_view englishKey) {
  std::string key(englishKey);
  // Only a leading Ctrl is replaced, so Ctrl+Shift+F2 becomes Strg+Shift+F2 while Shift+F2 and
  // Alt+F2 stay as they are.
  if (languageName == "German" && key.starts_with("Ctrl")) key.replace(0, 4, "Strg");
  // The literal is split because a hex escape takes every following hex digit; written together,
  // the e would become part of the escape.
  if (languageName == "French" && key == "Enter") key = "Entr\xE9" "e";
  return key;
}

TEST(UiTexts, MenuCaptionsCarryTheirKeyTextAfterTheSeparator) {
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    const UiTexts texts = lang.fill();
    // Every group is walked, not only the menus, so a separator in any other text fails too.
    for (const GroupInfo& info : kGroups) {
      for (int no = 1; no <= static_cast<int>(info.count); ++no) {
        const std::string& caption = (texts.*info.group)(no);
        const auto keyed = std::find_if(std::begin(kKeyedCaptions), std::end(kKeyedCaptions),
                                        [&](const KeyedCaption& k) { return k.group == info.group && k.no == no; });
        const MenuCaption parts = splitMenuCaption(caption);
        if (keyed == std::end(kKeyedCaptions)) {
          EXPECT_EQ(caption.find(kMenuKeySeparator), std::string::npos) << info.name << " " << no;
          continue;
        }
        // Exactly one separator, a non-empty text before it, and after it the language's key text.
        EXPECT_EQ(std::count(caption.begin(), caption.end(), kMenuKeySeparator), 1) << info.name << " " << no;
        EXPECT_FALSE(parts.text.empty()) << info.name << " " << no;
        EXPECT_EQ(parts.key, keyIn(lang.name, keyed->key)) << info.name << " " << no;
      }
    }
  }
}

TEST(UiTexts, SplitMenuCaptionSeparatesTextAndKey) {
  // Each caption is split after the separator escape because C and F are hex digits and would be
  // read into it. No separator gives an empty key, a leading one an empty text, a trailing one an
  // empty key.
  const struct {
    std::string_view caption, text, key;
  } cases[] = {
      {"Open\x14" "Ctrl+O", "Open", "Ctrl+O"},
      {"File", "File", ""},
      {"", "", ""},
      {"\x14" "F1", "", "F1"},
      {"Redraw\x14", "Redraw", ""},
  };
  for (const auto& c : cases) {
    const MenuCaption parts = splitMenuCaption(c.caption);
    EXPECT_EQ(parts.text, c.text) << c.caption;
    EXPECT_EQ(parts.key, c.key) << c.caption;
  }
}

TEST(UiTexts, TextsAreCleanWindows1252) {
  // Bytes that would be Polish letters with diacritics in Windows-1252 (or
  // the Central European page): the Polish texts are written without them.
  const std::string_view polishDiacritics =
      "\x8C\x9C\x8F\x9F\xA3\xB3\xA5\xB9\xCA\xEA\xC6\xE6\xD1\xF1\xD3\xF3\xAF\xBF";
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    const UiTexts texts = lang.fill();
    for (const GroupInfo& info : kGroups) {
      for (int no = 1; no <= static_cast<int>(info.count); ++no) {
        const std::string& text = (texts.*info.group)(no);
        for (std::size_t i = 0; i < text.size(); ++i) {
          const auto byte = static_cast<unsigned char>(text[i]);
          // Each byte is decoded alone, Windows-1252 having one byte per character.
          const char32_t c = decodeCp1252(byte);
          const bool lineBreak = byte == '\r';
          // The carriage return is allowed anywhere, the separator byte only in the menu groups.
          const bool keySeparator = byte == static_cast<unsigned char>(kMenuKeySeparator) && isMenu(info.group);
          // No control character but the line break and the key separator;
          // the undefined bytes decode to C1 controls and are caught here.
          EXPECT_TRUE(lineBreak || keySeparator || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F)))
              << info.name << " " << no << " byte " << i << " = " << int(byte);
          // A UTF-8 sequence typed into a literal shows as a lead byte
          // followed by a continuation byte.
          if (byte >= 0xC2 && byte <= 0xF4 && i + 1 < text.size()) {
            // Only a lead byte directly followed by a continuation byte is reported; a high byte
            // standing alone passes this check.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0xBF) << info.name << " " << no << ": " << cp1252ToUtf8(text);
          }
          // In the Polish texts every byte is also looked up among the listed bytes, none of which
          // may appear.
          if (lang.mark == 'L') {
            EXPECT_FALSE(polishDiacritics.find(text[i]) != std::string_view::npos)
                << "diacritic in " << info.name << " " << no << ": " << cp1252ToUtf8(text);
          }
        }
      }
    }
  }
}

// Texts whose wording the dialogs and messages give in all five languages,
// odd spellings and stray words included: these are what the users and the
// help file know, so nobody may "correct" them.
TEST(UiTexts, TextsGivenInAllFiveLanguagesReadExactlyAsGiven) {
  // The words must follow the order of kLanguages, because the column is picked by the language's
  // index l.
  const struct {
    UiTextGroup UiTexts::*group;
    int no;
    const char* words[5];  // English, German, French, Portuguese, Polish
  } rows[] = {
      {&UiTexts::common, 1, {"Cancel", "Abbruch", "Annuler", "Cancelar", "Anuluj"}},
      {&UiTexts::common, 2, {"Exit", "Ende", "Exit", "Exit", "Wyjdz"}},
      {&UiTexts::common, 3, {"NEW", "NEU", "NOUVEAU", "NOVO", "Nowy"}},
      {&UiTexts::common, 4, {"KALVIRO error", "KALVIRO-Fehler", "Erreur KALVIRO", "KALVIRO error", "Blad KALVIRO"}},
      {&UiTexts::common, 5,
       {"KALVIRO warning", "KALVIRO-Warnung", "KALVIRO warning", "KALVIRO warning", "KALVIRO ostrzez"}},
      {&UiTexts::common, 6,
       {"Active for calculation", "Aktiv f\xFCr Berechnung", "Active for calculation", "Active for calculation",
        "Gotowy do obliczen"}},
      {&UiTexts::common, 7, {"F1 for help", "F1 f\xFCr Hilfe", "F1 pour aide", "F1 for help", "F1 - pomoc"}},
      {&UiTexts::menuParameters, 23, {"Language", "Sprache", "Langage", "Linguagem", "Jezyk"}},
      {&UiTexts::menuParameters, 24, {"English", "Englisch", "Anglais", "Ingl\xEAs", "Angielski"}},
      {&UiTexts::menuParameters, 25, {"German", "Deutsch", "Allemand", "Alem\xE3o", "Niemiecki"}},
      {&UiTexts::menuParameters, 26, {"French", "Franz\xF6sisch", "Francais", "Franc\xEAs", "Francuski"}},
      {&UiTexts::menuParameters, 27, {"Portuguese", "Portugiesisch", "Portuguese", "Portugues", "Portugalski"}},
      {&UiTexts::menuParameters, 28, {"Polish", "Polnisch", "Polish", "Polish", "Polski"}},
      {&UiTexts::status, 1,
       {"Modify network element", "Netzelement \xE4ndern", "Modifier \xE9l\xE9ment r\xE9seau",
        "Modificar elementos da rede", "Zmien element sieci"}},
      {&UiTexts::status, 2,
       {"Delete network element", "Netzelement l\xF6schen", "Supprimer \xE9l\xE9ment R\xE9seau",
        "Apagar elementos da rede", "Wykasuj element sieci"}},
      {&UiTexts::status, 17, {"Insert text", "Text einf\xFCgen", "Ins\xE9rer texte", "Inserir testo", "Wstaw tekst"}},
      {&UiTexts::status, 19,
       {"Insert metering", "Messung einf\xFCgen", "Insert metering", "Insert metering", "Wstaw miernik"}},
      {&UiTexts::status, 20,
       {"VASTRON simulation", "VASTRON-Simulation", "Simulation VASTRON", "VASTRON simulation", "Symulacja VASTRON"}},
      {&UiTexts::menuCalculate, 13,
       {"Graphic\x14" "Shift+F3", "Grafik\x14" "Shift+F3", "Grafik\x14" "Shift+F3", "Grafic\x14" "Shift+F3",
        "Obiekt graficzny\x14" "Shift+F3"}},
      {&UiTexts::menuCalculate, 16, {"Short circuit", "Kurzschluss", "Court circuit", "Kurzschluss", "Zwarcie"}},
      {&UiTexts::menuOutput, 5,
       {"Print network listing", "Netzliste drucken", "Imprimer listing r\xE9seau",
        "Impress\xE3o da lista de dados da rede", "Drukuj wydruk sieci"}},
      {&UiTexts::menuParameters, 14,
       {"Time curve\x14" "Alt+F2", "Zeitverlauf\x14" "Alt+F2", "Time Curve\x14" "Alt+F2",
        "Tempo de curva\x14" "Alt+F2", "Krzywa czasu\x14" "Alt+F2"}},
      {&UiTexts::openMessages, 1, {"Save data", "Datensicherung", "Sauvegarder donn\xE9" "es", "Salvar dados", "Zapisz dane"}},
      {&UiTexts::openMessages, 2,
       {"The graphic is not yet saved!\rSave changes?", "Die Zeichnung ist noch nicht gesichert!\r\xC4nderungen sichern?",
        "Le graphe n'est pas encore sauvegard\xE9!\rSauvegarder les modifications?",
        "O grafico ainda n\xE3o esta salvo!\rSalvar Modifica\xE7\xF5" "es?",
        "Schemat nie zostal jeszcze zapisany!\rZapisac zmiany?"}},
      {&UiTexts::saveMessages, 2, {"Save data", "Datensicherung", "Sauvegarder donn\xE9" "es", "Salvar dados", "Zapisz dane"}},
      {&UiTexts::statistics, 2,
       {"feeder(s)", "Einspeisung(en)", "source(s) fr\xE9quence const", "feeder(s)", "zrodlo(a) zasilania"}},
      {&UiTexts::search, 3,
       {"Searched element\rnot found!", "Das gesuchte Element\rwurde nicht gefunden!",
        "El\xE9ment recherch\xE9\rnon trouv\xE9!", "Searched element\rnot found!", "Nie znaleziono\rszukanego elementu!"}},
      {&UiTexts::elementData, 2,
       {"Transformer (two windings)", "Transformator (Zweiwickler)", "Transformateur (deux enroul.)",
        "Transformador (dois enrrolamentos)", "Transformator (dwuzwojeniowy)"}},
      {&UiTexts::elementData, 15,
       {"Different node names:\rOld:", "Unterschiedliche Knotennamen:\rAlt:", "Different node names:\rOld:",
        "Different node names:\rOld:", "Rozne nazwy wezlow:\rStary:"}},
  };
  for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
    const UiTexts texts = kLanguages[l].fill();
    for (const auto& row : rows) {
      // The English word labels the failure so a mismatch names its row.
      EXPECT_EQ((texts.*row.group)(row.no), row.words[l]) << kLanguages[l].name << " " << row.words[0];
    }
  }
}

// Numbers are 1-based: 0, a negative number and 3, one past the two exit messages, all give an
// empty text rather than failing.
TEST(UiTexts, GroupIndexOutsideTheGroupGivesAnEmptyText) {
  const UiTexts en = UiTexts::english();
  EXPECT_EQ(en.exitMessages(0), "");
  EXPECT_EQ(en.exitMessages(3), "");
  EXPECT_EQ(en.exitMessages(-1), "");
}

}  // namespace
}  // namespace kalviro
