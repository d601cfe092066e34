/*
 * Translates the program's Windows-1252 texts, button sets and file-type filters into Qt message
 * boxes and file dialogs, and translates the user's answers back. The free helpers build and
 * configure a dialog without showing it, and QtUserInteraction runs it with exec() and maps the
 * result. File names cross the boundary as local 8-bit bytes: decodeName on the way in, encodeName
 * on the way out. The filter list is built by qtNameFilters and rebuilt later to find the picked
 * entry, so both sides rely on its one-entry-per-filter order.
 */
#include "platform/qt/qt_user_interaction.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <string>

namespace kalviro {
namespace {

// An icon value the switch does not name falls back to no icon.
QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// The buttons of a box in display order; the first is the default.
std::vector<QMessageBox::StandardButton> qtButtons(MessageButtons buttons) {
  // A button set the switch does not name falls back to a single Ok button.
  switch (buttons) {
    case MessageButtons::Ok: return {QMessageBox::Ok};
    case MessageButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok};
}

// The path's bytes are read in the local 8-bit file name encoding, and runFileDialog turns the
// chosen name back with QFile::encodeName, so paths enter and leave in the same byte form.
QString nativePath(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

// Makes one pattern match letters in either case by turning each ASCII letter into a two-letter
// bracket class, so "*.Kv1" becomes "*.[kK][vV]1". Text inside an existing bracket expression is
// copied as it stands up to its closing ']'.
std::string patternToken(std::string_view token) {
  if (token == "*.*") return "*";
  std::string out;
  bool inBracket = false;
  for (char c : token) {
    const auto u = static_cast<unsigned char>(c);
    if (inBracket) {
      out += c;
      if (c == ']') inBracket = false;
    } else if (c == '[') {
      out += c;
      inBracket = true;
    } else if (std::isalpha(u) && u < 0x80) {
      out += '[';
      out += static_cast<char>(std::tolower(u));
      out += static_cast<char>(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// cp1252ToUtf16 yields UTF-16 code units, which are the units QChar holds, so the buffer goes to
// QString with its length counted in units.
QString cp1252ToQString(std::string_view bytes) {
  const std::u16string u = cp1252ToUtf16(bytes);
  return QString(reinterpret_cast<const QChar*>(u.data()), qsizetype(u.size()));
}

QString cp1252TextToQString(std::string_view bytes) {
  QString s = cp1252ToQString(bytes);
  // "\r\n" must be replaced before a lone "\r". In the other order "a\r\nb" would become "a\n\nb",
  // which adds a blank line.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// text.size() counts UTF-16 units, which is the length the u16string_view needs.
Cp1252Result qStringToCp1252(const QString& text) {
  return utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

// Example: "*.KVR;*.*" comes out as "*.KVR *.[kK][vV][rR] *". A token with no ASCII letter, such
// as "*.1", appears only once.
QString qtFilePattern(std::string_view pattern) {
  QStringList tokens;
  std::size_t i = 0;
  while (i < pattern.size()) {
    // Both ';' and a space end a token, so "*.KVR; *.*" gives "*.KVR", then an empty token that is
    // skipped, then "*.*".
    const std::size_t end = pattern.find_first_of("; ", i);
    // When no separator is left, npos as the count takes the rest of the string.
    const std::string_view token = pattern.substr(i, end == std::string_view::npos ? end : end - i);
    if (!token.empty()) {
      const std::string anyCase = patternToken(token);
      // The pattern as written comes first: a save dialog puts the first
      // pattern's extension on the typed name when the type changes, and a
      // bracket expression there would name a file "NET.[kK][vV][rR]".
      if (token != "*.*" && anyCase != token) tokens << cp1252ToQString(token);
      tokens << cp1252ToQString(anyCase);
    }
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  // An empty pattern, or one made only of separators, matches every file.
  if (tokens.isEmpty()) return QStringLiteral("*");
  return tokens.join(QLatin1Char(' '));
}

QStringList qtNameFilters(const std::vector<FileFilter>& filters) {
  QStringList list;
  for (const FileFilter& f : filters) {
    // Qt takes the last parenthesised group as the patterns, so a
    // description that already names its pattern ("Files (*.KVR)") stays
    // intact; HideNameFilterDetails then shows just the description.
    list << cp1252TextToQString(f.description) + QStringLiteral(" (") + qtFilePattern(f.pattern) +
                QLatin1Char(')');
  }
  return list;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, std::string_view title, std::string_view text,
                                            MessageIcon icon, MessageButtons buttons) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(qtIcon(icon));
  box->setWindowTitle(cp1252TextToQString(title));
  box->setText(cp1252TextToQString(text));
  // Plain text: a "<" in an element name must not start markup.
  box->setTextFormat(Qt::PlainText);
  // The button flags carry no order, so the vector decides only the default: its first entry, for
  // example Yes for YesNoCancel.
  const auto order = qtButtons(buttons);
  QMessageBox::StandardButtons set;
  for (auto b : order) set |= b;
  box->setStandardButtons(set);
  box->setDefaultButton(order.front());
  return box;
}

// A reported button counts only when the box has it. A Yes reported for an OkCancel box, for
// example, falls through to the second switch and becomes Cancel.
MessageAnswer messageAnswerFromQt(int clicked, MessageButtons buttons) {
  switch (clicked) {
    case QMessageBox::Ok:
      if (buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel) return MessageAnswer::Ok;
      break;
    case QMessageBox::Yes:
      if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel)
        return MessageAnswer::Yes;
      break;
    case QMessageBox::No:
      if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel)
        return MessageAnswer::No;
      break;
    case QMessageBox::Cancel:
      if (buttons == MessageButtons::YesNoCancel || buttons == MessageButtons::OkCancel) {
        return MessageAnswer::Cancel;
      }
      break;
    default: break;
  }
  switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
    case MessageButtons::OkCancel: return MessageAnswer::Cancel;
  }
  return MessageAnswer::Cancel;
}

void configureFileDialog(QFileDialog& dialog, FileDialogMode mode, std::string_view title,
                         const std::vector<FileFilter>& filters, std::string_view startFolder,
                         std::string_view startFile) {
  dialog.setWindowTitle(cp1252TextToQString(title));
  if (mode == FileDialogMode::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Callers ask their own overwrite question with their own texts.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Hides the long case-insensitive pattern lists that qtNameFilters puts into each entry, so the
  // user sees only the descriptions.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!filters.empty()) dialog.setNameFilters(qtNameFilters(filters));
  if (std::any_of(filters.begin(), filters.end(), [](const FileFilter& f) { return f.executablesOnly; })) {
    // Only Qt's own dialog honours a model filter; the filter follows the
    // entry the user picks.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog's filter as it was before any change is what entries without executablesOnly
    // return to.
    const QDir::Filters all = dialog.filter();
    const QDir::Filters executables = QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot;
    const QStringList names = qtNameFilters(filters);
    // names, all, executables and filters are copied into the lambda, so it stays valid after this
    // function returns. The dialog is captured by reference, and the dialog is also the
    // connection's context, so the connection ends with the dialog. Index i matches filters
    // because qtNameFilters makes one entry per filter, in order.
    auto follow = [&dialog, names, all, executables, filters](const QString& selected) {
      const qsizetype i = names.indexOf(selected);
      dialog.setFilter(i >= 0 && filters[static_cast<std::size_t>(i)].executablesOnly ? executables : all);
    };
    // filterSelected fires only when the user changes the entry, so the first entry, which the
    // dialog starts with, is applied here by hand. names cannot be empty here, since at least one
    // filter is executablesOnly.
    follow(names.front());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  }
  // An empty start folder or start file leaves the dialog's own choice in place.
  if (!startFolder.empty()) dialog.setDirectory(nativePath(startFolder));
  if (!startFile.empty()) dialog.selectFile(nativePath(startFile));
}

std::optional<std::size_t> selectedFilterIndex(const QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  const QString selected = dialog.selectedNameFilter();
  // Rebuilding the names with qtNameFilters gives the same strings that were set on the dialog, so
  // a position found in this list is the filter's index.
  const QStringList names = qtNameFilters(filters);
  if (const qsizetype i = names.indexOf(selected); i >= 0) return static_cast<std::size_t>(i);
  // With the details hidden the dialog may give the entry as shown, without
  // its patterns.
  for (qsizetype i = 0; i < names.size(); ++i) {
    // patterns > 0 requires a non-empty description. lastIndexOf takes the last " (", so "Files
    // (*.KVR) (*.KVR *.[kK][vV][rR])" is compared as "Files (*.KVR)".
    const qsizetype patterns = names[i].lastIndexOf(QStringLiteral(" ("));
    if (patterns > 0 && names[i].left(patterns) == selected) return static_cast<std::size_t>(i);
  }
  return std::nullopt;
}

QtUserInteraction::QtUserInteraction(QWidget* parent) : parent_(parent) {}

MessageAnswer QtUserInteraction::messageBox(std::string_view title, std::string_view text, MessageIcon icon,
                                            MessageButtons buttons) {
  // The box exists only for this call. exec() runs it modally and returns the standard button that
  // was clicked.
  auto box = makeMessageBox(parent_, title, text, icon, buttons);
  return messageAnswerFromQt(box->exec(), buttons);
}

std::optional<SaveFileChoice> QtUserInteraction::runFileDialog(FileDialogMode mode, std::string_view title,
                                                               const std::vector<FileFilter>& filters,
                                                               std::string_view startFolder,
                                                               std::string_view startFile) {
  QFileDialog dialog(parent_);
  configureFileDialog(dialog, mode, title, filters, startFolder, startFile);
  // A cancelled dialog, or an accepted one with no file, both give nothing. Only the first
  // selected file is used.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // The name goes back to local 8-bit bytes. The filter index stays empty when the dialog's entry
  // cannot be matched.
  return SaveFileChoice{QFile::encodeName(chosen.front()).toStdString(), selectedFilterIndex(dialog, filters)};
}

std::optional<std::string> QtUserInteraction::openFileDialog(std::string_view title,
                                                             const std::vector<FileFilter>& filters,
                                                             std::string_view startFolder,
                                                             std::string_view startFile) {
  // The filter index is dropped, because an open dialog returns only the path.
  std::optional<SaveFileChoice> choice = runFileDialog(FileDialogMode::Open, title, filters, startFolder, startFile);
  if (!choice) return std::nullopt;
  return std::move(choice->path);
}

std::optional<SaveFileChoice> QtUserInteraction::saveFileDialog(std::string_view title,
                                                                const std::vector<FileFilter>& filters,
                                                                std::string_view startFolder,
                                                                std::string_view startFile) {
  return runFileDialog(FileDialogMode::Save, title, filters, startFolder, startFile);
}

DialogResult QtUserInteraction::openElementDialog(std::int32_t headRow, const ElementField& field) {
  if (elementDialog_) return elementDialog_(headRow, field);
  // The notice goes through this object's own messageBox, so it has the same owner window as the
  // other dialogs.
  messageBox("KALVIRO", "The element data dialog is not available.", MessageIcon::Information,
             MessageButtons::Ok);
  return DialogResult::Cancelled;
}

}  // namespace kalviro
