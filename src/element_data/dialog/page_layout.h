#pragma once
// What one sheet of an element data dialog shows (SETPARAM), without the
// widgets: for each of the fourteen label rows its label, whether it has an
// edit box, how many characters the box takes, whether it is the field a
// caller asked for (yellow, with the focus), the word of its label drawn
// in Greek, where it stands, and its tooltip; and where the curve picture
// stands.  Positions are in the dialog's text lines (1.25 lines per row; a
// row without a box stands a little lower, level with the boxes' text).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "element_data/dialog/dialog_buffer.h"

namespace kalviro {

struct SheetRow {
  // The first 55 characters of the label line, trailing blanks removed.
  std::string label;
  bool field = false;
  // A field hidden by the breakers' switching rule hides its label too.
  bool labelShown = true;
  int inputLength = 0;
  bool highlighted = false;
  // The word of the label drawn as a Greek letter: "phi", "phi/phi" (both
  // as phi) or "omega"; empty when none.
  std::string_view greek;
  double line = 0.0;
  std::string tooltip;
};

struct SheetLayout {
  int page = 0;
  std::array<SheetRow, kFieldRows> rows;  // index 0 = label row 1
  // The curve picture's column, on the curve sheets.
  std::optional<double> curveColumn;
  // Every label this many characters wide (the protection relay), 0 for
  // the measured width.
  int fixedLabelWidth = 0;

  SheetRow& row(int m) { return rows.at(static_cast<std::size_t>(m - 1)); }
  const SheetRow& row(int m) const { return rows.at(static_cast<std::size_t>(m - 1)); }
};

struct SheetLayoutInput {
  std::int32_t type = 0;
  int sheet = 1;
  int page = 1;
  // The label lines 1-14 shown on this sheet (60 characters each).
  std::array<std::string, kFieldRows> labels;
  // Lines that declare a field whatever their label says (the relay's
  // third sheet keeps its values 3 and 4 for every protection type).
  std::array<bool, kFieldRows> forcedFields{};
  // Label row of the requested field on this sheet's page, 0 for none.
  int requestedRow = 0;
  // The breaker's switching time (value 4) has no field.
  bool switchingTimeHidden = false;
  // The tooltip of a name, empty when none.
  std::function<std::string(std::string_view name)> nameTip;
  // The texts of the sheet's name boxes, for their tooltips.
  std::array<std::string, 3> names;
};

SheetLayout layoutSheet(const SheetLayoutInput& in);

// The word of a label row drawn in Greek on a kind's sheet, empty when none.
std::string_view greekWordOn(std::int32_t type, int sheet, int row);

// The first 55 characters of a label, trailing blanks removed.
std::string shownLabel(std::string_view line);

}  // namespace kalviro
