#pragma once
// Qt's own texts (the Yes, No, OK and Cancel of questions, the file dialogs)
// in the interface language, from the translations the Qt installation
// ships.  The program's own texts do not depend on them.

#include <QString>
#include <QTranslator>
#include <memory>

#include "core/settings/ui_texts.h"

namespace kalviro {

// The translation of `language` found in `folder`, or null: for English, or
// when the folder holds none.  Portuguese takes the European translation
// where there is one, else the Brazilian.
std::unique_ptr<QTranslator> loadQtTranslation(Language language, const QString& folder);

// Loads it from the Qt installation and installs it in the application; it
// stays in force while the returned object lives.
std::unique_ptr<QTranslator> installQtTranslation(Language language);

}  // namespace kalviro
