#include "import/source_builders.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/model/app_state.h"
#include "text/form.h"
#include "text/fortran_number.h"
#include "import/builder_support.h"
#include "import/card_reader.h"
#include "import/import_macro.h"

namespace kalviro {

namespace {

constexpr float kPi = 3.1415927f;

// The six 6-column values of a card from column 28 on.
constexpr int kValueColumn[] = {28, 34, 40, 46, 52, 58};

void copyValues(ElementTable& t, std::int32_t row, std::string_view card, int count) {
  for (int i = 0; i < count; ++i) t.param(row, i + 1) = paramColumns(card, kValueColumn[i], kValueColumn[i] + 5);
}

// Six 6-column values and the 5-column values 64-68 and 69-73 into
// PARAM 1 to 8 (characteristics and the equivalent-circuit page).
void copyEightValues(ElementTable& t, std::int32_t row, std::string_view card) {
  copyValues(t, row, card, 6);
  t.param(row, 7) = paramColumns(card, 64, 68);
  t.param(row, 8) = paramColumns(card, 69, 73);
}

// A continuation card of a machine block that is not converted, kept as
// its note of the kind the file already knows and the card as a comment.
void keepMachineLine(ImportRun& run, std::string_view machine, int line, std::string_view reason = {}) {
  const std::string note = std::string(machine) + "-ZEILE " + std::to_string(line) + " NICHT UMGESETZT!";
  if (!reason.empty())
    addNote(run, std::string(reason) + "; Karte als Kommentar in das Import-Macro \xFC" "bernommen");
  keepCardAsComment(run, note);
}


// The number of pole pairs from the synchronous speed in columns 58-63
// (which the export writes, as a whole number of revolutions per minute,
// only for a motor that needs it) and the frequency in columns 64-68;
// blank when either is missing or does not read.
Param6 polePairs(std::string_view card) {
  const std::optional<float> speed = fortran::readReal(cardColumns(card, 58, 63));
  const std::optional<float> frequency = fortran::readReal(cardColumns(card, 64, 68));
  if (!speed || !frequency || *speed <= 0.0f || *frequency <= 0.0f) return Param6{};
  const FormResult pairs = FORM(std::round(60.0f * *frequency / *speed), 6);
  return pairs.fits ? Param6::truncated(pairs.text) : Param6{};
}

// A branch name names an element only when it is not blank.
bool namesSource(const ElementTable& t, std::int32_t h, const Name8& branch) {
  return !branch.isBlank() && t.name(h, 3) == branch;
}

}  // namespace

float inertiaConstant(float ratedPower, float speed, float flywheel) {
  const float w = kPi * speed / 60.0f;
  return w * w * flywheel / (ratedPower * 1000.0f);
}

AxisValues generatorAxis(const float (&a)[6], float xas, float omega, Conversion& c) {
  const float a1 = a[0], a2 = a[1], a3 = a[2], a4 = a[3], a5 = a[4], a6 = a[5];
  AxisValues v;
  v.synchronousReactance = a5 + xas;
  v.transientReactance = xas + c.divide(a5 * (a2 - a6), a5 + a2 - a6);
  const float parallel = c.divide(xas * a5, xas + a5);
  v.transientTime = c.divide(a2 + a6 + parallel, omega * a1);
  const float inner = a6 + c.divide(1.0f, c.divide(1.0f, a4) + c.divide(1.0f, a2));
  v.subtransientReactance = xas + c.divide(1.0f, c.divide(1.0f, a5) + c.divide(1.0f, inner));
  v.subtransientTime =
      c.divide(a4 + c.divide(1.0f, c.divide(1.0f, a2) + c.divide(1.0f, a6 + parallel)), omega * a3);
  return v;
}

int ADD_GRID(ImportRun& run) {
  const std::string& card = run.st.card;
  Conversion c(card);
  const std::int32_t code = c.whole(79, 80);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  if (code == 4) {
    refuseCard(run);
    return 0;
  }
  // The export writes the c-factor with three decimals into six columns.
  const Param6 cFactor = blankColumns(card, 52, 57) ? paramText("1.1") : c.fiveColumns(52, 57);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  const std::int32_t h = appendImported(run, NET);
  if (h == 0) return 1;
  ElementTable& t = run.s.doc.table;
  const std::int32_t n = importedCount(run, NET);
  t.attr(h, 3) = 1;
  setPoint1(t, h, 0, 0);
  setPoint2(t, h, 8, 5 * (n - 1) + 2);
  t.name(h, 3) = nameColumns(card, 18, 25);
  const std::int32_t p2 = h + 1;
  t.param(p2, 1) = paramColumns(card, 28, 33);
  t.param(p2, 2) = paramColumns(card, 34, 39);
  t.param(p2, 3) = paramColumns(card, 40, 45);
  t.param(p2, 4) = blankColumns(card, 46, 51) && !blankColumns(card, 40, 45) ? paramText("0.1")
                                                                               : paramColumns(card, 46, 51);
  t.param(p2, 7) = cFactor;
  t.attr(h, 8) = inactiveCode(card) ? 1 : 0;
  ADDZWG(run.s.doc, t.name(h, 3).view());
  ADDSPG(run.s.doc, t.param(p2, 2).view());
  run.st.sources.push_back(h);
  return 0;
}

int ADD_GEN(ImportRun& run, int lineNumber) {
  const std::string& card = run.st.card;
  MachineBlock& m = run.st.machine;
  ElementTable& t = run.s.doc.table;
  if (lineNumber == 0) {
    const std::int32_t h = appendImported(run, GEN);
    if (h == 0) return 1;
    const std::int32_t n = importedCount(run, GEN);
    t.attr(h, 3) = 1;
    setPoint1(t, h, 0, 0);
    setPoint2(t, h, 11, 5 * (n - 1) + 2);
    t.name(h, 3) = nameColumns(card, 18, 25);
    t.attr(h, 8) = inactiveCode(card) ? 1 : 0;
    ADDZWG(run.s.doc, t.name(h, 3).view());
    run.st.sources.push_back(h);
    m = MachineBlock{};
    m.kind = MachineBlock::Kind::Generator;
    m.headRow = h;
    return 0;
  }
  const std::int32_t h = m.headRow;
  if (h == 0) return 0;
  Conversion c(card);
  switch (lineNumber) {
    case 1: {
      // The frequency stands in the first five-column field, where the
      // export writes it (columns 52-57 are blank there); decks written by
      // hand may hold it in columns 52-57 instead, which are read when the
      // five-column field is blank.
      const int first = blankColumns(card, 64, 68) ? 52 : 64;
      const int last = first == 52 ? 57 : 68;
      const float sn = c.real(28, 33);
      const float speed = c.real(58, 63);
      const float f = c.real(first, last);
      const Param6 frequency = c.fiveColumns(first, last);
      if (!c.ok()) {
        keepMachineLine(run, "GENERATOR", 1, c.reason());
        return 0;
      }
      t.param(h + 1, 1) = paramColumns(card, 28, 33);
      t.param(h + 1, 2) = paramColumns(card, 40, 45);
      t.param(h + 1, 4) = paramColumns(card, 46, 51);
      t.param(h + 1, 7) = frequency;
      m.ratedPower = sn;
      m.speed = speed;
      m.omega = 2.0f * kPi * (f > 0.0f ? f : 50.0f);
      return 0;
    }
    case 2: {
      if (!blankColumns(card, 2, 25)) {
        keepMachineLine(run, "GENERATOR", 2);
        return 0;
      }
      const float xas = c.real(52, 57);
      Param6 inertia = paramColumns(card, 28, 33);
      if (blankColumns(card, 28, 33) && m.ratedPower > 0.0f)
        inertia = c.form6(inertiaConstant(m.ratedPower, m.speed, c.real(34, 39)));
      if (!c.ok()) {
        keepMachineLine(run, "GENERATOR", 2, c.reason());
        return 0;
      }
      copyValues(t, h + 2, card, 6);
      t.param(h + 2, 1) = inertia;
      m.leakage = xas;
      return 0;
    }
    case 3:
    case 4: {
      float a[6];
      for (int i = 0; i < 6; ++i) a[i] = c.real(kValueColumn[i], kValueColumn[i] + 5);
      const AxisValues v = c.ok() ? generatorAxis(a, m.leakage, m.omega, c) : AxisValues{};
      const Param6 texts[5] = {c.form6(v.subtransientTime), c.form6(v.subtransientReactance),
                               c.form6(v.transientTime), c.form6(v.transientReactance),
                               c.form6(v.synchronousReactance)};
      if (!c.ok()) {
        keepMachineLine(run, "GENERATOR", lineNumber, c.reason());
        return 0;
      }
      const std::int32_t page = h + (lineNumber == 3 ? 3 : 4);
      for (int i = 0; i < 5; ++i) t.param(page, i + 1) = texts[i];
      return 0;
    }
    case 5:
    case 6: copyValues(t, h + (lineNumber == 5 ? 3 : 4), card, 5); return 0;
    case 7:
    case 8: copyEightValues(t, h + (lineNumber == 7 ? 5 : 6), card); return 0;
    default: return 0;
  }
}

int ADD_MOT(ImportRun& run, int lineNumber) {
  const std::string& card = run.st.card;
  MachineBlock& m = run.st.machine;
  ElementTable& t = run.s.doc.table;
  if (lineNumber == 0) {
    const std::int32_t h = appendImported(run, MOT);
    if (h == 0) return 1;
    const std::int32_t n = importedCount(run, MOT);
    t.attr(h, 3) = 1;
    setPoint1(t, h, 33, 5 * n);
    setPoint2(t, h, 33, 5 * n - 3);
    t.name(h, 3) = nameColumns(card, 18, 25);
    // The number of parallel motors, right-aligned in columns 69-73.
    t.code(h) = codeColumns(card, 72, 73);
    ADDZWG(run.s.doc, t.name(h, 3).view());
    run.st.sources.push_back(h);
    m = MachineBlock{};
    m.kind = MachineBlock::Kind::Motor;
    m.headRow = h;
    return 0;
  }
  const std::int32_t h = m.headRow;
  if (h == 0) return 0;
  switch (lineNumber) {
    case 1: {
      Conversion c(card);
      const Param6 efficiency = c.fiveColumns(52, 57);
      if (!c.ok()) {
        keepMachineLine(run, "MOTOR", 1, c.reason());
        return 0;
      }
      t.param(h, 1) = paramColumns(card, 28, 33);
      t.param(h, 2) = paramColumns(card, 34, 39);
      t.param(h, 3) = paramColumns(card, 40, 45);
      t.param(h, 5) = paramColumns(card, 46, 51);
      t.param(h, 8) = efficiency;
      t.param(h, 7) = paramColumns(card, 64, 68);
      t.param(h, 6) = polePairs(card);
      return 0;
    }
    case 2:
      if (blankColumns(card, 2, 25))
        copyValues(t, h + 1, card, 6);
      else
        keepMachineLine(run, "MOTOR", 2);
      return 0;
    case 3:
      if (blankColumns(card, 2, 9))
        copyValues(t, h + 2, card, 5);
      else if (cardColumns(card, 2, 8) == "ERSATZ2")
        copyEightValues(t, h + 3, card);
      else
        keepMachineLine(run, "MOTOR", 3);
      return 0;
    case 5:
    case 6: copyEightValues(t, h + (lineNumber == 5 ? 4 : 5), card); return 0;
    // A card the motor has no field for is kept, never dropped.
    default: keepMachineLine(run, "MOTOR", lineNumber); return 0;
  }
}

int machineVoltageCard(ImportRun& run) {
  const MachineBlock& m = run.st.machine;
  if (m.headRow == 0) return 0;
  // The nominal system voltage, written three times before the rated
  // machine voltage.
  const Param6 system = paramColumns(run.st.card, 28, 33);
  if (m.kind == MachineBlock::Kind::Motor) run.s.doc.table.param(m.headRow, 4) = system;
  if (m.kind == MachineBlock::Kind::Generator) run.s.doc.table.param(m.headRow + 1, 3) = system;
  return 0;
}

int ADD_SLACK(ImportRun& run) {
  const std::string& card = run.st.card;
  Conversion c(card);
  const std::int32_t code = c.whole(79, 80);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  if (code == 4) {
    refuseCard(run);
    return 0;
  }
  ElementTable& t = run.s.doc.table;
  const Name8 branch = nameColumns(card, 18, 25);
  for (const std::int32_t h : run.st.lookups.sourcesNamed(t, run.st.sources, branch)) {
    const std::int32_t type = t.typeOf(h);
    if ((type != NET && type != GEN) || !namesSource(t, h, branch)) continue;
    t.name(h, 1) = nameColumns(card, 2, 9);
    t.name(h, 2) = nameColumns(card, 10, 17);
    t.param(h, 1) = paramColumns(card, 28, 33);
    t.param(h, 2) = paramColumns(card, 34, 39);
    ADDNAM(run.s.doc, t.name(h, 1).view());
  }
  return 0;
}

std::int32_t feederOfImpedanceLink(ImportRun& run) {
  const std::string& card = run.st.card;
  if (card[0] != 'A' || cardColumns(card, 26, 27) != "T0") return 0;
  const std::string_view node = cardColumns(card, 2, 9);
  const std::string_view branch = cardColumns(card, 18, 25);
  if (node.substr(6) != ".0" || branch.substr(6) != ".0" || blankColumns(card, 10, 17)) return 0;
  ElementTable& t = run.s.doc.table;
  for (const std::int32_t h : run.st.lookups.sourcesNamed(t, run.st.sources, Name8::truncated(node))) {
    if (t.typeOf(h) != NET || t.name(h, 1) != Name8::truncated(node)) continue;
    if (t.name(h, 3).view().substr(0, 6) == branch.substr(0, 6)) return h;
  }
  return 0;
}

int ADD_FEEDER_IMPEDANCE(ImportRun& run, std::int32_t h) {
  ElementTable& t = run.s.doc.table;
  const PushedCard link{run.st.card, run.st.cardSource};
  // The link's last value is 50 times the c-factor, of which the source
  // data card carried half; R/X stands there as typed.
  Conversion c(link.card);
  const Param6 factor = c.form5(c.real(52, 57) / 50.0f);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  // The zero-sequence card of the link follows it, unless both ratios are
  // 0.5, which the source has without one.
  if (GET_LINE(run) != 0) {
    run.st.importFailed = true;
    return 1;
  }
  Param6 r0 = paramText(".5");
  Param6 x0 = paramText(".5");
  const std::string& next = run.st.card;
  if (next[0] == 'M' && blankColumns(next, 2, 17) && cardColumns(next, 18, 25) == cardColumns(link.card, 18, 25)) {
    Conversion m(next);
    r0 = m.form6((m.real(28, 33) + 1.0f) / 2.0f);
    x0 = m.form6((m.real(34, 39) + 1.0f) / 2.0f);
    if (!m.ok()) {
      refuseCardsWithNote(run, {link.card, next}, m.reason());
      return 0;
    }
  } else {
    pushBack(run);
  }
  const Name8 internal = t.name(h, 1);
  t.name(h, 1) = nameColumns(link.card, 10, 17);
  t.param(h + 1, 5) = r0;
  t.param(h + 1, 6) = x0;
  t.param(h + 1, 7) = factor;
  ADDNAM(run.s.doc, t.name(h, 1).view());
  // The inner node was the feeder's alone.
  bool used = false;
  for (const std::int32_t other : run.st.lookups.headsNamed(t, internal))
    for (const NodeCell& cell : nodeCellsOf(t.typeOf(other)))
      if (t.isLiveHead(other) && other + cell.rowOffset <= t.capacity() &&
          t.name(other + cell.rowOffset, cell.column) == internal)
        used = true;
  if (!used && run.s.doc.nodeNames.remove(internal)) updateMatrixAvailable(run.s.doc);
  return 0;
}

int ADD_GTYP(ImportRun& run) {
  const std::string& card = run.st.card;
  ElementTable& t = run.s.doc.table;
  const Name8 branch = nameColumns(card, 18, 25);
  Conversion c(card);
  const Param6 minimumReactive = c.fiveColumns(46, 51);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  bool matched = false;
  for (const std::int32_t h : run.st.lookups.sourcesNamed(t, run.st.sources, branch)) {
    const std::int32_t type = t.typeOf(h);
    if ((type != NET && type != GEN) || !namesSource(t, h, branch)) continue;
    matched = true;
    t.name(h, 1) = nameColumns(card, 2, 9);
    if (type == NET) t.name(h, 2) = nameColumns(card, 10, 17);
    t.param(h, 1) = paramColumns(card, 28, 33);
    t.param(h, 2) = paramColumns(card, 34, 39);
    t.param(h, 3) = paramColumns(card, 40, 45);
    t.param(h, 6) = paramColumns(card, 52, 57);
    t.param(h, 7) = minimumReactive;
    if (type == GEN) {
      t.param(h + 1, 5) = paramColumns(card, 64, 68);
      t.param(h + 1, 6) = paramColumns(card, 58, 63);
    }
    ADDNAM(run.s.doc, t.name(h, 1).view());
  }
  if (!matched) refuseCard(run);
  return 0;
}

int ADD_JTYP(ImportRun& run) {
  const std::string& card = run.st.card;
  ElementTable& t = run.s.doc.table;
  const Name8 branch = nameColumns(card, 18, 25);
  std::string problem;
  for (const std::int32_t h : run.st.lookups.sourcesNamed(t, run.st.sources, branch)) {
    if (t.typeOf(h) != MOT || !namesSource(t, h, branch)) continue;
    t.name(h, 1) = nameColumns(card, 2, 9);
    t.name(h, 2) = nameColumns(card, 10, 17);
    t.midcode(h) = codeColumns(card, 26, 27);
    // The rated slip from the rated torque on the card, written as
    // cos phi * eta / (1 - s) in per unit of the rated apparent power; the
    // utilisation scales the load, not the rated torque.  Both are fields
    // of five columns.
    Conversion u(card);
    const Param6 utilisation = u.fiveColumns(46, 51);
    if (u.ok())
      t.param(h + 1, 8) = utilisation;
    else if (problem.empty())
      problem = u.reason();
    Conversion c(card);
    const float torque = c.real(40, 45);
    const std::optional<float> cosPhi = fortran::readReal(t.param(h, 5).view());
    const std::optional<float> efficiency = fortran::readReal(t.param(h, 8).view());
    if (!cosPhi || !efficiency) c.fail("LEISTUNGSFAKTOR ODER WIRKUNGSGRAD DES MOTORS KEINE ZAHL");
    const Param6 slip = c.form5(1.0f - c.divide(efficiency.value_or(0.0f) * cosPhi.value_or(0.0f), torque));
    if (c.ok())
      t.param(h + 1, 7) = slip;
    else if (problem.empty())
      problem = "NENNSCHLUPF NICHT BERECHNET: " + c.reason();
    ADDNAM(run.s.doc, t.name(h, 1).view());
    ADDNAM(run.s.doc, t.name(h, 2).view());
  }
  if (!problem.empty()) keepCardAsCommentWithNote(run, problem);
  return 0;
}

namespace {

// The nominal voltage field an element offers for `node`, when it has one
// at that node.
std::optional<Param6> voltageAtNode(const ElementTable& t, std::int32_t h, const Name8& node) {
  switch (t.typeOf(h)) {
    case BUS:
      if (t.name(h, 1) == node) return t.param(h, 1);
      break;
    case GEN:
      if (t.name(h, 1) == node) return t.param(h + 1, 3);
      break;
    case MOT:
      if (t.name(h, 1) == node) return t.param(h, 4);
      break;
    case LIN:
    case SER:
    case BRK:
      if (t.name(h, 1) == node) return t.param(h, 6);
      break;
    case NET:
      if (t.name(h, 1) == node) return t.param(h + 1, 2);
      break;
    case TRF:
      if (t.name(h, 1) == node && !t.param(h, 2).isBlank()) return t.param(h, 2);
      if (t.name(h + 1, 1) == node && !t.param(h + 1, 2).isBlank()) return t.param(h + 1, 2);
      break;
    default: break;
  }
  return std::nullopt;
}

}  // namespace

int CHECK_UN(ImportRun& run) {
  ElementTable& t = run.s.doc.table;
  // The nominal system voltage field of a source or machine.
  const auto systemField = [&t](std::int32_t s) -> Param6* {
    switch (t.typeOf(s)) {
      case NET: return &t.param(s + 1, 2);
      case GEN: return &t.param(s + 1, 3);
      case MOT: return &t.param(s, 4);
      default: return nullptr;
    }
  };
  // First the level of the node: the nominal system voltage belongs to the
  // node, and the export compares it with the rated machine voltage to
  // decide on a voltage card.
  for (const std::int32_t s : run.st.sources) {
    Param6* field = systemField(s);
    if (field == nullptr || !field->isBlank()) continue;
    const Name8 node = t.name(s, 1);
    if (node.isBlank()) continue;
    // The last element in table order that offers a voltage decides.
    std::optional<Param6> found;
    for (const std::int32_t r : run.st.lookups.headsNamed(t, node)) {
      const ElementRow& row = std::as_const(t).row(r);
      if (row.attr[1] <= 0 || row.attr[8] != 0) continue;
      if (const std::optional<Param6> u = voltageAtNode(t, r, node); u && !u->isBlank()) found = u;
    }
    if (found) *field = *found;
  }
  // A machine whose node offers no level runs at its rated voltage: a
  // block without a voltage card "T" tells just that (the export writes
  // one whenever the rated voltage lies above the system's).
  for (const std::int32_t s : run.st.sources) {
    Param6* field = systemField(s);
    if (field == nullptr || !field->isBlank()) continue;
    if (t.typeOf(s) == GEN) *field = t.param(s + 1, 2);
    if (t.typeOf(s) == MOT) *field = t.param(s, 3);
  }
  return 0;
}

}  // namespace kalviro
