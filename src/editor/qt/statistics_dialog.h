#pragma once
// Parameters > Statistics: the counts of nodes and branches and the tree of
// the elements by kind.  A double click on an element opens its data
// dialog; when the dialog closes the whole drawing is redrawn.

#include <QDialog>

#include "drawing/editor_view.h"
#include "editor/statistics.h"

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;
class QPushButton;

namespace kalviro {

class StatisticsDialog : public QDialog {
  Q_OBJECT
 public:
  StatisticsDialog(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

  QLabel* headingLabel() const { return heading_; }
  QLabel* summaryLabel() const { return summary_; }
  QTreeWidget* tree() const { return tree_; }
  QPushButton* okButton() const { return ok_; }
  // The tree item of statistics item `item` (1-based).
  QTreeWidgetItem* treeItem(int item) const;

 private:
  void picked(QTreeWidgetItem* item);

  AppState& state_;
  UserInteraction& ui_;
  QLabel* heading_ = nullptr;
  QLabel* summary_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::vector<QTreeWidgetItem*> items_;
};

// STATISTIK: the dialog, then CUR_ROW as before and a full redraw.
// Returns 2.
int STATISTIK(EditorView& view, UserInteraction& ui, QWidget* parent);

}  // namespace kalviro
