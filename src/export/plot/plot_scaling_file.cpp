// The plot scaling file (<base>.PZD): the figures of the run, each under a
// head naming its page format and figure number, and per channel a scaling
// line: axis, channel, the factor from the recorded to the plotted value,
// the axis range, and optional reference lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/own_file.h"
#include "core/model/element_types.h"
#include "text/fortran_number.h"
#include "export/plot/rated_values.h"
#include "export/plot/plot_file_common.h"
#include "export/plot/plot_files.h"
#include "export/common/export_run.h"

namespace kalviro {

namespace {

using plotfile::blank;
using plotfile::fileText;

constexpr std::int32_t kDistance = 1;
constexpr std::int32_t kTransformerDifferential = 3;
constexpr std::int32_t kOpenLoop = 2;

std::string zeros(std::int32_t v, int w) {
  std::string t = std::to_string(v);
  if (v < 0 || static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - t.size(), '0') + t;
}

// An 80-column line being built.
class Columns {
 public:
  Columns() : text_(80, ' ') {}
  void put(int column, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && column - 1 + static_cast<int>(i) < 80; ++i)
      text_[static_cast<std::size_t>(column - 1) + i] = s[i];
  }
  // `s` right behind the last non-blank character.
  void append(std::string_view s) { put(static_cast<int>(trimRight(text_).size()) + 1, s); }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

struct Scale {
  std::string conversion;  // columns 15-32, or empty
  float value = 1.0f;
};

class ScalingFile {
 public:
  ScalingFile(AppState& s, UserInteraction& ui, LineSink& sink, const PlotRunRecord& rec)
      : s_(s), ui_(ui), sink_(sink), rec_(rec), german_(s.language() == Language::German) {
    const std::string_view code = s.doc.control.record(CTL_SIMULATION).code.view();
    peak_ = code == "0 " || code == "1 " ? "SQRT(2.)/" : "      1./";
    phase_ = s.doc.threePhaseFlag == 1 ? "SQRT(3.)" : "      1.";
  }

  bool measuringFigures();
  bool timeCurveFigures(std::int32_t mode);
  void locusFigure();

 private:
  // What the measuring element's figures are scaled by.
  struct MeasuringRatings {
    float un = 0;  // the element's nominal system voltage
    float ip = 0;  // its instrument transformer's rated primary current,
    float is = 0;  // rated secondary current
    float us = 0;  // and rated secondary voltage
    std::string hv;  // the nominal system voltage HV, as typed
  };
  MeasuringRatings measuringRatings() const;
  void phaseValueFigure(const MeasuringRatings& m);
  void earthLeakageFigure(const MeasuringRatings& m);
  bool timeCurveSheet(std::int32_t mode, int sheet);
  void curveLines(int n, const Scale& sc);
  void head(int format, bool measuring, std::string_view subtitle, bool timeAxis);
  std::string conversion(char op) const { return peak_ + phase_ + op; }
  // Nothing when the curve gets no line; false in `ok` when the run stops.
  std::optional<Scale> curveScale(int n, bool& ok);
  std::optional<float> networkFrequency();
  Scale locusScale(const LocusAxis& a, std::size_t slot);
  std::string measuringLine(int axis, int channel, std::string_view peak, char op, std::string_view value,
                            bool times1000, std::string_view maximum) const;

  AppState& s_;
  UserInteraction& ui_;
  LineSink& sink_;
  const PlotRunRecord& rec_;
  bool german_;
  std::string peak_;
  std::string phase_;
  // The rated values of the curves, through an index taken at the first
  // (only messages are shown while the file is composed: the table stays).
  RatedValues& rated() {
    if (!rated_) {
      // The names the curves and the locus axes may ask for.
      const PlotDefinition& plot = s_.doc.plot;
      std::vector<Name8> names;
      for (int n = 1; n <= PlotDefinition::kCurves; ++n) {
        names.push_back(plot.curve(n).firstName);
        names.push_back(plot.curve(n).secondName);
      }
      for (const LocusAxis* a : {&plot.locusX, &plot.locusY}) {
        names.push_back(a->firstName);
        names.push_back(a->secondName);
      }
      rated_.emplace(s_, names);
    }
    return *rated_;
  }

  std::optional<RatedValues> rated_;
};

void ScalingFile::head(int format, bool measuring, std::string_view subtitle, bool timeAxis) {
  sink_.line(measuring ? "$  " : "$");
  if (measuring) sink_.line("$  ");
  sink_.line(german_ ? "$ Format|Seite" : "$ Format|Page");
  Columns f;
  f.put(1, "F" + zeros(format, 3));
  f.put(11, zeros(s_.exportWork.plotFigureCount + 1, 3));
  sink_.line(f.str());
  sink_.line("$  ");
  sink_.line(german_ ? "$ Einzelbildtext: " : "$ Plot Figure Subtitle: ");
  sink_.line(subtitle);
  if (timeAxis) sink_.line("X01=TIME,SCALE=1.");
}

std::string ScalingFile::measuringLine(int axis, int channel, std::string_view peak, char op,
                                       std::string_view value, bool times1000, std::string_view maximum) const {
  Columns c;
  c.put(1, "Y" + zeros(axis, 2) + "=" + zeros(channel, 3) + ",SCALE=");
  c.put(15, peak);
  c.put(24, phase_);
  c.put(32, std::string(1, op));
  c.put(33, value.substr(0, std::min<std::size_t>(value.size(), 9)));
  if (times1000) c.put(42, "*1000.");
  c.put(49, ",YMAX=+");
  c.put(56, maximum);
  c.put(63, ",YMIN=-");
  c.put(70, maximum);
  return c.str();
}

float numberOf(std::string_view field) { return fortran::readReal(field).value_or(0.0f); }

// The ratings of the measuring element and of the instrument transformer
// that carries its current transformer's name (the last of them).
ScalingFile::MeasuringRatings ScalingFile::measuringRatings() const {
  const ElementTable& t = s_.doc.table;
  const std::int32_t h = s_.exportWork.measuringRow;
  MeasuringRatings m;
  m.un = numberOf(t.param(h + 1, 1).view());
  const Param6& currentTransformer = t.param(h + 2, 2);
  // Whether the transformer is active for calculation does not matter: the
  // measuring element's controller block takes its ratings either way, and
  // its curves are scaled by the same figures.
  t.forEachLiveElement([&](std::int32_t r) {
    if (t.typeOf(r) != WDL || r + 1 > t.capacity()) return;
    if (!(t.name(r, 3) == currentTransformer.view())) return;
    m.ip = numberOf(t.param(r, 4).view());
    m.is = numberOf(t.param(r, 5).view());
    m.us = numberOf(t.param(r + 1, 2).view());
  });
  m.hv = std::string(trimRight(t.param(h + 4, 3).view()));
  return m;
}

// Whether the measuring element shows its earth-leakage values.
bool earthLeakageShown(const ElementTable& t, std::int32_t h, std::int32_t type) {
  return (type == kDistance && t.code(h + 1) == "1 ") || (type == kTransformerDifferential && t.code(h + 2) == "1 ");
}

// The figures of the measuring element: its phase values, then, when it
// shows them, its earth-leakage values.
bool ScalingFile::measuringFigures() {
  const ExportWorkBlock& w = s_.exportWork;
  if (w.measuringRow == 0) return true;
  const MeasuringRatings m = measuringRatings();
  const std::int32_t type = w.protectionType;
  const bool earth = earthLeakageShown(s_.doc.table, w.measuringRow, type);
  // The secondary values divide or scale the measured values: a missing one
  // is told rather than written as a zero scale or a division by zero.
  const bool needsVoltage = type == kDistance && w.calculationMode != kOpenLoop;
  const bool needsCurrent = earth;
  if (needsVoltage && m.us == 0.0f) {
    tell(ui_, plotfile::instrumentValueMissing(s_.language(), false));
    return false;
  }
  if (needsCurrent && m.is == 0.0f) {
    tell(ui_, plotfile::instrumentValueMissing(s_.language(), true));
    return false;
  }
  phaseValueFigure(m);
  if (earth) earthLeakageFigure(m);
  return true;
}

// Six lines, channels 1 to 6: the odd ones a distance protection's
// voltages, the even ones its currents, all currents for the differential
// protections.
void ScalingFile::phaseValueFigure(const MeasuringRatings& m) {
  ExportWorkBlock& w = s_.exportWork;
  const ElementTable& t = s_.doc.table;
  const std::int32_t h = w.measuringRow;
  const std::int32_t type = w.protectionType;
  const bool openLoop = w.calculationMode == kOpenLoop;
  const std::string unText = fortran::writeF(m.un, 9, 4);
  const std::string usText = fortran::writeF(m.us * 1000.0f, 9, 4);
  head(1, true, german_ ? " PROBEX: LEITERGR\xD6\xDF" "EN" : " PROBEX: PHASE VALUES", true);
  for (int k = 1; k <= 6; ++k) {
    const bool odd = k % 2 == 1;
    const std::string_view peak = peak_ == "SQRT(2.)/" ? std::string_view("SQRT(2.)/")
                                  : odd               ? std::string_view("     1.0/")
                                                      : std::string_view("      1./");
    char op = '/';
    std::string value = unText;
    bool times1000 = false;
    if (type == kDistance) {
      op = odd ? '*' : '/';
      times1000 = openLoop;
      if (odd && !openLoop) value = usText;
    } else if (type == kTransformerDifferential) {
      value = m.hv;
    }
    const std::string_view maximum =
        odd && type == kDistance ? t.param(h + 1, 5).view() : t.param(h + 1, 4).view();
    sink_.line(measuringLine(k, k, peak, op, value, times1000, fileText(maximum)));
  }
  ++w.plotFigureCount;
}

// Two lines, channels 7 and 8: a distance protection's earth voltage and
// current, a transformer differential protection's two earth currents.
void ScalingFile::earthLeakageFigure(const MeasuringRatings& m) {
  ExportWorkBlock& w = s_.exportWork;
  const std::int32_t type = w.protectionType;
  const bool openLoop = w.calculationMode == kOpenLoop;
  const std::string unText = fortran::writeF(m.un, 9, 4);
  const std::string usText = fortran::writeF(m.us * 1000.0f, 9, 4);
  head(1, true, german_ ? " PROBEX: ERDGR\xD6\xDF" "EN" : " PROBEX: EARTH-LEAKAGE VALUES", true);
  const std::string eText = m.is != 0.0f ? fortran::writeF(m.ip * m.un / m.is / 1000.0f, 9, 4) : std::string(9, ' ');
  const std::string maxCurrent = fortran::writeF(w.maxCurrent, 6, 2);
  if (type == kDistance) {
    sink_.line(measuringLine(1, 7, peak_, '*', openLoop ? unText : usText, openLoop,
                             fortran::writeF(w.maxVoltage, 6, 2)));
    sink_.line(measuringLine(2, 8, peak_, '/', eText, openLoop, maxCurrent));
  } else {
    sink_.line(measuringLine(1, 7, peak_, '/', eText, false, maxCurrent));
    sink_.line(measuringLine(2, 8, peak_, '/', m.hv, false, maxCurrent));
  }
  ++w.plotFigureCount;
}

std::optional<float> ScalingFile::networkFrequency() {
  const std::optional<float> f = fortran::readReal(s_.doc.control.record(CTL_SIMULATION).param[0].view());
  if (!f || *f == 0.0f) return std::nullopt;
  return f;
}

std::optional<Scale> ScalingFile::curveScale(int n, bool& ok) {
  PlotCurve& c = s_.doc.plot.curve(n);
  const bool pu = c.perUnit == 1;
  const bool first = !blank(c.firstName.view());
  const bool second = !blank(c.secondName.view());
  std::int32_t kind = c.kind;
  if (kind == 0) {
    // An old drawing's placeholder for "no node" is dropped for good.
    if (c.firstName.view() == "***     ") c.firstName.clear();
    if (!blank(c.firstName.view())) kind = 2;
    else if (second) kind = 3;
    else return std::nullopt;
  }
  Scale sc;
  switch (kind) {
    case 2: {
      if (blank(c.firstName.view())) return std::nullopt;
      if (pu) return sc;
      sc.conversion = conversion('*');
      const float u = rated().nodeVoltage(c.firstName);
      if (u > 0) sc.value = u;
      return sc;
    }
    case 3: {
      if (!second) return std::nullopt;
      if (pu || rec_.classLetters[static_cast<std::size_t>(n - 1)] == 'G') return sc;
      sc.conversion = conversion('/');
      const float u = rated().branchVoltage(c.secondName, n);
      if (u > 0) sc.value = u;
      return sc;
    }
    case 4:
      if (!second) return std::nullopt;
      if ((c.quantityCode == "17" || c.quantityCode == "18") && !pu)
        sc.value = rated().machinePower(c.secondName);
      return sc;
    case 5: case 6: case 7: case 11: case 12: case 13: case 14:
      if (!first || !second) return std::nullopt;
      return sc;
    case 8: {
      if (!first) return std::nullopt;
      if (!pu) return sc;
      const std::optional<float> f = networkFrequency();
      if (!f) {
        tell(ui_, plotfile::networkFrequencyMissing(s_.language()));
        ok = false;
        return std::nullopt;
      }
      sc.conversion = "1./1000./";
      sc.value = *f;
      return sc;
    }
    case 9: case 10:
      if (!second) return std::nullopt;
      return sc;
    default: return std::nullopt;
  }
}

void putRange(Columns& line, char axis, std::int32_t range, std::string_view max) {
  const std::string a(1, axis);
  const bool given = !blank(max);
  const std::string m(fileText(max));
  if (range == 1) {
    line.put(43, given ? "," + a + "MAX=+" + m : "," + a + "MAX=+1.");
    line.put(57, given ? "," + a + "MIN=-" + m : "," + a + "MIN=-1.");
  } else if (range == 2) {
    line.put(43, given ? "," + a + "MAX=+" + m : "," + a + "MAX=+1.");
  } else if (axis == 'X') {
    line.put(43, given ? ",XMAX=0." : ",XMIN=-1.");
    line.put(57, given ? ",XMIN=-" + m : ",XMAX=0.");
  } else {
    line.put(43, given ? ",YMIN=-" + m : ",YMIN=-1.");
  }
}

Columns scalingLine(char letter, int axis, int channel, const Scale& sc) {
  Columns line;
  line.put(1, std::string(1, letter) + zeros(axis, 2) + "=" + zeros(channel, 3) + ",SCALE=");
  line.put(15, sc.conversion);
  line.put(33, fortran::writeF(sc.value, 9, 4));
  return line;
}

std::string referenceLine(const PlotCurve& c) {
  Columns r;
  r.put(1, "        REF=");
  const bool v1 = !blank(c.referenceValue1.view());
  const auto text = [](const FixedText<12>& t) {
    return blank(t.view()) ? std::string(",' '") : ",'" + fileText(t.view()) + "'";
  };
  if (v1) {
    r.append(fileText(c.referenceValue1.view()));
    r.append(text(c.referenceText1));
  }
  if (!blank(c.referenceValue2.view())) {
    r.append(v1 ? ",REF=" + fileText(c.referenceValue2.view()) : fileText(c.referenceValue2.view()));
    r.append(text(c.referenceText2));
  }
  return r.str();
}

// One figure per sheet that gives a scaling line, the sheets chosen for a
// COMTRADE run only.
bool ScalingFile::timeCurveFigures(std::int32_t mode) {
  if (rec_.entryCount == 0) return true;
  for (int sheet = 1; sheet <= PlotDefinition::kSheets; ++sheet)
    if (!timeCurveSheet(mode, sheet)) return false;
  return true;
}

// The sheet's curves that get a scaling line, under a head written before
// the first of them; false when the run stops.
bool ScalingFile::timeCurveSheet(std::int32_t mode, int sheet) {
  const PlotDefinition& plot = s_.doc.plot;
  if (mode == SIM_COMTRADE && plot.comtradeSheet[static_cast<std::size_t>(sheet - 1)] == 0) return true;
  bool any = false;
  for (int r = 1; r <= 6; ++r) {
    const int n = (sheet - 1) * 6 + r;
    bool ok = true;
    const std::optional<Scale> sc = curveScale(n, ok);
    if (!ok) return false;
    if (!sc) continue;
    if (!any) head(sheet + 9, false, " ", true);
    any = true;
    curveLines(n, *sc);
  }
  if (any) ++s_.exportWork.plotFigureCount;
  return true;
}

// The scaling line of curve n with its range, three of them for a
// three-phase curve, and its reference line behind the last.
void ScalingFile::curveLines(int n, const Scale& sc) {
  const PlotCurve& c = s_.doc.plot.curve(n);
  const int r = (n - 1) % 6 + 1;
  Columns line = scalingLine('Y', r, n + 19, sc);
  putRange(line, 'Y', c.range, c.maximum.view());
  int axis = r;
  int channel = n + 19;
  if (c.quantityCode.view().find('3') != std::string_view::npos) {
    sink_.line(line.str());
    line.put(2, zeros(r + 6, 2));
    line.put(5, zeros(n + 119, 3));
    sink_.line(line.str());
    axis = r + 12;
    channel = n + 219;
  }
  line.put(2, zeros(axis, 2));
  line.put(5, zeros(channel, 3));
  if (!blank(c.referenceValue1.view()) || !blank(c.referenceValue2.view())) {
    line.append("&");
    sink_.line(line.str());
    sink_.line(referenceLine(c));
  } else {
    sink_.line(line.str());
  }
}

Scale ScalingFile::locusScale(const LocusAxis& a, std::size_t slot) {
  Scale sc;
  const bool pu = a.perUnit == 1;
  const bool first = !blank(a.firstName.view());
  const bool second = !blank(a.secondName.view());
  std::int32_t kind = a.kind;
  const bool oldKind = kind == 0;
  if (oldKind) kind = first ? 2 : second ? 3 : -1;
  float u = 0;
  switch (kind) {
    case 2:
      if (!first || pu) return sc;
      u = rated().nodeVoltage(a.firstName);
      if (oldKind && !(u > 0)) return sc;
      sc.conversion = conversion('*');
      break;
    case 3:
      if (!second || pu || rec_.classLetters[slot] == 'G') return sc;
      u = rated().branchVoltage(a.secondName, a.firstName);
      if (oldKind && !(u > 0)) return sc;
      sc.conversion = conversion('/');
      break;
    case 4:
      if (second && (a.quantityCode == "17" || a.quantityCode == "18") && !pu)
        sc.value = rated().machinePower(a.secondName);
      return sc;
    default: return sc;  // controllers, power, frequency deviation: 1
  }
  if (u > 0) sc.value = u;
  return sc;
}

void ScalingFile::locusFigure() {
  const PlotDefinition& plot = s_.doc.plot;
  if (!locusDefined(plot)) return;
  head(25, false, " ", false);
  Columns x = scalingLine('X', 1, 57, locusScale(plot.locusX, kLocusXSlot));
  putRange(x, 'X', plot.locusX.range, plot.locusX.maximum.view());
  sink_.line(x.str());
  Columns y = scalingLine('Y', 1, 58, locusScale(plot.locusY, kLocusYSlot));
  putRange(y, 'Y', plot.locusY.range, plot.locusY.maximum.view());
  sink_.line(y.str());
  ++s_.exportWork.plotFigureCount;
}

}  // namespace

int plotfile::composeScaling(AppState& s, UserInteraction& ui, std::int32_t mode, const PlotRunRecord& rec,
                             std::optional<LineSink>& file) {
  file.reset();
  const std::string path = plotFilePath(s.exportWork.netPath, "PZD");
  if (path.empty()) return 1;
  std::string kept;
  if (plotfile::keepExisting(s, path, kept)) {
    // The figures of the kept file, as the batch answers must ask for them.
    s.exportWork.plotFigureCount += keptScalingFigures(kept);
    return 0;
  }
  LineSink sink(path, ownFilesFolder(s.exportWork.netPath));
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;
  ScalingFile figures(s, ui, sink, rec);
  // A stop leaves the figures counted so far, and nothing is written.
  if (!figures.measuringFigures()) return 1;
  if (!figures.timeCurveFigures(mode)) return 1;
  figures.locusFigure();
  file.emplace(std::move(sink));
  return 0;
}

}  // namespace kalviro
