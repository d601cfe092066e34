/*
 * Builds the titled messages shown by the run control file writer and the fault derivation,
 * choosing each text by Language. Languages without their own branch get the English text.
 * Two-part texts are joined with the line-break character given by the caller, while the warning
 * and the time message put "\r" into their text directly. Accented letters are single-byte
 * escapes, closed by splitting the literal so that a following letter is not read as part of the
 * escape.
 */
#include "export/run_files/run_file_texts.h"

#include "text/fixed_text.h"
#include "text/fortran_number.h"

namespace kalviro {

namespace {

// For example, joined("a", '\r', "b") gives "a\rb".
std::string joined(std::string_view first, char lineBreak, std::string_view second) {
  std::string out(first);
  out += lineBreak;
  out += second;
  return out;
}

}  // namespace

std::string inputErrorTitle(Language language) {
  switch (language) {
    case Language::German: return "Eingabefehler";
    // The literal is split because a hex escape would otherwise also take the following "e" as a
    // hex digit.
    case Language::French: return "Erreur entr\xE9" "e";
    default: return "Input error";
  }
}

SimulationMessage unsymmetricalFaultOutsideInstantaneousMode(Language language, char lineBreak) {
  switch (language) {
    case Language::German:
      return {inputErrorTitle(language), joined("Berechnung unsymmetrischer Fehler ", lineBreak, "nur im Momentanwertteil!")};
    case Language::French:
      return {inputErrorTitle(language),
              joined("Calculation de d\xE9" "faults pas symmetriques", lineBreak, "seulement en mode instantan\xE9!")};
    default:
      return {inputErrorTitle(language),
              joined("Calculation of unsymmetrical faults", lineBreak, "only in instantaneous mode!")};
  }
}

// Only German has its own text here; French and every other language get English.
SimulationMessage intersystemWithSequentialFault(Language language, char lineBreak) {
  if (language == Language::German)
    return {inputErrorTitle(language), joined("Bei Zwischensystemfehlern", lineBreak, "ist kein Folgefehler m\xF6glich!")};
  return {inputErrorTitle(language), joined("Intersystem faults only", lineBreak, "without sequential faults!")};
}

SimulationMessage breakerNotFound(int n, Language language) {
  // Only n equal to 2 shows "2"; any other value shows "1".
  const std::string digit(1, n == 2 ? '2' : '1');
  switch (language) {
    case Language::German: return {inputErrorTitle(language), "Schalter " + digit + " nicht gefunden!"};
    case Language::French: return {inputErrorTitle(language), "Disjoncteur " + digit + " non trouv\xE9!"};
    default: return {inputErrorTitle(language), "Breaker " + digit + " not found!"};
  }
}

SimulationMessage switchingAfterFault(Language language, char lineBreak) {
  // The same text in every language.
  return {language == Language::German ? "VASTRON-Simulation" : "VASTRON simulation",
          joined("Schalthandlungen nach Fehlereintritt", lineBreak, "werden noch nicht ber\xFC" "cksichtigt!")};
}

SimulationMessage switchingNotConsidered(Language language, char lineBreak, std::string_view branch) {
  // Trailing blanks are dropped and a blank name adds nothing, e.g. "L12  " gives " (L12)".
  const std::string_view name = trimRight(branch);
  const std::string named = name.empty() ? std::string() : " (" + std::string(name) + ")";
  const std::string title = language == Language::German ? "VASTRON-Simulation" : "VASTRON simulation";
  switch (language) {
    case Language::German:
      return {title, joined("Zweite Schalthandlung" + named, lineBreak, "wird noch nicht ber\xFC" "cksichtigt!")};
    case Language::French:
      return {title, joined("Deuxi\xE8me man\x9C" "uvre" + named, lineBreak, "n'est pas encore prise en compte!")};
    default:
      return {title, joined("Second switching" + named, lineBreak, "is not considered yet!")};
  }
}

SimulationMessage levelAbove380WithoutCapacitances(bool ansi, Language language) {
  const std::string kind = ansi ? "ANSI" : "IEC";
  SimulationMessage m;
  // The only message here that sets its icon explicitly.
  m.icon = MessageIcon::Exclamation;
  switch (language) {
    case Language::German:
      m.title = kind + " Kurzschlussberechnung";
      m.text = "Netznennspannung > 380 kV!\r\rLeitungskapazit\xE4ten sollten im Men\xFC\r"
               "Parameter/Steuerdaten/VASTRON/" + kind + " Kurzschluss\rber\xFC" "cksichtigt werden!";
      break;
    case Language::French:
      m.title = "Court circuit " + kind;
      m.text = "Tension nominale r\xE9seau > 380 kV!\r\rLine capacities should be considered in menu\r"
               "Parameters/Control data/VASTRON/" + kind + " Short circuit!";
      break;
    default:
      m.title = kind + " Short Circuit";
      m.text = "Nominal system voltage > 380 kV!\r\rLine capacities should be considered in menu\r"
               "Parameters/Control data/VASTRON/" + kind + " Short circuit!";
      break;
  }
  return m;
}

SimulationMessage timeDoesNotFit(std::string_view what, float seconds, int width, Language language) {
  // Written 16 characters wide and stripped of leading blanks, so e.g. 12345.678 becomes
  // "12345.678" rather than asterisks.
  std::string value = fortran::writeF(seconds, 16, 3);
  value.erase(0, value.find_first_not_of(' '));
  // The width goes in as one digit (width modulo 10), so the widths 5, 6 and 8 that the writers
  // pass show as they are.
  const std::string w(1, static_cast<char>('0' + width % 10));
  if (language == Language::German)
    return {inputErrorTitle(language), std::string(what) + " (" + value + " s)\rhat in den " + w +
                                           " Zeichen der Steuerdatei keinen Platz.\rDie Simulation wird nicht gestartet."};
  return {inputErrorTitle(language), std::string(what) + " (" + value + " s)\rdoes not fit in the " + w +
                                         " characters of the run files.\rThe simulation is not started."};
}

}  // namespace kalviro
