/*
 * Checks TXSTEUER, which writes the control data labels into a FieldLabelTable from a given page
 * on and reports how many pages it wrote. Record n lands on page kFirstPage + n - 1. For each
 * language, six sample labels are compared with trailing blanks trimmed. The captions, the
 * unlabelled fields and the page after the fifth must declare no field.
 */
#include "external_runs/control_data_labels.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "elements/label_pages.h"

namespace kalviro {
namespace {

using namespace label_line;

constexpr int kFirstPage = 40;

// A few labels of every record in each language: German and Polish have
// their own texts, French only some (others English), Portuguese none.
// Fields without a label stay blank, and so do the captions.
TEST(ControlDataLabels, FiveRecordsInEveryLanguage) {
  // Record number, counted from 1, and the label line within its page.
  struct Field {
    int record;
    int line;
  };
  // Order matches `texts` in each case: `texts[i]` is the label expected at `fields[i]`.
  const Field fields[] = {{1, kMidcode}, {1, param(7)}, {2, param(5)}, {3, kMidcode}, {4, param(3)}, {5, param(3)}};
  struct Case {
    Language language;
    std::string texts[6];
  };
  const Case cases[] = {
      {Language::English,
       {"0: Instantaneous mode, 4: Stability mode", "Replace exist. disturbance files (0: No, 1: Yes)",
        "Convergence factor I", "Imped. corr. (0: No, 1: IEC909-1988, 2: IEC60909-0:2001)", " LV network (Un < 1 kV):",
        "Voltage at fault location [pu]"}},
      {Language::German,
       {"0: Momentanwert-, 4: Stabilit\xE4tsteil", "Vorh. St\xF6rdateien ersetzen (0: Nein, 1: Ja)",
        "Konvergenzfaktor I", "Impedanzkorr. (0: Ohne, 1: VDE0102(1990), 2: VDE0102(2002))", " NS-Netz (Un < 1 kV):",
        "Spannung am Fehlerort [pu]"}},
      {Language::French,
       {"0: Mode Instantan\xE9, 4: Mode Stabilit\xE9", "Replace exist. disturbance files (0: No, 1: Yes)",
        "Facteur  convergence I", "Corr. d'imped. (0: Non, 1: CEI909-1988, 2: CEI60909-0:2001)",
        " LV network (Un < 1 kV):", "Voltage at fault location [pu]"}},
      {Language::Portuguese,
       {"0: Instantaneous mode, 4: Stability mode", "Replace exist. disturbance files (0: No, 1: Yes)",
        "Convergence factor I", "Imped. corr. (0: No, 1: IEC909-1988, 2: IEC60909-0:2001)", " LV network (Un < 1 kV):",
        "Voltage at fault location [pu]"}},
      // The two labels that fill all 60 characters end without their
      // closing parenthesis.
      {Language::Polish,
       {"0: Oblicz. stan nieustalony, 4: Oblicz. stan ustalony",
        "Czy zastapic istniejacy plik z zakloceniami? (0: Nie, 1: Tak", "Wspolczynnik konwergencji I",
        "Imped. korekcyjna (0: No, 1: IEC909-1988, 2: IEC60909-0:2001", " Siec nn (Un < 1 kV):",
        "Napiecie w miejscu zwarcia [pu]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    FieldLabelTable table;
    int pages = 0;
    // `pages` is an output, expected to be one page per record.
    TXSTEUER(table, kFirstPage, pages, c.language);
    EXPECT_EQ(pages, 5);
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      const Field& f = fields[i];
      // Lines are stored padded, so only the trimmed text is compared.
      EXPECT_EQ(trimRight(table.line(kFirstPage + f.record - 1, f.line).view()), c.texts[i])
          << "record " << f.record << " line " << f.line;
    }
    for (int record = 1; record <= 5; ++record) EXPECT_FALSE(table.declaresField(kFirstPage + record - 1, kCaption));
    // Unlabelled: record 1 has no names, record 5 no parameter 2.
    EXPECT_FALSE(table.declaresField(kFirstPage, kName1));
    EXPECT_FALSE(table.declaresField(kFirstPage + 4, param(2)));
    EXPECT_FALSE(table.declaresField(kFirstPage + 5, kName1)) << "the next page is not written";
    // Compared untrimmed: both labels take every column, so the stored line equals the text
    // exactly, with no padding after it.
    if (c.language == Language::Polish) {
      EXPECT_EQ(table.line(kFirstPage, param(7)).view(), c.texts[1]);
      EXPECT_EQ(table.line(kFirstPage + 2, kMidcode).view(), c.texts[3]);
    }
  }
}

}  // namespace
}  // namespace kalviro
