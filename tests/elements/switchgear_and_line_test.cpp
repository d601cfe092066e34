// The label pages of the breaker, busbar, generator and line in the five
// languages, and the registration of their routines.

#include <gtest/gtest.h>

#include "elements/breaker.h"
#include "elements/busbar.h"
#include "elements/element_kinds.h"
#include "elements/generator.h"
#include "elements/line.h"
#include "elements/label_pages.h"

namespace kalviro {
namespace {

using namespace label_line;

constexpr Language kAll[] = {Language::English, Language::German, Language::French, Language::Portuguese,
                             Language::Polish};

// The kind's pages written at slot 20 of an empty table.
struct Pages {
  FieldLabelTable table;
  int count = 0;
  static constexpr int kFirst = 20;

  Pages(LabelRoutine routine, Language language) { routine(table, kFirst, count, language); }
  std::string_view line(int page, int l) const { return table.line(kFirst + page - 1, l).trimmed(); }
  bool field(int page, int l) const { return table.declaresField(kFirst + page - 1, l); }
};

TEST(SwitchgearLabels, PageCountsAndNothingWrittenOutsideTheKindsPages) {
  const struct {
    LabelRoutine routine;
    int pages;
  } kinds[] = {{TXBRK, 1}, {TXBUS, 2}, {TXGEN, 8}, {TXLIN, 7}};
  for (const auto& k : kinds) {
    for (Language lang : kAll) {
      Pages p(k.routine, lang);
      EXPECT_EQ(p.count, k.pages);
      for (int page = 1; page <= FieldLabelTable::kMaxText; ++page) {
        if (page >= Pages::kFirst && page < Pages::kFirst + k.pages) {
          EXPECT_FALSE(p.table.line(page, kCaption).isBlank()) << "every page has a caption";
          continue;
        }
        for (int l = 0; l < FieldLabelTable::kLines; ++l) EXPECT_TRUE(p.table.line(page, l).isBlank());
      }
    }
  }
}

struct Spot {
  LabelRoutine routine;
  Language language;
  int page;
  int line;
  std::string_view text;
};

TEST(SwitchgearLabels, TextsInEveryLanguageAsWindows1252) {
  const Spot spots[] = {
      // Breaker.
      {TXBRK, Language::English, 1, kCaption, "Page 1"},
      {TXBRK, Language::Polish, 1, kCaption, "Strona 1"},
      {TXBRK, Language::French, 1, param(1), "Position disjoncteur: 0=ouvert,1=ferm\xE9"},
      {TXBRK, Language::Portuguese, 1, param(3), "Tempo de interrup\xE7\xE3o [s]"},
      {TXBRK, Language::German, 1, param(5), "Einpolige Abschaltung (z.B. R)"},
      {TXBRK, Language::French, 1, param(5), "Single-pole opening (i.e. a)"},
      {TXBRK, Language::Polish, 1, param(3), "Breaker delay time [s]"},
      {TXBRK, Language::Polish, 1, param(9), "Opoznienie czasowe w trzecim biegunie [ms]"},
      // Busbar.
      {TXBUS, Language::German, 1, param(1), "Nennspannung [kV]"},
      {TXBUS, Language::French, 2, kCaption, "Donn\xE9" "es defaut"},
      {TXBUS, Language::French, 2, kName2, "Noeud de r\xE9" "ference"},
      {TXBUS, Language::English, 2, kCode, "1 = suppress |"},
      {TXBUS, Language::German, 2, kCode, "1 =  |  ausblenden"},
      {TXBUS, Language::Portuguese, 2, kCode, "1 = suppress |"},
      {TXBUS, Language::Polish, 2, param(9), "Rezystancja zwarcia [Ohm] (dla zwarcia 2-fazowego z ziemia)"},
      // Generator.
      {TXGEN, Language::English, 1, param(2), "Voltage phase angle [\xB0]   (Type S)"},
      {TXGEN, Language::English, 1, param(9), " Loadflow data: Type G, S, V -> read help"},
      {TXGEN, Language::French, 3, param(1), "TA Constante d\xB4inertie [s]"},
      {TXGEN, Language::French, 2, param(5), "Upper limit voltage regulation [pu]"},
      {TXGEN, Language::Portuguese, 2, param(2), "Tens\xE3o nominal de m\xE1quina [kV]"},
      {TXGEN, Language::Portuguese, 1, kName1, "Node name"},
      {TXGEN, Language::Polish, 2, kName3, " 1: Hydro-generator"},
      {TXGEN, Language::Polish, 7, kCaption, "Prad wzbudzenia i.exc stanu jalowego"},
      {TXGEN, Language::German, 3, param(6), "I Tr\xE4gheitsmoment [t m^2]"},
      {TXGEN, Language::German, 4, param(1), "Td\" [s]"},
      {TXGEN, Language::German, 8, kCaption, "Zuverl\xE4ssigkeit"},
      {TXGEN, Language::Polish, 6, param(8), "phi(8)"},
      {TXGEN, Language::English, 7, kMidcode, " i.exc values"},
      // Line.
      {TXLIN, Language::German, 3, kCaption, "Folgefehlerdaten"},
      {TXLIN, Language::German, 3, param(3), "Zeitverzug des Fehlereintritts zum 1. Fehler [s]"},
      {TXLIN, Language::Portuguese, 1, kCaption, "Dados de linha"},
      {TXLIN, Language::Portuguese, 1, param(1), "Ext. [km]"},
      {TXLIN, Language::Portuguese, 1, param(2), "R' [Ohm/km]"},
      {TXLIN, Language::French, 1, kName2, "Nom noued 2"},
      {TXLIN, Language::French, 2, kCaption, "Donn\xE9" "es d\xE9" "faut"},
      {TXLIN, Language::Polish, 2, param(9), "Rezystancja zwarciowa R2 [Ohm] (przy zwarciu 2-fazowym z zie"},
      {TXLIN, Language::Polish, 5, param(1), "Wylacz (0: nigdy, 1: natychmiast, 2: z ponownym zalaczeniem)"},
      {TXLIN, Language::German, 5, param(9), "Verz\xF6gerungszeit Zone 2 [s]"},
      {TXLIN, Language::English, 4, kName3, "  is given on this line)"},
      {TXLIN, Language::French, 7, kCaption, "Reliability"},
  };
  for (const Spot& s : spots) {
    Pages p(s.routine, s.language);
    EXPECT_EQ(p.line(s.page, s.line), s.text) << "page " << s.page << " line " << s.line;
  }
}

TEST(SwitchgearLabels, FieldsEachPageDeclares) {
  // Lines (0 caption .. 14 code) that declare a field, per page.
  const struct {
    LabelRoutine routine;
    int page;
    std::vector<int> fields;
  } pages[] = {
      {TXBRK, 1, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {TXBUS, 1, {1, 5}},
      {TXBUS, 2, {1, 2, 5, 7, 9, 10, 11, 12, 13, 14}},
      {TXGEN, 1, {1, 3, 5, 6, 7, 8, 10, 11}},
      {TXGEN, 2, {1, 5, 6, 7, 8, 9, 10, 11}},
      {TXGEN, 8, {}},
      {TXLIN, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {TXLIN, 4, {5, 6}},
      {TXLIN, 5, {1, 2, 5, 6, 7, 8, 12, 13, 14}},
      {TXLIN, 6, {1, 2, 7}},
      {TXLIN, 7, {}},
  };
  for (const auto& pg : pages) {
    for (Language lang : kAll) {
      Pages p(pg.routine, lang);
      std::vector<int> declared;
      for (int l = 1; l < FieldLabelTable::kLines; ++l)
        if (p.field(pg.page, l)) declared.push_back(l);
      EXPECT_EQ(declared, pg.fields) << "page " << pg.page << " language " << static_cast<int>(lang);
    }
  }
}

TEST(SwitchgearLabels, FrenchFaultPagesOfTheLineReadAlikeAndPortugueseIsEnglishAfterPageOne) {
  const Pages french(TXLIN, Language::French);
  for (int l = 0; l < FieldLabelTable::kLines; ++l) EXPECT_EQ(french.line(2, l), french.line(3, l)) << l;
  const Pages portuguese(TXLIN, Language::Portuguese);
  const Pages english(TXLIN, Language::English);
  for (int page = 2; page <= 7; ++page)
    for (int l = 0; l < FieldLabelTable::kLines; ++l) EXPECT_EQ(portuguese.line(page, l), english.line(page, l));
}

TEST(SwitchgearKinds, RegisterTheirRoutines) {
  SymbolTable table;
  registerSwitchgearAndLineSymbols(table);
  const struct {
    std::int32_t type;
    SymbolRoutine draw;
    RotateRoutine rotate;
  } kinds[] = {{GEN, PLGEN, ROTGEN}, {BUS, PLBUS, ROTBUS}, {LIN, PLLIN, ROTLIN}, {BRK, PLBRK, ROTBRK}};
  for (const auto& k : kinds) {
    ASSERT_NE(table.find(k.type), nullptr);
    EXPECT_EQ(table.find(k.type)->draw, k.draw);
    EXPECT_EQ(table.find(k.type)->rotate, k.rotate);
  }
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  addSwitchgearAndLineLabels(routines);
  FieldLabelTable labels;
  int count = 0;
  routines.bySlot[LIN](labels, 1, count, Language::German);
  EXPECT_EQ(labels.line(1, kCaption), "Leitungsdaten");
  for (std::int32_t type : {GEN, BUS, BRK}) {
    routines.bySlot[static_cast<std::size_t>(type)](labels, 1, count, Language::English);
    EXPECT_EQ(count, kStandardPageCounts[static_cast<std::size_t>(type)]);
  }
}

}  // namespace
}  // namespace kalviro
