/*
 * Finds every star point that bears the same name as one of the current element's and turns each
 * match into a warning box. starCellsOf maps an element kind to the page offsets of its star-point
 * rows and their winding digits. starPointConflicts compares those cells with the cells of every
 * live head row in the table, and starPointWarning builds the text from the matched row's name and
 * winding. CHECKSTERN shows one message box per conflict for the current row.
 */
#include "element_data/dialog/star_point.h"

#include <algorithm>

namespace kalviro {

namespace {

bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

// The star-point cells of a kind as page offsets, with their winding digits.
struct StarCell {
  std::int32_t offset;
  int winding;
};

std::vector<StarCell> starCellsOf(std::int32_t type) {
  switch (type) {
    case TRF: return {{0, 1}, {1, 2}};
    case LOD:
    case NET:
    case MOT: return {{0, 0}};
    case TR3: return {{0, 1}, {2, 2}, {4, 3}};
    default: return {};
  }
}

std::string trimmed(std::string_view s) { return std::string(trimRight(s)); }

}  // namespace

std::vector<StarPointConflict> starPointConflicts(const ElementTable& t, std::int32_t h) {
  std::vector<StarPointConflict> out;
  if (!rowExists(t, h)) return out;
  const std::vector<StarCell> own = starCellsOf(t.typeOf(h));
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  for (const StarCell& mine : own) {
    if (!rowExists(t, h + mine.offset)) continue;
    const Name8& star = t.name(h + mine.offset, 2);
    if (star.isBlank()) continue;
    for (std::int32_t r = 1; r <= last; ++r) {
      if (!t.isLiveHead(r)) continue;
      for (const StarCell& other : starCellsOf(t.typeOf(r))) {
        // The element's own windings are compared with each other, never a
        // winding with itself; an element with one star point not at all.
        if (r == h && (other.offset == mine.offset || other.winding == 0)) continue;
        if (!rowExists(t, r + other.offset)) continue;
        // A three-winding transformer whose windings 1 and 3 both carry the same name gives {h, 3}
        // from winding 1 and {h, 1} from winding 3.
        if (t.name(r + other.offset, 2).view() == star.view()) out.push_back({r, other.winding});
      }
    }
  }
  return out;
}

std::string starPointWarning(const AppState& s, const StarPointConflict& c) {
  const ElementTable& t = s.doc.table;
  std::string text = trimmed(s.texts.elementData(19)) + " " + trimmed(t.name(c.row, 3).view());
  if (c.winding >= 1) text += ", " + trimmed(s.texts.elementData(20)) + " " + static_cast<char>('0' + c.winding);
  return text;
}

void CHECKSTERN(const AppState& s, UserInteraction& ui) {
  const std::string& title = s.texts.common(5);
  // The caption is at most the first 15 characters of the common title, with trailing blanks cut.
  const std::string caption = trimmed(std::string_view(title).substr(0, std::min<std::size_t>(title.size(), 15)));
  for (const StarPointConflict& c : starPointConflicts(s.doc.table, s.doc.table.curRow))
    ui.messageBox(caption, starPointWarning(s, c), MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace kalviro
