/*
 * Builds the network listing line by line. The lines are a title, the drawing path padded to 200
 * columns, one section per element kind in kSections order, a fault-node section for each line or
 * busbar that has one, and the macros labelled from their descriptions. Listing pushes every line
 * to a callback as soon as it is made, so networkListing can collect the lines in memory and
 * DATLIST can stream them into the .lst file. listingPages then cuts collected lines to a
 * printer's columns and rows.
 */
#include "external_runs/network_listing.h"

#include <algorithm>
#include <functional>

#include "core/files/line_sink.h"
#include "core/files/macro_description.h"
#include "core/shell/menu_model.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "element_data/macros/macro_dialog_texts.h"
#include "external_runs/rimo_run.h"
#include "external_runs/rimo_texts.h"

namespace kalviro {

namespace {

constexpr std::string_view kRule = "---------------------------------------------------------------------";
// The value of a field line starts in this column, over the label's last.
constexpr std::size_t kValueColumn = 60;
// Macro labels are cut to 55 characters but still padded to the same value column as other field
// lines.
constexpr std::size_t kMacroLabelWidth = 55;
constexpr std::size_t kPathWidth = 200;
constexpr std::size_t kListingBytesPerRow = 320;

struct KindSection {
  std::int32_t type;
  const char* german;
  const char* french;
  const char* other;
  bool allPages;
  bool midcode;
  bool code;
  bool subHeadings;  // parameter labels that begin with a blank stand alone
};

constexpr KindSection kSections[] = {
    {GEN, "   Generatoren", "   G\xE9n\xE9rateurs", "   Generators", true, false, false, false},
    {NET, "   Einspeisungen", "   Source fr\xE9quence constante", "   Feeders", true, false, false, false},
    {TRF, "   Transformatoren (Zweiwickler)", "   Transformateurs (2-Enroul.)", "   Transformers (two windings)", true,
     true, false, false},
    {TR3, "   Transformatoren (Dreiwickler)", "   Transformateurs (3-Enroul.)", "   Transformers (three windings)",
     true, true, false, false},
    {LIN, "   Leitungen", "   Lignes", "   Lines", false, true, true, false},
    {SER, "   Reihenimpedanzen", "   Imp\xE9" "dances s\xE9ries", "   Serial Impedances", false, true, false, false},
    {LOD, "   Belastungen", "   Charges", "   Loads", true, true, false, false},
    {MOT, "   Asynchronmotoren", "   Moteurs", "   Induction Motors", true, true, true, false},
    {BRK, "   Schalter", "   Disjoncteurs", "   Breakers", true, true, false, false},
    {WDL, "   Wandler", "   Transformateurs de mesur", "   Instrumentation transformers", true, true, false, true},
};

// Hands each line to `out` as it is made: the listing of a large drawing
// runs to megabytes, which go to the file without being held twice.
class Listing {
 public:
  // The language code chooses the texts: 1 gives German, 2 French where a French text exists, and
  // anything else English.
  Listing(const AppState& state, const std::function<void(std::string_view)>& out)
      : state_(state), code_(state.currentLanguage), out_(out) {}

  void build() {
    add(code_ == 1 ? "KALVIRO Netzliste" : code_ == 2 ? "KALVIRO liste d'elements" : "KALVIRO list of network data");
    add(" ");
    // The path is converted lossily to the listing's code page. Paths shorter than 200 bytes are
    // padded; longer ones are kept whole.
    std::string path = utf8ToCp1252Lossy(state_.file.drawingPath);
    if (path.size() < kPathWidth) path.resize(kPathWidth, ' ');
    add((code_ == 1 || code_ == 2 ? "Dateiname: " : "Filename: ") + path);
    add(" ");
    for (const KindSection& k : kSections) kindSection(k);
    faultSections();
    macroSection();
    add(kRule);
    add(" ");
  }

 private:
  void add(std::string_view line) { out_(line); }

  void sectionHead(std::string_view heading) {
    add(kRule);
    add(heading);
    add(kRule);
    add(" ");
  }

  // A field line: the label without its last column, then the value.
  void field(std::string_view label, std::string_view value) {
    // Any label is cut or padded to 59 characters, so the value always starts in column 60; a
    // 16-character label gets 43 blanks.
    line_.assign(label.substr(0, kValueColumn - 1));
    line_.resize(kValueColumn - 1, ' ');
    line_ += value;
    add(line_);
  }

  // Bounded by the table's capacity, not by the rows in use, so pages of an element near the end
  // are listed only while rows exist.
  bool rowExists(std::int32_t r) const { return r >= 1 && r <= state_.doc.table.capacity(); }

  // The fields of one page: labels of label page `labelPage`, values of row r.
  void page(int labelPage, std::int32_t r, bool midcode, bool code, bool subHeadings) {
    const FieldLabelTable& labels = state_.labels;
    const ElementTable& t = state_.doc.table;
    auto listed = [&](int line) { return trimmedLength(labels.line(labelPage, line).view()) > 0; };
    for (int n = 1; n <= 3; ++n)
      if (listed(n)) field(labels.line(labelPage, n).view(), t.name(r, n).view());
    if (midcode && listed(4)) field(labels.line(labelPage, 4).view(), t.midcode(r).view());
    for (int k = 1; k <= 9; ++k) {
      const int line = 4 + k;
      if (!listed(line)) continue;
      const std::string_view label = labels.line(labelPage, line).view();
      // The label is known to be non-blank here, so reading its first character is in range. A
      // leading blank marks a sub-heading printed without a value.
      if (subHeadings && label[0] == ' ') {
        add(label);
      } else {
        field(label, t.param(r, k).view());
      }
    }
    if (code && listed(14)) field(labels.line(labelPage, 14).view(), t.code(r).view());
  }

  void kindSection(const KindSection& k) {
    sectionHead(code_ == 1 ? k.german : code_ == 2 ? k.french : k.other);
    const ElementTable& t = state_.doc.table;
    // Label page p of the kind is first + p - 1. Pages past kMaxText or past the table's rows are
    // skipped silently.
    const int first = state_.labels.firstPage[static_cast<std::size_t>(k.type)];
    const int pages = k.allPages ? state_.labels.pages(k.type) : 1;
    t.forEachLiveElement([&](std::int32_t h) {
      if (t.typeOf(h) != k.type) return;
      for (int p = 1; p <= pages; ++p)
        if (rowExists(h + p - 1) && first + p - 1 <= FieldLabelTable::kMaxText)
          page(first + p - 1, h + p - 1, k.midcode, k.code, k.subHeadings);
      add(" ");
    });
  }

  void faultSections() {
    const ElementTable& t = state_.doc.table;
    const std::string_view heading = code_ == 1 ? "   Fehlerort" : "   Fault node";
    t.forEachLiveElement([&](std::int32_t h) {
      const std::int32_t type = t.typeOf(h);
      // Only a line or busbar whose second row has name 1 filled gets a fault section, and each
      // one gets its own heading.
      if ((type != LIN && type != BUS) || !rowExists(h + 1) || t.name(h + 1, 1).isBlank()) return;
      sectionHead(heading);
      const int first = state_.labels.firstPage[static_cast<std::size_t>(type)];
      // The fault rows use the label pages after the kind's first, and a line also lists its third
      // row.
      page(first + 1, h + 1, true, false, false);
      if (type == LIN && rowExists(h + 2)) page(first + 2, h + 2, true, false, false);
      add(" ");
    });
  }

  void macroField(std::string_view label, std::string_view value) {
    line_.assign(label.substr(0, kMacroLabelWidth));
    line_.resize(kValueColumn - 1, ' ');
    line_ += value;
    add(line_);
  }

  void macroSection() {
    // The macro heading is always written, even without macros.
    sectionHead("   VASTRON-Macros");
    const ElementTable& t = state_.doc.table;
    t.forEachLiveElement([&](std::int32_t h) {
      if (t.typeOf(h) != MAC) return;
      // Every macro starts again from the macro kind's own labels.
      MacroDialogTexts texts;
      // The description is looked up from the head row's parameter 1. descriptions_ lives as long
      // as this Listing, so every macro of one listing shares it.
      applyMacroDescription(texts, findMacroDescription(t.param(h, 1).view(), state_, descriptions_),
                            state_.language(), state_.labels, state_.labels.firstPage[static_cast<std::size_t>(MAC)]);
      for (int p = 1; p <= kMacroPages; ++p) {
        const std::int32_t r = h + p - 1;
        if (!rowExists(r)) break;
        for (int n = 1; n <= 3; ++n) {
          const MacroLabel& label = texts.label(p, n);
          if (!label.isBlank() && !t.name(r, n).isBlank()) macroField(label.view(), t.name(r, n).view());
        }
        // Unlike page(), macro fields with a blank value are left out, while sub-heading labels
        // are always printed.
        if (!texts.label(p, 4).isBlank() && !t.midcode(r).isBlank())
          macroField(texts.label(p, 4).view(), t.midcode(r).view());
        for (int k = 1; k <= 9; ++k) {
          const MacroLabel& label = texts.label(p, 4 + k);
          if (label.isBlank()) continue;
          if (label[0] == ' ') {
            add(label.view());
          } else if (!t.param(r, k).isBlank()) {
            macroField(label.view(), t.param(r, k).view());
          }
        }
      }
      add(" ");
    });
  }

  const AppState& state_;
  std::int32_t code_;
  const std::function<void(std::string_view)>& out_;
  std::string line_;  // the field line being made, its memory kept
  MacroDescriptionCache descriptions_;
};

}  // namespace

void forEachListingLine(const AppState& state, const std::function<void(std::string_view)>& out) {
  // A fresh Listing per call, so the description cache never carries over between listings.
  Listing(state, out).build();
}

std::vector<std::string> networkListing(const AppState& state) {
  std::vector<std::string> lines;
  forEachListingLine(state, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::vector<std::string>> listingPages(const std::vector<std::string>& lines, int columns, int rows) {
  // Columns and rows below 1 are taken as 1, which keeps the cutting loop finite.
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  const std::size_t height = static_cast<std::size_t>(std::max(rows, 1));
  std::vector<std::vector<std::string>> pages(1);
  auto put = [&](std::string_view text) {
    if (pages.back().size() == height) pages.emplace_back();
    pages.back().emplace_back(text);
  };
  for (const std::string& line : lines) {
    std::string_view rest = trimRight(line);
    // The do-while gives an empty or all-blank line one row. For example, at width 80 a
    // 170-character line becomes rows of 80, 80 and 10.
    do {
      put(rest.substr(0, width));
      rest.remove_prefix(std::min(width, rest.size()));
    } while (!rest.empty());
  }
  // There is always at least one page, which is empty when there are no lines.
  return pages;
}

std::string listingPdfPath(const AppState& state) {
  const std::string& path = state.file.drawingPath;
  // A drawing without a path gets a fixed file name; otherwise the part before the extension gets
  // "_list.pdf".
  if (path.empty()) return "KALVIRO_list.pdf";
  const std::size_t point = extensionPoint(path, PathSource::Native);
  return path.substr(0, point) + "_list.pdf";
}

std::string listingPath(const AppState& state) {
  return withExtension(state.file.drawingPath, "lst", PathSource::Native);
}

int DATLIST(const AppState& state, UserInteraction& ui, const FileReplaceOptions& replace) {
  const std::string path = listingPath(state);
  // An empty listing path, as the path helper gives it, writes nothing.
  if (path.empty()) return kStayOpen;
  // A path too long for kRunPathWidth is refused with a stop message titled by the menu item,
  // before any file is touched.
  if (path.size() > kRunPathWidth) {
    const RimoMessage m = pathTooLong(state.texts.menuOutput(6), path, kRunPathWidth, state.language());
    ui.messageBox(trimRight(m.title), m.text, MessageIcon::Stop, MessageButtons::Ok);
    return kStayOpen;
  }
  LineSink sink(path);
  if (!sink.checkWriteProtection(ui, state.texts)) return kStayOpen;
  // A row of the table gives a few field lines of about 70 bytes.
  sink.reserve(static_cast<std::size_t>(std::clamp(state.doc.table.rowsInUse, 0, state.doc.table.capacity())) *
               kListingBytesPerRow);
  forEachListingLine(state, [&](std::string_view line) { sink.line(line); });
  // The file is committed only here, after every line; the replace options decide how an existing
  // file is handled.
  sink.commit(ui, state.texts, replace);
  return kStayOpen;
}

}  // namespace kalviro
