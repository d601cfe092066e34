#pragma once
// UserInteraction on Qt widgets: QMessageBox, QFileDialog and, once the data
// dialog exists, whatever handler it installs for the element data dialog.
//
// The helper functions below build the dialogs without showing them, so the
// translation of texts, buttons and filters can be checked without a user.

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string_view>
#include <vector>

#include "text/cp1252.h"
#include "platform/user_interaction.h"

namespace kalviro {

QString cp1252ToQString(std::string_view bytes);
// A message or title for display: also turns the carriage-return line breaks
// of the text tables ("\r", or "\r\n" from older files) into "\n".
QString cp1252TextToQString(std::string_view bytes);
// Refuses text with no Windows-1252 form; for text typed into Qt widgets.
Cp1252Result qStringToCp1252(const QString& text);

// One file-type pattern list in Qt's form: ';'-separated patterns become
// space-separated, "*.*" becomes "*", and ASCII letters match in both cases
// ("*.KVR" -> "*.KVR *.[kK][vV][rR]", the pattern as written first) because
// names on Linux are case-sensitive and files come from systems where they
// are not.  Bracket expressions already in the pattern are kept as they are.
QString qtFilePattern(std::string_view pattern);
// "description (patterns)" for each filter, for QFileDialog::setNameFilters.
QStringList qtNameFilters(const std::vector<FileFilter>& filters);

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, std::string_view title, std::string_view text,
                                            MessageIcon icon, MessageButtons buttons);
// The answer for the button QMessageBox::exec() reported.  A box closed
// without a button (Escape, window close) counts as Cancel when the box has
// one, otherwise as No, otherwise as Ok.
MessageAnswer messageAnswerFromQt(int clicked, MessageButtons buttons);

enum class FileDialogMode { Open, Save };
void configureFileDialog(QFileDialog& dialog, FileDialogMode mode, std::string_view title,
                         const std::vector<FileFilter>& filters, std::string_view startFolder,
                         std::string_view startFile);

// The entry of `filters` selected in the dialog, nothing when it cannot
// be told.
std::optional<std::size_t> selectedFilterIndex(const QFileDialog& dialog, const std::vector<FileFilter>& filters);

class QtUserInteraction : public UserInteraction {
 public:
  explicit QtUserInteraction(QWidget* parent = nullptr);

  // Owner window of the dialogs; none makes them application-modal.
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  QWidget* parentWidget() const { return parent_; }

  // Installed by the module that provides the element data dialog.  Until
  // then openElementDialog() says the dialog is not available and returns
  // Cancelled.
  void setElementDialogHandler(ElementDialogHandler handler) { elementDialog_ = std::move(handler); }

  MessageAnswer messageBox(std::string_view title, std::string_view text, MessageIcon icon,
                           MessageButtons buttons) override;
  std::optional<std::string> openFileDialog(std::string_view title, const std::vector<FileFilter>& filters,
                                            std::string_view startFolder,
                                            std::string_view startFile) override;
  std::optional<SaveFileChoice> saveFileDialog(std::string_view title, const std::vector<FileFilter>& filters,
                                               std::string_view startFolder,
                                               std::string_view startFile) override;
  DialogResult openElementDialog(std::int32_t headRow, const ElementField& field) override;

 private:
  std::optional<SaveFileChoice> runFileDialog(FileDialogMode mode, std::string_view title,
                                              const std::vector<FileFilter>& filters,
                                              std::string_view startFolder, std::string_view startFile);

  QPointer<QWidget> parent_;
  ElementDialogHandler elementDialog_;
};

}  // namespace kalviro
