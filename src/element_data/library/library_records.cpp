#include "element_data/library/library_records.h"

#include <algorithm>
#include <optional>

#include "core/model/element_types.h"
#include "text/fortran_number.h"

namespace kalviro {
namespace {

constexpr std::size_t kMarkBytes = 4;
constexpr std::size_t kEntryBytes = 2 + 33 + 2;       // kind, text, row count
constexpr std::size_t kOldEntryBytes = 2 + 20 + 2;    // kind, name, row count
constexpr std::size_t kRowBytes = 2 + 9 * 6 + 2;      // middle code, parameters, code

std::uint32_t readMark(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < kMarkBytes; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

void appendMark(std::string& out, std::uint32_t v) {
  for (std::size_t i = 0; i < kMarkBytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::int16_t readI2(std::string_view b, std::size_t at) {
  const auto lo = static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]));
  const auto hi = static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + 1]));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void appendI2(std::string& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}

// Walks the framed records of a byte text.
class RecordCursor {
 public:
  enum class Step { Record, End, Damaged };

  explicit RecordCursor(std::string_view bytes) : bytes_(bytes) {}

  Step next(std::string_view& payload) {
    const std::size_t left = bytes_.size() - pos_;
    if (left == 0) return Step::End;
    if (left < 2 * kMarkBytes) return Step::Damaged;
    const std::uint64_t length = readMark(bytes_, pos_);
    if (length > left - 2 * kMarkBytes) return Step::Damaged;
    const std::size_t n = static_cast<std::size_t>(length);
    if (readMark(bytes_, pos_ + kMarkBytes + n) != length) return Step::Damaged;
    payload = bytes_.substr(pos_ + kMarkBytes, n);
    pos_ += n + 2 * kMarkBytes;
    return Step::Record;
  }

  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

void appendRecord(std::string& out, std::string_view payload) {
  appendMark(out, static_cast<std::uint32_t>(payload.size()));
  out += payload;
  appendMark(out, static_cast<std::uint32_t>(payload.size()));
}

// A library from elsewhere may hold line breaks or NULs in its texts; none
// of them may reach an element and from there the drawing file.
LibraryRow rowFrom(std::string_view p) {
  LibraryRow r;
  r.midcode = Code2::truncated(p.substr(0, 2));
  for (std::size_t i = 0; i < 9; ++i) r.param[i] = Param6::truncated(p.substr(2 + 6 * i, 6));
  r.code = Code2::truncated(p.substr(56, 2));
  clearRecordBreaks(r.midcode);
  for (Param6& v : r.param) clearRecordBreaks(v);
  clearRecordBreaks(r.code);
  return r;
}

void appendRow(std::string& out, const LibraryRow& r) {
  std::string p;
  p.reserve(kRowBytes);
  p += r.midcode.view();
  for (const Param6& v : r.param) p += v.view();
  p += r.code.view();
  appendRecord(out, p);
}

void appendEntry(std::string& out, std::int16_t kind, const LibraryItem& text, std::size_t rows) {
  std::string p;
  p.reserve(kEntryBytes);
  appendI2(p, kind);
  p += text.view();
  appendI2(p, static_cast<std::int16_t>(rows));
  appendRecord(out, p);
}

// Reads `count` row records of at least `minBytes` each; false when they
// are not all there.
bool readRows(RecordCursor& cursor, std::int16_t count, std::size_t minBytes, std::vector<LibraryRow>* into) {
  for (std::int16_t i = 0; i < count; ++i) {
    std::string_view p;
    if (cursor.next(p) != RecordCursor::Step::Record || p.size() < minBytes) return false;
    if (into != nullptr) into->push_back(rowFrom(p));
  }
  return true;
}

bool isHeader(std::string_view p) {
  if (p.size() < kEntryBytes || readI2(p, 0) != kLibraryHeaderKind) return false;
  // Characters 10-13 of the title hold the version as a number; a header
  // without one, or with one that reads as zero, is none.
  const std::optional<float> version = fortran::readReal(p.substr(2 + 9, 4));
  return version.has_value() && *version != 0.0f;
}

// Reads entry records (and their rows) until the end or the first damage.
// Returns the number of the entry record that could not be read, 0 when
// everything was read.
std::size_t readEntries(RecordCursor& cursor, std::vector<LibraryRecord>& into) {
  for (std::size_t number = 1;; ++number) {
    std::string_view p;
    const RecordCursor::Step step = cursor.next(p);
    if (step == RecordCursor::Step::End) return 0;
    if (step == RecordCursor::Step::Damaged || p.size() < kEntryBytes) return number;
    LibraryRecord r;
    r.kind = readI2(p, 0);
    r.text = LibraryItem::truncated(p.substr(2, 33));
    clearRecordBreaks(r.text);
    const std::int16_t rows = readI2(p, 35);
    if (rows < 0) return number;
    // Repeated headers are read past with their rows and never kept.
    const bool keep = r.kind != kLibraryHeaderKind;
    if (!readRows(cursor, rows, kRowBytes, keep ? &r.rows : nullptr)) return number;
    if (keep) into.push_back(std::move(r));
  }
}

// The older form, accepted only when it holds from the first byte to the
// last: entry records of exactly 24 bytes with an element kind, each
// followed by its rows of exactly 58 bytes.
std::optional<LibraryContent> readOldForm(std::string_view bytes) {
  RecordCursor cursor(bytes);
  LibraryContent c;
  for (;;) {
    std::string_view p;
    const RecordCursor::Step step = cursor.next(p);
    if (step == RecordCursor::Step::End) break;
    if (step == RecordCursor::Step::Damaged || p.size() != kOldEntryBytes) return std::nullopt;
    LibraryRecord r;
    r.kind = readI2(p, 0);
    if (!isElementType(r.kind)) return std::nullopt;
    r.text = makeItem("AEC", withoutRecordBreaks(p.substr(2, 20)));
    const std::int16_t rows = readI2(p, 22);
    if (rows < 0) return std::nullopt;
    for (std::int16_t i = 0; i < rows; ++i) {
      std::string_view row;
      if (cursor.next(row) != RecordCursor::Step::Record || row.size() != kRowBytes) return std::nullopt;
      r.rows.push_back(rowFrom(row));
    }
    c.records.push_back(std::move(r));
  }
  if (c.records.empty()) return std::nullopt;
  return c;
}

}  // namespace

LibraryItem makeItem(std::string_view code, std::string_view name) {
  LibraryItem t = LibraryItem::truncated(code.substr(0, std::min(code.size(), kTreeCodeWidth)));
  const std::size_t n = std::min(name.size(), kLibraryNameWidth);
  std::copy_n(name.data(), n, t.data() + kTreeCodeWidth);
  return t;
}

LibraryItem libraryHeaderTitle(std::string_view version) {
  std::string title = "KALVIRO ";
  title += FixedText<5>::truncated(version).view();
  title += " - BIBLIOTHEK";
  return LibraryItem::truncated(title);
}

LibraryParse parseLibrary(std::string_view bytes) {
  LibraryParse result;
  if (bytes.empty()) return result;
  RecordCursor cursor(bytes);
  std::string_view first;
  if (cursor.next(first) == RecordCursor::Step::Record && isHeader(first)) {
    result.form = LibraryForm::Current;
    result.damagedAtEntry = readEntries(cursor, result.content.records);
    result.damaged = result.damagedAtEntry != 0;
    return result;
  }
  if (std::optional<LibraryContent> old = readOldForm(bytes)) {
    result.form = LibraryForm::Old;
    result.content = std::move(*old);
    return result;
  }
  result.form = LibraryForm::NotALibrary;
  return result;
}

std::vector<LibraryRecord> parseEntryRecords(std::string_view bytes) {
  RecordCursor cursor(bytes);
  std::vector<LibraryRecord> records;
  readEntries(cursor, records);
  return records;
}

std::string formatEntryRecords(std::span<const LibraryRecord> records) {
  std::string out;
  for (const LibraryRecord& r : records) {
    appendEntry(out, r.kind, r.text, r.rows.size());
    for (const LibraryRow& row : r.rows) appendRow(out, row);
  }
  return out;
}

std::string formatLibrary(const LibraryContent& content, std::string_view version) {
  std::string out;
  appendEntry(out, kLibraryHeaderKind, libraryHeaderTitle(version), 0);
  out += formatEntryRecords(content.records);
  return out;
}

bool sameEntry(const LibraryRecord& record, std::int16_t kind, const LibraryItem& text) {
  if (record.kind != kind || isFolderItem(record.text)) return false;
  const std::string_view name = itemName(text);
  return itemName(record.text) == name ||
         (record.text.view().substr(0, kLibraryNameWidth) == name &&
          record.text.view().substr(kLibraryNameWidth) == "   ");
}

bool sameFolder(const LibraryRecord& record, std::int16_t kind, const LibraryItem& text) {
  return record.kind == kind && isFolderItem(record.text) && itemName(record.text) == itemName(text);
}

}  // namespace kalviro
