/*
 * Puts together the element data dialogs. The constructor creates the generic and text dialog
 * windows and fills services_ with the connection, node-name, meter-dialog and window entries that
 * DATEN uses. dataStep and installElementDialogHandler wrap DATEN in lambdas that capture this, so
 * this object must outlive every copy of them. openFor runs DATEN for a chosen row. It switches
 * CUR_ROW and the edit mode only for the length of that call.
 */
#include "element_data/qt/element_dialogs.h"

#include <utility>

#include "core/shell/help.h"
#include "editor/connection/node_connection.h"
#include "element_data/dialog/dialog_aids.h"
#include "element_data/library/qt/library_dialog.h"
#include "element_data/results/qt/meter_data_dialog.h"
#include "element_data/dialog/text_dialog.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

ElementDialogs::ElementDialogs(EditorView& view, QtUserInteraction& ui, NodeConnection& connection, HelpService& help,
                               ProgramStarter& starter, QWidget* parent)
    : view_(view), ui_(ui), parent_(parent) {
  AppState& s = view.state();
  DataDialogActions actions;
  // Each action captures the constructor's referenced objects, not copies, so they stay valid only
  // while those objects live.
  actions.help = [&s, &help, &ui](int topic) { HELP_TOPIC(s, help, ui, topic); };
  actions.calculator = [&s, &starter, &ui] { CALCULATOR(s, starter, ui); };
  actions.library = [&s, &ui, &help](LibraryElement& element, QWidget* over) {
    LibraryServices library;
    library.help = &help;
    // The library is given an empty braced argument and services in which only help is set.
    LIBRARY(s, ui, element, over, {}, library);
  };
  dialog_ = std::make_unique<QtDataDialogView>(s.texts, actions, parent);
  textDialog_ = std::make_unique<QtTextDialogView>([&s, &help, &ui] { HELP_TOPIC(s, help, ui, kTextHelpTopic); }, parent);

  services_.ui = &ui;
  // The AppState and EditorView arguments are ignored; only the captured connection is used.
  services_.connect = [&connection](AppState&, EditorView&) { return connection.connectCurrentElement(); };
  services_.carryNodeName = [&connection, &view](std::int32_t terminal) { connection.KNOTEN2(terminal, &view); };
  services_.dialog = dialog_.get();
  services_.textDialog = textDialog_.get();
  // parent_ is a QPointer, so data() gives null once the parent widget has been destroyed.
  services_.meterDialog = [&ui, &help, this](EditorView& v) { return meterDialog(v, ui, help, parent_.data()); };
}

DataStep ElementDialogs::dataStep() const {
  // services_ is read when the step runs, so a macro dialog set later by setMacroDialog still
  // takes effect.
  return [this](AppState&, EditorView& view, const FieldRequest& request) { return DATEN(view, services_, request); };
}

void ElementDialogs::installElementDialogHandler() {
  ui_.setElementDialogHandler([this](std::int32_t headRow, const ElementField& field) { return openFor(headRow, field); });
}

DialogResult ElementDialogs::openFor(std::int32_t headRow, const ElementField& field) {
  AppState& s = view_.state();
  ElementTable& t = s.doc.table;
  // A row outside 1..capacity, a row that is not a live element head, or a dialog already running
  // (dialogGuard set, as meterDialog does) cancels at once, with no state touched.
  if (headRow < 1 || headRow > t.capacity() || !t.isLiveHead(headRow) || s.edit.dialogGuard != 0)
    return DialogResult::Cancelled;
  const std::int32_t keptRow = t.curRow;
  const std::int32_t keptMode = s.edit.editMode;
  if (keptMode == EDIT_INSERTING || keptMode == EDIT_MOVING) s.edit.editMode = EDIT_MODIFY;
  t.curRow = headRow;
  // field.isNone() tells DATEN that no field was asked for, as in the statistics tree case.
  const int result = DATEN(view_, services_, {field.rowOffset, field.column, field.kind}, field.isNone());
  // Whatever the dialog changed shows (a text element's look depends on
  // all its texts and its box).
  view_.repaintChanges();
  // The edit mode and CUR_ROW are restored after the repaint, whatever DATEN returned.
  s.edit.editMode = keptMode;
  t.curRow = keptRow;
  // Any negative DATEN result counts as Cancelled; zero or positive counts as Ok.
  return result < 0 ? DialogResult::Cancelled : DialogResult::Ok;
}

}  // namespace kalviro
