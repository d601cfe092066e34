/*
 * Shows buildStatistics' caption, heading, summary and items in a dialog, the items as a tree
 * built by their depth. Each tree item keeps its 1-based place in the statistics, and a double
 * click passes that number to STATTREE. STATISTIK runs the dialog modally, then puts the table's
 * current row back as it was and redraws the whole drawing.
 */
#include "editor/qt/statistics_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/qt/small_dialog.h"

namespace kalviro {

namespace {

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Pictures by the prefix's second and third letters: a closed book for an
// item with children (an open one while it is expanded), the end of a
// branch for an element.
void setPicture(QTreeWidgetItem* item, const std::string& prefix, const QStyle* style) {
  // A leaf needs both the second and the third letter of the prefix to be 'C'; a shorter prefix
  // gets the closed folder.
  const bool leaf = prefix.size() >= 3 && prefix[1] == 'C' && prefix[2] == 'C';
  item->setIcon(0, style->standardIcon(leaf ? QStyle::SP_FileIcon : QStyle::SP_DirClosedIcon));
}

}  // namespace

StatisticsDialog::StatisticsDialog(AppState& state, UserInteraction& ui, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui) {
  const Statistics stats = buildStatistics(state);
  setWindowTitle(fromUtf8(stats.caption));
  auto* layout = new QVBoxLayout(this);

  heading_ = new QLabel(fromUtf8(stats.heading), this);
  QFont bold = font();
  bold.setBold(true);
  heading_->setFont(bold);
  heading_->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading_);
  summary_ = new QLabel(fromUtf8(stats.summary), this);
  summary_->setAlignment(Qt::AlignCenter);
  layout->addWidget(summary_);

  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setMinimumSize(280, 240);
  tree_->setExpandsOnDoubleClick(true);
  std::vector<QTreeWidgetItem*> parents;  // the last item of each depth
  for (std::size_t i = 0; i < stats.items.size(); ++i) {
    const StatisticsItem& s = stats.items[i];
    // The clamp lets an item go at most one level deeper than the one before, and puts a negative
    // depth at the top. For example, depths 0, 1, 3 place the third item at depth 2, under the
    // second.
    const auto depth = static_cast<std::size_t>(std::clamp(s.depth(), 0, static_cast<int>(parents.size())));
    QTreeWidgetItem* item = depth == 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents[depth - 1]);
    item->setText(0, fromUtf8(s.text));
    // i + 1 is the 1-based number that treeItem and STATTREE use.
    item->setData(0, Qt::UserRole, static_cast<int>(i + 1));
    setPicture(item, s.prefix, style());
    // Dropping the deeper entries keeps a later, shallower item from being attached under an
    // earlier branch.
    parents.resize(depth);
    parents.push_back(item);
    items_.push_back(item);
  }
  tree_->expandAll();
  connect(tree_, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* i) { i->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon)); });
  connect(tree_, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* i) { i->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon)); });
  // The expand and collapse handlers were connected after expandAll, so the parents, all open now,
  // get the open icon here.
  for (QTreeWidgetItem* i : items_)
    if (i->childCount() > 0) i->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
  // Starts with the first item current, if there is one.
  if (!items_.empty()) tree_->setCurrentItem(items_.front());
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { picked(i); });
  layout->addWidget(tree_, 1);

  // An empty cancel text leaves OK alone in the row.
  ok_ = addButtonRow(*this, *layout, QString()).ok;
}

QTreeWidgetItem* StatisticsDialog::treeItem(int item) const {
  // Numbers outside 1..items_.size() give nullptr.
  return item >= 1 && static_cast<std::size_t>(item) <= items_.size() ? items_[static_cast<std::size_t>(item - 1)]
                                                                         : nullptr;
}

void StatisticsDialog::picked(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  STATTREE(state_, ui_, item->data(0, Qt::UserRole).toInt());
}

int STATISTIK(EditorView& view, UserInteraction& ui, QWidget* parent) {
  ElementTable& t = view.state().doc.table;
  // Kept so the table's current row is the same after the dialog, whatever the double clicks did.
  const std::int32_t kept = t.curRow;
  {
    // The dialog goes at the end of the block, before the redraw.
    StatisticsDialog dialog(view.state(), ui, parent);
    dialog.exec();
  }
  t.curRow = kept;
  // GITTER redraws the whole drawing, and its result is returned.
  return view.GITTER();
}

}  // namespace kalviro
