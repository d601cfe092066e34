#pragma once
// The meter's data dialog (METERDATEN).  The user never types a meter's
// node: it is found anew at every opening from the meter's connection
// point (the first element, in row order, with a terminal there).  The
// branch is chosen from the elements with a branch name attached to that
// node; the three pages (load flow, IEC, ANSI short circuit) tick the
// quantities the box shows.  The branch quantities are greyed while no
// branch is chosen, and keep their ticks.
//
// The logic lives in MeterDialogController; a MeterDialogView shows it
// (the Qt dialog, or a scripted view in tests) and reports the user's
// choices back to it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "drawing/editor_view.h"
#include "elements/element_geometry.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The help topic of the meter dialog's F1.
inline constexpr int kMeterHelpTopic = 160;

// The node at a meter's connection point: the node cell of the first live
// element (row order, the meter itself left out) with a terminal exactly
// there, a busbar also one grid step beside its point 2 along the bar,
// a line also near its middle point when it has a middle node.  Macros,
// texts, protection relays and meters have no terminal here.
struct MeterNodeAt {
  Name8 node;  // blank when no terminal is there
  // When the node is a line's middle node: the offset of the line's middle
  // point from the connection point, as the meter's mark.
  std::optional<Name8> middleMark;
};
MeterNodeAt meterNodeAt(const ElementTable& t, std::int32_t meterRow);

// The branch names of the live elements with a branch name that are
// attached to `node`, once each, in row order (a line's middle node
// attaches no line; busbars carry no branch).
std::vector<Name8> branchesAtNode(const ElementTable& t, std::int32_t meterRow, const Name8& node);

// GETMETER's mark and connection point for the stored node and branch of
// the meter with head row h: with a branch, the first element of that
// name attached to the node (terminal cells in the order of its kind)
// moves the connection point onto that terminal and marks a point half a
// grid step into the element; without one, the mark stays only while some
// line has the node as its middle node.
void placeMeterMark(ElementTable& t, std::int32_t h);

// METER_DIALOG_STATE: what the dialog edits until OK.
struct MeterDialogState {
  Name8 node;    // found at the connection point
  Name8 branch;  // the stored branch when the dialog opened
  // Entry 0 is the blank entry (no branch); then the branches at the node.
  std::vector<Name8> branchList;
  std::size_t selected = 0;
  std::array<bool, 4> flow{};  // U, <, P, Q
  std::array<bool, 6> iec{};   // Ik", ip, Ib, Ik, Ika", Ith
  std::array<bool, 6> ansi{};  // Sk", Isym, Iint, Ipeek, Isym, Iint
  // Enable the first and the second branch quantity of every page.
  bool branchQuantityA = false;
  bool branchQuantityB = false;
};

enum class MeterPage : int { LoadFlow = 1, Iec = 2, Ansi = 3 };

class MeterDialogController {
 public:
  // The opening steps for the meter with head row h: the node found at its
  // connection point (a line's middle-point mark is written into the meter
  // at once), the branch list and the ticks from the stored cells.
  MeterDialogController(AppState& state, std::int32_t h);

  const MeterDialogState& state() const { return s_; }
  std::int32_t headRow() const { return h_; }
  // "Metering", German "Messung", Polish "Pomiar".
  std::string_view caption() const;
  // The page shown first: the result kind shown (load flow when none is).
  MeterPage initialPage() const;
  // A label of the meter's label pages (line numbers of the field-label
  // table), without its trailing blanks; empty when the label table has no
  // meter pages.
  std::string_view label(MeterPage page, int line) const;

  // CHGNAM: a list entry was chosen; the branch quantities are enabled
  // unless it is the blank entry.  An index beyond the list is ignored.
  void selectBranch(std::size_t index);
  // A check box (1-based in the page's order) was ticked or cleared.
  void setTicked(MeterPage page, int box, bool on);
  bool ticked(MeterPage page, int box) const;

  // GETMETER's storing: node, branch, ticks and mark into the meter.
  void store();

 private:
  AppState& state_;
  std::int32_t h_;
  MeterDialogState s_;
};

// The dialog as the entry point sees it: shown modally over the
// controller, it ends with OK or Cancel.
class MeterDialogView {
 public:
  virtual ~MeterDialogView() = default;
  virtual DialogResult run(MeterDialogController& controller) = 0;

 protected:
  MeterDialogView() = default;
  MeterDialogView(const MeterDialogView&) = default;
  MeterDialogView& operator=(const MeterDialogView&) = default;
};

// METERDATEN for the meter at CUR_ROW, as the element data dialog hands a
// meter over.  Without "Open dialog box" no dialog is shown.  OK stores
// the choices and shows the box as it now is (its old box and its new one
// repainted).  A meter being inserted (edit mode 6) is counted and marks
// the drawing modified once confirmed, with or without the dialog; Cancel
// while inserting marks it deleted (undo brings it back), takes it off the
// screen, and CUR_ROW steps back to the nearest live element before it.
// Returns 0, or -1 after Cancel.  The caller does the dialog frame's end
// (toolbar buttons, edit mode).
int meterDialog(EditorView& view, MeterDialogView& dialog);

}  // namespace kalviro
