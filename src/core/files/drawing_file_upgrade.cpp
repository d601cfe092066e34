// Reading drawing files of older versions: the layouts of the records that
// changed, the values that stand in for fields an old file lacks, and the
// conversions of control data, curves, locus axes and element rows.  Every
// threshold is "below version x", compared in single precision like the
// version field itself.  Files of version 6.53 and later need none of this.

#include <algorithm>

#include "core/files/drawing_file.h"
#include "text/fortran_number.h"

namespace kalviro::drawing_upgrade {

namespace {

template <std::size_t N>
void setText(FixedText<N>& field, std::string_view text) {
  field = FixedText<N>::truncated(text);
}

void appendRows(RowCursor& c, int count) {
  for (int i = 0; i < count; ++i) c.appendEmptyRow();
}

float numberOr0(const Param6& p) { return fortran::readReal(p.view()).value_or(0.0f); }

void blankCurveValues(PlotCurve& c) {
  c.quantityCode.clear();
  c.maximum.clear();
  c.label.clear();
  c.referenceValue1.clear();
  c.referenceValue2.clear();
  c.referenceText1.clear();
  c.referenceText2.clear();
}

}  // namespace

FileLayout layoutOf(float v) {
  FileLayout l;
  l.curves = v < 1.25f   ? CurveLayout::QuantityCode1
             : v < 3.77f ? CurveLayout::NoOptions
             : v < 3.83f ? CurveLayout::TwoOptions
             : v < 4.11f ? CurveLayout::ThreeOptions
                         : CurveLayout::Current;
  l.locus = v < 3.32f   ? LocusLayout::Absent
            : v < 3.68f ? LocusLayout::OneName
            : v < 4.58f ? LocusLayout::TwoNames
            : v < 4.62f ? LocusLayout::WithKind
                        : LocusLayout::Current;
  l.locusExtras = !(v < 4.62f);
  l.sheetFlags = !(v < 4.67f);
  l.replaceFlags = !(v < 4.22f);
  l.resultKinds = v < 4.44f ? 0 : v < 6.32f ? 2 : 3;
  l.record13 = !(v < 5.03f);
  l.sheetFormat = !(v < 6.37f);
  l.showNames = !(v < 6.39f);
  return l;
}

bool readCurve(RecordReader& in, PlotCurve& c, CurveLayout layout) {
  in.text(c.firstName, 8);
  in.text(c.secondName, 8);
  // The one-column code of the oldest files becomes the character and a blank.
  in.text(c.quantityCode, layout == CurveLayout::QuantityCode1 ? 1 : 2);
  in.text(c.maximum, 6);
  in.text(c.label, 16);

  c.resetOptions(0);

  int options = 0;
  switch (layout) {
    case CurveLayout::QuantityCode1:
    case CurveLayout::NoOptions: return true;
    case CurveLayout::TwoOptions: options = 2; break;
    case CurveLayout::ThreeOptions: options = 3; break;
    case CurveLayout::Current: options = 4; break;
  }
  if (layout == CurveLayout::Current) {
    const auto kind = in.integer(2);
    if (!kind) return false;
    c.kind = *kind;
  }
  std::int32_t* const fields[] = {&c.perUnit, &c.colour, &c.grid, &c.range};
  for (int i = 0; i < options; ++i) {
    const auto v = in.integer(2);
    if (!v) return false;
    *fields[i] = *v;
  }
  in.text(c.referenceValue1, 8);
  in.text(c.referenceValue2, 8);
  in.text(c.referenceText1, 12);
  in.text(c.referenceText2, 12);
  return true;
}

void setAbsentLocusAxis(LocusAxis& a) {
  a.kind = 0;
  a.firstName.clear();
  a.secondName.clear();
  a.quantityCode.clear();
  a.maximum.clear();
  a.label.clear();
  a.range = 1;
  a.perUnit = 0;
}

bool readLocusAxis(RecordReader& in, LocusAxis& a, LocusLayout layout) {
  a.kind = 0;
  a.range = 1;
  a.perUnit = 0;
  if (layout == LocusLayout::WithKind || layout == LocusLayout::Current) {
    const auto kind = in.integer(8);
    if (!kind) return false;
    a.kind = *kind;
  }
  in.text(a.firstName, 8);
  if (layout == LocusLayout::OneName)
    a.secondName.clear();
  else
    in.text(a.secondName, 8);
  in.text(a.quantityCode, 2);
  in.text(a.maximum, 6);
  in.text(a.label, 16);
  if (layout == LocusLayout::Current) {
    const auto range = in.integer(8);
    const auto perUnit = in.integer(8);
    if (!range || !perUnit) return false;
    a.range = *range;
    a.perUnit = *perUnit;
  }
  return true;
}

void upgradeControlData(ControlData& cd, float v, std::int32_t recordsInFile) {
  ControlRecord& sim = cd.record(CTL_SIMULATION);
  if (v < 3.28f) {
    // The simulation record took over values that the early load-flow and
    // short-circuit records carried; the IEC and ANSI records were the
    // load-flow and short-circuit records of the external program.
    const ControlRecord& lf = cd.record(CTL_RIMO_LOADFLOW);
    const ControlRecord& sc = cd.record(CTL_RIMO_SHORTCIRCUIT);
    sim.code[0] = sim.flag[0];
    sim.code[1] = ' ';
    sim.param[0] = lf.param[7];
    sim.param[1] = lf.param[3];
    sim.param[2] = lf.param[4];
    sim.param[3] = Param6::truncated(sc.name[2].view().substr(0, 6));
    sim.param[4] = sc.param[2];
    if (recordsInFile == 3) {
      cd.record(CTL_SIM_IEC).clear();
      cd.record(CTL_SIM_ANSI).clear();
    } else {
      cd.record(CTL_RIMO_LOADFLOW) = cd.record(CTL_SIM_IEC);
      cd.record(CTL_RIMO_SHORTCIRCUIT) = cd.record(CTL_SIM_ANSI);
    }
  }
  if (v < 3.76f) {
    ControlRecord& iec = cd.record(CTL_SIM_IEC);
    setText(iec.name[0], "3");
    setText(iec.name[1], "1");
    iec.param[0] = sim.param[0];
    setText(iec.param[3], "1.05");
    setText(iec.param[4], "0.95");
    setText(iec.param[6], "1.1");
    setText(iec.param[7], "1.0");
    ControlRecord& ansi = cd.record(CTL_SIM_ANSI);
    setText(ansi.name[0], "3");
    ansi.param[0] = sim.param[0];
    setText(ansi.param[2], "1.");
  }
}

void renumberCurveKinds(PlotDefinition& plot, std::int32_t curvesRead, float v) {
  if (!(v < 4.63f)) return;
  // Kind 1 ("no quantity") was inserted before the others.
  const int n = std::clamp(curvesRead, 0, PlotDefinition::kCurves);
  for (int i = 1; i <= n; ++i) {
    PlotCurve& c = plot.curve(i);
    if (c.kind >= 1) ++c.kind;
    if (c.firstName.isBlank() && c.secondName.isBlank()) {
      c.kind = 1;
      blankCurveValues(c);
      c.perUnit = 0;
      c.colour = 1;
      c.grid = 0;
      c.range = 1;
    }
  }
}

void renumberLocusKinds(PlotDefinition& plot, float v) {
  if (!(v < 4.63f)) return;
  for (LocusAxis* a : {&plot.locusX, &plot.locusY}) {
    if (a->kind >= 1) ++a->kind;
    if (a->firstName.isBlank() && a->secondName.isBlank()) {
      a->kind = 1;
      a->maximum.clear();
      a->label.clear();
      a->quantityCode.clear();
      a->range = 1;
      a->perUnit = 0;
    }
  }
}

void convertLocusNames(PlotDefinition& plot, const NameList& nodeNames, float v) {
  if (v < 3.32f || !(v < 3.68f)) return;
  // The one name of these files was a node or a branch; only a registered
  // node stays the first name.
  for (LocusAxis* a : {&plot.locusX, &plot.locusY}) {
    if (nodeNames.contains(a->firstName)) continue;
    a->secondName = a->firstName;
    a->firstName.clear();
  }
}

std::int32_t RowCursor::appendEmptyRow() {
  if (r + 1 > table.capacity()) table.increaseArray();
  ++r;
  ++rowsAdded;
  table.row(r) = ElementRow{};
  return r;
}

void loadHead(RowCursor& c, float v) {
  if (v < 5.2f) appendRows(c, 2);
}

void serialImpedanceHead(RowCursor& c, float v) {
  if (v < 5.2f) appendRows(c, 2);
}

namespace {

// Older feeders kept their data page on the head row: parameters 1 to 7
// move to row r2, and the head row keeps the two values of page 1 (stored
// in parameters 8 and 9).
void moveFeederDataPage(ElementTable& t, std::int32_t h, std::int32_t r2) {
  for (int i = 1; i <= 7; ++i) {
    t.param(r2, i) = t.param(h, i);
    t.param(h, i).clear();
  }
  t.param(h, 1) = t.param(h, 8);
  t.param(h, 2) = t.param(h, 9);
  t.param(h, 8).clear();
  t.param(h, 9).clear();
}

}  // namespace

void feederHead(RowCursor& c, float v) {
  ElementTable& t = c.table;
  const std::int32_t h = c.r;
  if (v < 2.1f) {
    t.param(h, 9) = t.param(h, 8);
    t.param(h, 8) = t.param(h, 7);
    t.param(h, 7) = t.param(h, 5);
    t.param(h, 5).clear();
  }
  if (v < 4.54f) {
    // A one-row feeder: its data page becomes row 2, the head keeps the
    // two values of page 1, and page 3 is new.
    const std::int32_t r2 = c.appendEmptyRow();
    moveFeederDataPage(t, h, r2);
    c.appendEmptyRow();
  }
}

void macroHead(RowCursor& c, float v) {
  if (v < 4.08f) c.appendEmptyRow();
}

void lineRow2(RowCursor& c, std::int32_t h, float v) {
  if (!(v < 5.06f)) return;
  ElementTable& t = c.table;
  const std::int32_t r2 = h + 1;
  c.appendEmptyRow();
  const std::int32_t last = c.appendEmptyRow();
  t.param(last, 1) = t.param(r2, 8);
  t.param(last, 2) = t.param(r2, 9);
  t.param(r2, 8).clear();
  t.param(r2, 9).clear();
}

void instrumentTransformerRow2(RowCursor& c, std::int32_t h, float v) {
  if (!(v < 4.55f)) return;
  // The default magnetising characteristic of the early versions.
  static constexpr std::string_view characteristic[2][7] = {
      {"0.", "0.467", "0.72", "1.19", "3.6", "60.", "1700."},
      {"0.", "0.467", "0.682", "0.864", "1.005", "1.112", "1.294"},
  };
  for (const auto& values : characteristic) {
    const std::int32_t r = c.appendEmptyRow();
    for (int i = 0; i < 7; ++i) setText(c.table.param(r, i + 1), values[i]);
  }
}

void transformerRow2(RowCursor& c, std::int32_t h, float v, Language language) {
  if (!(v < 6.01f)) return;
  ElementTable& t = c.table;
  const std::int32_t r2 = h + 1;
  const std::int32_t tap = c.appendEmptyRow();
  t.name(tap, 3) = t.name(r2, 3);

  // The tap changer sat on the row of the winding it belongs to; the side
  // code says which one, high or low voltage.
  const float u1 = numberOr0(t.param(h, 2));
  const float u2 = numberOr0(t.param(r2, 2));
  const bool german = language == Language::German;
  const std::string_view high = german ? "OS" : "HV";
  const std::string_view low = german ? "US" : "LV";
  std::string_view side = "  ";
  if (!t.param(h, 8).isBlank() || !t.param(h, 9).isBlank()) {
    t.param(tap, 1) = t.param(h, 8);
    t.param(tap, 2) = t.param(h, 9);
    if (u1 > 0.0f || u2 > 0.0f) side = u2 >= u1 ? low : high;
  } else if (!t.param(r2, 8).isBlank() || !t.param(r2, 9).isBlank()) {
    t.param(tap, 1) = t.param(r2, 8);
    t.param(tap, 2) = t.param(r2, 9);
    if (u1 > 0.0f || u2 > 0.0f) side = u2 > u1 ? high : low;
  }
  setText(t.midcode(tap), side);

  t.param(h, 8) = t.param(r2, 4);
  t.param(h, 9) = t.param(r2, 5);
  for (int i : {4, 5, 8, 9}) t.param(r2, i).clear();
}

void feederRow2(RowCursor& c, std::int32_t h, float v) {
  if (!(v < 6.4f)) return;
  ElementTable& t = c.table;
  const std::int32_t r2 = h + 1;
  const std::int32_t moved = c.appendEmptyRow();
  // A two-row feeder: the row read becomes row 3, and a new row 2 takes
  // the data page of the head row.
  ElementRow& from = t.row(r2);
  ElementRow& to = t.row(moved);
  for (int col : {1, 2, 8}) {
    to.attr[static_cast<std::size_t>(col)] = from.attr[static_cast<std::size_t>(col)];
    from.attr[static_cast<std::size_t>(col)] = 0;
  }
  to.name = from.name;
  to.midcode = from.midcode;
  to.param = from.param;
  to.code = from.code;
  for (auto& n : from.name) n.clear();
  from.midcode.clear();
  from.code.clear();
  moveFeederDataPage(t, h, r2);
}

void lineRow3(RowCursor& c, float v) {
  if (v < 3.8f) c.appendEmptyRow();
}

void transformerRow3(RowCursor& c, float v) {
  if (v < 4.51f) appendRows(c, 2);
}

void macroRow2(RowCursor& c, float v) {
  if (v < 4.36f) appendRows(c, 3);
}

void motorRow3(RowCursor& c, float v) {
  if (v < 5.04f) c.appendEmptyRow();
}

void lineRow4(RowCursor& c, float v) {
  if (v < 4.54f) c.appendEmptyRow();
}

void transformerRow4(RowCursor& c, float v) {
  if (!(v < 6.52f)) return;
  ElementTable& t = c.table;
  for (int i = 8; i >= 2; --i) t.param(c.r, i) = t.param(c.r, i - 1);
  setText(t.param(c.r, 1), "100.");
}

void transformerRow5(RowCursor& c, float v) {
  if (v < 4.54f) c.appendEmptyRow();
}

void generatorRow5(RowCursor& c, float v) {
  if (v < 4.08f) appendRows(c, 2);
}

void lineRow6(RowCursor& c, float v) {
  if (!(v < 5.06f)) return;
  ElementTable& t = c.table;
  const std::int32_t r6 = c.r;
  const std::int32_t r5 = r6 - 1;
  for (int col : {1, 2}) {
    t.name(r5, col) = t.name(r6, col);
    t.name(r6, col).clear();
  }
  for (int i = 1; i <= 4; ++i) {
    t.param(r5, i) = t.param(r6, i);
    t.param(r6, i).clear();
  }
}

void transformer3Row6(RowCursor& c, float v) {
  if (v < 4.54f) c.appendEmptyRow();
}

void transformer3Row7(RowCursor& c, float v) {
  if (v < 6.53f) c.appendEmptyRow();
}

void generatorRow7(RowCursor& c, float v) {
  if (v < 4.54f) c.appendEmptyRow();
}

}  // namespace kalviro::drawing_upgrade
