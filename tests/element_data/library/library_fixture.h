#pragma once
// What the library tests share: library files built byte by byte (the
// framing written out here again, independently of the code under test),
// the fixtures of tests/data/library, an element seen through its sheets,
// the library's small dialogs answering from queues, and a library folder
// of its own for each test.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "element_data/library/library_controller.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

// A library file, record by record: every record framed by its length as a
// 32-bit little-endian number before and after it.
class LibraryBytes {
 public:
  static std::string text(std::string_view s, std::size_t width) {
    std::string t(s.substr(0, std::min(s.size(), width)));
    t.resize(width, ' ');
    return t;
  }
  static std::string i2(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  }
  static std::string mark(std::uint32_t v) {
    std::string m;
    for (int i = 0; i < 4; ++i) m += static_cast<char>((v >> (8 * i)) & 0xFF);
    return m;
  }

  LibraryBytes& record(std::string_view payload) {
    bytes += mark(static_cast<std::uint32_t>(payload.size()));
    bytes += payload;
    bytes += mark(static_cast<std::uint32_t>(payload.size()));
    return *this;
  }
  LibraryBytes& header(std::string_view version = "V7.09") {
    return record(i2(-99) + text("KALVIRO " + std::string(version) + " - BIBLIOTHEK", 33) + i2(0));
  }
  LibraryBytes& entry(std::int16_t kind, std::string_view item, std::int16_t rows) {
    return record(i2(kind) + text(item, 33) + i2(rows));
  }
  LibraryBytes& oldEntry(std::int16_t kind, std::string_view name, std::int16_t rows) {
    return record(i2(kind) + text(name, 20) + i2(rows));
  }
  // A row whose texts say which entry and page it belongs to.
  LibraryBytes& row(std::string_view tag, int page) {
    return record(text(std::to_string(page), 2) + text(std::string(tag) + std::to_string(page), 6) +
                  std::string(8 * 6, ' ') + text("C" + std::to_string(page), 2));
  }
  LibraryBytes& row(const LibraryRow& r) {
    std::string p = text(r.midcode.view(), 2);
    for (const Param6& v : r.param) p += text(v.view(), 6);
    return record(p + text(r.code.view(), 2));
  }
  LibraryBytes& entryWithRows(std::int16_t kind, std::string_view item, std::string_view tag, int rows) {
    entry(kind, item, static_cast<std::int16_t>(rows));
    for (int p = 1; p <= rows; ++p) row(tag, p);
    return *this;
  }

  std::string bytes;
};

// The row that LibraryBytes::row writes.
inline LibraryRow taggedRow(std::string_view tag, int page) {
  LibraryRow r;
  r.midcode = Code2::truncated(std::to_string(page));
  r.param[0] = Param6::truncated(std::string(tag) + std::to_string(page));
  r.code = Code2::truncated("C" + std::to_string(page));
  return r;
}

inline std::string fixtureBytes(std::string_view name) {
  const std::filesystem::path p = std::filesystem::path(KALVIRO_TEST_DATA_DIR) / "library" / std::string(name);
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The texts of a list without trailing blanks, to compare with literals.
inline std::vector<std::string> texts(const LibraryList& list) {
  std::vector<std::string> out;
  for (const LibraryItem& t : list) out.emplace_back(t.trimmed());
  return out;
}

// The element of the open data dialog, sheet by sheet: the rows it stores
// are its edit texts; `sheets` of them can be loaded.
class FakeElement : public LibraryElement {
 public:
  FakeElement(std::int32_t kind, int rows) : kind_(kind), edit(static_cast<std::size_t>(rows)), sheets(rows) {}

  std::int32_t kind() const override { return kind_; }
  int rowCount() const override { return static_cast<int>(edit.size()); }
  int sheetCount() const override { return sheets; }
  LibraryRow rowTexts(int s) const override { return edit.at(static_cast<std::size_t>(s - 1)); }
  void loadRow(int s, const LibraryRow& row) override {
    loaded.push_back(s);
    edit.at(static_cast<std::size_t>(s - 1)) = row;
  }

  // Fills every row with rows tagged `tag`.
  void fill(std::string_view tag) {
    for (std::size_t i = 0; i < edit.size(); ++i) edit[i] = taggedRow(tag, static_cast<int>(i + 1));
  }

  std::int32_t kind_;
  std::vector<LibraryRow> edit;
  int sheets;
  std::vector<int> loaded;
};

// The library's small dialogs answering from queues; a dialog nobody
// expected is a test failure.
class FakeDialogs : public LibraryDialogs {
 public:
  std::optional<NewEntryRequest> askNewEntry(const LibraryItem& selected, bool behind) override {
    addShown.push_back({selected, behind});
    return next(newEntries, "add");
  }
  std::optional<std::string> askNewName(const LibraryItem& item) override {
    renameShown.push_back(item);
    return next(newNames, "rename");
  }
  std::optional<FolderRequest> askFolder(const FolderDialogSetup& setup) override {
    folderShown.push_back(setup);
    return next(folders, "folder");
  }
  void showImport(LibraryController& controller, LibraryImport& import) override {
    if (!onImport) throw std::logic_error("FakeDialogs: unexpected import dialog");
    onImport(controller, import);
  }

  std::deque<std::optional<NewEntryRequest>> newEntries;
  std::deque<std::optional<std::string>> newNames;
  std::deque<std::optional<FolderRequest>> folders;
  std::function<void(LibraryController&, LibraryImport&)> onImport;

  std::vector<std::pair<LibraryItem, bool>> addShown;
  std::vector<LibraryItem> renameShown;
  std::vector<FolderDialogSetup> folderShown;

 private:
  template <typename T>
  static T next(std::deque<T>& queue, const char* what) {
    if (queue.empty()) throw std::logic_error(std::string("FakeDialogs: unexpected ") + what + " dialog");
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
  }
};

// A library folder of the test's own with the library in it.
struct LibraryFixture {
  LibraryFixture() { state.config.paths.libraryFolder = dir.path().string() + "/"; }

  std::filesystem::path path(std::string_view name = kLibraryFileName) const {
    return dir.path() / std::string(name);
  }
  void install(std::string_view fixture) { writeBytes(path(), fixtureBytes(fixture)); }
  void install(const LibraryBytes& b) { writeBytes(path(), b.bytes); }
  std::string bytes() const { return fileBytes(path()); }
  LibraryContent content() const { return parseLibrary(bytes()).content; }

  std::unique_ptr<LibraryController> open(FakeElement& element, LibraryServices services = {},
                                          LibraryHooks hooks = {}) {
    auto c = std::make_unique<LibraryController>(state, ui, element, dialogs, std::move(hooks), std::move(services));
    if (!c->open()) return nullptr;
    return c;
  }
  std::unique_ptr<LibraryController> open(std::string_view fixture, FakeElement& element) {
    install(fixture);
    return open(element);
  }
  // The texts of the message boxes shown so far, one text each.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui.records())
      if (r.kind == ScriptedInteraction::Kind::Message) out.push_back(r.text);
    return out;
  }

  TempDir dir;
  AppState state;
  ScriptedInteraction ui;
  FakeDialogs dialogs;
};

}  // namespace kalviro::testing_support
