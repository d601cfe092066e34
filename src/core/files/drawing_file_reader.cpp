// The drawing-file reader.  It fills a fresh Document in the order of the
// file and rebuilds on the way what the file does not store: the node,
// branch and voltage-level registries (names are registered row by row as
// they are read, before later rows are converted), the fault locations and
// switched breakers, the protection relay's links and the railway flag.
// Older layouts are converted where the reader reaches them
// (drawing_file_upgrade.cpp).

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/files/drawing_file.h"
#include "text/cp1252.h"
#include "text/fortran_number.h"
#include "core/files/macro_description.h"
#include "core/files/modified_state.h"
#include "text/paths.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

using namespace drawing_upgrade;

// Thrown where a line cannot be read; the load ends with this status.
struct ReadFailure {
  LoadStatus status;
};

// Files of this version and later need no conversion.
constexpr float kLastConvertedVersion = 6.53f;

template <std::size_t N>
void blankIfNulFirst(FixedText<N>& t) {
  if (t[0] == '\0') t.clear();
}

// A CR within a line is no content of a field: other readers of the file
// take it for a line end, and the writer refuses it.
template <std::size_t N>
void clearLineBreaks(FixedText<N>& t) {
  for (std::size_t i = 0; i < N; ++i)
    if (t[i] == '\r' || t[i] == '\n') t[i] = ' ';
}

template <std::size_t N>
void blankIfControlFirst(FixedText<N>& t) {
  if (static_cast<unsigned char>(t[0]) < 32) t.clear();
}

// The middle code and code of a head row keep printable ASCII only.
void blankIfNotPrintableFirst(Code2& t) {
  const auto c = static_cast<unsigned char>(t[0]);
  if (c < 32 || c > 127) t.clear();
}

class DrawingReader {
 public:
  DrawingReader(std::string_view bytes, std::string_view drawingPath, const LoadOptions& options,
                LoadResult& result)
      : bytes_(bytes), lines_(bytes), path_(drawingPath), options_(options), result_(result), doc_(result.doc),
        table_(result.doc.table), cursor_{result.doc.table} {}

  void read() {
    doc_.levels = options_.levels;
    doc_.levels.clearMarks();
    readHeader();
    layout_ = layoutOf(version_);
    readControlData();
    readPlotDefinition();
    readDisplayRecords();
    readElementLines();
    finish();
  }

  std::int32_t currentRow() const { return cursor_.r; }

 private:
  // ---- Lines and fields ----------------------------------------------------

  std::string_view nextLine() {
    const auto line = lines_.next();
    if (!line) throw ReadFailure{LoadStatus::ReadFailed};
    return *line;
  }

  // One line of integer fields of width 8.
  template <std::size_t K>
  std::array<std::int32_t, K> readIntegers() {
    RecordReader in(nextLine());
    std::array<std::int32_t, K> out{};
    for (auto& v : out) {
      const auto x = in.integer(8);
      if (!x) throw ReadFailure{LoadStatus::ReadFailed};
      v = *x;
    }
    return out;
  }
  std::int32_t readInteger() { return readIntegers<1>()[0]; }

  // ---- Records 1 to 16 -----------------------------------------------------

  void readHeader() {
    RecordReader in(nextLine());
    in.skip(9);
    const auto v = fortran::readReal(in.field(4));
    if (!v) throw ReadFailure{LoadStatus::ReadFailed};
    version_ = *v;
    result_.fileVersion = version_;
    if (version_ > programFileVersion()) throw ReadFailure{LoadStatus::NewerVersion};
  }

  // A count of lines to come: negative, or more than the rest of the file
  // can hold, is a damaged file, not an empty table.  (Fewer lines than
  // announced show at the end of the file.)
  std::int32_t readCount() {
    const std::int32_t n = readInteger();
    if (n < 0 || static_cast<std::uint64_t>(n) > remainingBytes() + 1) throw ReadFailure{LoadStatus::ReadFailed};
    return n;
  }

  void readControlData() {
    ControlData& cd = doc_.control;
    const std::int32_t n = readCount();
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::string_view line = nextLine();
      // Records beyond the five the table holds are skipped.
      if (i > ControlData::kRecords) continue;
      RecordReader in(line);
      ControlRecord& rec = cd.record(i);
      for (auto& name : rec.name) in.text(name, 8);
      in.text(rec.code, 2);
      for (int p = 0; p < 6; ++p) in.text(rec.param[static_cast<std::size_t>(p)], 6);
      for (int p = 6; p < 9; ++p) in.text(rec.param[static_cast<std::size_t>(p)], 5);
      in.text(rec.flag, 2);
    }
    upgradeControlData(cd, version_, n);
    for (ControlRecord& rec : cd.records) {
      for (auto& name : rec.name) blankIfNulFirst(name);
      blankIfNulFirst(rec.code);
      for (auto& p : rec.param) blankIfNulFirst(p);
      blankIfNulFirst(rec.flag);
      for (auto& name : rec.name) clearLineBreaks(name);
      clearLineBreaks(rec.code);
      for (auto& p : rec.param) clearLineBreaks(p);
      clearLineBreaks(rec.flag);
    }
    ControlRecord& sim = cd.record(CTL_SIMULATION);
    // Files from before the flag existed replace disturbance files.
    if (sim.param[6].isBlank()) sim.param[6] = Param6::truncated("1");
    doc_.threePhaseFlag = sim.param[0].view() == "16.7  " ? 0 : 1;
    // Switching times after the end of the simulation are dropped below;
    // without an end time there is nothing to compare with.
    if (!sim.param[3].isBlank()) endTime_ = fortran::readReal(sim.param[3].view());
  }

  void readPlotDefinition() {
    PlotDefinition& plot = doc_.plot;
    readInteger();  // record 4, always 0
    const std::int32_t curves = readCount();
    for (int i = 0; i < 3; ++i) {
      auto& line = plot.caption[static_cast<std::size_t>(i)];
      RecordReader(nextLine()).text(line, 70);
      blankIfControlFirst(line);
      clearLineBreaks(line);
    }

    for (std::int32_t i = 1; i <= curves; ++i) {
      const std::string_view line = nextLine();
      if (i > PlotDefinition::kCurves) continue;  // more than the table holds
      PlotCurve& c = plot.curve(i);
      RecordReader in(line);
      if (!readCurve(in, c, layout_.curves)) throw ReadFailure{LoadStatus::ReadFailed};
      blankIfControlFirst(c.firstName);
      blankIfControlFirst(c.secondName);
      clearLineBreaks(c.firstName);
      clearLineBreaks(c.secondName);
      clearLineBreaks(c.quantityCode);
      clearLineBreaks(c.maximum);
      clearLineBreaks(c.label);
      clearLineBreaks(c.referenceValue1);
      clearLineBreaks(c.referenceValue2);
      clearLineBreaks(c.referenceText1);
      clearLineBreaks(c.referenceText2);
    }
    for (std::int32_t i = curves + 1; i <= PlotDefinition::kCurves; ++i) {
      PlotCurve& c = plot.curve(i);
      c = PlotCurve{};
      c.kind = 0;
      c.perUnit = 0;
      c.colour = 1;
      c.grid = 0;
      c.range = 1;
    }
    renumberCurveKinds(plot, curves, version_);

    for (LocusAxis* axis : {&plot.locusX, &plot.locusY}) {
      if (layout_.locus == LocusLayout::Absent) {
        setAbsentLocusAxis(*axis);
        continue;
      }
      RecordReader in(nextLine());
      if (!readLocusAxis(in, *axis, layout_.locus)) throw ReadFailure{LoadStatus::ReadFailed};
      blankIfNulFirst(axis->firstName);
      blankIfNulFirst(axis->secondName);
      clearLineBreaks(axis->firstName);
      clearLineBreaks(axis->secondName);
      clearLineBreaks(axis->quantityCode);
      clearLineBreaks(axis->maximum);
      clearLineBreaks(axis->label);
    }
    renumberLocusKinds(plot, version_);

    if (layout_.locusExtras) {
      const auto v = readIntegers<2>();
      plot.locusColour = v[0];
      plot.locusGrid = v[1];
    } else {
      plot.locusColour = 1;
      plot.locusGrid = 0;
    }

    plot.comtradeSheet.fill(1);
    if (layout_.sheetFlags) {
      const std::int32_t sheets = curves / PlotDefinition::kCurvesPerSheet;
      for (std::int32_t s = 1; s <= sheets; ++s) {
        const std::int32_t flag = readInteger();
        if (s <= PlotDefinition::kSheets) plot.comtradeSheet[static_cast<std::size_t>(s - 1)] = flag;
      }
    }

    if (layout_.replaceFlags) {
      const auto v = readIntegers<2>();
      doc_.control.replaceDisturbanceFiles = v[0];
      plot.replacePlotFiles = v[1];
    } else {
      doc_.control.replaceDisturbanceFiles = 1;
      plot.replacePlotFiles = 1;
    }
  }

  void readDisplayRecords() {
    if (layout_.resultKinds == 3) {
      result_.resultKindMarks = readIntegers<3>();
    } else if (layout_.resultKinds == 2) {
      const auto v = readIntegers<2>();
      result_.resultKindMarks = {v[0], v[1], 0};
    } else {
      result_.resultKindMarks = {1, 0, 0};
    }
    doc_.record13 = layout_.record13 ? readInteger() : 0;
    result_.sheetFormat = layout_.sheetFormat ? readInteger() : 3;
    result_.showNames = layout_.showNames ? readInteger() : 1;
  }

  // ---- Element lines -------------------------------------------------------

  void readElementLines() {
    // More lines announced than the file holds is reported at the line that
    // is missing, with its row; a negative count is a damaged record 16.
    const std::int32_t m = readInteger();
    if (m < 0) throw ReadFailure{LoadStatus::ReadFailed};
    reserveRows(m);
    for (std::int32_t line = 1; line <= m; ++line) {
      elementLinesLeft_ = m - line;
      if (cursor_.r > table_.capacity() - 10) table_.increaseArray();
      cursor_.r += 1;
      readElementLine(cursor_.r);
      ElementRow& row = table_.row(cursor_.r);
      if (row.attr[2] != TXT) {
        // The text element marks its first name with a NUL; elsewhere a
        // NUL-led field is an empty one of an old file.
        for (auto& n : row.name) blankIfNulFirst(n);
        blankIfNulFirst(row.midcode);
        for (auto& p : row.param) blankIfNulFirst(p);
        blankIfNulFirst(row.code);
      }
      for (auto& n : row.name) clearLineBreaks(n);
      clearLineBreaks(row.midcode);
      for (auto& p : row.param) clearLineBreaks(p);
      clearLineBreaks(row.code);
      const std::int32_t a1 = row.attr[1];
      if (a1 != 0) completeShortTransformer();
      if (a1 > 0)
        headRow();
      else if (a1 == 0)
        furtherRow();
      else
        table_.deletionCounter = std::min(table_.deletionCounter, a1);
    }
  }

  // Storage for the rows to come, conversions included, so that the table
  // grows in its steps of 250 rows without moving.  Older versions get up
  // to three rows for a line (a feeder or a load of one row).
  void reserveRows(std::int32_t m) {
    const auto present = static_cast<std::int64_t>(remainingBytes()) + 1;
    const std::int64_t perLine = version_ < kLastConvertedVersion ? 3 : 1;
    const std::int64_t rows = std::min<std::int64_t>(m, present) * perLine + 10;
    table_.reserveStorage(static_cast<std::int32_t>(std::min<std::int64_t>(rows, INT32_MAX / 2)));
  }

  void readElementLine(std::int32_t r) {
    const auto line = lines_.next();
    if (!line) throw ReadFailure{LoadStatus::ElementReadFailed};
    RecordReader in(*line);
    ElementRow& row = table_.row(r);
    row = ElementRow{};
    for (int c = 1; c <= 8; ++c) {
      const auto v = in.integer(8);
      if (!v) throw ReadFailure{LoadStatus::ElementReadFailed};
      row.attr[static_cast<std::size_t>(c)] = *v;
    }
    for (auto& n : row.name) in.text(n, 8);
    in.text(row.midcode, 2);
    for (int p = 0; p < 6; ++p) in.text(row.param[static_cast<std::size_t>(p)], 6);
    for (int p = 6; p < 9; ++p) in.text(row.param[static_cast<std::size_t>(p)], 5);
    in.text(row.code, 2);
  }

  std::int32_t kindAt(std::int32_t row) const { return row >= 1 ? table_.row(row).attr[2] : 0; }

  void node(std::int32_t row, int col) { ADDNAM(doc_, table_.name(row, col).view()); }
  void branch(std::int32_t row, int col) { ADDZWG(doc_, table_.name(row, col).view()); }
  void branchParam(std::int32_t row, int col) { ADDZWG(doc_, table_.param(row, col).view()); }
  void level(std::int32_t row, int col) { ADDSPG(doc_, table_.param(row, col).view()); }

  // A two-winding transformer of only two rows gets its third row before
  // the element that follows it, a deleted one too: the writer leaves a
  // deleted element out, and the transformer would get its row only at the
  // next read.  The row just read starts that element.  The transformer
  // has two rows only when the row above is a further row and the one
  // above that its head; a transformer of one row is left as it is, or its
  // new row would end up below the element that follows it.
  void completeShortTransformer() {
    const std::int32_t r = cursor_.r;
    if (r < 3 || kindAt(r - 2) != TRF || table_.row(r - 2).attr[1] == 0 || table_.row(r - 1).attr[1] != 0) return;
    const ElementRow line = table_.row(r);
    cursor_.appendEmptyRow();
    table_.row(cursor_.r) = line;
    ElementRow& third = table_.row(cursor_.r - 1);
    third = ElementRow{};
    third.attr[2] = -1;
    third.name[2] = Name8::truncated("0");
  }

  void headRow() {
    const std::int32_t h = cursor_.r;
    const std::int32_t kind = table_.row(h).attr[2];
    if (kind >= 1 && kind <= kTypeSlots) ++table_.typeCounts[static_cast<std::size_t>(kind)];
    table_.highestSerial = std::max(table_.highestSerial, table_.row(h).attr[1]);
    table_.rowsInUse = h;

    switch (kind) {
      case GEN: node(h, 1); branch(h, 3); break;
      case TRF: node(h, 1); node(h, 2); branch(h, 3); level(h, 2); break;
      case BUS:
        node(h, 1);
        level(h, 1);
        busbarLookAhead();
        break;
      case LIN: node(h, 1); node(h, 2); branch(h, 3); level(h, 6); break;
      case LOD:
        node(h, 1);
        branch(h, 3);
        level(h, 8);
        loadHead(cursor_, version_);
        break;
      case NET:
        node(h, 1);
        branch(h, 3);
        level(h, 2);
        feederHead(cursor_, version_);
        break;
      case BRK:
        node(h, 1);
        node(h, 2);
        branch(h, 3);
        switchingTime(h);
        level(h, 6);
        break;
      case MOT: node(h, 1); branch(h, 3); level(h, 4); break;
      case MAC: macroHead(cursor_, version_); break;
      case WDL: node(h, 1); node(h, 2); branch(h, 3); branchParam(h, 9); level(h, 1); break;
      case PRB:
        doc_.probex.present = 1;
        doc_.probex.links[0] = h;
        break;
      case TR3: node(h, 1); node(h, 2); branch(h, 3); level(h, 2); break;
      case SER:
        node(h, 1);
        node(h, 2);
        branch(h, 3);
        level(h, 6);
        serialImpedanceHead(cursor_, version_);
        break;
      default: break;
    }
    blankIfNotPrintableFirst(table_.midcode(h));
    blankIfNotPrintableFirst(table_.code(h));
  }

  // A busbar written with one row gets its (empty) second row, unless the
  // next element line continues the busbar.  What follows the announced
  // lines is not an element line: the last busbar is completed whatever it
  // holds, or the drawing would save as another one.
  void busbarLookAhead() {
    const std::size_t at = lines_.position();
    bool continues = false;
    if (const auto next = elementLinesLeft_ > 0 ? lines_.next() : std::nullopt) {
      RecordReader in(*next);
      const auto a1 = in.integer(8);
      continues = a1 && *a1 == 0;
    }
    lines_.rewind(at);
    if (!continues) cursor_.appendEmptyRow();
  }

  void switchingTime(std::int32_t h) {
    Param6& time = table_.param(h, 4);
    const float t = fortran::readReal(time.view()).value_or(0.0f);
    if (endTime_ && t > *endTime_) time.clear();
    FaultScenarioLists& f = doc_.faults;
    if (!time.isBlank() && table_.row(h).attr[8] == 0 && f.switchedBreakerCount < 2) {
      f.switchedBreaker[static_cast<std::size_t>(f.switchedBreakerCount)] = h;
      ++f.switchedBreakerCount;
    }
  }

  void furtherRow() {
    FaultScenarioLists& f = doc_.faults;
    {
      const std::int32_t r = cursor_.r;
      switch (kindAt(r - 1)) {
        case GEN: level(r, 3); break;
        case TRF: node(r, 1); node(r, 2); level(r, 2); break;
        case BUS:
          if (f.faultLocationCount == 0 && !table_.name(r, 1).isBlank()) {
            f.faultLocationCount = 1;
            f.faultedElement[0] = r - 1;
            branch(r, 1);
          }
          break;
        case LIN: firstLineFault(r - 1, r); break;
        case WDL: node(r, 2); branch(r, 3); break;
        case SER: level(r, 6); break;
        default: break;
      }
    }
    // The positional steps; each looks from the row the previous ones
    // left current.
    {
      const std::int32_t h = cursor_.r - 1;
      switch (kindAt(h)) {
        case LIN: lineRow2(cursor_, h, version_); break;
        case WDL: instrumentTransformerRow2(cursor_, h, version_); break;
        case TRF: transformerRow2(cursor_, h, version_, options_.language); break;
        case NET: feederRow2(cursor_, h, version_); break;
        default: break;
      }
    }
    {
      const std::int32_t r = cursor_.r;
      const std::int32_t k = kindAt(r - 2);
      if (k == LIN) {
        lineRow3(cursor_, version_);
        secondLineFault(r - 2, cursor_.r);
      } else if (k == TRF) {
        branch(r, 3);
        transformerRow3(cursor_, version_);
      } else if (k == TR3) {
        node(r, 1);
        node(r, 2);
        level(r, 2);
      } else if (kindAt(r - 1) == MAC) {
        macroRow2(cursor_, version_);
      } else if (k == MOT) {
        motorRow3(cursor_, version_);
      }
    }
    switch (kindAt(cursor_.r - 3)) {
      case LIN: lineRow4(cursor_, version_); break;
      case TRF: transformerRow4(cursor_, version_); break;
      default: break;
    }
    {
      const std::int32_t r = cursor_.r;
      switch (kindAt(r - 4)) {
        case TRF: transformerRow5(cursor_, version_); break;
        case GEN: generatorRow5(cursor_, version_); break;
        case TR3: node(r, 1); node(r, 2); level(r, 2); break;
        case MAC: macroDescription(r - 4); break;
        default: break;
      }
    }
    switch (kindAt(cursor_.r - 5)) {
      case LIN: lineRow6(cursor_, version_); break;
      case TR3: transformer3Row6(cursor_, version_); break;
      default: break;
    }
    switch (kindAt(cursor_.r - 6)) {
      case TR3: transformer3Row7(cursor_, version_); break;
      case GEN: generatorRow7(cursor_, version_); break;
      default: break;
    }
  }

  // The branch names of a faulted line's sections: the model with two
  // branches per section ("T ") has four characters of the line's name
  // and ".s-1", ".s-2", the other six characters and ".s".
  void sectionNames(std::int32_t h, std::initializer_list<char> sections) {
    const std::string_view name = table_.name(h, 3).view();
    const bool twoBranches = table_.code(h) == "T ";
    for (char s : sections) {
      if (twoBranches) {
        for (char b : {'1', '2'}) {
          const char suffix[] = {'.', s, '-', b};
          ADDZWG(doc_, std::string(name.substr(0, 4)) + std::string(suffix, 4));
        }
      } else {
        const char suffix[] = {'.', s};
        ADDZWG(doc_, std::string(name.substr(0, 6)) + std::string(suffix, 2));
      }
    }
  }

  // The fault location on row r of the line h: its node, its branch, and
  // the line split into sections instead of its own branch name.
  void faultedLineNames(std::int32_t h, std::int32_t r) {
    node(r, 1);
    branch(r, 3);
    DELZWG(doc_, table_.name(h, 3).view());
    sectionNames(h, {'1', '2'});
  }

  void firstLineFault(std::int32_t h, std::int32_t r) {
    if (table_.name(r, 1).isBlank()) return;
    FaultScenarioLists& f = doc_.faults;
    if (f.faultLocationCount == 0) {
      f.faultLocationCount = f.faultedElement[1] != 0 ? 2 : 1;
      f.faultedElement[0] = h;
    }
    faultedLineNames(h, r);
  }

  void secondLineFault(std::int32_t h, std::int32_t r) {
    if (table_.name(r, 1).isBlank()) return;
    FaultScenarioLists& f = doc_.faults;
    if (f.faultLocationCount == 0 || f.faultLocationCount == 1) {
      if (f.faultLocationCount == 1) f.faultLocationCount = 2;
      f.faultedElement[1] = h;
    }
    faultedLineNames(h, r);
    // Two different fault locations on one line make a third section.
    if (f.faultedElement[0] == h &&
        (table_.param(r, 2) != table_.param(r - 1, 2) || table_.name(r, 1) != table_.name(r - 1, 1)))
      sectionNames(h, {'3'});
  }

  // The macro's nodes and branches are named by its description file; a
  // macro without one connects through its head row's names.
  void macroDescription(std::int32_t h) {
    const std::string name = upperAscii(table_.param(h, 1).view()) + "  ";
    std::optional<std::string> text;
    if (trimmedLength(name) > 0 && path_.find('.') != std::string_view::npos) {
      std::filesystem::path folder{std::string(folderOf(path_, PathSource::Native))};
      if (folder.empty()) folder = ".";
      text = readMacroDescriptionFile(name, folder, options_.libraryFolder);
    }
    if (!text) {
      node(h, 1);
      node(h, 2);
      branch(h, 3);
      return;
    }
    const MacroDescription d = parseMacroDescription(*text);
    auto cellText = [&](const MacroCell& c) -> std::string_view {
      const std::int32_t row = h + c.rowOffset;
      return c.kind == MacroCell::Name ? table_.name(row, c.column).view() : table_.param(row, c.column).view();
    };
    for (const MacroCell& c : d.nodes) ADDNAM(doc_, cellText(c));
    for (const MacroCell& c : d.branches) ADDZWG(doc_, cellText(c));
  }

  // ---- After the rows --------------------------------------------------------

  void finish() {
    table_.rowsInUse = cursor_.r;
    std::int32_t cur = cursor_.r;
    while (cur > 0 && table_.row(cur).attr[1] <= 0) --cur;
    table_.curRow = cur;

    convertLocusNames(doc_.plot, doc_.nodeNames, version_);
    if (doc_.probex.present == 1) linkProtectionRelay();
  }

  void linkProtectionRelay() {
    ProbexState& pr = doc_.probex;
    const std::int32_t p = pr.links[0];
    const ElementRow& relay = table_.row(p);
    const ElementRow blank{};
    // The relay's third row names its instrument transformers.
    const ElementRow& relay3 = p + 2 <= table_.capacity() ? table_.row(p + 2) : blank;
    for (std::int32_t k = 1; k <= table_.rowsInUse; ++k) {
      const ElementRow& e = table_.row(k);
      if (e.attr[1] <= 0) continue;
      switch (e.attr[2]) {
        case LIN:
        case TRF:
        case TR3:
          if (e.name[2] == relay.name[2]) pr.links[1] = k;
          break;
        case BRK:
          if (e.name[2] == relay.name[0])
            pr.links[2] = k;
          else if (e.name[2] == relay.name[1])
            pr.links[3] = k;
          break;
        case WDL:
          if (sameText(e.name[0].view(), relay3.param[0].view()) ||
              sameText(e.name[1].view(), relay3.param[0].view()))
            pr.links[4] = k;
          if (sameText(e.name[2].view(), relay3.param[1].view())) pr.links[5] = k;
          break;
        default: break;
      }
    }
  }

  // Bytes not yet read: every line still to come takes at least one (its
  // line end; the last line may lack it), so they bound the lines to come.
  std::size_t remainingBytes() const { return bytes_.size() - lines_.position(); }

  std::string_view bytes_;
  LineSource lines_;
  // Element lines announced and not yet read.
  std::int32_t elementLinesLeft_ = 0;
  std::string_view path_;
  const LoadOptions& options_;
  LoadResult& result_;
  Document& doc_;
  ElementTable& table_;
  RowCursor cursor_;
  float version_ = 0.0f;
  FileLayout layout_;
  std::optional<float> endTime_;
};

std::string trimmed(const std::string& s) { return std::string(trimRight(s)); }

}  // namespace

LoadResult parseDrawing(std::string_view bytes, std::string_view drawingPath, const LoadOptions& options) {
  LoadResult result;
  DrawingReader reader(bytes, drawingPath, options, result);
  try {
    reader.read();
  } catch (const ReadFailure& failure) {
    result.status = failure.status;
    if (failure.status == LoadStatus::ElementReadFailed) result.errorRow = reader.currentRow();
  } catch (const AllocationError&) {
    result.status = LoadStatus::OutOfMemory;
  } catch (const std::bad_alloc&) {
    result.status = LoadStatus::OutOfMemory;
  } catch (const std::length_error&) {
    result.status = LoadStatus::OutOfMemory;
  }
  // What was read of a drawing that does not fit is given back at once.
  if (result.status == LoadStatus::OutOfMemory) result.doc.table.deleteArray();
  return result;
}

LoadResult loadDrawing(const std::string& path, const LoadOptions& options) {
  LoadResult failed;
  const LargeBoundedRead file = readLargeFileBounded(path, kMaxDrawingFileBytes);
  switch (file.status) {
    case BoundedReadStatus::Read: break;
    case BoundedReadStatus::OpenFailed:
      failed.status = LoadStatus::OpenFailed;
      failed.errorNumber = file.errorNumber;
      return failed;
    case BoundedReadStatus::TooLarge: failed.status = LoadStatus::TooLarge; return failed;
    case BoundedReadStatus::ReadFailed: failed.status = LoadStatus::ReadFailed; return failed;
    case BoundedReadStatus::OutOfMemory: failed.status = LoadStatus::OutOfMemory; return failed;
  }

  LoadResult result = parseDrawing(file.bytes, path, options);
  // Should the time be unreadable, no result table counts as current.
  if (result.loaded())
    result.stamp = fileResultStamp(path).value_or(ResultStamp{ResultStamp::kChangedDate, ResultStamp::kChangedTime});
  return result;
}

namespace {

std::string errorText(LoadStatus status, std::int32_t errorRow, int errorNumber, std::string_view path,
                      const UiTexts& texts) {
  const UiTextGroup& m = texts.openMessages;
  switch (status) {
    case LoadStatus::Loaded: return {};
    case LoadStatus::OpenFailed: {
      // Which file, and why: a start that opens the most recent file names
      // none of its own, and a moved file and a refused permission call for
      // different remedies.
      std::string text = trimmed(m(4)) + "\r" + utf8ToCp1252Lossy(path);
      if (errorNumber != 0) text += "\r" + utf8ToCp1252Lossy(std::system_category().message(errorNumber));
      return text;
    }
    case LoadStatus::NewerVersion: return trimmed(m(7)) + "\r" + trimmed(m(8));
    case LoadStatus::ReadFailed: return trimmed(m(5));
    case LoadStatus::TooLarge:
      return trimmed(m(5)) + "\rThe file is larger than " + std::to_string(kMaxDrawingFileBytes >> 20) +
             " MB; no drawing is that large.";
    case LoadStatus::OutOfMemory: return trimmed(m(5)) + "\rFailed dynamic allocation!";
    case LoadStatus::ElementReadFailed: {
      // Right-aligned in five columns as always; a larger row number is
      // shown whole rather than as asterisks.
      std::string row = std::to_string(errorRow);
      if (row.size() < 5) row.insert(0, 5 - row.size(), ' ');
      return trimmed(m(5)) + "\r(" + trimmed(m(6)) + ": " + row + ")";
    }
  }
  return {};
}

}  // namespace

std::string loadErrorText(const LoadResult& result, std::string_view path, const UiTexts& texts) {
  return errorText(result.status, result.errorRow, result.errorNumber, path, texts);
}

void FILESORT(std::array<std::string, 5>& recent, const std::string& path) {
  auto found = std::find(recent.begin(), recent.end(), path);
  if (found == recent.end()) found = recent.end() - 1;
  std::move_backward(recent.begin(), found, found + 1);
  recent[0] = path;
}

bool nameFileExists(const std::string& drawingPath) {
  const std::string_view folder = folderOf(drawingPath, PathSource::Native);
  std::string name(fileName(drawingPath, PathSource::Native));
  const std::size_t point = name.rfind('.');
  name = point == std::string::npos ? name + ".NAM" : name.substr(0, point + 1) + "NAM";
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(std::string(folder));
  const auto found = findCaseInsensitive(dir, name);
  std::error_code ec;
  return found && std::filesystem::is_regular_file(*found, ec);
}

bool FILELOAD(AppState& state, const std::string& path, const std::filesystem::path& libraryFolder,
              std::array<std::string, 5>& recentFiles, UserInteraction& ui) {
  state.status.modeText = FixedText<28>::truncated(state.texts.status(4));
  state.hooks.notifyStatus();
  state.edit.editMode = EDIT_READING;

  // The drawing is read into a fresh store; whatever fails, lack of memory
  // included, the open drawing is whole, so it stays and the program goes
  // on.  What a failed read took is given back before the message.
  std::optional<LoadResult> read;
  LoadStatus status = LoadStatus::OutOfMemory;
  std::int32_t errorRow = 0;
  int errorNumber = 0;
  try {
    LoadOptions options;
    options.levels = state.doc.levels;
    options.language = state.language();
    options.libraryFolder = libraryFolder;
    read.emplace(loadDrawing(path, options));
    status = read->status;
    errorRow = read->errorRow;
    errorNumber = read->errorNumber;
    if (!read->loaded()) read.reset();
  } catch (const std::bad_alloc&) {
    read.reset();
  } catch (const AllocationError&) {
    read.reset();
  }

  if (read) {
    LoadResult& result = *read;
    state.doc = std::move(result.doc);
    // What CLEAR resets besides the drawing itself.
    state.options.grid = 0;
    state.exportWork.plotCurveCount = 0;

    FileState& file = state.file;
    file.drawingPath = path;
    file.currentFolder = std::string(folderOf(path, PathSource::Native));
    file.captionName = std::string(fileName(path, PathSource::Native));
    file.captionMarked = false;
    file.stamp = result.stamp;
    file.untitledFlag = 0;
    file.importedName = false;
    state.hooks.notifyCaption();
    FILESORT(recentFiles, path);

    state.options.showNames = result.showNames;
    state.options.resultKindMarks = result.resultKindMarks;
    ViewState& view = state.view;
    selectSheetFormat(view, result.sheetFormat);
    view.scrollX = 0;
    view.scrollY = 0;
    view.colourIndex = 1;
    view.zoomMarks = {1, 0, 0};
    view.gridPitch = 15;
    view.dotRadius = 3;

    const ElementTable& t = state.doc.table;
    state.edit.curType = t.curRow > 0 ? t.typeOf(t.curRow) : 0;
    if (state.edit.curType == LIN) state.edit.twoPointEndFlag = 1;
    if (state.edit.curType == TRF) state.edit.twoPointEndFlag = 0;
    file.nameFilePresent = nameFileExists(path) ? 1 : 0;
    state.hooks.redrawAll();
    // Macros whose names would make paths outside the macro folder name no
    // files; the user learns it once, here.
    const std::vector<std::string> unsafe = macroNamesReachingOutside(state.doc.table);
    if (!unsafe.empty())
      ui.messageBox(trimmed(state.texts.common(5)), macroNamesReachingOutsideNotice(unsafe, state.language()),
                    MessageIcon::Exclamation, MessageButtons::Ok);
  } else {
    ui.messageBox(trimmed(state.texts.common(4)), errorText(status, errorRow, errorNumber, path, state.texts), MessageIcon::Stop,
                  MessageButtons::Ok);
  }

  state.options.editMarks = {1, 0, 0};
  state.edit.editMode = EDIT_MODIFY;
  state.status.modeText = FixedText<28>::truncated(state.texts.status(1));
  state.hooks.notifyStatus();
  return read.has_value();
}

}  // namespace kalviro
