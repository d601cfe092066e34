/*
 * Builds the captions and message texts of the external load-flow and short-circuit runs, each as
 * a title and a text. pickText chooses among an English, a German and a French text by language,
 * and lines inside a text are split by "\r". rimoTitle supplies the caption that the path-missing
 * message and the load-flow frequency message reuse, while pathTooLong takes its caption from the
 * caller.
 */
#include "external_runs/rimo_texts.h"

#include "text/cp1252.h"

namespace kalviro {

std::string rimoTitle(RimoCalculation calculation, Language language) {
  if (calculation == RimoCalculation::LoadFlow)
    return std::string(pickText(language, "Loadflow calculation", "Lastflussberechnung", "Calcul Ecoulement de Puissance"));
  return std::string(pickText(language, "Short circuit calculation", "Kurzschlussberechnung", "Calcul de court circuit"));
}

// Only German gets its own text here; French and every other language get the English one.
RimoMessage rimoPathMissing(RimoCalculation calculation, Language language) {
  return {rimoTitle(calculation, language),
          language == Language::German ? "Kein Pfad im Men\xFC Parameter/Suchpfade\rf\xFCr das Programm RIMO definiert"
                                       : "No path defined for program RIMO\rin menu Parameters/Pathnames"};
}

RimoMessage missingFrequency(RimoCalculation calculation, Language language) {
  if (calculation == RimoCalculation::LoadFlow)
    return {rimoTitle(calculation, language),
            std::string(pickText(language, "Network frequency missing in\rLoadflow control data",
                                 "Die Netzfrequenz wurde in den\rLastflusssteuerdaten nicht angegeben",
                                 "Manque fr\xE9quence r\xE9seau dans\rEcoul. Puis. contr\xF4le donn\xE9" "es"))};
  // The short-circuit caption is built here rather than taken from rimoTitle, so its French
  // wording differs from the title's.
  return {std::string(pickText(language, "Short circuit calculation", "Kurzschlussberechnung", "Calcul Court Circuit")),
          std::string(pickText(language, "Network frequency missing in\rShort circuit control data",
                               "Die Netzfrequenz wurde in den\rKurzschlusssteuerdaten nicht angegeben",
                               "Manque fr\xE9quence r\xE9seau dans\rCourt Circuit contr\xF4le donn\xE9" "es"))};
}

// The width is printed as a decimal count, so a width of 200 reads "longer than 200 characters";
// any language other than German or French gets English.
RimoMessage pathTooLong(std::string_view title, std::string_view path, std::size_t width, Language language) {
  // The path is passed through utf8ToCp1252Lossy before it is joined to the fixed text.
  const std::string shown = utf8ToCp1252Lossy(path);
  const std::string n = std::to_string(width);
  switch (language) {
    case Language::German:
      return {std::string(title), "Der Pfad der Datei ist l\xE4nger als " + n + " Zeichen:\r" + shown +
                                      "\rBitte die Zeichnung unter einem k\xFCrzeren Pfad speichern."};
    case Language::French:
      return {std::string(title), "Le chemin du fichier d\xE9passe " + n + " caract\xE8res :\r" + shown +
                                      "\rVeuillez enregistrer le dessin sous un chemin plus court."};
    default:
      return {std::string(title), "The path of the file is longer than " + n + " characters:\r" + shown +
                                      "\rPlease save the drawing under a shorter path."};
  }
}

}  // namespace kalviro
