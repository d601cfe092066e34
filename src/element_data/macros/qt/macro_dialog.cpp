/*
 * Puts the macro's data dialog and its file choice on the screen with Qt. MacroDataDialog builds
 * one tab per page of edit boxes and labels. It passes each user edit to the MacroDialogController
 * and redraws captions, labels and field texts from it. QtMacroDialogView::run connects the Edit,
 * Library, calculator and F1 actions to the controller and the shell services, then runs the
 * dialog modally. The Qt MACRODATEN adds the node-connection steps and hands over to the general
 * MACRODATEN.
 */
#include "element_data/macros/qt/macro_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/settings/configuration.h"
#include "core/shell/help.h"
#include "core/shell/start_program.h"
#include "editor/connection/node_connection.h"
#include "editor/qt/small_dialog.h"
#include "element_data/dialog/dialog_aids.h"
#include "element_data/dialog/dialog_buffer.h"
#include "element_data/dialog/qt/data_dialog_window.h"
#include "element_data/library/qt/library_dialog.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

// Stored texts are Windows-1252 bytes; trailing blanks are dropped before they are converted for
// display.
QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

// Pages and rows count from 1, so page 1 is slot 0 and row 5 is slot 4; there is no range check,
// so callers check first, as field and label do.
std::size_t slot(int v) { return static_cast<std::size_t>(v - 1); }

// A row that is neither a name row nor a value row gets no widgets; buildPage only gives it a line
// of height as a gap.
bool isNameRow(int row) { return row >= 1 && row <= kMacroNameRows; }
bool isValueRow(int row) { return row >= kMacroValueRow1 && row <= kMacroLastValueRow; }

}  // namespace

MacroDataDialog::MacroDataDialog(MacroDialogController& controller, const UiTexts& texts, MacroDialogActions actions,
                                 QWidget* parent)
    : QDialog(parent), controller_(controller), actions_(std::move(actions)) {
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setUsesScrollButtons(false);
  // Tab captions start empty; showTexts fills them in from the controller.
  for (int p = 1; p <= kMacroPages; ++p) tabs_->addTab(buildPage(p), QString());
  tabs_->setCurrentIndex(0);
  layout->addWidget(tabs_);

  active_ = new QCheckBox(text(texts.common(6)), this);
  active_->setChecked(controller_.buffer().active);
  // Each toggle goes to the controller at once, not only when OK is pressed.
  connect(active_, &QCheckBox::toggled, this, [this](bool on) { controller_.setActive(on); });
  layout->addWidget(active_);

  const DialogButtons buttons = addButtonRow(*this, *layout, text(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  auto* hint = new QLabel(text(texts.common(7)), this);
  layout->addWidget(hint);

  const int buttonWidth = 8 * fontMetrics().averageCharWidth() + 16;
  auto* tools = new QHBoxLayout;
  tools->addStretch();
  edit_ = new QPushButton(text(texts.elementData(14)), this);
  library_ = new QPushButton(text(texts.library(1)), this);
  // With autoDefault off, none of these buttons becomes the one that Enter presses.
  for (QPushButton* b : {edit_, library_}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(buttonWidth);
    tools->addWidget(b);
  }
  tools->addStretch();
  calculator_ = new QPushButton(this);
  calculator_->setAutoDefault(false);
  calculator_->setIcon(calculatorIcon());
  tools->addWidget(calculator_);
  layout->addLayout(tools);
  // Empty actions are skipped, so a view may leave any of them unset.
  const auto run = [](const std::function<void()>& action) {
    if (action) action();
  };
  connect(edit_, &QPushButton::clicked, this, [this, run] { run(actions_.editFiles); });
  connect(library_, &QPushButton::clicked, this, [this, run] { run(actions_.library); });
  connect(calculator_, &QPushButton::clicked, this, [this, run] { run(actions_.calculator); });

  // The help action gets the 1-based number of the current sheet.
  onHelpKey(*this, [this] {
    if (actions_.help) actions_.help(tabs_->currentIndex() + 1);
  });

  showTexts();
  showValues();
  // The field the controller reports as bad is painted yellow and given focus; field() returns
  // null for a position out of range, so then nothing is marked.
  const MacroDialogController::FieldPosition bad = controller_.badField();
  if (QLineEdit* f = field(bad.page, bad.row)) {
    QPalette yellow = f->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    f->setPalette(yellow);
    f->setFocus();
  }
}

QWidget* MacroDataDialog::buildPage(int page) {
  auto* widget = new QWidget(tabs_);
  auto* grid = new QGridLayout(widget);
  const int charWidth = fontMetrics().averageCharWidth();
  Page& p = pages_[slot(page)];
  for (int row = 1; row <= kMacroLastValueRow; ++row) {
    if (!isNameRow(row) && !isValueRow(row)) {
      grid->setRowMinimumHeight(row - 1, fontMetrics().height());
      continue;
    }
    auto* f = new QLineEdit(widget);
    // Each row gets the input length that fieldInputLength gives it.
    f->setMaxLength(fieldInputLength(row));
    f->setFixedWidth(9 * charWidth + 8);
    auto* l = new QLabel(widget);
    l->setMinimumWidth(30 * charWidth);
    grid->addWidget(f, row - 1, 0);
    grid->addWidget(l, row - 1, 1);
    p.fields[slot(row)] = f;
    p.labels[slot(row)] = l;
    // textEdited fires only on user edits, not on setText, so redrawing in showValues does not
    // call edited.
    connect(f, &QLineEdit::textEdited, this, [this, page, row, f] { edited(page, row, f); });
  }
  grid->setColumnStretch(1, 1);
  // The stretch below the last row keeps the rows packed at the top of the page.
  grid->setRowStretch(kMacroLastValueRow, 1);
  return widget;
}

// Returns null out of range and also for gap rows, whose slots are never filled.
QLineEdit* MacroDataDialog::field(int page, int row) const {
  if (page < 1 || page > kMacroPages || row < 1 || row > kMacroLastValueRow) return nullptr;
  return pages_[slot(page)].fields[slot(row)];
}

QLabel* MacroDataDialog::label(int page, int row) const {
  if (page < 1 || page > kMacroPages || row < 1 || row > kMacroLastValueRow) return nullptr;
  return pages_[slot(page)].labels[slot(row)];
}

// Text that cannot be stored in Windows-1252 marks the field "unstorable", shows the error as its
// tooltip and is not passed on. The counter changes only when the state flips: a field that was
// bad and stays bad adds 1 - 1 = 0, so each bad field counts once.
void MacroDataDialog::edited(int page, int row, QLineEdit* f) {
  const Cp1252Result bytes = qStringToCp1252(f->text());
  const bool wasBad = f->property("unstorable").toBool();
  f->setProperty("unstorable", !bytes.has_value());
  f->setToolTip(bytes ? QString() : QString::fromStdString(bytes.error().message));
  unstorable_ += (bytes ? 0 : 1) - (wasBad ? 1 : 0);
  updateOk();
  if (!bytes) return;
  if (isNameRow(row)) {
    // Names are cut to Name8 and values to Param6 before they reach the controller.
    controller_.setName(page, row, Name8::truncated(*bytes));
  } else if (page == 1 && row == kMacroValueRow1) {
    // Every keystroke in the macro name reads the description again.
    if (controller_.macroNameChanged(Param6::truncated(*bytes))) showValues();
    // Labels and visibility are reread on every keystroke; field texts are redrawn only when
    // macroNameChanged returns true.
    showTexts();
  } else {
    // Turns the row into a value number, e.g. row 5 gives value 1.
    controller_.setValue(page, row - 4, Param6::truncated(*bytes));
  }
}

void MacroDataDialog::updateOk() { ok_->setEnabled(unstorable_ == 0); }

// Handles only the rows that have a field; each label text and whether its field shows come from
// the controller's texts.
void MacroDataDialog::showTexts() {
  const MacroDialogTexts& t = controller_.texts();
  setWindowTitle(text(controller_.title()));
  for (int page = 1; page <= kMacroPages; ++page) {
    tabs_->setTabText(page - 1, text(controller_.pageCaption(page)));
    for (int row = 1; row <= kMacroLastValueRow; ++row) {
      QLineEdit* f = field(page, row);
      if (f == nullptr) continue;
      label(page, row)->setText(text(t.shownLabel(page, row)));
      f->setHidden(!t.fieldShown(page, row));
    }
  }
}

// Signals are blocked while the texts are replaced. Every unstorable mark is cleared and taken off
// the counter, so after a full pass the counter is zero and OK is enabled again.
void MacroDataDialog::showValues() {
  for (int page = 1; page <= kMacroPages; ++page) {
    for (int row = 1; row <= kMacroLastValueRow; ++row) {
      QLineEdit* f = field(page, row);
      if (f == nullptr) continue;
      const QSignalBlocker quiet(f);
      f->setText(text(isNameRow(row) ? controller_.name(page, row).view() : controller_.value(page, row - 4).view()));
      if (f->property("unstorable").toBool()) --unstorable_;
      f->setProperty("unstorable", false);
      f->setToolTip(QString());
    }
  }
  updateOk();
}

MacroFileDialog::MacroFileDialog(const MacroFileChoiceSetup& setup, std::function<void()> help, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(text(setup.caption));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(text(setup.title), this);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  const int buttonWidth = 8 * fontMetrics().averageCharWidth() + 16;
  auto* row = new QHBoxLayout;
  row->addStretch();
  // Each button is stored under its MacroFile index; a click records the choice and accepts the
  // dialog.
  const auto add = [&](MacroFile file, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setAutoDefault(false);
    b->setMinimumWidth(buttonWidth);
    row->addWidget(b);
    buttons_[static_cast<std::size_t>(file)] = b;
    connect(b, &QPushButton::clicked, this, [this, file] {
      chosen_ = file;
      accept();
    });
  };
  // Only one of the drawing and model buttons is made, so button() returns null for the other one.
  if (setup.offerDrawing)
    add(MacroFile::Drawing, "*.kvr");
  else
    add(MacroFile::Model, "*.mac");
  add(MacroFile::Description, "*.txt");
  add(MacroFile::Symbol, "*.bmp");
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(new QLabel(text(setup.helpHint), this));

  cancel_ = new QPushButton(text(setup.cancel), this);
  cancel_->setMinimumWidth(buttonWidth);
  // Cancel rejects the dialog, and so does closing it; chosen_ then stays empty.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  addCentredRow(*layout, cancel_);

  onHelpKey(*this, help);
}

QPushButton* MacroFileDialog::button(MacroFile file) const { return buttons_[static_cast<std::size_t>(file)]; }

std::optional<MacroFile> QtMacroFileChooser::choose(const MacroFileChoiceSetup& setup) {
  MacroFileDialog dialog(setup, help_, parent_);
  // Any result other than Accepted means no file was chosen.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

DialogResult QtMacroDialogView::run(MacroDialogController& controller) {
  const AppState& s = controller.state();
  // The actions capture shown by reference; it is set only after the dialog is built, and they run
  // only from clicks during exec.
  MacroDataDialog* shown = nullptr;
  // Values are redrawn before the texts.
  const auto showAgain = [&] {
    shown->showValues();
    shown->showTexts();
  };
  MacroDialogActions actions;
  actions.help = [&](int sheet) { HELP_TOPIC(s, help_, ui_, dataHelpTopic(MAC, kMacroPages, sheet)); };
  actions.editFiles = [&] {
    // Without a program starter, Edit does nothing.
    if (services_.starter == nullptr) return;
    QtMacroFileChooser chooser([&] { HELP_TOPIC(s, help_, ui_, kMacroFilesHelpTopic); }, shown);
    // The dialog is redrawn only when editFiles returns true; either way it is brought back to the
    // front afterwards.
    if (controller.editFiles(chooser, *services_.starter)) showAgain();
    shown->raise();
    shown->activateWindow();
  };
  actions.library = [&] {
    LibraryHooks hooks;
    // When a macro entry is loaded, the description texts are reloaded and everything is redrawn;
    // the values are redrawn again after LIBRARY returns.
    hooks.macroEntryLoaded = [&] {
      controller.reloadTexts();
      showAgain();
    };
    LibraryServices library;
    library.help = &help_;
    LIBRARY(s, ui_, controller.libraryElement(), shown, hooks, library);
    shown->showValues();
  };
  actions.calculator = [&] {
    // A calculator service set by the caller takes precedence; without one the starter runs
    // CALCULATOR, and with neither the button does nothing.
    if (services_.calculator) {
      services_.calculator();
    } else if (services_.starter != nullptr) {
      CALCULATOR(s, *services_.starter, ui_);
      shown->raise();
      shown->activateWindow();
    }
  };
  MacroDataDialog dialog(controller, s.texts, actions, parent_);
  shown = &dialog;
  return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancelled;
}

int MACRODATEN(EditorView& view, UserInteraction& ui, HelpService& help, QWidget* parent,
               const FieldRequest& badField, const MacroDialogServices& services) {
  QtMacroDialogView dialog(ui, help, parent, services);
  MacroDataSteps steps;
  // Without a node connection the steps stay empty and nothing is connected.
  if (NodeConnection* connection = services.connection) {
    steps.connect = [connection] { connection->connectCurrentElement(); };
    // view is captured by reference; it remains valid because the steps are used only inside the
    // MACRODATEN call below.
    steps.carryNodeName = [connection, &view](int terminal) { connection->KNOTEN2(terminal, &view); };
  }
  return MACRODATEN(view, ui, dialog, steps, badField);
}

}  // namespace kalviro
