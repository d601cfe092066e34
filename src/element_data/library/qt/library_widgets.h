#pragma once
// Pieces shared by the library dialog and the import dialog: the tree of a
// kind's items with the three book icons, the status panel with the file
// and the clipboard, and the check of typed names.

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "element_data/library/library_tree.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kalviro {

struct UiTexts;

// The icons of the tree, drawn here: a closed book for a folder shown
// closed, an open book for a folder shown open, a leaf for an element entry.
enum class LibraryIcon { ClosedBook, OpenBook, Leaf };
QPixmap paintLibraryIcon(LibraryIcon icon, int size);
QIcon libraryIcon(LibraryIcon icon);
// The icon an item shows, by the third character of its tree code.
LibraryIcon libraryIconOf(const LibraryItem& item);

// The name as the tree shows it: characters 4-33 without trailing blanks.
QString libraryItemName(const LibraryItem& item);

// The role under which a tree item keeps its slot number.
inline constexpr int kLibrarySlotRole = Qt::UserRole + 1;

// A tree view of about 500 x 250 units for a kind's items.
QTreeWidget* makeLibraryTree(QWidget* parent);
// Fills the view with the items: each under the nearest item above it of
// an earlier depth letter, folders open as their expansion letter says;
// blank slots are left out.  Selects `selection` when it is shown.
void fillLibraryTree(QTreeWidget& tree, const LibraryList& items, int selection);
// The slot of a tree item, 0 for none.
int librarySlotOf(const QTreeWidgetItem* item);

// The thin panelled box of two lines, "File: ..." and "Clipboard: ...";
// gives the two value labels.
QFrame* makeLibraryStatusPanel(const UiTexts& texts, QWidget* parent, QLabel*& fileValue,
                               QLabel*& clipboardValue);

// Keeps `ok` disabled while `field` holds a character without a
// Windows-1252 form, and says so in the field's tooltip.
void refuseUnstorableText(QLineEdit* field, QPushButton* ok);
// The field's text in Windows-1252; only after refuseUnstorableText let OK
// through.
std::string storableText(const QLineEdit* field);

}  // namespace kalviro
