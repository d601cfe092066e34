// The drawing-file writer: the current layout, field by field, through a
// temporary file that replaces the old one only when it is complete.

#include <cstdio>
#include <system_error>

#include "core/files/drawing_file.h"
#include "core/files/five_columns.h"
#include "text/fortran_number.h"
#include "core/files/modified_state.h"
#include "core/model/model_point.h"
#include "core/files/write_protection.h"
#include "text/cp1252.h"
#include "platform/file_replace.h"

namespace kalviro {

namespace {

// Columns of the parameters 7 to 9 in the control-data and element lines.
constexpr std::size_t kShortParamWidth = kFiveColumns;

// Sheet sizes in grid steps, in the order of the sheet marks (A4 .. A0).
constexpr std::array<std::int32_t, 5> kSheetSizes = {90, 127, 180, 255, 360};

void writeControlRecord(RecordWriter& w, const ControlRecord& rec) {
  for (const auto& name : rec.name) w.text(name, 8);
  w.text(rec.code, 2);
  for (int p = 0; p < 6; ++p) w.text(rec.param[static_cast<std::size_t>(p)], 6);
  for (int p = 6; p < 9; ++p) w.text(rec.param[static_cast<std::size_t>(p)], kShortParamWidth);
  w.text(rec.flag, 2);
  w.endLine();
}

void writeCurve(RecordWriter& w, const PlotCurve& c) {
  w.text(c.firstName, 8).text(c.secondName, 8).text(c.quantityCode, 2).text(c.maximum, 6).text(c.label, 16);
  for (std::int32_t v : {c.kind, c.perUnit, c.colour, c.grid, c.range}) w.integer(v, 2);
  w.text(c.referenceValue1, 8).text(c.referenceValue2, 8).text(c.referenceText1, 12).text(c.referenceText2, 12);
  w.endLine();
}

void writeLocusAxis(RecordWriter& w, const LocusAxis& a) {
  w.integer(a.kind, 8);
  w.text(a.firstName, 8).text(a.secondName, 8).text(a.quantityCode, 2).text(a.maximum, 6).text(a.label, 16);
  w.integer(a.range, 8).integer(a.perUnit, 8);
  w.endLine();
}

void writeElementRow(RecordWriter& w, const ElementRow& row, std::int32_t firstAttr) {
  w.integer(firstAttr, 8);
  for (std::size_t c = 2; c <= 8; ++c) w.integer(row.attr[c], 8);
  for (const auto& name : row.name) w.text(name, 8);
  w.text(row.midcode, 2);
  for (std::size_t p = 0; p < 6; ++p) w.text(row.param[p], 6);
  for (std::size_t p = 6; p < 9; ++p) w.text(row.param[p], kShortParamWidth);
  w.text(row.code, 2);
  w.endLine();
}

// Element lines: the rows of live elements; the rows of a deleted element
// (and stray further rows before the first element) are left out.
std::int32_t countElementLines(const ElementTable& t) {
  std::int32_t m = 0;
  bool keep = false;
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r) {
    const std::int32_t a1 = t.row(r).attr[1];
    if (a1 > 0) keep = true;
    if (a1 < 0) keep = false;
    if (a1 >= 0 && keep) ++m;
  }
  return m;
}

std::string trimmed(const std::string& s) { return std::string(trimRight(s)); }

// The message that the file could not be saved, then the path and the
// system's reason, so that a missing folder or a refused permission is told
// as what it is.
void showSaveError(const AppState& state, UserInteraction& ui, const std::string& path, int errnum) {
  std::string text = trimmed(state.texts.saveMessages(5)) + "\r\r" + utf8ToCp1252Lossy(path);
  if (errnum != 0) text += "\r" + utf8ToCp1252Lossy(std::system_category().message(errnum));
  ui.messageBox(trimmed(state.texts.saveMessages(2)), text, MessageIcon::Stop, MessageButtons::Ok);
}

// "Element 3 (BRK Q1)": the element of head row h by the serial number the
// file gives it, its kind and its name.
std::string elementWhere(const ElementTable& rows, std::int32_t h, std::int32_t serial) {
  char where[80];
  std::snprintf(where, sizeof where, "Element %d (%.3s %.8s)", static_cast<int>(serial),
                elementShortName(rows.typeOf(h)).data(),
                withoutRecordBreaks(rows.name(h, 3).trimmed()).c_str());
  return where;
}

// Which fields the reader empties by their first byte: those that begin
// with a NUL (old files padded their fields with NULs), the caption lines
// and curve names that begin with any control character, and none of the
// text element's (its packed text keeps NUL marks) or of the locus texts
// that a new drawing holds as NULs.
enum class FirstByteRule { Kept, NulEmpties, ControlEmpties };

// Calls f(bytes, rule, describe) for the bytes of every text field as the
// file holds them, in file order; describe() names the field.  Deleted
// elements are not written and not visited.  f returns false to stop.
template <typename F>
void forEachTextField(const AppState& state, F&& f) {
  const Document& doc = state.doc;
  auto numbered = [](std::string what, int n) { return what + " " + std::to_string(n); };
  auto visit = [&](const auto& text, std::size_t width, FirstByteRule rule, auto&& describe) {
    return f(text.view().substr(0, std::min(width, text.view().size())), rule, describe);
  };
  static constexpr const char* kNameNumber[] = {"name 1", "name 2", "name 3"};
  // Names, codes and parameters of a control record or an element row.
  auto rowFields = [&](const auto& row, FirstByteRule rule, auto&& where) {
    for (int k = 0; k < 3; ++k)
      if (!visit(row.name[static_cast<std::size_t>(k)], 8, rule, [&] { return where() + ", " + kNameNumber[k]; }))
        return false;
    for (int p = 1; p <= 9; ++p)
      if (!visit(row.param[static_cast<std::size_t>(p - 1)], p <= 6 ? 6 : kShortParamWidth, rule,
                 [&] { return where() + ", parameter " + std::to_string(p); }))
        return false;
    return true;
  };

  for (int rec = 1; rec <= ControlData::kRecords; ++rec) {
    const ControlRecord& r = doc.control.record(rec);
    auto where = [&] { return numbered("Control data record", rec); };
    if (!rowFields(r, FirstByteRule::NulEmpties, where) ||
        !visit(r.code, 2, FirstByteRule::NulEmpties, [&] { return where() + ", code"; }) ||
        !visit(r.flag, 2, FirstByteRule::NulEmpties, [&] { return where() + ", flag"; }))
      return;
  }

  const PlotDefinition& plot = doc.plot;
  for (int i = 1; i <= 3; ++i)
    if (!visit(plot.caption[static_cast<std::size_t>(i - 1)], 70, FirstByteRule::ControlEmpties,
               [&] { return numbered("Caption line", i); }))
      return;
  for (int i = 1; i <= PlotDefinition::kCurves; ++i) {
    const PlotCurve& c = plot.curve(i);
    auto where = [&](const char* field) { return [&, field] { return numbered("Curve", i) + ", " + field; }; };
    if (!visit(c.firstName, 8, FirstByteRule::ControlEmpties, where("first name")) ||
        !visit(c.secondName, 8, FirstByteRule::ControlEmpties, where("second name")) ||
        !visit(c.quantityCode, 2, FirstByteRule::Kept, where("quantity code")) ||
        !visit(c.maximum, 6, FirstByteRule::Kept, where("maximum")) ||
        !visit(c.label, 16, FirstByteRule::Kept, where("label")) ||
        !visit(c.referenceValue1, 8, FirstByteRule::Kept, where("reference value 1")) ||
        !visit(c.referenceValue2, 8, FirstByteRule::Kept, where("reference value 2")) ||
        !visit(c.referenceText1, 12, FirstByteRule::Kept, where("reference text 1")) ||
        !visit(c.referenceText2, 12, FirstByteRule::Kept, where("reference text 2")))
      return;
  }
  int axisNumber = 1;
  for (const LocusAxis* a : {&plot.locusX, &plot.locusY}) {
    const int n = axisNumber++;
    auto where = [&](const char* field) { return [&, field] { return numbered("Locus axis", n) + ", " + field; }; };
    if (!visit(a->firstName, 8, FirstByteRule::NulEmpties, where("first name")) ||
        !visit(a->secondName, 8, FirstByteRule::NulEmpties, where("second name")) ||
        !visit(a->quantityCode, 2, FirstByteRule::Kept, where("quantity code")) ||
        !visit(a->maximum, 6, FirstByteRule::Kept, where("maximum")) ||
        !visit(a->label, 16, FirstByteRule::Kept, where("label")))
      return;
  }

  const ElementTable& rows = doc.table;
  std::int32_t serial = 0;
  for (std::int32_t h = 1; h <= rows.rowsInUse; ++h) {
    if (!rows.isLiveHead(h)) continue;
    ++serial;
    std::int32_t last = h;
    while (last < rows.rowsInUse && rows.attr(last + 1, 1) == 0) ++last;
    for (std::int32_t r = h; r <= last; ++r) {
      const ElementRow& row = rows.row(r);
      const FirstByteRule rule = row.attr[2] == TXT ? FirstByteRule::Kept : FirstByteRule::NulEmpties;
      auto where = [&] { return elementWhere(rows, h, serial) + ", page " + std::to_string(r - h + 1); };
      if (!rowFields(row, rule, where) || !visit(row.midcode, 2, rule, [&] { return where() + ", middle code"; }) ||
          !visit(row.code, 2, rule, [&] { return where() + ", code"; }))
        return;
    }
    h = last;
  }
}

// Why the file could not give a field back as it is, or nothing: a CR or
// LF would end its line, and a first byte by which the reader empties the
// field would lose the text after it.
std::optional<std::string> unreadableText(std::string_view bytes, FirstByteRule rule) {
  if (bytes.find_first_of("\r\n") != std::string_view::npos)
    return std::string("holds a line break, which the drawing file cannot hold");
  if (bytes.empty() || bytes.find_first_not_of(std::string_view(" \0", 2), 1) == std::string_view::npos)
    return std::nullopt;  // empty after its first byte: nothing to lose
  const auto first = static_cast<unsigned char>(bytes.front());
  if (rule == FirstByteRule::NulEmpties && first == 0)
    return std::string("begins with a NUL byte, by which the drawing file would read it as empty");
  if (rule == FirstByteRule::ControlEmpties && first < 32)
    return std::string("begins with a control character, by which the drawing file would read it as empty");
  return std::nullopt;
}

// Calls f(text, describe) for every parameter 7 to 9 that is longer than
// its five columns, in file order; describe() names the field.  Deleted
// elements are not written and not visited.  f returns false to stop.
template <typename F>
void forEachLongShortParam(const AppState& state, F&& f) {
  const Document& doc = state.doc;
  for (int rec = 1; rec <= ControlData::kRecords; ++rec) {
    for (int p = 7; p <= 9; ++p) {
      const Param6& text = doc.control.record(rec).param[static_cast<std::size_t>(p - 1)];
      if (trimmedLength(text.view()) <= kShortParamWidth) continue;
      auto describe = [&] { return controlFieldName(rec, "parameter " + std::to_string(p)); };
      if (!f(text, describe)) return;
    }
  }

  const ElementTable& rows = doc.table;
  // Numbered once: a drawing may hold such a field in every element.
  ElementNumbering numbering;
  for (std::int32_t h = 1; h <= rows.rowsInUse; ++h) {
    if (!rows.isLiveHead(h)) continue;
    std::int32_t last = h;
    while (last < rows.rowsInUse && rows.attr(last + 1, 1) == 0) ++last;
    for (std::int32_t r = h; r <= last; ++r) {
      for (int p = 7; p <= 9; ++p) {
        const Param6& text = rows.param(r, p);
        if (trimmedLength(text.view()) <= kShortParamWidth) continue;
        auto describe = [&] { return numbering.elementFieldName(rows, h, r, "parameter " + std::to_string(p), 0); };
        if (!f(text, describe)) return;
      }
    }
    h = last;
  }
}

}  // namespace

float programFileVersion() {
  static const float version = fortran::readReal(kVersionText.substr(1, 4)).value_or(0.0f);
  return version;
}

std::int32_t sheetFormatCode(const ViewState& view) {
  const auto& m = view.sheetMarks;  // A4, A3, A2, A1, A0
  if (m[4] == 1) return 0;
  if (m[3] == 1) return 1;
  if (m[2] == 1) return 2;
  if (m[0] == 1) return 4;
  return 3;
}

void selectSheetFormat(ViewState& view, std::int32_t code) {
  std::size_t mark = 1;  // A3
  switch (code) {
    case 0: mark = 4; break;
    case 1: mark = 3; break;
    case 2: mark = 2; break;
    case 4: mark = 0; break;
    default: break;
  }
  view.sheetMarks.fill(0);
  view.sheetMarks[mark] = 1;
  view.sheetSize = kSheetSizes[mark];
}

std::optional<std::string> unstorableField(const AppState& state) {
  std::optional<std::string> found;
  forEachTextField(state, [&](std::string_view bytes, FirstByteRule rule, auto&& describe) {
    const std::optional<std::string> why = unreadableText(bytes, rule);
    if (why) found = describe() + ": " + *why + ". The drawing was not saved.";
    return !why;
  });
  if (found) return found;

  forEachLongShortParam(state, [&](const Param6& text, auto&& describe) {
    if (losesOnlyADecimal(text.view())) return true;
    found = describe() + ": \"" + std::string(text.trimmed()) +
            "\" has more than 5 characters, which the drawing file cannot hold. The drawing was not saved.";
    return false;
  });
  if (found) return found;

  const Document& doc = state.doc;
  // `name` is called only for a value that does not fit.
  auto check = [&](std::int64_t value, int width, auto&& name) {
    if (found || fortran::writeI(value, width).front() != '*') return;
    found = name() + ": " + std::to_string(value) + " does not fit in " + std::to_string(width) +
            " columns of the drawing file. The drawing was not saved.";
  };
  auto numbered = [](const char* what, int n, const char* field) {
    return [=] { return std::string(what) + " " + std::to_string(n) + ", " + field; };
  };
  auto named = [](const char* what) { return [=] { return std::string(what); }; };

  const PlotDefinition& plot = doc.plot;
  static constexpr const char* kCurveFields[] = {"kind", "per-unit flag", "colour", "grid flag", "range"};
  for (int i = 1; i <= PlotDefinition::kCurves; ++i) {
    const PlotCurve& c = plot.curve(i);
    const std::int32_t values[] = {c.kind, c.perUnit, c.colour, c.grid, c.range};
    for (int f = 0; f < 5; ++f) check(values[f], 2, numbered("Curve", i, kCurveFields[f]));
  }
  int axis = 1;
  for (const LocusAxis* a : {&plot.locusX, &plot.locusY}) {
    check(a->kind, 8, numbered("Locus axis", axis, "kind"));
    check(a->range, 8, numbered("Locus axis", axis, "range"));
    check(a->perUnit, 8, numbered("Locus axis", axis, "per-unit flag"));
    ++axis;
  }
  check(plot.locusColour, 8, named("Locus colour"));
  check(plot.locusGrid, 8, named("Locus grid flag"));
  for (int sheet = 1; sheet <= PlotDefinition::kSheets; ++sheet)
    check(plot.comtradeSheet[static_cast<std::size_t>(sheet - 1)], 8, numbered("Sheet", sheet, "COMTRADE flag"));
  check(doc.control.replaceDisturbanceFiles, 8, named("Replace disturbance files"));
  check(plot.replacePlotFiles, 8, named("Replace plot files"));
  for (int k = 1; k <= 3; ++k)
    check(state.options.resultKindMarks[static_cast<std::size_t>(k - 1)], 8, numbered("Result kind", k, "mark"));
  check(state.options.showNames, 8, named("Show element names"));

  const ElementTable& t = doc.table;
  bool keep = false;
  for (std::int32_t r = 1; r <= t.rowsInUse && !found; ++r) {
    const ElementRow& row = t.row(r);
    if (row.attr[1] != 0) keep = row.attr[1] > 0;
    if (!keep) continue;
    // The serial number of a head row is renumbered and always fits.
    for (int c = row.attr[1] > 0 ? 2 : 1; c <= 8; ++c) {
      const std::int32_t v = row.attr[static_cast<std::size_t>(c)];
      if (v > kMaxStoredAttribute || v < kMinStoredAttribute) {
        check(v, 8, [&] { return "Element row " + std::to_string(r) + ", attribute " + std::to_string(c); });
      }
    }
  }
  return found;
}

std::vector<ShortenedField> shortenedFields(const AppState& state) {
  std::vector<ShortenedField> out;
  forEachLongShortParam(state, [&](const Param6& text, auto&& describe) {
    if (losesOnlyADecimal(text.view()))
      out.push_back({describe(), std::string(text.trimmed()), std::string(trimRight(text.view().substr(0, 5)))});
    return true;
  });
  return out;
}

std::string shortenedFieldsNotice(const std::vector<ShortenedField>& fields) {
  // A box shows a screenful; what does not fit is counted.
  constexpr std::size_t kShown = 20;
  std::string text = "These values were saved with their first 5 characters; the drawing file has no room for more:";
  for (std::size_t i = 0; i < fields.size() && i < kShown; ++i) {
    const ShortenedField& f = fields[i];
    text += "\r" + f.field + ": \"" + f.before + "\" -> \"" + f.after + "\"";
  }
  if (fields.size() > kShown) text += "\r... and " + std::to_string(fields.size() - kShown) + " more.";
  return text;
}

namespace {

// The file in pieces of about 64 KiB, handed to `sink` in order, so that a
// large drawing is written without its whole text in memory.
template <typename Sink>
void renderInPieces(const AppState& state, std::int32_t* lineCount, Sink&& sink) {
  constexpr std::size_t kPiece = 64 * 1024;
  const Document& doc = state.doc;
  const ElementTable& t = doc.table;
  const PlotDefinition& plot = doc.plot;
  const std::int32_t m = countElementLines(t);
  if (lineCount != nullptr) *lineCount = m;

  std::string out;
  out.reserve(kPiece + 4096);
  RecordWriter w(out);
  auto passOn = [&] {
    sink(std::string_view(out));
    out.clear();
  };

  w.text(std::string("KALVIRO ") + std::string(kVersionText) + " - OBJEKTLISTE", 27);
  w.endLine();
  w.integer(ControlData::kRecords, 8);
  w.endLine();
  for (const ControlRecord& rec : doc.control.records) writeControlRecord(w, rec);
  w.integer(0, 8);
  w.endLine();
  w.integer(PlotDefinition::kCurves, 8);
  w.endLine();
  for (int i = 0; i < 3; ++i) {
    w.text(plot.caption[static_cast<std::size_t>(i)], 70);
    w.endLine();
  }
  for (const PlotCurve& c : plot.curves) writeCurve(w, c);
  writeLocusAxis(w, plot.locusX);
  writeLocusAxis(w, plot.locusY);
  w.integer(plot.locusColour, 8).integer(plot.locusGrid, 8);
  w.endLine();
  for (std::int32_t flag : plot.comtradeSheet) {
    w.integer(flag, 8);
    w.endLine();
  }
  w.integer(doc.control.replaceDisturbanceFiles, 8).integer(plot.replacePlotFiles, 8);
  w.endLine();
  for (std::int32_t mark : state.options.resultKindMarks) w.integer(mark, 8);
  w.endLine();
  w.integer(1, 8);
  w.endLine();
  w.integer(sheetFormatCode(state.view), 8);
  w.endLine();
  w.integer(state.options.showNames, 8);
  w.endLine();
  w.integer(m, 8);
  w.endLine();

  std::int32_t serial = 0;
  bool keep = false;
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r) {
    const ElementRow& row = t.row(r);
    const std::int32_t a1 = row.attr[1];
    if (a1 > 0) {
      keep = true;
      writeElementRow(w, row, ++serial);
    } else if (a1 < 0) {
      keep = false;
    } else if (keep) {
      writeElementRow(w, row, 0);
    }
    if (out.size() >= kPiece) passOn();
  }
  passOn();
}

}  // namespace

std::string renderDrawingFile(const AppState& state, std::int32_t* lineCount) {
  std::string file;
  renderInPieces(state, lineCount, [&](std::string_view piece) { file += piece; });
  return file;
}

SaveResult SAVEDATA(AppState& state, const std::string& path, UserInteraction& ui,
                    const FileReplaceOptions& replace, const BeforeReplace& beforeReplace) {
  if (auto message = unstorableField(state))
    return SaveResult{SaveStatus::FieldTooLong, std::move(*message), {}};
  if (CHECKREADONLY(path, ui, state.texts) == 1) return SaveResult{SaveStatus::ProtectionKept, {}, {}};

  std::vector<ShortenedField> shortened = shortenedFields(state);
  // The drawing is the one file the user names himself: one opened or
  // saved through a link is written where the link points.
  FileReplaceOptions options = replace;
  options.followLinks = true;
  AtomicFileWriter file{std::filesystem::path(path), options};
  if (!file.ok()) {
    showSaveError(state, ui, path, file.errorNumber());
    return SaveResult{SaveStatus::OpenFailed, {}, {}};
  }
  renderInPieces(state, nullptr, [&](std::string_view piece) { file.write(piece); });
  if (!file.prepare()) {
    showSaveError(state, ui, path, file.errorNumber());
    return SaveResult{SaveStatus::WriteFailed, {}, {}};
  }
  if (beforeReplace && !beforeReplace(file.inPlace())) {
    file.discard();
    return SaveResult{SaveStatus::Abandoned, {}, {}};
  }
  if (!file.commit()) {
    showSaveError(state, ui, path, file.errorNumber());
    return SaveResult{SaveStatus::WriteFailed, {}, {}};
  }

  state.doc.record13 = 1;
  if (const auto stamp = fileResultStamp(path)) state.file.stamp = *stamp;
  state.file.savedFlag = 1;
  // The file differs from the drawing in memory only here, and the user
  // learns of it once, after the save.
  if (!shortened.empty())
    ui.messageBox(trimmed(state.texts.saveMessages(2)), shortenedFieldsNotice(shortened), MessageIcon::Information,
                  MessageButtons::Ok);
  return SaveResult{SaveStatus::Saved, {}, std::move(shortened)};
}

}  // namespace kalviro
