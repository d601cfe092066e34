/*
 * Builds the meter's modal data dialog from a MeterDialogController and keeps the widgets and the
 * controller in step. The constructor adds the node row, one tab per entry of kPages (each filled
 * by buildPage), the button row and the hint. Each tab holds check boxes split around a branch
 * list. Ticking a box writes straight to the controller. Choosing a row in any list goes through
 * branchChosen to the controller, and showBranchChoice then copies the chosen row and the enabled
 * state of the two branch boxes back onto all three pages.
 */
#include "element_data/results/qt/meter_data_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/shell/help.h"
#include "editor/qt/small_dialog.h"
#include "elements/label_pages.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

// Tab order. The tab index of a page equals slotOf(page) only while the enum values of these pages
// run 1, 2, 3 in this order.
constexpr std::array<MeterPage, 3> kPages = {MeterPage::LoadFlow, MeterPage::Iec, MeterPage::Ansi};

// Index into pages_ and the tabs: the page value less one, so a page numbered 1 lands in slot 0.
std::size_t slotOf(MeterPage page) { return static_cast<std::size_t>(page) - 1; }

// Node quantities first, then the two of the branch.
int nodeQuantities(MeterPage page) { return page == MeterPage::LoadFlow ? 2 : 4; }

// Label bytes are trimmed on the right before cp1252ToQString converts them.
QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

}  // namespace

MeterDataDialog::MeterDataDialog(MeterDialogController& controller, const UiTexts& texts, std::function<void()> help,
                                 QWidget* parent)
    : QDialog(parent), controller_(controller), help_(std::move(help)) {
  using namespace label_line;
  setWindowTitle(text(controller.caption()));
  // Widths below are counted in average characters of the dialog font, so they follow whatever
  // font the platform picks.
  const int charWidth = fontMetrics().averageCharWidth();
  auto* layout = new QVBoxLayout(this);

  auto* nodeRow = new QHBoxLayout;
  // The node caption is the load-flow page's first name line, shown once above the tabs for all
  // pages.
  const std::string_view nodeLabel = controller.label(MeterPage::LoadFlow, kName1);
  auto* label = new QLabel(text(nodeLabel), this);
  nodeRow->addWidget(label);
  auto* node = new QLabel(text(controller.state().node.view()), this);
  node->setObjectName(QStringLiteral("node"));
  // Room for nine average characters keeps the row from collapsing when the node name is short or
  // blank.
  node->setMinimumWidth(9 * charWidth);
  nodeRow->addWidget(node);
  nodeRow->addStretch();
  layout->addLayout(nodeRow);

  tabs_ = new QTabWidget(this);
  // Every page's caption in full: the dialog is as wide as its tabs.
  tabs_->setUsesScrollButtons(false);
  for (MeterPage page : kPages) tabs_->addTab(buildPage(page), text(controller.label(page, kCaption)));
  tabs_->setCurrentIndex(static_cast<int>(slotOf(controller.initialPage())));
  layout->addWidget(tabs_);

  const DialogButtons buttons = addButtonRow(*this, *layout, text(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  layout->addSpacing(fontMetrics().height());
  auto* hint = new QLabel(text(texts.common(7)), this);
  hint->setAlignment(Qt::AlignCenter);
  layout->addWidget(hint);

  // F1 calls the help function only if one was given; calling an empty std::function would throw
  // bad_function_call.
  onHelpKey(*this, [this] {
    if (help_) help_();
  });
  // This must run after every page exists, since it reaches the list and branch boxes of all three
  // pages; it sets the initial list row and greying.
  showBranchChoice();
}

// Boxes are numbered from 1, and each box's label is param(number + 1) of the page. On the
// load-flow page, boxes 1 and 2 (labels param 2 and 3) come before the list and boxes 3 and 4
// after it. On the IEC and ANSI pages, boxes 1 to 4 come before it and 5 and 6 after.
QWidget* MeterDataDialog::buildPage(MeterPage page) {
  using namespace label_line;
  auto* widget = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(widget);
  Page& p = pages_[slotOf(page)];
  const int quantities = page == MeterPage::LoadFlow ? 4 : 6;
  const int charWidth = fontMetrics().averageCharWidth();

  const auto addBox = [&](int number) {
    auto* box = new QCheckBox(text(controller_.label(page, param(number + 1))), widget);
    box->setChecked(controller_.ticked(page, number));
    // The dialog keeps no copy of the ticks; each toggle goes straight to the controller with the
    // 1-based box number captured by value.
    connect(box, &QCheckBox::toggled, this, [this, page, number](bool on) { controller_.setTicked(page, number, on); });
    layout->addWidget(box);
    // The box sits at position number - 1, which box() relies on, so addBox must be called in
    // ascending number order.
    p.boxes.push_back(box);
  };
  for (int i = 1; i <= nodeQuantities(page); ++i) addBox(i);
  layout->addSpacing(fontMetrics().height());

  auto* listRow = new QHBoxLayout;
  p.list = new QListWidget(widget);
  // Every page lists the same branch names, so one row number means the same branch on each page.
  for (const Name8& name : controller_.state().branchList) p.list->addItem(text(name.view()));
  // Ten characters of text plus both frame edges and the width of a vertical scroll bar.
  p.list->setFixedWidth(10 * charWidth + 2 * p.list->frameWidth() +
                        p.list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // Three rows of the font's height plus frames and a 6-pixel allowance; longer lists scroll.
  p.list->setFixedHeight(3 * fontMetrics().height() + 2 * p.list->frameWidth() + 6);
  // All three lists feed the same slot; showBranchChoice then copies the choice to the other two.
  connect(p.list, &QListWidget::currentRowChanged, this, &MeterDataDialog::branchChosen);
  listRow->addWidget(p.list);
  auto* branchLabel = new QLabel(text(controller_.label(MeterPage::LoadFlow, kName3)), widget);
  branchLabel->setMinimumWidth(9 * charWidth);
  listRow->addWidget(branchLabel, 0, Qt::AlignTop);
  listRow->addStretch();
  layout->addLayout(listRow);

  for (int i = nodeQuantities(page) + 1; i <= quantities; ++i) addBox(i);
  layout->addStretch();
  return widget;
}

QListWidget* MeterDataDialog::branchList(MeterPage page) const { return pages_[slotOf(page)].list; }

// Returns nullptr for a number outside 1..count, e.g. 5 on the load-flow page, which has four
// boxes.
QCheckBox* MeterDataDialog::box(MeterPage page, int number) const {
  const std::vector<QCheckBox*>& boxes = pages_[slotOf(page)].boxes;
  return number >= 1 && number <= static_cast<int>(boxes.size()) ? boxes[static_cast<std::size_t>(number - 1)]
                                                                 : nullptr;
}

void MeterDataDialog::branchChosen(int row) {
  // Negative rows, which Qt reports when a list has no current item, leave the controller's choice
  // alone.
  if (row < 0) return;
  controller_.selectBranch(static_cast<std::size_t>(row));
  showBranchChoice();
}

// Boxes nodeQuantities + 1 and the next one are the two branch quantities: boxes 3 and 4 on the
// load-flow page, 5 and 6 on the others.
void MeterDataDialog::showBranchChoice() {
  const MeterDialogState& s = controller_.state();
  for (MeterPage page : kPages) {
    Page& p = pages_[slotOf(page)];
    {
      // Signals are blocked while the row is set, so syncing the lists does not re-enter
      // branchChosen and call selectBranch again for each page.
      const QSignalBlocker quiet(p.list);
      p.list->setCurrentRow(static_cast<int>(s.selected));
    }
    const int first = nodeQuantities(page) + 1;
    box(page, first)->setEnabled(s.branchQuantityA);
    box(page, first + 1)->setEnabled(s.branchQuantityB);
  }
}

DialogResult QtMeterDialogView::run(MeterDialogController& controller) {
  MeterDataDialog dialog(controller, texts_, help_, parent_);
  // Any way of closing other than accepting, such as Escape or the window's close button, counts
  // as Cancelled.
  return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancelled;
}

// The help lambda captures the state, help service and interaction by reference; the dialog using
// it lives only within this call.
int meterDialog(EditorView& view, UserInteraction& ui, HelpService& help, QWidget* parent) {
  AppState& s = view.state();
  QtMeterDialogView dialog(
      s.texts, [&s, &help, &ui] { HELP_TOPIC(s, help, ui, kMeterHelpTopic); }, parent);
  return meterDialog(view, dialog);
}

}  // namespace kalviro
