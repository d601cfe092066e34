/*
 * Works out what a sheet shows from its fourteen label lines and a few flags. For each row,
 * layoutSheet derives the shown label, whether it has a box, the box length, the highlight, the
 * vertical position, the Greek word and the name tooltip. It then takes the curve column from a
 * table of kinds and their two curve sheets.
 */
#include "element_data/dialog/page_layout.h"

#include "text/paths.h"

namespace kalviro {

namespace {

constexpr std::size_t kShownLabel = 55;
constexpr double kRowPitch = 1.25;

// The curve picture's column on the two curve sheets of a kind.
struct CurveSheets {
  std::int32_t type;
  int first;
  int second;
  double column;
};
constexpr CurveSheets kCurveSheets[] = {
    {GEN, 6, 7, 16.5}, {TRF, 5, 6, 20.0}, {MOT, 5, 6, 19.5}, {LOD, 2, 3, 20.5}, {WDL, 3, 4, 20.5}, {SER, 3, 4, 20.5},
};

// A label that begins with a blank declares no field, so only lines with text in the first column
// get a box.
bool blankLabel(std::string_view line) { return line.empty() || line.front() == ' '; }

// Top of label row m in text lines, with or without an edit box.
double lineOf(int m, bool field) {
  // For example, row 6 without a box stands at (5 + 0.29) * 1.25 = 6.6125 lines, and with a box at
  // 6.25.
  const double lower = m <= 4 ? 0.295 : 0.29;
  return (m - 1 + (field ? 0.0 : lower)) * kRowPitch;
}

}  // namespace

std::string shownLabel(std::string_view line) {
  return std::string(trimRight(line.substr(0, std::min(line.size(), kShownLabel))));
}

std::string_view greekWordOn(std::int32_t type, int sheet, int row) {
  const bool nameRow = row >= 1 && row <= 3;
  const bool kindOrValue = row >= 4 && row <= 13;
  switch (type) {
    case GEN:
      // Generator: name rows on sheets 6 and 7, kind and value rows only on sheet 6.
      if ((nameRow && (sheet == 6 || sheet == 7)) || (kindOrValue && sheet == 6)) return "phi";
      break;
    case TRF:
      if ((nameRow || kindOrValue) && sheet == 6) return "phi/phi";
      break;
    case MOT:
      if ((nameRow && (sheet == 5 || sheet == 6)) || (kindOrValue && sheet == 6)) return "omega";
      break;
    default: break;
  }
  return {};
}

SheetLayout layoutSheet(const SheetLayoutInput& in) {
  SheetLayout out;
  out.page = in.page;
  if (in.type == PRB) out.fixedLabelWidth = 33;
  for (int m = 1; m <= kFieldRows; ++m) {
    SheetRow& row = out.row(m);
    const std::string& line = in.labels[static_cast<std::size_t>(m - 1)];
    row.label = shownLabel(line);
    // A forced field gets a box even when its label is blank.
    row.field = !blankLabel(line) || in.forcedFields[static_cast<std::size_t>(m - 1)];
    // Row 8 is value 4. Clearing field here also keeps the row from being highlighted.
    if (m == 8 && in.type == BRK && in.switchingTimeHidden) {
      row.field = false;
      row.labelShown = false;
    }
    row.inputLength = fieldInputLength(m);
    row.highlighted = row.field && m == in.requestedRow;
    row.line = lineOf(m, row.field);
    const std::string_view greek = greekWordOn(in.type, in.sheet, m);
    // The word is set only when the label actually contains it.
    if (!greek.empty() && row.label.find(greek) != std::string::npos) row.greek = greek;
    if (m <= 3 && row.field && in.nameTip) {
      const std::string& name = in.names[static_cast<std::size_t>(m - 1)];
      // A name that is blank after trimming gets no tooltip.
      if (!trimRight(name).empty()) row.tooltip = in.nameTip(name);
    }
  }
  // No matching entry leaves curveColumn empty; if several entries match, the last one wins.
  for (const CurveSheets& c : kCurveSheets)
    if (c.type == in.type && (in.sheet == c.first || in.sheet == c.second)) out.curveColumn = c.column;
  return out;
}

}  // namespace kalviro
