/*
 * Looks up the Qt installation's own catalogue for the interface language and installs it in the
 * application. It tries each candidate catalogue name in turn in one folder and keeps the first
 * that loads.
 */
#include "core/settings/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

namespace kalviro {

std::unique_ptr<QTranslator> loadQtTranslation(Language language, const QString& folder) {
  QStringList names;
  switch (language) {
    case Language::German: names = {QStringLiteral("qtbase_de")}; break;
    case Language::French: names = {QStringLiteral("qtbase_fr")}; break;
    case Language::Portuguese:
      // The names are tried in this order, so the European Portuguese catalogue comes before the
      // generic one, and the generic one before the Brazilian one.
      names = {QStringLiteral("qtbase_pt_PT"), QStringLiteral("qtbase_pt"), QStringLiteral("qtbase_pt_BR")};
      break;
    case Language::Polish: names = {QStringLiteral("qtbase_pl")}; break;
    case Language::English: return nullptr;
  }
  auto translator = std::make_unique<QTranslator>();
  // When no name loads, the unused translator is freed with its unique_ptr and the result is null.
  for (const QString& name : names)
    if (translator->load(name, folder)) return translator;
  return nullptr;
}

std::unique_ptr<QTranslator> installQtTranslation(Language language) {
  auto translator = loadQtTranslation(language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  // installTranslator receives only a raw pointer, so ownership stays with the returned
  // unique_ptr.
  if (translator) QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace kalviro
