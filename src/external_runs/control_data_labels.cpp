/*
 * Holds the field labels of the five control-data records as one constant table. Each entry names
 * a record, a line of its page and its texts in five languages, and writeLabelPages puts them on
 * one page per record, in record order, from the first page given. TXSTEUER writes the table and
 * reports the page count, and controlDataLabelRoutine wraps it for the start-up's routine table.
 * The two switching-delay helpers build the texts the dialog shows in the place of the
 * short-circuit record's per-level parameter labels, which the table leaves out. No state is kept
 * between calls.
 */
#include "external_runs/control_data_labels.h"

#include <array>

#include "elements/label_pages.h"

namespace kalviro {

namespace {

using namespace label_line;

// Record (page), line; English, German, French, Portuguese, Polish; nullptr
// shows the English text.  French texts exist only for a few fields.
constexpr LabelText kControlLabels[] = {
    // Record 1: dynamic simulation.
    {1, kMidcode,
     {"0: Instantaneous mode, 4: Stability mode", "0: Momentanwert-, 4: Stabilit\xE4tsteil",
      "0: Mode Instantan\xE9, 4: Mode Stabilit\xE9", nullptr, "0: Oblicz. stan nieustalony, 4: Oblicz. stan ustalony"}},
    {1, param(1),
     {"Nominal frequency [Hz]", "Nennfrequenz [Hz]", "Fr\xE9quence nominale [Hz]", nullptr,
      "Czestotliwosc znamionowa [Hz]"}},
    {1, param(2),
     {"Integration time step [ms]", "Integrations-Zeitschritt [ms]", "Pas d\xB4Integration [ms]", nullptr,
      "Krok calkowania [ms]"}},
    {1, param(3),
     {"Plot time step [ms]", "Plotter-Zeitschritt [ms]", "Pas plotteur [ms]", nullptr,
      "Odstep czasowy dla tworzenia wykresu [ms]"}},
    {1, param(4),
     {"Time end of calculation [s]", "Endzeit Berechnung [s]", "Temps fin de calcul [s]", nullptr,
      "Czas koncowy kalkulacji [s]"}},
    {1, param(5),
     {"Time end of diagram [s]", "Endzeit Plotterbild [s]", "Temps fin plotteur [s]", nullptr,
      "Czas koncowy wykresu [s]"}},
    {1, param(6), {"Start time of diagram [s]", "Startzeit Plotterbild [s]", nullptr, nullptr, "Czas poczatkowy wykresu [s]"}},
    {1, param(7),
     {"Replace exist. disturbance files (0: No, 1: Yes)", "Vorh. St\xF6rdateien ersetzen (0: Nein, 1: Ja)", nullptr,
      nullptr, "Czy zastapic istniejacy plik z zakloceniami? (0: Nie, 1: Tak"}},
    {1, param(8),
     {"2: 3-phase loadflow (with induc. coupl.)", "2: 3-phasiger Lastfluss (mit indukt. Koppl.)", nullptr, nullptr,
      "2: 3-fazowy rozplyw obciazenia (z sprzezenem induk.)"}},
    {1, param(9),
     {"Max. number of loadflow iterations", "Max. Lastflussiterationszahl", nullptr, nullptr,
      "Max. liczba iteracji rozplwu mocy"}},
    // Record 2: load flow of the external program.
    {2, kName2,
     {"Output only voltage level [kV]", "Ausgabe nur f\xFCr Spannungsebene [kV]", nullptr, nullptr,
      "Wyjsciowy poziom napiecia [kV]"}},
    {2, kMidcode,
     {"Record of input data (1: Yes, 0: No)", "Protokoll der Eingabedaten (1: Ja, 0: Nein)", nullptr, nullptr,
      "Zapis danych wejsciowych (1: tak, 0: nie)"}},
    {2, param(1),
     {"Rated frequency [Hz]", "Netzfrequenz [Hz]", "Fr\xE9quence nominale [Hz]", nullptr,
      "Znamionowa czestotliwosc [Hz]"}},
    {2, param(2),
     {"Accuracy limit [pu]", "Genauigkeitsschranke [pu]", "Limite de pr\xE9" "cision [pu]", nullptr,
      "Granica dokladnosci [pu]"}},
    {2, param(3),
     {"Lower voltage limit [%]", "Untergrenze Spannungsband [%]", "Tension limite inf\xE9rieure [%]", nullptr,
      "Dolna granica napiecia [%]"}},
    {2, param(4),
     {"Upper voltage limit [%]", "Obergrenze  Spannungsband [%]", "Tension limite sup\xE9rieure [%]", nullptr,
      "Gorna granica napiecia [%]"}},
    {2, param(5),
     {"Convergence factor I", "Konvergenzfaktor I", "Facteur  convergence I", nullptr, "Wspolczynnik konwergencji I"}},
    {2, param(6),
     {"Convergence factor U", "Konvergenzfaktor U", "Facteur convergence U", nullptr, "Wspolczynnik konwergencji U"}},
    {2, param(7),
     {"Convergence factor Q", "Konvergenzfaktor Q", "Facteur convergence Q", nullptr, "Wspolczynnik konwergencji Q"}},
    {2, param(8),
     {"Convergence factor T", "Konvergenzfaktor T", "Facteur convergence T", nullptr, "Wspolczynnik konwergencji T"}},
    {2, param(9),
     {"Max. number of iterations", "Max. Iterationszahl", "Nbre. Max. Iteration", nullptr, "Max. liczba iteracji"}},
    // Record 3: short circuit of the external program.  Parameters 2 to 6
    // are labelled per voltage level when the dialog opens.
    {3, kName1,
     {"c-factor max [pu] (Un < 1kV)", "c-Faktor max [pu] (Un < 1kV)", nullptr, nullptr,
      "Max wspolczynnik c [pu] (Un < 1kV)"}},
    {3, kName2,
     {"c-factor max [pu] (Un > 1kV)", "c-Faktor max [pu] (Un > 1kV)", nullptr, nullptr,
      "Max wspolczynnik c [pu] (Un > 1kV)"}},
    {3, kName3,
     {"Fault type (3: 3pole, 2: 2pole)", "Kurzschlussart (2: 2pol, 3: 3pol)", nullptr, nullptr,
      "Typ zwarcia (3: 3biegun, 2: 2biegun)"}},
    {3, kMidcode,
     {"Imped. corr. (0: No, 1: IEC909-1988, 2: IEC60909-0:2001)",
      "Impedanzkorr. (0: Ohne, 1: VDE0102(1990), 2: VDE0102(2002))",
      "Corr. d'imped. (0: Non, 1: CEI909-1988, 2: CEI60909-0:2001)", nullptr,
      "Imped. korekcyjna (0: No, 1: IEC909-1988, 2: IEC60909-0:2001"}},
    {3, param(1),
     {"Network frequency [Hz]", "Netzfrequenz [Hz]", "Fr\xE9quence nominale [Hz]", nullptr, "Czestotliwosc sieci [Hz]"}},
    {3, param(8),
     {"Calculation of ip (0: Equivalent frequency, 1: R/X)", "ip-Berechnung (0: Ersatzfrequenz, 1: R/X)", nullptr,
      nullptr, "Obliczanie ip (0: Rownowazna czestotliwosc, 1: R/X)"}},
    {3, kCode,
     {"Topology (0: Meshed, 1: Non-meshed)", "Topologie (0: Vermascht, 1: Unvermascht)", nullptr, nullptr,
      "Topologia(0: oczkowa, 1: nieoczkowa)"}},
    // Record 4: short circuit of the simulation program after IEC.
    {4, kName1,
     {"Fault type (1: 1pole, 2: 2pole, 3: 3pole)", "Kurzschlussart (1: 1pol, 2: 2pol, 3: 3pol)", nullptr, nullptr,
      "Typ zwarcia (1: 1biegun, 2: 2biegun, 3: 3biegun)"}},
    {4, kName2,
     {"Calculation (1: Maximum, 2: Minimum)", "Berechnung (1: Maximal-, 2: Minimalwert)", nullptr, nullptr,
      "Obliczanie (1: Maximum, 2: Minimum)"}},
    {4, kName3,
     {"Partial short circuit currents (0: No, 1: Yes)", "Teilkurzschlussstr\xF6me (0: Nein, 1: Ja)", nullptr, nullptr,
      "Prady zwarciowe czesciowe? (0: No, 1: Yes)"}},
    {4, param(1), {"Network frequency [Hz]", "Netzfrequenz [Hz]", nullptr, nullptr, "Czestotliwosc sieci [Hz]"}},
    {4, param(3),
     {" LV network (Un < 1 kV):", " NS-Netz (Un < 1 kV):", nullptr, nullptr, " Siec nn (Un < 1 kV):"}},
    {4, param(4), {"c-factor max [pu]", "c-factor max [pu]", nullptr, nullptr, "Max wspolczynnik c [pu]"}},
    {4, param(5), {"c-factor min [pu]", "c-factor min [pu]", nullptr, nullptr, "Min wspolczynnik c [pu]"}},
    {4, param(6),
     {" MV/HV network (Un > 1 kV):", " MS-/HS-Netz (Un > 1 kV):", nullptr, nullptr, " Siec SN/WN (Un > 1 kV):"}},
    {4, param(7), {"c-factor max [pu]", "c-factor max [pu]", nullptr, nullptr, "Max wspolczynnik c [pu]"}},
    {4, param(8), {"c-factor min [pu]", "c-factor min [pu]", nullptr, nullptr, "Min wspolczynnik c [pu]"}},
    {4, param(9),
     {"Line capacitances (0: Without, 1: With)", "Leitungskapazit\xE4ten (0: Ohne, 1: Mit)", nullptr, nullptr,
      "Pojemnosci lini (0: bez, 1: z)"}},
    {4, kCode,
     {"Impedance corr. (0: No, 1: Yes)", "Impedanzkorrekturen (0: Ohne, 1: Mit)", nullptr, nullptr,
      "Impedancja korekcyjna (0: Nie, 1: Tak)"}},
    // Record 5: short circuit of the simulation program after ANSI.
    {5, kName1,
     {"Fault type (1: 1pole, 2: 2pole, 3: 3pole)", "Kurzschlussart (1: 1pol, 2: 2pol, 3: 3pol)", nullptr, nullptr,
      "Typ zwarcia (1: 1biegun, 2: 2biegun, 3: 3biegun)"}},
    {5, param(1), {"Network frequency [Hz]", "Netzfrequenz [Hz]", nullptr, nullptr, "Czestotliwosc sieci [Hz]"}},
    {5, param(3),
     {"Voltage at fault location [pu]", "Spannung am Fehlerort [pu]", nullptr, nullptr,
      "Napiecie w miejscu zwarcia [pu]"}},
    {5, param(9),
     {"Line capacitances (0: Without, 1: With)", "Leitungskapazit\xE4ten (0: Ohne, 1: Mit)", nullptr, nullptr,
      "Pojemnosci lini (0: bez, 1: z)"}},
};

// The page count TXSTEUER reports; the table has entries for records 1 to 5, so every record gets
// its page. Lines a record has no entry for, such as record 3's parameters 2 to 7 and 9, are not
// written at all. Record 4's parameters 3 and 6 begin with a blank, so the dialog shows them as
// headings without a field.
constexpr int kControlRecords = 5;

}  // namespace

// Sets the count before writing, so the caller gets 5 whatever the language is; `firstPage` and
// `language` go to writeLabelPages unchanged, and the table is the same for every call.
void TXSTEUER(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = kControlRecords;
  writeLabelPages(table, firstPage, language, kControlLabels);
}

// Wraps TXSTEUER in a lambda with the LabelRoutine parameter list so it can sit in the start-up's
// table; the lambda captures nothing, so it keeps no state and can be called any number of times.
LabelRoutine controlDataLabelRoutine() {
  return [](FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
    TXSTEUER(table, firstPage, pageCount, language);
  };
}

// Only German gets its own wording, with the level joined by hyphens, e.g. "20" gives
// "Schaltverzug 20-kV-Netz [s]"; every other language, French and Polish included, gets the
// English form. The level text is inserted exactly as given, with no trimming, so any blanks in it
// appear in the label.
std::string switchingDelayLabel(std::string_view levelText, Language language) {
  if (language == Language::German) return "Schaltverzug " + std::string(levelText) + "-kV-Netz [s]";
  return "Switching delay " + std::string(levelText) + " kV net [s]";
}

// The leading blank is part of the text: the dialog shows a parameter whose label begins with a
// blank but holds text as a heading without a field, so the first delay slot stays fieldless when
// the drawing has no voltage level. The result views a string literal and stays valid for the
// whole run.
std::string_view switchingDelayHeading(Language language) {
  return language == Language::German ? " Schaltverzug" : " Switching delay";
}

}  // namespace kalviro
