#pragma once
// The element data dialogs of the running program put together: DATEN with
// the Qt windows of the generic, three-winding and text dialogs, the
// meter's dialog, the node connection, help, the calculator and the
// element library; as the editor's data step and as the answer to "open
// the data dialog of element E on field F" of the typed accessors and the
// statistics tree.

#include <QPointer>
#include <memory>

#include "drawing/editor_view.h"
#include "element_data/dialog/data_dialog.h"
#include "element_data/dialog/qt/data_dialog_window.h"
#include "element_data/dialog/qt/text_dialog_window.h"

class QWidget;

namespace kalviro {

class HelpService;
class NodeConnection;
class ProgramStarter;
class QtUserInteraction;

class ElementDialogs {
 public:
  // Everything named must outlive this object.
  ElementDialogs(EditorView& view, QtUserInteraction& ui, NodeConnection& connection, HelpService& help,
                 ProgramStarter& starter, QWidget* parent);
  ElementDialogs(const ElementDialogs&) = delete;
  ElementDialogs& operator=(const ElementDialogs&) = delete;

  // The macro's own dialog (MACRODATEN); until it is set a macro is
  // connected and confirmed without a dialog.
  void setMacroDialog(MacroDataStep step) { services_.macroDialog = std::move(step); }

  const DataStepServices& services() const { return services_; }
  // DATEN as the editor's data step.
  DataStep dataStep() const;
  // Makes the Qt user interaction answer "open the data dialog" with DATEN.
  void installElementDialogHandler();

  // The data dialog of element `headRow` opened by a caller outside the
  // drawing area: a typed accessor asking for a field, or the statistics
  // tree (no field; the dialog is shown as on a double click).  An element
  // following the pointer or being dragged is not the one edited there, so
  // the call works in modify mode.  CUR_ROW and the edit mode are as before
  // afterwards.
  DialogResult openFor(std::int32_t headRow, const ElementField& field);

 private:
  EditorView& view_;
  QtUserInteraction& ui_;
  QPointer<QWidget> parent_;
  std::unique_ptr<QtDataDialogView> dialog_;
  std::unique_ptr<QtTextDialogView> textDialog_;
  DataStepServices services_;
};

}  // namespace kalviro
