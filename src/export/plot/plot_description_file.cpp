// The plot description file (<base>.PLO): a title section tagged "<04"
// and a description section tagged "<05", every line 80 columns and the
// tag.  The description holds the measuring element's channels, one
// record per curve entry (three for a three-phase entry) and the two
// locus records.

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/files/input_card.h"
#include "core/files/own_file.h"
#include "text/fortran_number.h"
#include "export/plot/plot_file_common.h"
#include "export/plot/plot_files.h"
#include "export/network_file/probex_channels.h"
#include "export/common/export_run.h"

namespace kalviro {

namespace {

using plotfile::blank;
using plotfile::fileText;

// One curve entry: the first seven fields of a record.
struct Entry {
  // Record column 1. Blank for voltage and current entries; set to 'G', 'Y', 'O', 'P' or 'Q' by
  // the machine, controller, kind 8 and power entries.
  char letter = ' ';
  std::string a, b, c;  // 8 each
  std::string code;     // 2
  std::string text;     // 50
  // Set to the curve number plus 19 in curveEntries; writeEntry derives the three phase channels
  // from it.
  int channel = 0;
};

// Cuts to w characters, turns NUL bytes into blanks through fileText, then pads with blanks to
// exactly w, so fit("AB", 4) gives "AB  ".
std::string fit(std::string_view s, std::size_t w) {
  std::string out = fileText(s.substr(0, std::min(s.size(), w)));
  out.resize(w, ' ');
  return out;
}

// Left-pads with zeros to three digits, so 21 gives "021". A number longer than three digits is
// not cut: 1234 stays "1234".
std::string channelText(int channel) {
  std::string t = std::to_string(channel);
  return std::string(3 - std::min<std::size_t>(3, t.size()), '0') + t;
}

// Column widths 1+8+8+8+2+50+3 make 80 columns when the channel has three digits. The code and
// text come in as parameters so writeEntry can write each phase's own code and text.
std::string record(const Entry& e, std::string_view code, std::string_view text, int channel) {
  return std::string(1, e.letter) + fit(e.a, 8) + fit(e.b, 8) + fit(e.c, 8) + fit(code, 2) + fit(text, 50) +
         channelText(channel);
}

// The quantity code in upper case with A, B, C read as R, S, T.
std::string normalisedCode(std::string_view stored) {
  // Fitting to two columns first gives a one-character code a blank second column; for example
  // "ab" becomes "RS".
  std::string c = fit(stored, 2);
  for (char& ch : c) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ch == 'A') ch = 'R';
    else if (ch == 'B') ch = 'S';
    else if (ch == 'C') ch = 'T';
  }
  return c;
}

// Any '3' in the code, as in "3Y" or "3D", marks a three-phase quantity.
bool hasThree(std::string_view code) { return code.find('3') != std::string_view::npos; }

// An all-blank label becomes a single blank instead of an empty string.
std::string trimmedLabel(std::string_view label) {
  std::string t(trimRight(fileText(label)));
  return t.empty() ? " " : t;
}

// A name starting with "**" is treated like a blank name by curve() and locus().
bool starred(std::string_view name) { return name.size() >= 2 && name[0] == '*' && name[1] == '*'; }

// The fields of one curve or locus axis as the entries see them.
struct Curve {
  // 1 marks an unused curve or axis (see axisDefined); 0 lets curve() and locus() choose the entry
  // from the names and code.
  std::int32_t kind = 1;
  std::string first, second;  // 8 each
  std::string code;           // normalised
  std::string label;          // trimmed
  bool perUnit = false;
};

class Composer {
 public:
  // A three-phase flag of 0 selects the railway forms of the names. A simulation mode code of 4
  // blanks the quantity codes.
  Composer(const AppState& s)
      : german_(s.language() == Language::German),
        railway_(s.doc.threePhaseFlag == 0),
        stability_(s.exportWork.simulationModeCode == 4),
        nodes_(s.doc.nodeNames),
        branches_(s.doc.branchNames) {}

  std::optional<Entry> curve(const Curve& c) const;
  Entry locus(const Curve& c) const;

 private:
  std::string voltageText(const Curve& c) const {
    return (german_ ? "Spannung||" : "Voltage||") + c.label + (c.perUnit ? "||[pu]" : "||[kV]");
  }
  std::string currentText(const Curve& c) const {
    return (german_ ? "Strom||" : "Current||") + c.label + (c.perUnit ? "||[pu]" : "||[kA]");
  }
  std::string machineText(const Curve& c, std::string_view separator) const;
  Entry voltage(const Curve& c, bool codeRule) const;
  Entry current(const Curve& c) const;
  Entry machine(const Curve& c) const;
  std::optional<Entry> byKind(const Curve& c) const;
  // Blank in stability mode; otherwise a blank followed by the code's first column, so "R " gives
  // " R".
  std::string phaseCode(const Curve& c) const { return stability_ ? "  " : " " + c.code.substr(0, 1); }

  bool german_;
  bool railway_;
  bool stability_;
  // These references point into the AppState's document, so a Composer must not outlive that
  // state.
  const NameList& nodes_;
  const NameList& branches_;
};

// Returns an empty view for kinds outside the list; byKind calls it only for the listed kinds.
std::string_view controllerKeyword(std::int32_t kind) {
  switch (kind) {
    case 5: return "SPG";
    case 6: return "DREHZ";
    case 7: return "AUSWERT";
    case 11: return "VAR-P/Q";
    case 12: return "VAR-Y";
    case 13: return "THYRIST";
    case 14: return "U_DFIG";
    default: return {};
  }
}

// `separator` is "||" for the curves and " " for a kind-0 locus axis.
std::string Composer::machineText(const Curve& c, std::string_view separator) const {
  // Finds the row whose code equals the curve's code. For example, code "17" with per-unit set and
  // separator "||" gives "Active Power||<label>||[pu]". With no matching row, only the label is
  // returned.
  struct Row {
    std::string_view code, de, en, unit, perUnitUnit;
  };
  static constexpr std::array<Row, 8> kRows = {{{"24", "Drehzahl", "Speed", "[pu]", ""},
                                                 {"15", "Schlupf", "Slip", "[%]", ""},
                                                 {"16", "Polradwinkel", "Rotor angle", "[\xB0]", ""},
                                                 {"17", "Wirkleistung", "Active Power", "[MW]", "[pu]"},
                                                 {"18", "Blindleistung", "Reactive Power", "[Mvar]", "[pu]"},
                                                 {"20", "Mech. Moment", "Mech. Torque", "[pu]", ""},
                                                 {"12", "Elektr. Moment", "Electr. Torque", "[pu]", ""},
                                                 {"03", "Strom Phase R", "Current phase a", "[pu]", ""}}};
  const bool locus = separator == " ";
  for (const Row& r : kRows) {
    if (r.code != c.code) continue;
    if (locus && r.code == "03") break;  // the locus axes know no phase current
    // Only the power rows have a per-unit alternative; the other rows keep their unit even when
    // per-unit is set.
    const std::string_view unit = c.perUnit && !r.perUnitUnit.empty() ? r.perUnitUnit : r.unit;
    return std::string(german_ ? r.de : r.en) + std::string(separator) + c.label + std::string(separator) +
           std::string(unit);
  }
  return c.label;
}

// In railway form each name is cut to six columns, then a dot and a phase letter are added: "N1"
// with code "RS" gives "N1    .R". The second name takes the code's second column, or its first
// when that column is blank. With codeRule, a three-phase code becomes "3D" or else "3Y", and a
// second name turns it into "3L". curve() passes codeRule false for kind 0.
Entry Composer::voltage(const Curve& c, bool codeRule) const {
  Entry e;
  if (railway_) {
    e.a = fit(c.first, 6) + "." + c.code.substr(0, 1);
    if (!blank(c.second)) e.b = fit(c.second, 6) + "." + std::string(1, c.code[1] != ' ' ? c.code[1] : c.code[0]);
  } else {
    e.a = c.first;
    e.b = c.second;
  }
  if (stability_ || railway_) {
    e.code = "  ";
  } else if (codeRule && hasThree(c.code)) {
    e.code = c.code == "3D" ? "3D" : "3Y";
    if (!blank(e.b)) e.code = "3L";
  } else {
    e.code = c.code;
  }
  e.text = voltageText(c);
  return e;
}

// The branch name goes into the third name field; a three-phase code becomes "3I", any other code
// a blank plus its first column.
Entry Composer::current(const Curve& c) const {
  Entry e;
  e.c = railway_ ? fit(c.second, 6) + "." + c.code.substr(0, 1) : c.second;
  if (stability_ || railway_) e.code = "  ";
  else e.code = hasThree(c.code) ? "3I" : " " + c.code.substr(0, 1);
  e.text = currentText(c);
  return e;
}

Entry Composer::machine(const Curve& c) const {
  Entry e;
  e.letter = 'G';
  // The quantity code sits in the first name field followed by six blanks; record() fits it to
  // eight columns.
  e.a = c.code + "      ";
  e.c = c.second;
  e.code = "  ";
  e.text = machineText(c, "||");
  return e;
}

// Each kind needs particular names or the entry is dropped. Kind 2 needs the first name; kinds 3,
// 4, 9 and 10 need the second; kind 8 needs the first; the controller kinds need both. Unknown
// kinds give no entry.
std::optional<Entry> Composer::byKind(const Curve& c) const {
  const bool f = !blank(c.first);
  const bool s = !blank(c.second);
  switch (c.kind) {
    case 2:
      if (f) return voltage(c, true);
      return std::nullopt;
    case 3:
      if (s) return current(c);
      return std::nullopt;
    case 4:
      if (s) return machine(c);
      return std::nullopt;
    case 5: case 6: case 7: case 11: case 12: case 13: case 14: {
      if (!f || !s) return std::nullopt;
      Entry e;
      e.letter = 'Y';
      e.a = std::string(controllerKeyword(c.kind));
      e.b = c.first;
      e.c = c.second;
      e.code = "  ";
      e.text = std::string(controllerKeyword(c.kind)) + "||" + c.label;
      return e;
    }
    case 8: {
      if (!f) return std::nullopt;
      Entry e;
      e.letter = 'O';
      e.a = c.first;
      e.c = "0.03";
      e.code = stability_ ? "  " : c.code;
      e.text = c.perUnit ? "df/fn||" + c.label + "||[pu]" : "df||" + c.label + "||[mHz]";
      return e;
    }
    case 9: case 10: {
      if (!s) return std::nullopt;
      Entry e;
      e.letter = c.kind == 9 ? 'P' : 'Q';
      e.a = c.first;
      e.c = c.second;
      e.code = phaseCode(c);
      e.text = c.kind == 9 ? (german_ ? "Wirkleistung||" : "Active Power||") + c.label + "||[MW]"
                           : (german_ ? "Blindleistung||" : "Reactive Power||") + c.label + "||[Mvar]";
      return e;
    }
    default: return std::nullopt;
  }
}

// Kind 0 chooses by the names. A first name that is set and not starred gives a voltage entry
// without the three-phase code rule. Otherwise a second name is required: a code for which
// fortran::readInt tests true gives a machine entry, any other code a branch current.
std::optional<Entry> Composer::curve(const Curve& c) const {
  if (c.kind != 0) return byKind(c);
  if (!blank(c.first) && !starred(c.first)) return voltage(c, false);
  if (blank(c.second)) return std::nullopt;
  if (fortran::readInt(c.code)) return machine(c);
  Entry e;
  e.c = c.second;
  e.code = phaseCode(c);
  e.text = currentText(c);
  return e;
}

// Kinds 2 and 3 are built here in their plain forms. Kind 0 is resolved from the node and branch
// lists below. Every other kind goes through byKind on a copy.
Entry Composer::locus(const Curve& c) const {
  Entry e;
  switch (c.kind) {
    case 2:
      e.a = c.first;
      e.b = c.second;
      e.code = stability_ ? "  " : c.code;
      e.text = voltageText(c);
      return e;
    case 3:
      e.c = c.second;
      e.code = phaseCode(c);
      e.text = currentText(c);
      return e;
    case 0: break;
    default: {
      // The other kinds as for the curves, never in their railway forms;
      // an axis without the names its kind needs stays blank.
      Composer plain = *this;
      // Only this copy loses the railway forms; its name-list references still point at the same
      // lists.
      plain.railway_ = false;
      return plain.byKind(c).value_or(Entry{});
    }
  }
  // A kind-0 first name counts only when the node list holds it, truncated to eight characters. An
  // unknown node leaves a blank entry, and the second name is not tried.
  if (!blank(c.first) && !starred(c.first)) {
    if (nodes_.contains(Name8::truncated(c.first))) {
      e.a = c.first;
      e.code = stability_ ? "  " : c.code.substr(0, 1) + " ";
      e.text = (german_ ? "Spannung " : "Voltage ") + c.label + " [kV]";
    }
    return e;
  }
  if (blank(c.second) || starred(c.second)) return e;
  // The branch name is placed only when the branch list holds it. The machine or current choice
  // below is made either way.
  if (branches_.contains(Name8::truncated(c.second))) e.c = c.second;
  if (fortran::readInt(c.code)) {
    e.letter = 'G';
    e.a = c.code + "      ";
    e.b.clear();
    e.code = "  ";
    e.text = machineText(c, " ");
  } else {
    e.code = phaseCode(c);
    e.text = (german_ ? "Strom " : "Current ") + c.label + " [kA]";
  }
  return e;
}

struct Phase {
  std::string_view code, de, en;
};
// Rows in the order expansionOf returns: 3Y, 3D, 3L, 3I. Each row gives the code and the German
// and English phase text for the three records.
constexpr std::array<std::array<Phase, 3>, 4> kExpansions = {{
    {{{"R ", "L1E", "aG"}, {"S ", "L2E", "bG"}, {"T ", "L3E", "cG"}}},
    {{{"RS", "L12", "ab"}, {"ST", "L23", "bc"}, {"TR", "L31", "ca"}}},
    {{{"RR", "L1", "a"}, {"SS", "L2", "b"}, {"TT", "L3", "c"}}},
    {{{" R", "L1", "a"}, {" S", "L2", "b"}, {" T", "L3", "c"}}},
}};

// -1 means the entry is written as a single record.
int expansionOf(std::string_view code) {
  if (code == "3Y") return 0;
  if (code == "3D") return 1;
  if (code == "3L") return 2;
  if (code == "3I") return 3;
  return -1;
}

// Takes the entry by value so a "3D" entry with a blank second name can copy its first name into
// that field. Only the third phase record appends "||" and the entry's text. Channels are channel
// % 100 + 100 * k, so channel 24 gives "024", "124" and "224".
void writeEntry(LineSink& sink, Entry e, bool german) {
  const int x = expansionOf(e.code);
  if (x < 0) {
    sink.line(record(e, e.code, e.text, e.channel));
    return;
  }
  if (x == 1 && blank(e.b)) e.b = e.a;
  const auto& phases = kExpansions[static_cast<std::size_t>(x)];
  for (int k = 0; k < 3; ++k) {
    const Phase& p = phases[static_cast<std::size_t>(k)];
    std::string text(german ? p.de : p.en);
    if (k == 2) text += "||" + fit(e.text, 50);
    sink.line(record(e, p.code, text, e.channel % 100 + 100 * k));
  }
}

// For a curve with both names set, a one-character code is doubled, so "R " becomes "RR". Locus
// axes keep the code as it is. Per-unit holds only when the stored value is exactly 1.
Curve curveOf(const PlotCurve& p, bool locusAxis) {
  Curve c;
  c.kind = p.kind;
  c.first = fit(p.firstName.view(), 8);
  c.second = fit(p.secondName.view(), 8);
  c.code = normalisedCode(p.quantityCode.view());
  if (!locusAxis && !blank(c.first) && !blank(c.second) && c.code[1] == ' ') c.code[1] = c.code[0];
  c.label = trimmedLabel(p.label.view());
  c.perUnit = p.perUnit == 1;
  return c;
}

Curve axisOf(const LocusAxis& a) {
  Curve c;
  c.kind = a.kind;
  c.first = fit(a.firstName.view(), 8);
  c.second = fit(a.secondName.view(), 8);
  // The axis code goes through fileText first, since axis fields that were never set hold NUL
  // bytes.
  c.code = normalisedCode(fileText(a.quantityCode.view()));
  c.label = trimmedLabel(a.label.view());
  c.perUnit = a.perUnit == 1;
  return c;
}

// An axis counts as defined when its kind is not 1 and it has at least one name.
bool axisDefined(const LocusAxis& a) {
  return a.kind != 1 && (!blank(a.firstName.view()) || !blank(a.secondName.view()));
}

// The short-circuit runs' title alone.
void shortCircuitDescription(LineSink& sink, std::int32_t mode) {
  // Only the title section is written: the run's title and its end line, with nothing in the
  // description section.
  sink.setMarker(kPlotTitleMarker);
  sink.line(std::string("S h o r t  C i r c u i t  C a l u l a t i o n    ") + (mode == SIM_IEC ? "IEC" : "ANSI"));
  sink.line("E");
}

// The title section: its head, the caption's lines and its end.
void titleSection(LineSink& sink, const PlotDefinition& plot, bool german) {
  // The marker is set before any line, so the following lines carry the title tag.
  sink.setMarker(kPlotTitleMarker);
  sink.line(german ? "$ Bild\xFC" "berschrift" : "$ Plot Figure Title");
  for (const auto& caption : plot.caption) sink.line(fileText(caption.view()));
  sink.line("E        NEWFORM");
}

// The description section's head and ruler, and the channels of the
// measuring element when the run evaluates one.
void descriptionHead(LineSink& sink, AppState& s, bool german) {
  // The written-curve counter is cleared before PROBEX_PLO runs, so a non-zero count afterwards
  // means the measuring element wrote channels; that sets the pictures flag.
  ExportWorkBlock& w = s.exportWork;
  sink.setMarker(kPlotDescriptionMarker);
  sink.line(german ? "$ Plotterbildbeschreibung" : "$ Plot Figure Description");
  sink.ruler();
  if (w.calculationMode != 0) {
    w.plotCurvesWritten = 0;
    PROBEX_PLO(s, sink);
    if (w.plotCurvesWritten != 0) w.picturesFlag = 1;
  }
}

// The entries of the 36 curves in curve order, counted and lettered in
// `rec`; a COMTRADE run takes only its sheets, and nothing when one of
// their labels holds a comma (told).
std::optional<std::vector<Entry>> curveEntries(AppState& s, UserInteraction& ui, std::int32_t mode,
                                               PlotRunRecord& rec) {
  const PlotDefinition& plot = s.doc.plot;
  const Composer composer(s);
  std::vector<Entry> entries;
  rec.entryCount = 0;
  for (int n = 1; n <= PlotDefinition::kCurves; ++n) {
    const PlotCurve& p = plot.curve(n);
    // Curve numbers run from 1. With six curves per sheet, curve 7 falls on sheet 2, row 1.
    const int sheet = (n - 1) / PlotDefinition::kCurvesPerSheet + 1;
    if (mode == SIM_COMTRADE) {
      // A COMTRADE run skips sheets whose flag is 0. A comma in a label on a used sheet aborts the
      // whole run after telling the user, and the entries collected so far are discarded.
      if (plot.comtradeSheet[static_cast<std::size_t>(sheet - 1)] == 0) continue;
      if (trimRight(p.label.view()).find(',') != std::string_view::npos) {
        tell(ui, plotfile::comtradeComma(s.language(), sheet, (n - 1) % PlotDefinition::kCurvesPerSheet + 1));
        return std::nullopt;
      }
    }
    std::optional<Entry> e = composer.curve(curveOf(p, false));
    if (!e) continue;
    // Curve 1 gets channel 20 and curve 2 gets 21; the locus records use 57 and 58.
    e->channel = n + 19;
    // A letter is stored only for curves that produce an entry.
    rec.classLetters[static_cast<std::size_t>(n - 1)] = e->letter;
    entries.push_back(std::move(*e));
    ++rec.entryCount;
  }
  return entries;
}

// The records of the entries, three for a three-phase entry.
void curveRecords(LineSink& sink, ExportWorkBlock& w, const std::vector<Entry>& entries, bool german) {
  // With no entries, the pictures flag keeps whatever descriptionHead left.
  if (entries.empty()) return;
  w.picturesFlag = 1;
  for (const Entry& e : entries) writeEntry(sink, e, german);
}

// The records of the locus axes, X then Y, when both are defined.
void locusRecords(LineSink& sink, const AppState& s, ExportWorkBlock& w, PlotRunRecord& rec) {
  const PlotDefinition& plot = s.doc.plot;
  if (!locusDefined(plot)) return;
  w.picturesFlag = 1;
  const Composer composer(s);
  Entry x = composer.locus(axisOf(plot.locusX));
  Entry y = composer.locus(axisOf(plot.locusY));
  rec.classLetters[kLocusXSlot] = x.letter;
  rec.classLetters[kLocusYSlot] = y.letter;
  // One record per axis, with fixed channels and no three-phase expansion.
  sink.line(record(x, x.code, x.text, 57));
  sink.line(record(y, y.code, y.text, 58));
}

}  // namespace

bool locusDefined(const PlotDefinition& p) { return axisDefined(p.locusX) && axisDefined(p.locusY); }

// The optional is reset first, so every early return leaves it empty. A kept file supplies the
// counts from its own entries and returns 0 without composing. A missing path, write protection or
// a COMTRADE comma returns 1; in that case the sink is never handed out and nothing is written.
// The short-circuit modes compose the title only. Otherwise the sections are composed in file
// order: title, head, curves, locus.
int plotfile::composeDescription(AppState& s, UserInteraction& ui, std::int32_t mode, PlotRunRecord& rec,
                                 std::optional<LineSink>& file) {
  file.reset();
  ExportWorkBlock& w = s.exportWork;
  const std::string path = plotFilePath(w.netPath, "PLO");
  if (path.empty()) return 1;
  std::string kept;
  if (plotfile::keepExisting(s, path, kept)) {
    // The kept file's own entries, not what an earlier run may have left.
    w.picturesFlag = 1;
    rec = keptDescriptionEntries(kept);
    w.plotCurveCount = rec.entryCount;
    return 0;
  }
  LineSink sink(path, ownFilesFolder(s.exportWork.netPath));
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;
  const bool german = s.language() == Language::German;
  if (mode == SIM_IEC || mode == SIM_ANSI) {
    shortCircuitDescription(sink, mode);
    file.emplace(std::move(sink));
    return 0;
  }
  w.picturesFlag = 0;
  titleSection(sink, s.doc.plot, german);
  descriptionHead(sink, s, german);
  // A comma in a COMTRADE label puts nothing in place: the previous file
  // stays as it was.
  const std::optional<std::vector<Entry>> entries = curveEntries(s, ui, mode, rec);
  if (!entries) return 1;
  w.plotCurveCount = rec.entryCount;
  curveRecords(sink, w, *entries, german);
  locusRecords(sink, s, w, rec);
  file.emplace(std::move(sink));
  return 0;
}

}  // namespace kalviro
