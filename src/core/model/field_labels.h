#pragma once
// The field-label table: per data-dialog page fifteen 60-character lines
// (line 0 the tab caption, lines 1-14 the labels of the row's three names,
// middle code, nine values and code).  A line whose first character is a
// blank declares no field.  The label routines of the element kinds fill it
// once at start-up; the page counts they report fix how many rows an
// element of each kind occupies.

#include <array>
#include <cstdint>
#include <functional>

#include "core/model/element_types.h"
#include "text/fixed_text.h"
#include "core/settings/ui_texts.h"

namespace kalviro {

class UserInteraction;

class FieldLabelTable {
 public:
  static constexpr int kMaxText = 100;  // pages
  static constexpr int kLines = 15;

  // page 1..100, line 0..14
  Label60& line(int page, int line) { return pages_.at(checkPage(page)).at(checkLine(line)); }
  const Label60& line(int page, int line) const { return pages_.at(checkPage(page)).at(checkLine(line)); }

  // Writes a label line; a text longer than 60 characters is cut, as the
  // label routines' fixed-width assignments do.
  void setLine(int page, int lineNo, std::string_view text) { line(page, lineNo) = Label60::truncated(text); }

  // Whether line lineNo (1..14) of page declares a field.
  bool declaresField(int page, int lineNo) const { return line(page, lineNo)[0] != ' '; }

  TypeSlots pagesPerType{};  // slot = element kind; slot 7 = control-data records
  TypeSlots firstPage{};

  std::int32_t pages(std::int32_t type) const {
    return (type >= 1 && type <= kTypeSlots) ? pagesPerType[static_cast<std::size_t>(type)] : 0;
  }

 private:
  static std::size_t checkPage(int p);
  static std::size_t checkLine(int l);
  std::array<std::array<Label60, kLines>, kMaxText + 1> pages_{};  // page 0 unused
};

// A label routine: given its first page, reports its page count and writes
// the caption and label lines of its pages in the given language.  It must
// write nothing outside its own pages.
using LabelRoutine = std::function<void(FieldLabelTable&, int firstPage, int& pageCount, Language)>;

// The label routines of all slots, in slot order (index = element kind).
struct LabelRoutines {
  std::array<LabelRoutine, kTypeSlots + 1> bySlot;

  // Routines that only report the page counts of each kind, leaving the
  // labels blank; the element subsystems replace them with their own.
  static LabelRoutines pageCountsOnly();
};

// The number of pages each kind reports (slot 7: control-data records).
constexpr std::array<int, kTypeSlots + 1> kStandardPageCounts = {0, 8, 7, 2, 7, 3, 3, 5, 1, 6, 5, 5, 4, 8, 8, 4, 3};

// The fixed order in which the label routines are called and pages handed out.
constexpr std::array<int, kTypeSlots> kLabelOrder = {GEN, TRF, BUS, LIN, LOD, NET, CONTROL_DATA_SLOT, BRK,
                                                     MAC, WDL, PRB, MOT, TR3, TXT, SER, MET};

// INITTEXT: blanks lines 1-14 of all pages (captions stay), calls the label
// routines in their fixed order and records page counts and first pages.
// Reports an overflow beyond 100 pages and returns either way.
void INITTEXT(FieldLabelTable& table, const LabelRoutines& routines, Language language,
              UserInteraction& ui);

}  // namespace kalviro
