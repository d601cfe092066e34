#pragma once
// The control data of a drawing (five records steering the simulation run
// and the external load-flow and short-circuit calculations) and its plot
// definition (36 time curves, locus diagram, caption).  Every value is kept
// as the text the user typed and converted where it is used.

#include <array>
#include <cstdint>

#include "text/fixed_text.h"

namespace kalviro {

struct ControlRecord {
  std::array<Name8, 3> name;
  Code2 code;
  std::array<Param6, 9> param;
  FixedText<1> flag;

  void clear() { *this = ControlRecord{}; }
};

// Record numbers (1-based) of the control data.
enum ControlRecordNo : int {
  CTL_SIMULATION = 1,
  CTL_RIMO_LOADFLOW = 2,
  CTL_RIMO_SHORTCIRCUIT = 3,
  CTL_SIM_IEC = 4,
  CTL_SIM_ANSI = 5,
};

struct ControlData {
  static constexpr int kRecords = 5;
  std::array<ControlRecord, kRecords> records;
  // Integer copy of parameter 7 of record 1 (1 replace existing disturbance
  // files, 0 keep them); stored in the drawing file of its own.
  std::int32_t replaceDisturbanceFiles = 0;

  ControlRecord& record(int no) { return records.at(static_cast<std::size_t>(no - 1)); }
  const ControlRecord& record(int no) const { return records.at(static_cast<std::size_t>(no - 1)); }
};

struct PlotCurve {
  Name8 firstName;
  Name8 secondName;
  Code2 quantityCode;
  Param6 maximum;
  FixedText<16> label;
  std::int32_t kind = 0;     // quantity kind; 1 = row draws no curve
  std::int32_t perUnit = 0;
  std::int32_t colour = 0;   // 1 black .. 7 magenta
  std::int32_t grid = 0;
  std::int32_t range = 0;    // 1 both signs, 2 positive, 3 negative
  Name8 referenceValue1;
  Name8 referenceValue2;
  FixedText<12> referenceText1;
  FixedText<12> referenceText2;

  // The curve's options as a new drawing has them, with the given kind.
  void resetOptions(std::int32_t newKind) {
    kind = newKind;
    perUnit = 0;
    colour = 1;
    grid = 0;
    range = 1;
    referenceValue1.clear();
    referenceValue2.clear();
    referenceText1.clear();
    referenceText2.clear();
  }
};

struct LocusAxis {
  // Before any drawing has been loaded these hold NUL bytes and zeros, and
  // a new drawing saved in that state writes them so; neither CLEAR nor
  // DEFAULTS touch them apart from the two names.
  LocusAxis() {
    firstName.fill('\0');
    secondName.fill('\0');
    quantityCode.fill('\0');
    maximum.fill('\0');
    label.fill('\0');
  }
  std::int32_t kind = 0;
  Name8 firstName;
  Name8 secondName;
  Code2 quantityCode;
  Param6 maximum;
  FixedText<16> label;
  std::int32_t range = 0;
  std::int32_t perUnit = 0;
};

struct PlotDefinition {
  static constexpr int kSheets = 6;
  static constexpr int kCurvesPerSheet = 6;
  static constexpr int kCurves = kSheets * kCurvesPerSheet;

  // Lines 1-3 are the diagram caption; line 4 is filled by the export run
  // for the distance-protection program and is not stored in the drawing.
  std::array<FixedText<70>, 4> caption;
  std::array<PlotCurve, kCurves> curves;  // curve (sheet-1)*6 + row
  std::array<std::int32_t, kSheets> comtradeSheet{};
  std::int32_t replacePlotFiles = 0;
  LocusAxis locusX;
  LocusAxis locusY;
  std::int32_t locusColour = 0;  // 1 black, 2 red, 3 green, 4 blue
  std::int32_t locusGrid = 0;

  PlotCurve& curve(int no) { return curves.at(static_cast<std::size_t>(no - 1)); }
  const PlotCurve& curve(int no) const { return curves.at(static_cast<std::size_t>(no - 1)); }
};

}  // namespace kalviro
