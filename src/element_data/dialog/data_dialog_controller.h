#pragma once
// The element data dialog without its widgets: the sheets of one opening
// with their labels and fields, the texts being edited, and what every
// control does (the sheet change, a typed field, OK, the check box, F1, the
// library).  A DataDialogView shows it (the Qt window, or a scripted view
// in tests) and hands every user action to it; after each action the view
// shows the controller's state again (revision() tells when it changed).
//
// Kinds with their own logic inside the dialog:
// - the serial impedance keeps its two sheets consistent on a sheet change
//   and on OK (R and X from the reactor data or the other way round, by
//   the sheet shown last);
// - the protection relay's third sheet follows the protection type typed
//   on its second sheet;
// - the three-winding transformer renumbers the winding pairs in its labels
//   whenever a nominal system voltage is typed;
// - the six kinds with a characteristic show its curve as it is typed;
// - a line is not confirmed while Cb' or Co' does not read as a number
//   (the field turns yellow) or Co' exceeds Cb'.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "element_data/dialog/curve_preview.h"
#include "element_data/dialog/dialog_aids.h"
#include "element_data/dialog/dialog_buffer.h"
#include "element_data/library/library_controller.h"
#include "element_data/dialog/page_layout.h"
#include "element_data/dialog/page_plan.h"
#include "element_data/dialog/three_winding_labels.h"
#include "platform/user_interaction.h"

namespace kalviro {

// How the window closed: OK (after accept() said so), Cancel, or the
// window's close box, which counts as Cancel.
enum class DialogClose { Ok, Cancel, CloseBox };

struct SheetField {
  int sheet = 0;  // 0: none
  int row = 0;
  friend bool operator==(const SheetField&, const SheetField&) = default;
};

class DataDialogController : public LibraryElement {
 public:
  static constexpr int kClose = 0;
  static constexpr int kStay = 1;

  // The dialog of the element with head row h by `plan`, for a caller that
  // asked for `request` (SETPARAMX and SETPARAM).
  DataDialogController(AppState& state, UserInteraction* ui, std::int32_t h, DialogPlan plan,
                       const FieldRequest& request);

  const DialogPlan& plan() const { return plan_; }
  std::int32_t headRow() const { return h_; }
  std::string_view caption() const { return plan_.caption; }
  const SheetLayout& sheet(int s) const { return layouts_.at(static_cast<std::size_t>(s - 1)); }
  std::string_view sheetTitle(int s) const { return plan_.sheetTitles.at(static_cast<std::size_t>(s - 1)); }
  int currentSheet() const { return current_; }

  // The text of a field of a sheet in its full width.
  std::string_view text(int s, int row) const { return buffer_.sheet(s).field(row); }
  // The user typed into a field (Windows-1252 bytes, at most its width).
  void edit(int s, int row, std::string_view bytes);
  // The user chose another sheet (UPDATEPARAM).
  void changeSheet(int s);

  bool active() const { return active_; }
  void setActive(bool on) { active_ = on; }

  // Whether sheet s shows the curve picture, and the curve as last drawn
  // (empty: a blank picture): when the dialog opened, after a typed value
  // (not in the yellow field) and after a library entry was loaded.
  bool showsCurve(int s) const;
  const std::vector<CurvePoint>& curve() const { return curve_; }

  // The yellow field with the first focus, {0, 0} for none.
  SheetField focus() const { return focus_; }
  // Whether a caller asked for a field and the dialog offers no box for it.
  bool requestUnanswerable() const { return requestUnanswerable_; }

  // OK (GETPARAM): the element's rows are written, then checked; kClose,
  // or kStay when the dialog must stay open (a message said why, or a
  // field turned yellow) with the rows already holding the typed texts.
  int accept();
  bool accepted() const { return accepted_; }

  // F1: the help topic of the kind and the sheet shown.
  int helpTopic() const;
  // Every kind but the busbar has the Library button.
  bool hasLibraryButton() const { return plan_.type != BUS; }

  // Raised by every change that the view has to show.
  std::uint64_t revision() const { return revision_; }

  // LibraryElement: row s is sheet s, whichever page it shows.  The
  // relay's third row is the page of the protection type typed on its
  // second sheet, also before a sheet change brought that page onto the
  // third sheet; its rows 7 and 8 stay blank.
  std::int32_t kind() const override { return plan_.type; }
  int rowCount() const override { return plan_.elementPages; }
  int sheetCount() const override { return plan_.sheetCount(); }
  LibraryRow rowTexts(int s) const override;
  void loadRow(int s, const LibraryRow& row) override;

 private:
  std::array<std::string, kFieldRows> labelLines(int page) const;
  void buildSheets(const FieldRequest& request);
  void showLabels(int s, const std::array<std::string, kFieldRows>& lines);
  // The relay's third sheet takes the page of the protection type typed.
  void followProtectionType();
  // The serial impedance's conversions between its two sheets.
  void towardsResistanceAndReactance();
  void towardsReactorData();
  // The three-winding transformer's pair labels by the voltages typed.
  void relabelWindingPairs(const VoltageRanks& ranks);
  VoltageRanks typedVoltageRanks() const;
  std::vector<CurvePoint> computeCurve() const;
  // GETPARAMX.
  void takeBackSheets();
  // The line's check of Cb' and Co' on the rows about to be stored.
  int checkLineCapacitances(const ElementRow& page1);

  AppState& state_;
  UserInteraction* ui_;
  std::int32_t h_;
  DialogPlan plan_;
  DialogBuffer buffer_;
  std::vector<SheetLayout> layouts_;
  int current_ = 1;
  int lastSheet_ = 1;
  bool active_ = true;
  SheetField focus_;
  bool requestUnanswerable_ = false;
  bool accepted_ = false;
  std::vector<CurvePoint> curve_;
  std::uint64_t revision_ = 0;
};

// The dialog as DATEN sees it: shown modally over the controller until the
// user closes it.  Ok only after controller.accept() returned kClose.
class DataDialogView {
 public:
  virtual ~DataDialogView() = default;
  virtual DialogClose run(DataDialogController& controller) = 0;

 protected:
  DataDialogView() = default;
  DataDialogView(const DataDialogView&) = default;
  DataDialogView& operator=(const DataDialogView&) = default;
};

}  // namespace kalviro
