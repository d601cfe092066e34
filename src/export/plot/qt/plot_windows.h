#pragma once
// The plot-data dialogs on Qt: the time curves with their options, the
// locus diagram with its options and the caption.  The windows show the
// controllers of plot_dialogs.h and hand every change to them; the long
// name lists of one opening have one model each, shared by every row
// that shows them.

#include <QAbstractListModel>
#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "export/plot/plot_dialogs.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace kalviro {
class UserInteraction;
}

namespace kalviro::plot {

// Entries 0.. of a name list: the blank first entry, then the names.
class NameListModel : public QAbstractListModel {
 public:
  NameListModel(SharedNames names, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  SharedNames names_;
  std::vector<QString> shown_;  // converted when first asked for
};

// One model per list of the opening.
class SharedListModels {
 public:
  explicit SharedListModels(QObject* parent) : parent_(parent) {}
  QAbstractItemModel* of(const SharedNames& names);

 private:
  QObject* parent_;
  std::map<const NameEntries*, std::pair<SharedNames, NameListModel*>> models_;
};

using HelpFunction = std::function<void(int topic)>;

// The widgets of one curve row and their wiring to the row block.
class CurveRowWidgets : public QObject {
 public:
  struct Row {
    QComboBox* kind = nullptr;
    QComboBox* list1 = nullptr;
    QLineEdit* edit1 = nullptr;
    QComboBox* list2 = nullptr;
    QLineEdit* edit2 = nullptr;
    QLineEdit* code = nullptr;
    QLineEdit* maximum = nullptr;
    QLabel* unit = nullptr;
    QLineEdit* label = nullptr;
  };

  CurveRowWidgets(CurveRowBlock& rows, QWidget* owner);
  // Places row n's controls in `grid` at grid row `at`, from column `column`.
  void place(int n, QGridLayout& grid, int at, int column, QWidget* parent);
  void refresh(int n);
  void refreshUnits();
  // Called after a label changed (the time curves' warning).
  std::function<void(int n)> labelChanged;
  const Row& row(int n) const { return widgets_.at(static_cast<std::size_t>(n - 1)); }

 private:
  CurveRowBlock& rows_;
  SharedListModels models_;
  std::vector<Row> widgets_;
};

class TimeCurveWindow : public QDialog {
 public:
  TimeCurveWindow(TimeCurveDialog& dialog, UserInteraction& ui, HelpFunction help, QWidget* parent);
  QTabWidget* tabs() const { return tabs_; }
  CurveRowWidgets& rowWidgets() { return *rows_; }

 private:
  QWidget* buildSheet(int sheet);
  void openOptions();

  TimeCurveDialog& dialog_;
  UserInteraction& ui_;
  HelpFunction help_;
  CurveRowWidgets* rows_;
  QTabWidget* tabs_;
};

// The options of the six curves of the current sheet; they edit the rows
// directly, OK refreshes the units.
class TimeCurveOptionsWindow : public QDialog {
 public:
  TimeCurveOptionsWindow(TimeCurveDialog& dialog, const CurveDialogTexts& texts, HelpFunction help, QWidget* parent);
};

class LocusWindow : public QDialog {
 public:
  LocusWindow(LocusDialog& dialog, HelpFunction help, QWidget* parent);
  CurveRowWidgets& rowWidgets() { return *rows_; }

 private:
  void openOptions();

  LocusDialog& dialog_;
  HelpFunction help_;
  CurveRowWidgets* rows_;
};

class LocusOptionsWindow : public QDialog {
 public:
  LocusOptionsWindow(LocusDialog& dialog, const CurveDialogTexts& texts, HelpFunction help, QWidget* parent);
};

class CaptionWindow : public QDialog {
 public:
  CaptionWindow(CaptionDialog& dialog, const UiTexts& texts, HelpFunction help, QWidget* parent);
  QPlainTextEdit* editor() const { return edit_; }
  void accept() override;

 private:
  CaptionDialog& dialog_;
  QPlainTextEdit* edit_;
  QString lastGood_;
};

class QtPlotDialogViews : public PlotDialogViews {
 public:
  QtPlotDialogViews(const AppState& state, UserInteraction& ui, HelpFunction help, QWidget* parent)
      : state_(state), ui_(ui), help_(std::move(help)), parent_(parent) {}
  bool runTimeCurves(TimeCurveDialog& dialog) override;
  bool runLocus(LocusDialog& dialog) override;
  bool runCaption(CaptionDialog& dialog) override;

 private:
  const AppState& state_;
  UserInteraction& ui_;
  HelpFunction help_;
  QWidget* parent_;
};

}  // namespace kalviro::plot
