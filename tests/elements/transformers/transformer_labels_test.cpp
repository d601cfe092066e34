/*
 * Checks the field-label pages that the `TXTRF` and `TXTR3` routines write into a
 * `FieldLabelTable`. Each `Pages` runs one routine for one language from page `kFirst` and keeps
 * the page count it reports. The layout tests reduce every page to a pattern of fields, headings
 * and blank lines and compare it with the expected rows. Further tests check sample texts, English
 * as the result for an unknown language code, the winding-pair numbering, label length and the
 * allowed byte range.
 */
#include "elements/transformers/transformer_labels.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// A first page other than 1 exposes any routine that writes at fixed page numbers instead of
// counting from the first page it is given.
constexpr int kFirst = 11;  // any first page will do
// Every loop over languages uses these five, so a language added to the routines is checked only
// once it is listed here.
constexpr std::array kLanguages = {Language::English, Language::German, Language::French, Language::Portuguese,
                                   Language::Polish};

struct Pages {
  FieldLabelTable table;
  int count = 0;
  // The routine fills the table from `kFirst` and writes the number of pages it used into `count`.
  Pages(LabelRoutine routine, Language language) { routine(table, kFirst, count, language); }
  // Page p (1-based) of the kind, line 0..14, without trailing blanks.
  std::string_view line(int p, int l) const { return table.line(kFirst + p - 1, l).trimmed(); }
};

// Per page the label lines that make a field ('F'), the headings ('H')
// and the lines left blank ('.'): caption, names 1-3, middle code, values
// 1-9, code.
using Layout = std::vector<std::string_view>;

std::string layoutOf(const Pages& p, int page) {
  std::string out;
  for (int l = 1; l < FieldLabelTable::kLines; ++l) {
    const std::string_view text = p.line(page, l);
    out += text.empty() ? '.' : text[0] == ' ' ? 'H' : 'F';
  }
  return out;
}

TEST(TransformerLabels, TwoWindingPagesDeclareTheFieldsOfTheirRows) {
  // names, mid code, values 1-9, code
  const Layout expected = {
      "FFF" "F" "FFFFFFFFF" ".",  // winding 1
      "FF." "F" "FF......." ".",  // winding 2
      "F.F" "F" "FF......." ".",  // neutral earthing reactor
      "HFF" "F" "FFFFFFFFF" "F",  // tap changer, headed
      "..H" "H" "FFFFFFFF." ".",  // magnetization i/ib
      "..H" "H" "FFFFFFFF." ".",  // magnetization phi/phib
      "..." "." "........." ".",  // reliability: its caption only
  };
  // Every language must give the same layout, because the field positions cannot depend on the
  // language.
  for (Language language : kLanguages) {
    const Pages p(TXTRF, language);
    EXPECT_EQ(p.count, 7);
    for (int page = 1; page <= 7; ++page) {
      EXPECT_EQ(layoutOf(p, page), expected[static_cast<std::size_t>(page - 1)])
          << "language " << static_cast<int>(language) << " page " << page;
      EXPECT_FALSE(p.line(page, 0).empty()) << "every page has its caption";
    }
    // The page after the seventh must have an empty caption, which shows the routine stopped at
    // its own pages.
    EXPECT_EQ(p.table.line(kFirst + 7, 0).trimmed(), "") << "nothing beyond its own pages";
  }
}

TEST(TransformerLabels, ThreeWindingPagesDeclareTheFieldsOfTheirRows) {
  // The middle-code column is blank on every page except the tap changer page, where it is a
  // field.
  const Layout expected = {
      "FFF" "." "FFFFFFFFF" ".",  // winding 1 with the transformer's name, iron losses and no-load current
      "FFF" "." "HFFF.HFFF" ".",  // zero sequence 1: reactor; short-circuit and open-circuit impedances
      "FF." "." "FFFFF..FF" ".",  // winding 2
      "FFF" "." "HFFF....." ".",  // zero sequence 2
      "FF." "." "FFFFF..FF" ".",  // winding 3
      "FFF" "." "HFFF....." ".",  // zero sequence 3
      "HFF" "F" "FFFFFFFFF" "F",  // tap changer
      "..." "." "........." ".",  // reliability
  };
  for (Language language : kLanguages) {
    const Pages p(TXTR3, language);
    EXPECT_EQ(p.count, 8);
    for (int page = 1; page <= 8; ++page)
      EXPECT_EQ(layoutOf(p, page), expected[static_cast<std::size_t>(page - 1)])
          << "language " << static_cast<int>(language) << " page " << page;
  }
}

// Each case names a page (1-based) and a line (0 = caption). A heading text keeps its leading
// space, for example " Tap changer (Loadflow only)".
TEST(TransformerLabels, TextsPerLanguage) {
  const struct {
    LabelRoutine routine;
    Language language;
    int page, line;
    std::string_view text;
  } cases[] = {
      {TXTRF, Language::English, 1, 0, "Winding 1"},
      {TXTRF, Language::English, 1, 4, "Vector group (Yy,Yd,Dy,Dd,Y0)"},
      {TXTRF, Language::English, 2, 4, "Classification figure (00,05,06,11)"},
      {TXTRF, Language::English, 4, 1, " Tap changer (Loadflow only)"},
      {TXTRF, Language::English, 4, 13, "setpoint active power [MW]"},
      {TXTRF, Language::English, 4, 14, "Direction of active power flow (12)"},
      {TXTRF, Language::English, 4, 12, "Phase angle of additional voltage [\xB0]"},
      {TXTRF, Language::English, 5, 12, "i/ib(8) [pu]"},
      {TXTRF, Language::English, 6, 5, "phi/phib(1) [pu]"},
      {TXTRF, Language::German, 1, 4, "Schaltgruppe (Yy,Yd,Dy,Dd,Y0)"},
      {TXTRF, Language::German, 1, 10, "Eisenverluste Pfe [kW]"},
      {TXTRF, Language::German, 3, 4, "Anschluss (OS,US)"},
      {TXTRF, Language::German, 4, 9, "Gr\xF6sste Stufe"},
      {TXTRF, Language::German, 4, 11, "Spannungs\xE4nderung/Stufe [%]"},
      {TXTRF, Language::German, 5, 0, "S\xE4ttigung i/ib"},
      {TXTRF, Language::German, 7, 0, "Zuverl\xE4ssigkeit"},
      {TXTRF, Language::French, 1, 0, "Enroulement 1"},
      {TXTRF, Language::French, 1, 4, "Couplage (Yy,Yd,Dy,Dd)"},
      {TXTRF, Language::French, 3, 0, "R\xE9" "acteur du neutre"},
      {TXTRF, Language::French, 4, 0, "Prise r\xE9gulation"},
      {TXTRF, Language::French, 4, 1, " Prise r\xE9gulation (Ecoul. Puis.)"},
      {TXTRF, Language::Portuguese, 1, 0, "Winding 1"},
      {TXTRF, Language::Portuguese, 1, 4, "Liga\xE7\xE3o (Yy,Yd,Dy,Dd,Y0)"},
      {TXTRF, Language::Portuguese, 3, 0, "Neutral earthing reactor"},
      {TXTRF, Language::Portuguese, 4, 1, " Tap changer (Loadflow only)"},
      {TXTRF, Language::Polish, 1, 0, "Uzwojenie 1"},
      {TXTRF, Language::Polish, 1, 4, "Grupa wektorowa (Yy,Yd,Dy,Dd,Y0)"},
      {TXTRF, Language::Polish, 3, 0, "Cewka uziemiajaca"},
      {TXTRF, Language::Polish, 4, 0, "Przelacznik zaczepow transf."},
      {TXTRF, Language::Polish, 4, 1, " Przelacznik zaczepow (tylko podzczas rozplywu mocy)"},
      {TXTR3, Language::English, 1, 10, "Iron losses [kW]"},
      {TXTR3, Language::English, 2, 1, "Earthing node of neutr. earth. reactor, if not earthed"},
      {TXTR3, Language::English, 2, 5, " Short circuit impedance"},
      {TXTR3, Language::English, 2, 13, "R0/X0, windings 1-2"},
      {TXTR3, Language::English, 5, 12, "Vector group winding 3 (Y,D)"},
      {TXTR3, Language::English, 6, 0, "Zero seq. sys. 3"},
      {TXTR3, Language::English, 7, 4, "Tap side (No. of winding)"},
      {TXTR3, Language::German, 1, 10, "Eisenverluste Vfe [kW]"},
      {TXTR3, Language::German, 1, 11, "io [%]"},
      {TXTR3, Language::German, 3, 13, "Kennzahl Wickl. 2-3 (00,05,06,11)"},
      {TXTR3, Language::German, 4, 2, "R-Sternpunktreaktanz [Ohm]"},
      {TXTR3, Language::German, 7, 4, "Regelseite (Wicklungs-Nr.)"},
      {TXTR3, Language::French, 2, 0, "Comp. homo. 1"},
      {TXTR3, Language::Portuguese, 2, 0, "Zero seq. sys. 1"},
      {TXTR3, Language::Polish, 2, 0, "Skladowa zerowa sys. 1"},
      {TXTR3, Language::Polish, 7, 1, " Przelacznik zaczepow (tylko podzczas rozplywu mocy)"},
  };
  for (const auto& c : cases) {
    // Each case builds its own pages, so any case can fail without affecting the others.
    const Pages p(c.routine, c.language);
    EXPECT_EQ(p.line(c.page, c.line), c.text) << "language " << static_cast<int>(c.language) << " page " << c.page;
  }
}

TEST(TransformerLabels, AnUnknownLanguageCodeGivesTheEnglishPages) {
  for (LabelRoutine routine : {LabelRoutine(TXTRF), LabelRoutine(TXTR3)}) {
    const Pages english(routine, Language::English);
    // The pages built from language code 5 are compared with the English pages line by line,
    // captions included.
    const Pages other(routine, languageFromCode(5));
    for (int page = 1; page <= english.count; ++page)
      for (int l = 0; l < FieldLabelTable::kLines; ++l) EXPECT_EQ(other.line(page, l), english.line(page, l));
  }
}

// The three-winding dialog renumbers the winding pairs in the labels and
// offers "SPAR" behind the clock numbers' "11)": every language keeps them.
TEST(TransformerLabels, PairLabelsNameTheirPairInEveryLanguage) {
  // Each entry lists the lines of one page whose label must contain its winding pair, for example
  // "1-2" on pages 1 and 2.
  const struct {
    int page;
    std::vector<int> lines;
    std::string_view pair;
  } pairs[] = {
      {1, {7, 8, 9, 13}, "1-2"}, {2, {6, 7, 8, 11, 12, 13}, "1-2"}, {3, {7, 8, 9, 13}, "2-3"},
      {4, {6, 7, 8}, "2-3"},     {5, {7, 8, 9, 13}, "1-3"},         {6, {6, 7, 8}, "1-3"},
  };
  for (Language language : kLanguages) {
    const Pages p(TXTR3, language);
    for (const auto& pair : pairs)
      for (int l : pair.lines)
        EXPECT_NE(p.line(pair.page, l).find(pair.pair), std::string_view::npos)
            << "language " << static_cast<int>(language) << " page " << pair.page << " line " << l;
    for (int page : {1, 3, 5}) EXPECT_TRUE(p.line(page, 13).ends_with("11)")) << p.line(page, 13);
  }
}

TEST(TransformerLabels, LabelsFitTheDialogAndAreWindows1252) {
  for (LabelRoutine routine : {LabelRoutine(TXTRF), LabelRoutine(TXTR3)}) {
    for (Language language : kLanguages) {
      const Pages p(routine, language);
      for (int page = 1; page <= p.count; ++page) {
        for (int l = 0; l < FieldLabelTable::kLines; ++l) {
          const std::string_view text = p.line(page, l);
          SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(language) << " page " << page << " line "
                                          << l << ": " << text);
          // The dialog shows 55 characters of a label.
          if (l > 0) {
            EXPECT_LE(text.size(), 55u);
          }
          for (unsigned char b : text) {
            // Allows only printable single bytes: no control characters, no DEL and nothing in
            // 0x80 to 0x9F.
            EXPECT_TRUE(b >= 0x20 && b != 0x7F && (b < 0x80 || b >= 0xA0)) << int{b};
            // 0xC3 and 0xC5 are UTF-8 lead bytes for accented Latin letters. Their presence would
            // show a text encoded as UTF-8 instead of single-byte.
            EXPECT_TRUE(b != 0xC3 && b != 0xC5) << "no UTF-8 in the texts";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kalviro
