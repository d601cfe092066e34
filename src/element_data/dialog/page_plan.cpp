/*
 * Builds the DialogPlan that tells an element's data dialog what to show. planDataDialog sets the
 * kind, caption and first label page, derives pageCount from the kind, the reliability option and
 * the fault locations, clamps it, and for a relay reads its protection type. planSheets then maps
 * sheets to pages and titles, and initialSheetOf picks the sheet of the requested page.
 * planThreeWindingDialog takes the same last two steps with its fixed counts. planSheets reads
 * type, pageCount, relayMode and firstLabelPage, so these must be set before it runs.
 */
#include "element_data/dialog/page_plan.h"

#include <algorithm>

namespace kalviro {

namespace {

bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

// The element-data text number of a kind's type name.
int typeNameText(std::int32_t type) {
  // Kinds not listed fall to text 13.
  switch (type) {
    case GEN: return 1;
    case TRF: return 2;
    case TR3: return 3;
    case BUS: return 4;
    case LIN: return 5;
    case LOD: return 6;
    case SER: return 7;
    case NET: return 8;
    case BRK: return 9;
    case WDL: return 10;
    case PRB: return 11;
    case MOT: return 12;
    default: return 13;  // "Input data"
  }
}

// Cuts to the first `width` characters, then drops trailing blanks.
std::string cut(std::string_view text, std::size_t width) {
  return std::string(trimRight(text.substr(0, std::min(text.size(), width))));
}

// The sheets of the plan: every page in order but the relay's and the
// line's two-sheet layout.
void planSheets(DialogPlan& plan, const AppState& s, std::int32_t h) {
  plan.sheetPages.clear();
  if (plan.type == PRB && plan.pageCount >= 2) {
    // The third sheet shows page 2 + relayMode, so relayMode 2 gives {1, 2, 4, 6, 7, 8}.
    plan.sheetPages = {1, 2, 2 + plan.relayMode, 6, 7, 8};
  } else if (plan.type == LIN && plan.pageCount == 2) {
    // A two-page line puts its second sheet on page 7.
    plan.sheetPages = {1, 7};
  } else {
    for (int p = 1; p <= plan.pageCount; ++p) plan.sheetPages.push_back(p);
  }
  plan.sheetTitles.clear();
  // Sheet titles come from the label page firstLabelPage + p - 1, so with a first page of 30, page
  // 3 uses label page 32.
  for (int p : plan.sheetPages) plan.sheetTitles.push_back(sheetTitleOf(s.labels, plan.firstLabelPage + p - 1));

  // The pages of a line that do not apply to it keep their sheets, untitled.
  if (plan.type != LIN || plan.sheetCount() <= 2) return;
  // Reached only for a line with more than two sheets.
  const FaultScenarioLists& f = s.doc.faults;
  // The first location counts as elsewhere once at least one location is placed and it is not on
  // h; the second only when two are placed.
  const bool firstElsewhere = f.faultLocationCount >= 1 && f.faultedElement[0] != h;
  const bool secondElsewhere = f.faultLocationCount == 2 && f.faultedElement[1] != h;
  const std::int32_t relay = s.doc.probex.links[0];
  const ElementTable& t = s.doc.table;
  // The relay of link 0 must be a live head with attr 8 equal to 0, and its link 1 must name
  // another element.
  const bool protectedElsewhere = relay != 0 && rowExists(t, relay) && t.isLiveHead(relay) &&
                                  t.attr(relay, 8) == 0 && s.doc.probex.links[1] != h;
  for (int sheet = 1; sheet <= plan.sheetCount(); ++sheet) {
    const int p = plan.sheetPages[static_cast<std::size_t>(sheet - 1)];
    // Pages 2 and 4 follow the first location, page 3 the second, and pages 5 and 6 the first
    // location or the relay. The sheet stays; only its title is cleared.
    const bool blank = ((p == 2 || p == 4) && firstElsewhere) || (p == 3 && secondElsewhere) ||
                       ((p == 5 || p == 6) && (firstElsewhere || protectedElsewhere));
    if (blank) plan.sheetTitles[static_cast<std::size_t>(sheet - 1)].clear();
  }
}

int initialSheetOf(const DialogPlan& plan, const FieldRequest& request) {
  const int page = request.pageOffset + 1;
  // A relay request on type pages 3 to 5 opens sheet 3, which shows the one type page, when that
  // sheet exists.
  if (plan.type == PRB && page >= 3 && page <= 5) return plan.sheetCount() >= 3 ? 3 : 1;
  // A request whose page has no sheet opens sheet 1; pageOffset 0 means page 1.
  const int sheet = plan.sheetOf(page);
  return sheet != 0 ? sheet : 1;
}

}  // namespace

// Linear search; the first sheet showing the page wins.
int DialogPlan::sheetOf(int page) const {
  for (std::size_t i = 0; i < sheetPages.size(); ++i)
    if (sheetPages[i] == page) return static_cast<int>(i) + 1;
  return 0;
}

std::string dataDialogCaption(const UiTexts& texts, std::int32_t type) {
  return cut(texts.elementData(typeNameText(type)), 32);
}

int relayModeOf(std::string_view protectionType) {
  const Param6 field = Param6::truncated(protectionType);
  if (field == std::string_view("2")) return 2;
  if (field == std::string_view("3")) return 3;
  return 1;
}

std::string sheetTitleOf(const FieldLabelTable& labels, int labelPage) {
  if (labelPage < 1 || labelPage > FieldLabelTable::kMaxText) return {};
  return cut(labels.line(labelPage, 0).view(), 25);
}

DialogPlan planDataDialog(const AppState& s, std::int32_t h, const FieldRequest& request) {
  const ElementTable& t = s.doc.table;
  DialogPlan plan;
  plan.type = rowExists(t, h) ? t.typeOf(h) : 0;
  const int P = s.labels.pages(plan.type);
  const int R = s.options.inputReliabilityData == 1 ? 1 : 0;
  const FaultScenarioLists& f = s.doc.faults;
  plan.elementPages = std::max(P, 1);
  plan.caption = dataDialogCaption(s.texts, plan.type);
  // The clamp keeps an unknown kind's index within firstPage.
  plan.firstLabelPage = s.labels.firstPage[static_cast<std::size_t>(std::clamp(plan.type, 0, kTypeSlots))];
  switch (plan.type) {
    case GEN:
    case TRF:
    case NET:
      // The reliability page is the last: with P = 5, 4 pages with the option off and 5 with it
      // on.
      plan.pageCount = P - 1 + R;
      break;
    case LIN: {
      // A line with both fault locations on other elements keeps only page 1, plus the reliability
      // page when that option is on.
      const bool bothElsewhere = f.faultLocationCount == 2 && f.faultedElement[0] != h && f.faultedElement[1] != h;
      plan.pageCount = bothElsewhere ? 1 + R : P - 1 + R;
      break;
    }
    case BUS:
      // A busbar keeps all P pages only when no location is placed or the first one is on it;
      // otherwise it keeps page 1.
      plan.pageCount = (f.faultLocationCount == 0 || f.faultedElement[0] == h) ? P : 1;
      break;
    case LOD:
    case SER:
    case MOT:
    case WDL:
    case BRK:
    case PRB:
      plan.pageCount = P;
      break;
    default:
      // Any other kind shows one page with the first control-data labels.
      plan.pageCount = 1;
      plan.firstLabelPage = s.labels.firstPage[CONTROL_DATA_SLOT];
      break;
  }
  // The clamp keeps 1 to 8 pages even when the label table gives a kind no pages.
  plan.pageCount = std::clamp(plan.pageCount, 1, kMaxDialogPages);
  plan.curvePreview = plan.type == GEN || plan.type == TRF || plan.type == LOD || plan.type == SER ||
                      plan.type == MOT || plan.type == WDL;
  // The protection type is value 6 of page 2 (row h + 1); if that row is missing, mode 1 stays.
  if (plan.type == PRB && rowExists(t, h + 1)) plan.relayMode = relayModeOf(t.param(h + 1, 6).view());
  planSheets(plan, s, h);
  plan.initialSheet = initialSheetOf(plan, request);
  return plan;
}

DialogPlan planThreeWindingDialog(const AppState& s, std::int32_t h, const FieldRequest& request) {
  DialogPlan plan;
  plan.type = TR3;
  plan.caption = dataDialogCaption(s.texts, TR3);
  plan.firstLabelPage = s.labels.firstPage[TR3];
  plan.elementPages = std::max(s.labels.pages(TR3), 1);
  // 8 pages with reliability data, 7 without, never more than the element has: 7 element pages cap
  // the 8 to 7.
  plan.pageCount = std::clamp(s.options.inputReliabilityData == 1 ? 8 : 7, 1, plan.elementPages);
  planSheets(plan, s, h);
  plan.initialSheet = initialSheetOf(plan, request);
  return plan;
}

}  // namespace kalviro
