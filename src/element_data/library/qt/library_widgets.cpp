/*
 * Provides the pieces the library and import dialogs share: the painted book and leaf icons, the
 * tree built from a LibraryList, the slot number kept on each tree item, the file and clipboard
 * status panel, and the Windows-1252 check on name fields. fillLibraryTree turns the flat list of
 * slots into a tree by each item's depth and stores the 1-based slot on every node, and
 * librarySlotOf reads it back when the user picks an item. refuseUnstorableText and storableText
 * go together: the first keeps OK disabled while the text cannot be converted, and the second
 * reads the converted bytes.
 */
#include "element_data/library/qt/library_widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <vector>

#include "core/settings/ui_texts.h"
#include "element_data/library/library_texts.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {
namespace {

const QColor kOutline(40, 40, 40);
const QColor kCover(150, 30, 30);
const QColor kSpine(100, 15, 15);
const QColor kPaper(255, 252, 235);
const QColor kPrint(110, 110, 110);

// Drawn on a grid of 16 x 16 units, scaled to the icon's size.
void paintClosedBook(QPainter& p) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(kPaper);
  // Drawn before the cover so only its right and lower edges show: it reaches 1.5 units past the
  // cover on the right (14 against 12.5) and 0.5 below it (14.5 against 14).
  p.drawRect(QRectF(4.5, 2.5, 9.5, 12));  // the pages, seen at the front edge
  p.setBrush(kCover);
  p.drawRect(QRectF(2.5, 1.5, 10, 12.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kSpine);
  // The spine strip sits inside the cover's outline, so it is drawn with no pen.
  p.drawRect(QRectF(2.9, 1.9, 2, 11.7));
  p.setPen(QPen(kPaper, 0.8));
  p.drawLine(QPointF(6.5, 5), QPointF(10.5, 5));
}

void paintOpenBook(QPainter& p) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(kCover);
  // The cover lies behind both pages; its middle points at x = 8 give the dip at the spine.
  p.drawPolygon(QPolygonF({{0.5, 5}, {8, 6}, {15.5, 5}, {15.5, 14.5}, {8, 15.5}, {0.5, 14.5}}));
  p.setBrush(kPaper);
  // The two pages meet at x = 8 and rise toward the outer corners.
  p.drawPolygon(QPolygonF({{1.5, 3}, {8, 4.5}, {8, 14}, {1.5, 12.5}}));
  p.drawPolygon(QPolygonF({{8, 4.5}, {14.5, 3}, {14.5, 12.5}, {8, 14}}));
  p.setPen(QPen(kPrint, 0.7));
  for (double y : {6.0, 8.0, 10.0}) {
    // Three lines of print on each page, sloping with the page toward the spine.
    p.drawLine(QPointF(3, y), QPointF(6.8, y + 0.9));
    p.drawLine(QPointF(9.2, y + 0.9), QPointF(13, y));
  }
}

void paintLeaf(QPainter& p) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(kPaper);
  // The upper right corner is cut from (9.5, 1.5) to (12.5, 4.5); the polyline below draws the
  // fold.
  p.drawPolygon(QPolygonF({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}));
  p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
  p.setPen(QPen(kPrint, 0.8));
  for (double y : {6.5, 8.5, 10.5, 12.5}) p.drawLine(QPointF(5, y), QPointF(11, y));
}

}  // namespace

QPixmap paintLibraryIcon(LibraryIcon icon, int size) {
  QPixmap pixmap(size, size);
  // Transparent fill, so only the drawn shape covers the tree's background.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The 16-unit drawings scale to the pixmap: a 32-pixel icon draws at twice the units.
  p.scale(size / 16.0, size / 16.0);
  switch (icon) {
    case LibraryIcon::ClosedBook: paintClosedBook(p); break;
    case LibraryIcon::OpenBook: paintOpenBook(p); break;
    case LibraryIcon::Leaf: paintLeaf(p); break;
  }
  return pixmap;
}

QIcon libraryIcon(LibraryIcon which) {
  QIcon icon;
  // Pixmaps of 16 and 32 pixels let Qt pick the sharper one for the shown size or screen scale.
  for (int size : {16, 32}) icon.addPixmap(paintLibraryIcon(which, size));
  return icon;
}

LibraryIcon libraryIconOf(const LibraryItem& item) {
  // 'A' and 'B' are the only codes for the book icons; every other third character gives the leaf.
  switch (item[2]) {
    case 'A': return LibraryIcon::ClosedBook;
    case 'B': return LibraryIcon::OpenBook;
    default: return LibraryIcon::Leaf;
  }
}

QString libraryItemName(const LibraryItem& item) { return cp1252ToQString(trimRight(itemName(item))); }

QTreeWidget* makeLibraryTree(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setIconSize(QSize(16, 16));
  const QFontMetrics fm = tree->fontMetrics();
  // At least 50 average characters wide and 16 lines high.
  tree->setMinimumSize(50 * fm.averageCharWidth(), 16 * fm.height());
  return tree;
}

void fillLibraryTree(QTreeWidget& tree, const LibraryList& items, int selection) {
  // Blocks the tree's signals, so clearing it, expanding folders and setting the current item do
  // not reach the controller's select or setExpanded.
  const QSignalBlocker block(&tree);
  tree.clear();
  struct Level {
    int depth;
    QTreeWidgetItem* item;
  };
  // The chain of nodes from the root to the last item placed, each with its depth: the top is the
  // nearest earlier item an item can go under.
  std::vector<Level> open;
  std::vector<std::pair<QTreeWidgetItem*, bool>> folders;
  QTreeWidgetItem* selected = nullptr;
  // Slots count from 1 across the whole list, blank ones included, so a node's slot is its place
  // in `items` plus one.
  for (int slot = 1; slot <= static_cast<int>(items.size()); ++slot) {
    const LibraryItem& item = items[static_cast<std::size_t>(slot - 1)];
    if (item.isBlank()) continue;
    const int depth = depthOf(item);
    while (!open.empty() && open.back().depth >= depth) open.pop_back();
    auto* node = open.empty() ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(open.back().item);
    node->setText(0, libraryItemName(item));
    node->setIcon(0, libraryIcon(libraryIconOf(item)));
    node->setData(0, kLibrarySlotRole, slot);
    open.push_back({depth, node});
    // Expansion is put aside until every node exists, so each folder already has its children when
    // it is opened. The second character 'E' marks a folder shown open.
    if (isFolderItem(item)) folders.emplace_back(node, item[1] == 'E');
    if (slot == selection) selected = node;
  }
  // Folders are opened or closed only after the whole tree is built.
  for (const auto& [node, expanded] : folders) node->setExpanded(expanded);
  // Nothing is selected when `selection` is 0 or names a blank or missing slot.
  if (selected != nullptr) tree.setCurrentItem(selected);
}

int librarySlotOf(const QTreeWidgetItem* item) {
  // Every node made by fillLibraryTree holds its slot; a null item gives 0.
  return item == nullptr ? 0 : item->data(0, kLibrarySlotRole).toInt();
}

QFrame* makeLibraryStatusPanel(const UiTexts& texts, QWidget* parent, QLabel*& fileValue,
                               QLabel*& clipboardValue) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  auto* grid = new QGridLayout(panel);
  const int width = 50 * panel->fontMetrics().averageCharWidth();
  const auto addLine = [&](int row, LibraryTextNo word, QLabel*& value) {
    // The caption is the library text with ": " appended, in the first column.
    grid->addWidget(new QLabel(cp1252TextToQString(libraryText(texts, word) + ": "), panel), row, 0);
    value = new QLabel(panel);
    value->setMinimumWidth(width);
    // The values can be selected with the mouse, for copying a path or a name.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1);
  };
  addLine(0, kLibFile, fileValue);
  addLine(1, kLibClipboard, clipboardValue);
  return panel;
}

void refuseUnstorableText(QLineEdit* field, QPushButton* ok) {
  // The palette is kept from before the first change, so a text that converts again gets the
  // normal colours back.
  const QPalette normal = field->palette();
  QObject::connect(field, &QLineEdit::textChanged, field, [field, ok, normal](const QString& text) {
    // Each change converts the whole text; a failure turns the field pink, shows the error message
    // as a tooltip and disables OK.
    const Cp1252Result bytes = qStringToCp1252(text);
    QPalette palette = normal;
    if (!bytes) palette.setColor(QPalette::Base, QColor(255, 200, 200));
    field->setPalette(palette);
    field->setToolTip(bytes ? QString() : QString::fromStdString(bytes.error().message));
    ok->setEnabled(bytes.has_value());
  });
}

std::string storableText(const QLineEdit* field) {
  const Cp1252Result bytes = qStringToCp1252(field->text());
  // A text without a Windows-1252 form gives an empty string.
  return bytes ? *bytes : std::string();
}

}  // namespace kalviro
