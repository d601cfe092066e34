#pragma once
// The rows of the editor's small dialogs (print, search, statistics): each
// row centred, and at the bottom the default OK button with, three
// characters to its right, the cancel button, both 8 characters wide.

#include <QString>
#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace kalviro {

// Adds `widget` to `layout` in a row of its own, centred.
void addCentredRow(QBoxLayout& layout, QWidget* widget);

struct DialogButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;  // none without a cancel text
};

// The button row; OK accepts the dialog (through its accept(), which a
// dialog may override), cancel rejects it.  An empty cancel text leaves
// the cancel button out.
DialogButtons addButtonRow(QDialog& dialog, QBoxLayout& layout, const QString& cancelText);

// F1 anywhere in `window` runs `action` (the window's help).
void onHelpKey(QWidget& window, std::function<void()> action);

}  // namespace kalviro
