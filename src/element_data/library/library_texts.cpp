/*
 * Builds the library dialogs' texts: libraryText trims an interface text by its number,
 * libraryKindText and libraryCaption turn an element kind into a caption, and the other functions
 * assemble fixed messages. Each message function switches on the language, with English as the
 * fallback branch for any language other than German and French. Paths and system reasons go
 * through shown before they are joined, while names are only trimmed of trailing blanks. Pieces
 * are joined by carriage returns as line breaks, the two refusal messages share their reason
 * clause through whyText, and damagedLibraryMessage extends damagedImportMessage.
 */
#include "element_data/library/library_texts.h"

#include "core/model/element_types.h"
#include "text/cp1252.h"
#include "text/fixed_text.h"

namespace kalviro {
namespace {

// Converts a native UTF-8 text to Windows-1252 for display, replacing characters that have no
// Windows-1252 form, so the result is only fit for showing and may differ from the name on disk.
std::string shown(std::string_view nativePath) { return utf8ToCp1252Lossy(nativePath); }

// The clause that follows "cannot be used:" or "cannot be imported:". NotALibrary and TooLarge
// give a fixed sentence that already ends in a full stop. Unreadable, and any value outside the
// three enumerators, falls out of the switch to the system's reason with a full stop added, so the
// reason is expected without one.
std::string whyText(Language language, LibraryRefusal why, std::string_view reason) {
  switch (why) {
    case LibraryRefusal::NotALibrary:
      // A literal ends right after a hex escape and the text goes on in a new literal, because a
      // following hex letter such as "d" would otherwise be read as part of the escape and give
      // another byte; the compiler joins adjacent literals.
      return std::string(pickText(language, "it is no KALVIRO library, or it is damaged.",
                                  "sie ist keine KALVIRO-Bibliothek oder besch\xE4" "digt.",
                                  "ce n'est pas une biblioth\xE8que KALVIRO, ou il est endommag\xE9."));
    case LibraryRefusal::TooLarge:
      return std::string(pickText(language, "it is far larger than any library.",
                                  "sie ist viel gr\xF6\xDF" "er als jede Bibliothek.",
                                  "il est bien plus grand que toute biblioth\xE8que."));
    case LibraryRefusal::Unreadable:
      break;
  }
  return shown(reason) + ".";
}

}  // namespace

// Copies the trimmed text into an owned string, so the result does not refer into the UiTexts
// storage.
std::string libraryText(const UiTexts& texts, LibraryTextNo no) {
  return std::string(trimRight(texts.library(no)));
}

// MAC has no interface text and gets the fixed kMacroKindText in every language; any kind not
// listed, including an unknown number, falls back to the library title text.
std::string libraryKindText(const UiTexts& texts, std::int32_t kind) {
  switch (kind) {
    case GEN: return libraryText(texts, kLibGenerators);
    case NET: return libraryText(texts, kLibFeeders);
    case TRF: return libraryText(texts, kLibTransformers2);
    case TR3: return libraryText(texts, kLibTransformers3);
    case LIN: return libraryText(texts, kLibLines);
    case LOD: return libraryText(texts, kLibLoads);
    case SER: return libraryText(texts, kLibSerialImpedances);
    case MOT: return libraryText(texts, kLibMotors);
    case BRK: return libraryText(texts, kLibBreakers);
    case WDL: return libraryText(texts, kLibInstrumentTransformers);
    case MAC: return std::string(kMacroKindText);
    case PRB: return libraryText(texts, kLibProtectionRelay);
    default: return libraryText(texts, kLibTitle);
  }
}

// For example with GEN: the trimmed title text, " - ", then the trimmed generators text.
std::string libraryCaption(const UiTexts& texts, std::int32_t kind) {
  return libraryText(texts, kLibTitle) + " - " + libraryKindText(texts, kind);
}

// Only German has its own title; French and every other language get the English one.
std::string_view importFileDialogTitle(Language language) {
  return language == Language::German ? "Bibliothek ausw\xE4hlen" : "Select Library file";
}

// The opening line, the path on a line of its own, the reason clause from whyText, and then a
// closing line saying the file is unchanged. reason matters only for Unreadable.
std::string libraryRefusedMessage(Language language, std::string_view path, LibraryRefusal why,
                                  std::string_view reason) {
  const std::string p = shown(path);
  const std::string w = whyText(language, why, reason);
  switch (language) {
    case Language::German:
      return "Die Bibliotheksdatei\r" + p + "\rkann nicht benutzt werden: " + w + "\rSie bleibt unver\xE4ndert.";
    case Language::French:
      return "Le fichier de biblioth\xE8que\r" + p + "\rne peut pas \xEAtre utilis\xE9 : " + w +
             "\rIl reste inchang\xE9.";
    default:
      return "The library file\r" + p + "\rcannot be used: " + w + "\rIt is left unchanged.";
  }
}

// Takes no reason: apart from the path, shown between line breaks, the message is fixed.
std::string oldFormProtectedMessage(Language language, std::string_view path) {
  const std::string p = shown(path);
  switch (language) {
    case Language::German:
      return "Die Bibliothek\r" + p +
             "\rhat eine \xE4ltere Form und muss vor der Benutzung umgewandelt werden,\r"
             "der Schreibschutz wurde aber beibehalten.\rSie bleibt unver\xE4ndert.";
    case Language::French:
      return "La biblioth\xE8que\r" + p +
             "\ra une forme ancienne et doit \xEAtre convertie avant d'\xEAtre utilis\xE9" "e,\r"
             "mais sa protection en \xE9" "criture a \xE9t\xE9 conserv\xE9" "e.\rElle reste inchang\xE9" "e.";
    default:
      return "The library\r" + p +
             "\rhas an older form and must be converted before it can be used,\r"
             "but its write protection was kept.\rIt is left unchanged.";
  }
}

// entry is printed in decimal as given; with 3 the text reads "damaged at entry 3:", followed by
// the line about that entry and the ones after it.
std::string damagedImportMessage(Language language, std::size_t entry) {
  const std::string n = std::to_string(entry);
  switch (language) {
    case Language::German:
      return "Die Bibliothek ist bei Eintrag " + n + " besch\xE4" "digt:\r"
             "dieser und die folgenden Eintr\xE4ge k\xF6nnen nicht gelesen werden und werden nicht gezeigt.";
    case Language::French:
      return "La biblioth\xE8que est endommag\xE9" "e \xE0 l'entr\xE9" "e " + n +
             " :\rcette entr\xE9" "e et les suivantes ne peuvent pas \xEAtre lues et ne sont pas affich\xE9" "es.";
    default:
      return "The library is damaged at entry " + n +
             ":\rthis entry and those after it cannot be read and are not shown.";
  }
}

// Reuses damagedImportMessage as its first part so the two texts stay word for word alike, then
// adds the line that names the kept copy.
std::string damagedLibraryMessage(Language language, std::size_t entry, std::string_view copy) {
  const std::string c = shown(copy);
  switch (language) {
    case Language::German: return damagedImportMessage(language, entry) + "\rDie Datei bleibt, wie sie war, erhalten als\r" + c;
    case Language::French:
      return damagedImportMessage(language, entry) + "\rLe fichier tel qu'il \xE9tait est conserv\xE9 sous\r" + c;
    default: return damagedImportMessage(language, entry) + "\rThe file as it was is kept as\r" + c;
  }
}

std::string damagedCopyFailedMessage(Language language, std::size_t entry, std::string_view copy,
                                     std::string_view reason) {
  // This builds its own first line instead of reusing damagedImportMessage, because the sentence
  // ends in a comma and goes on to the failed copy and the system's reason, which gets a full stop
  // added.
  const std::string n = std::to_string(entry);
  const std::string c = shown(copy);
  const std::string r = shown(reason);
  switch (language) {
    case Language::German:
      return "Die Bibliothek ist bei Eintrag " + n + " besch\xE4" "digt,\rund sie konnte nicht als\r" + c +
             "\rerhalten werden: " + r + ".\rSie bleibt unver\xE4ndert.";
    case Language::French:
      return "La biblioth\xE8que est endommag\xE9" "e \xE0 l'entr\xE9" "e " + n +
             ",\ret elle n'a pas pu \xEAtre conserv\xE9" "e sous\r" + c + " : " + r +
             ".\rElle reste inchang\xE9" "e.";
    default:
      return "The library is damaged at entry " + n + ",\rand it could not be kept as\r" + c + ": " + r +
             ".\rIt is left unchanged.";
  }
}

// One line with the reason, then the line saying the library is unchanged.
std::string libraryWriteFailedMessage(Language language, std::string_view reason) {
  const std::string r = shown(reason);
  switch (language) {
    case Language::German:
      return "Die Bibliothek konnte nicht geschrieben werden: " + r + ".\rSie bleibt unver\xE4ndert.";
    case Language::French:
      return "La biblioth\xE8que n'a pas pu \xEAtre \xE9" "crite : " + r + ".\rElle reste inchang\xE9" "e.";
    default:
      return "The library could not be written: " + r + ".\rIt is left unchanged.";
  }
}

std::string restoreFailedMessage(Language language, std::string_view reason) {
  const std::string r = shown(reason);
  switch (language) {
    case Language::German:
      return "Die Sicherungskopie konnte nicht zur\xFC" "ckkopiert werden: " + r +
             ".\rBibliothek und Sicherungskopie bleiben, wie sie sind.";
    case Language::French:
      return "La copie de sauvegarde n'a pas pu \xEAtre restaur\xE9" "e : " + r +
             ".\rLa biblioth\xE8que et sa copie restent telles quelles.";
    default:
      return "The backup could not be copied back: " + r + ".\rThe library and its backup are left as they are.";
  }
}

std::string folderTooDeepMessage(Language language, std::string_view name) {
  // Unlike paths and reasons, a name is not passed through shown; only its trailing blanks are
  // cut.
  const std::string n(trimRight(name));
  switch (language) {
    case Language::German:
      return n + "\rIn diesem Ordner kann kein weiterer Ordner angelegt werden:\r"
                 "die Bibliothek hat keine tiefere Ebene.";
    case Language::French:
      return n + "\rAucun dossier ne peut \xEAtre cr\xE9\xE9 dans ce dossier :\r"
                 "la biblioth\xE8que n'a pas de niveau plus profond.";
    default: return n + "\rNo folder can be made inside this folder:\rthe library has no deeper level.";
  }
}

std::string nameInUseMessage(Language language, std::string_view name) {
  const std::string n(trimRight(name));
  switch (language) {
    case Language::German: return n + "\rDieser Name wird schon von einem anderen Objekt benutzt!";
    case Language::French: return n + "\rCe nom est d\xE9j\xE0 utilis\xE9 par un autre objet!";
    default: return n + "\rThis name is already used by another item!";
  }
}

std::string cutFileFailedMessage(Language language, std::string_view file, std::string_view reason) {
  const std::string f = shown(file);
  const std::string r = shown(reason);
  switch (language) {
    case Language::German:
      return "Das ausgeschnittene Element konnte nicht in\r" + f + "\rabgelegt werden: " + r +
             ".\rEs bleibt in der Bibliothek.";
    case Language::French:
      return "L'\xE9l\xE9ment coup\xE9 n'a pas pu \xEAtre conserv\xE9 dans\r" + f + " : " + r +
             ".\rIl reste dans la biblioth\xE8que.";
    default:
      return "The cut element could not be kept in\r" + f + ": " + r + ".\rIt stays in the library.";
  }
}

std::string cutWaitingQuestion(Language language, std::string_view name, std::string_view cutFile) {
  const std::string n(trimRight(name));
  // The parenthesised last lines name the cut file, where the entry stays when the answer is No.
  const std::string f = shown(cutFile);
  switch (language) {
    case Language::German:
      return n + "\rDas ausgeschnittene Element wurde nicht eingef\xFCgt.\rWieder in die Bibliothek einf\xFCgen?"
                 "\r\r(Nein: es bleibt nur in der Datei\r" + f + ")";
    case Language::French:
      return n + "\rL'\xE9l\xE9ment coup\xE9 n'a pas \xE9t\xE9 coll\xE9.\rLe remettre dans la biblioth\xE8que?"
                 "\r\r(Non : il reste seulement dans le fichier\r" + f + ")";
    default:
      return n + "\rThe cut element was not pasted.\rPut it back into the library?"
                 "\r\r(No keeps it only in the file\r" + f + ")";
  }
}

std::string importRefusedMessage(Language language, std::string_view path, LibraryRefusal why,
                                 std::string_view reason) {
  const std::string p = shown(path);
  // Same reason clause as libraryRefusedMessage but with no closing line about the file being
  // unchanged.
  const std::string w = whyText(language, why, reason);
  switch (language) {
    case Language::German: return "Die Datei\r" + p + "\rkann nicht importiert werden: " + w;
    case Language::French: return "Le fichier\r" + p + "\rne peut pas \xEAtre import\xE9 : " + w;
    default: return "The file\r" + p + "\rcannot be imported: " + w;
  }
}

}  // namespace kalviro
