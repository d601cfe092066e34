/*
 * Holds the transformer dialog's field labels in five languages and writes them for either kind.
 * Each LabelText entry gives a page, a line on it (caption, a name cell, a code cell or param(n))
 * and one text per language. Page p labels row p-1 from the head row, so the lines follow the cell
 * constants of transformer_fields.h; for example, TR3_CONNECTION(k), parameter column 8 of row
 * 2(k-1), is labelled as param(8) on page 2k-1. The macros expand to runs of entries and are
 * undefined once both tables are built. TXTRF and TXTR3 each report their kind's page count and
 * hand the matching table to writeLabelPages.
 */
#include "elements/transformers/transformer_labels.h"

#include "elements/label_pages.h"

namespace kalviro {

namespace {

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English
// text.  The Polish texts do without the letters Windows-1252 lacks.
//
// The pages of the two kinds share most of their texts; these macros write
// the shared lines of a page with its winding number w and winding pair p
// (string literals).  The three-winding dialog finds the pair ("1-2",
// "2-3", "1-3") and the closing "11)" of the clock-number labels in these
// texts and rewrites them for the voltage order, so every language keeps
// both.

// Caption, node, star point and the two voltages of a winding's page.
#define KALVIRO_WINDING_HEAD(page, w)                                                                              \
  {page, kCaption, {"Winding " w, "Wicklung " w, "Enroulement " w, nullptr, "Uzwojenie " w}},                      \
      {page, kName1, {"Node name " w, "Knotenname " w, "Nom du noeud " w, nullptr, "Nazwa wezla " w}},             \
      {page, kName2, {"Neutral point " w, "Sternpunktname " w, "Point neutre " w, nullptr, "Punkt neutralny " w}}, \
      {page, param(1),                                                                                             \
       {"Rated transformer voltage [kV]", "Trafo-Bemessungsspannung [kV]",                                         \
        "Tension assign\xE9" "e du transformateur [kV]", nullptr, "Napiecie znamionowe transformatora [kV]"}},     \
      {page, param(2),                                                                                             \
       {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale du r\xE9seau [kV]", nullptr,    \
        "Napiecie znamionowe sieci [kV]"}}

// Unlike the other macros, this expands to one braced entry, not a comma-separated run, so it
// stands as a single element of a table. It labels name column 3 of page 1, where both kinds keep
// the transformer's name (TRF_NAME and TR3_NAME are both row 0, column 3).
#define KALVIRO_TRANSFORMER_NAME(page)                                                                     \
  {                                                                                                        \
    page, kName3, {                                                                                        \
      "Branch name of transformer", "Name des Transformators", "Nom de branche du transformateur", nullptr, \
          "Nazwa galezi transformatora"                                                                    \
    }                                                                                                      \
  }

// The pair values and the connection of a three-winding transformer's
// winding page.
#define KALVIRO_TR3_WINDING_VALUES(page, w, p)                                                                   \
  {page, param(3),                                                                                               \
   {"Rated power, windings " p " [MVA]", "Bemessungsleistung, Wickl. " p " [MVA]",                              \
    "Puissance assign\xE9" "e, enroul. " p " [MVA]", nullptr, "Moc znamionowa, uzw. " p " [MVA]"}},             \
      {page, param(4),                                                                                           \
       {"uRr, windings " p " [%] (uRr > 0)", "uRr, Wickl. " p " [%] (uRr > 0)", "uRr, enroul. " p " [%] (uRr > 0)", \
        nullptr, "uRr, uzw. " p " [%] (uRr > 0)"}},                                                              \
      {page, param(5),                                                                                           \
       {"ukr, windings " p " [%] (ukr > uRr)", "ukr, Wickl. " p " [%] (ukr > uRr)",                              \
        "ukr, enroul. " p " [%] (ukr > uRr)", nullptr, "ukr, uzw. " p " [%] (ukr > uRr)"}},                      \
      {page, param(8),                                                                                           \
       {"Vector group winding " w " (Y,D)", "Schaltung Wickl. " w " (Y,D)", "Couplage enroulement " w " (Y,D)",  \
        nullptr, "Polaczenie uzwojenia " w " (Y,D)"}},                                                           \
      {page, param(9),                                                                                           \
       {"Class. figure wind. " p " (00,05,06,11)", "Kennzahl Wickl. " p " (00,05,06,11)",                        \
        "Indice horaire enroul. " p " (00,05,06,11)", nullptr, "Liczba godz. uzw. " p " (00,05,06,11)"}}

// The zero-sequence values of a pair, on the lines from `first` on.
#define KALVIRO_TR3_ZERO_SEQUENCE_VALUES(page, first, p)                                                          \
  {page, param(first), {"R0/R1, windings " p, "R0/R1, Wickl. " p, "R0/R1, enroul. " p, nullptr, "R0/R1, uzw. " p}}, \
      {page, param(first + 1),                                                                                    \
       {"X0/X1, windings " p, "X0/X1, Wickl. " p, "X0/X1, enroul. " p, nullptr, "X0/X1, uzw. " p}},              \
      {page, param(first + 2),                                                                                    \
       {"R0/X0, windings " p, "R0/X0, Wickl. " p, "R0/X0, enroul. " p, nullptr, "R0/X0, uzw. " p}}

// A three-winding transformer's zero-sequence page: the neutral earthing
// reactor of winding w and the short-circuit zero-sequence impedance of
// pair p.
#define KALVIRO_TR3_ZERO_SEQUENCE(page, w, p)                                                                     \
  {page, kCaption, {"Zero seq. sys. " w, "Nullsystem " w, "Comp. homo. " w, nullptr, "Skladowa zerowa sys. " w}}, \
      {page, kName1,                                                                                              \
       {"Earthing node of neutr. earth. reactor, if not earthed", "Erdknoten Sternpunktreaktanz, wenn nicht geerdet", \
        "Noeud de terre du r\xE9" "acteur de neutre, si non \xE0 la terre", nullptr,                               \
        "Wezel uziemienia dlawika, jesli nie uziemiony"}},                                                        \
      {page, kName2,                                                                                              \
       {"R-Neutral earthing reactor [Ohm]", "R-Sternpunktreaktanz [Ohm]", "R du r\xE9" "acteur de neutre [Ohm]",  \
        nullptr, "R dlawika uziemiajacego [Ohm]"}},                                                               \
      {page, kName3,                                                                                              \
       {"X-Neutral earthing reactor [Ohm]", "X-Sternpunktreaktanz [Ohm]", "X du r\xE9" "acteur de neutre [Ohm]",  \
        nullptr, "X dlawika uziemiajacego [Ohm]"}},                                                               \
      {page, param(1),                                                                                            \
       {" Short circuit impedance", " Kurzschluss-Nullimpedanzen",                                                \
        " Imp\xE9" "dances homopolaires de court-circuit", nullptr, " Impedancje zerowe zwarciowe"}},            \
      KALVIRO_TR3_ZERO_SEQUENCE_VALUES(page, 2, p)

// The tap changer's page but its tap-side label, which differs by kind.
#define KALVIRO_TAP_CHANGER(page)                                                                                 \
  {page, kCaption, {"Tap changer", "Stufenschalter", "Prise r\xE9gulation", nullptr, "Przelacznik zaczepow transf."}}, \
      {page, kName1,                                                                                              \
       {" Tap changer (Loadflow only)", " Stufenschalter (nur Lastfluss)", " Prise r\xE9gulation (Ecoul. Puis.)", \
        nullptr, " Przelacznik zaczepow (tylko podzczas rozplywu mocy)"}},                                        \
      {page, kName2, {"Control node", "Regelknoten", "Noeud de r\xE9glage", nullptr, "Wezel regulacji"}},         \
      {page, kName3,                                                                                              \
       {"Control (0: OFF, 1: ON)", "Regelung (0: AUS, 1: EIN)", "R\xE9glage (0: ARRET, 1: MARCHE)", nullptr,      \
        "Regulacja (0: WYL, 1: ZAL)"}},                                                                           \
      {page, param(1), {"Setpoint voltage [%]", "Sollspannung [%]", "Tension de consigne [%]", nullptr,          \
                        "Napiecie zadane [%]"}},                                                                  \
      {page, param(2),                                                                                            \
       {"Voltage range, lower limit [%]", "Spannungsband, untere Grenze [%]",                                     \
        "Plage de tension, limite inf\xE9rieure [%]", nullptr, "Zakres napiecia, dolna granica [%]"}},            \
      {page, param(3),                                                                                            \
       {"Voltage range, upper limit [%]", "Spannungsband, obere Grenze [%]",                                      \
        "Plage de tension, limite sup\xE9rieure [%]", nullptr, "Zakres napiecia, gorna granica [%]"}},            \
      {page, param(4), {"Lowest step", "Kleinste Stufe", "Prise minimale", nullptr, "Najnizszy zaczep"}},         \
      {page, param(5), {"Largest step", "Gr\xF6sste Stufe", "Prise maximale", nullptr, "Najwyzszy zaczep"}},      \
      {page, param(6), {"Starting position", "Anfangsstellung", "Position initiale", nullptr, "Polozenie poczatkowe"}}, \
      {page, param(7),                                                                                            \
       {"Voltage-change/step [%]", "Spannungs\xE4nderung/Stufe [%]", "Variation de tension/prise [%]", nullptr,   \
        "Zmiana napiecia/zaczep [%]"}},                                                                           \
      {page, param(8),                                                                                            \
       {"Phase angle of additional voltage [\xB0]", "Winkellage Zusatzspannung [\xB0]",                           \
        "D\xE9phasage de la tension additionnelle [\xB0]", nullptr, "Kat fazowy napiecia dodatkowego [\xB0]"}},   \
      {page, param(9),                                                                                            \
       {"setpoint active power [MW]", "Sollwirkleistung [MW]", "Puissance active de consigne [MW]", nullptr,      \
        "Zadana moc czynna [MW]"}},                                                                               \
      {page, kCode,                                                                                               \
       {"Direction of active power flow (12)", "Wirkflussrichtung (12)", "Sens du flux de puissance active (12)", \
        nullptr, "Kierunek przeplywu mocy czynnej (12)"}}

// Only the caption is given. The reliability page is the last row of either kind (page 7 of the
// two-winding table, page 8 of the three-winding table) and gets no field labels from these
// tables. Like KALVIRO_TRANSFORMER_NAME, it is a single braced entry.
#define KALVIRO_RELIABILITY(page) \
  { page, kCaption, {"Reliability", "Zuverl\xE4ssigkeit", "Fiabilit\xE9", nullptr, "Niezawodnosc"} }

// A normalized magnetization curve page of quantity v: caption, headings
// and the eight point labels "v(1) [pu]" to "v(8) [pu]".
#define KALVIRO_MAGNETIZATION(page, v)                                                                 \
  {page, kCaption, {"Magnetization " v, "S\xE4ttigung " v, "Magn\xE9tisation " v, nullptr, "Magnesowanie " v}},  \
      {page, kName3,                                                                                               \
       {" Normalized magnetization curve", " S\xE4ttigungskennlinie", " Courbe de magn\xE9tisation normalis\xE9" "e", \
        nullptr, " Znormalizowana krzywa magnesowania"}},                                                          \
      {page, kMidcode, {" " v " values", " " v "-Werte", " Valeurs " v, nullptr, " Wartosci " v}},                 \
      {page, param(1), allLanguages(v "(1) [pu]")}, {page, param(2), allLanguages(v "(2) [pu]")},                   \
      {page, param(3), allLanguages(v "(3) [pu]")}, {page, param(4), allLanguages(v "(4) [pu]")},                   \
      {page, param(5), allLanguages(v "(5) [pu]")}, {page, param(6), allLanguages(v "(6) [pu]")},                   \
      {page, param(7), allLanguages(v "(7) [pu]")}, {page, param(8), allLanguages(v "(8) [pu]")}

// Seven pages, one per row of a two-winding transformer. Page 1 is winding 1, with the vector
// group code and parameters 3 to 9 (TRF_SR through TRF_X0X1). Page 2 is winding 2, adding only the
// clock code. Page 3 is the neutral earthing reactor, with no label for name column 2. Page 4 is
// the tap changer, whose side is asked as OS/US, the values TAP_SIDE holds for this kind. Pages 5
// and 6 are the two magnetization curves, and page 7 is reliability. Where an escaped letter is
// followed by "e", as in the rated-power text, the literal is closed and reopened, because a hex
// escape would otherwise take that "e" in as a further digit.
constexpr LabelText kTwoWindingLabels[] = {
    KALVIRO_WINDING_HEAD(1, "1"),
    KALVIRO_TRANSFORMER_NAME(1),
    {1, kMidcode,
     {"Vector group (Yy,Yd,Dy,Dd,Y0)", "Schaltgruppe (Yy,Yd,Dy,Dd,Y0)", "Couplage (Yy,Yd,Dy,Dd)",
      "Liga\xE7\xE3o (Yy,Yd,Dy,Dd,Y0)", "Grupa wektorowa (Yy,Yd,Dy,Dd,Y0)"}},
    {1, param(3),
     {"Rated apparent power [MVA]", "Bemessungsleistung [MVA]", "Puissance apparente assign\xE9" "e [MVA]", nullptr,
      "Moc znamionowa pozorna [MVA]"}},
    {1, param(4), allLanguages("uRr [%] (uRr > 0)")},
    {1, param(5), allLanguages("ukr [%] (ukr > uRr)")},
    {1, param(6), {"Pfe [kW]", "Eisenverluste Pfe [kW]", "Pertes fer Pfe [kW]", nullptr, "Straty w zelazie Pfe [kW]"}},
    {1, param(7), {"i0 [%]", "Leerlaufstrom i0 [%]", "Courant \xE0 vide i0 [%]", nullptr, "Prad stanu jalowego i0 [%]"}},
    {1, param(8), allLanguages("R0/R1")},
    {1, param(9), allLanguages("X0/X1")},

    KALVIRO_WINDING_HEAD(2, "2"),
    {2, kMidcode,
     {"Classification figure (00,05,06,11)", "Kennzahl (00,05,06,11)", "Indice horaire (00,05,06,11)", nullptr,
      "Liczba godzinowa (00,05,06,11)"}},

    {3, kCaption, {"Neutral earthing reactor", "Sternpunktreaktanz", "R\xE9" "acteur du neutre", nullptr, "Cewka uziemiajaca"}},
    {3, kName1,
     {"Name of earthing node, if not earthed", "Erdknoten, wenn nicht geerdet", "Noeud de terre, si non \xE0 la terre",
      nullptr, "Wezel uziemienia, jesli nie uziemiony"}},
    {3, kName3, {"Branch name", "Zweigname", "Nom de branche", nullptr, "Nazwa galezi"}},
    {3, kMidcode, {"Connection (HV,LV)", "Anschluss (OS,US)", "Raccordement (HV,LV)", nullptr, "Przylaczenie (HV,LV)"}},
    {3, param(1), allLanguages("R [Ohm]")},
    {3, param(2), allLanguages("X [Ohm]")},

    KALVIRO_TAP_CHANGER(4),
    {4, kMidcode, {"Tap side (OS,US)", "Regelseite (OS,US)", "C\xF4t\xE9 r\xE9gl\xE9 (OS,US)", nullptr, "Strona regulacji (OS,US)"}},

    KALVIRO_MAGNETIZATION(5, "i/ib"),
    KALVIRO_MAGNETIZATION(6, "phi/phib"),
    KALVIRO_RELIABILITY(7),
};

// Eight pages, one per row of a three-winding transformer. Page 2k-1 is winding k, the even page
// after it is that winding's zero-sequence row, page 7 is the tap changer and page 8 is
// reliability. Windings 1, 2 and 3 carry the pairs 1-2, 2-3 and 1-3, so each pair's power, uRr,
// ukr and clock number appear on exactly one winding page. Only page 1 has iron losses and no-load
// current, and only page 2 has the open-circuit zero-sequence values on param(6) to param(9). The
// tap side is asked as a winding number, matching the "1 " to "3 " that the symbol compares
// TAP_SIDE with.
constexpr LabelText kThreeWindingLabels[] = {
    KALVIRO_WINDING_HEAD(1, "1"),
    KALVIRO_TRANSFORMER_NAME(1),
    KALVIRO_TR3_WINDING_VALUES(1, "1", "1-2"),
    {1, param(6), {"Iron losses [kW]", "Eisenverluste Vfe [kW]", "Pertes fer [kW]", nullptr, "Straty w zelazie [kW]"}},
    {1, param(7), {"Noload current [%]", "io [%]", "Courant \xE0 vide [%]", nullptr, "Prad stanu jalowego [%]"}},

    KALVIRO_TR3_ZERO_SEQUENCE(2, "1", "1-2"),
    {2, param(6),
     {" Open circuit impedance", " Leerlauf-Nullimpedanzen", " Imp\xE9" "dances homopolaires \xE0 vide", nullptr,
      " Impedancje zerowe stanu jalowego"}},
    KALVIRO_TR3_ZERO_SEQUENCE_VALUES(2, 7, "1-2"),

    KALVIRO_WINDING_HEAD(3, "2"),
    KALVIRO_TR3_WINDING_VALUES(3, "2", "2-3"),
    KALVIRO_TR3_ZERO_SEQUENCE(4, "2", "2-3"),

    KALVIRO_WINDING_HEAD(5, "3"),
    KALVIRO_TR3_WINDING_VALUES(5, "3", "1-3"),
    KALVIRO_TR3_ZERO_SEQUENCE(6, "3", "1-3"),

    KALVIRO_TAP_CHANGER(7),
    {7, kMidcode,
     {"Tap side (No. of winding)", "Regelseite (Wicklungs-Nr.)", "C\xF4t\xE9 r\xE9gl\xE9 (No. d'enroulement)", nullptr,
      "Strona regulacji (nr uzwojenia)"}},
    KALVIRO_RELIABILITY(8),
};

#undef KALVIRO_WINDING_HEAD
#undef KALVIRO_TRANSFORMER_NAME
#undef KALVIRO_TR3_WINDING_VALUES
#undef KALVIRO_TR3_ZERO_SEQUENCE_VALUES
#undef KALVIRO_TR3_ZERO_SEQUENCE
#undef KALVIRO_TAP_CHANGER
#undef KALVIRO_RELIABILITY
#undef KALVIRO_MAGNETIZATION

}  // namespace

// Sets the page count through the out-parameter, then writes kTwoWindingLabels in the chosen
// language from firstPage on; the table's own page numbers run from 1 to 7.
void TXTRF(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = kTrfPages;
  writeLabelPages(table, firstPage, language, kTwoWindingLabels);
}

// Same pattern for the three-winding kind, with kTr3Pages and kThreeWindingLabels, whose pages 1
// to 8 follow the eight rows described in transformer_fields.h; the tap changer's control cell,
// name column 3 of row 6, is labelled on page 7.
void TXTR3(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = kTr3Pages;
  writeLabelPages(table, firstPage, language, kThreeWindingLabels);
}

}  // namespace kalviro
