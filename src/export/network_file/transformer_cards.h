#pragma once
// The transformers of the network data: two-winding transformers (type 2)
// and three-winding transformers (type 14) in one pass, in table order.
//
// Two-winding: its data are checked first (nodes, branch name, vector
// group against its clock number, rated against nominal voltages, ukr
// above uRr), then it is written either as two "T" cards, one per winding,
// or, with a no-load current (and not an autotransformer "Y0"), as two "Q"
// cards carrying half the short-circuit voltages and a closing "Q".  The
// high-voltage winding (the higher nominal voltage, winding 1 on a tie)
// comes first; the vector group's first letter is its connection, the
// second letter the other winding's, in whatever order the windings are
// numbered.  Zero-sequence ratios give "M" cards, an IEC short circuit a
// "2" card for a transformer at no generator's node, and delta windings
// and named star points their earth resistances ("R") or the neutral
// reactor ("A").
//
// Three-winding: the windings are ordered by rated voltage: HV the
// lowest-numbered of the largest, LV the highest-numbered of the smallest,
// MV the remaining one, so three equal voltages still describe three
// windings.  Each winding gets a "Q" card with the data of its pair (HV:
// HV-MV, MV: MV-LV, LV: HV-LV) and the vector code of that pair's
// connections and clock number ("Y0" for an autotransformer "SPAR"), then
// its "M" card, regulator and "2" card; the earth cards follow.
//
// The regulator card of a tap changer that is on comes from TapRegulator,
// the hook of the tap regulator's writer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "core/model/row_key_index.h"
#include "export/common/export_run.h"

namespace kalviro {

// Whether a generator active for calculation stands at `node` (the IEC
// short circuit adds the "2" card of a transformer without one at either
// winding).
bool generatorAtNode(const ElementTable& table, const Name8& node);

// generatorAtNode for the transformers of one run: the live generators by
// their node, taken once for the run (see TableStamp).
class GeneratorNodeIndex {
 public:
  bool at(const AppState& s, const Name8& node);

 private:
  TableStamp stamp_;
  RowKeyIndex generators_;
};

// TapRegulator is the hook of the tap regulator's card "1" (TRAFOREG)
// that the transformer writer calls for a tap changer that is on: the tap
// changer's page (row offset), the regulated winding's first page and the
// branch suffix character (' ' for the transformer's branch name
// unchanged).  False when the run stops.  Left empty, a tap changer that
// is on stops the run with a message saying that its card cannot be
// written yet.
using TapRegulator =
    std::function<bool(ExportRun&, std::int32_t tapRowOffset, std::int32_t windingRowOffset, char suffix)>;
// The transformer section's writer (NetworkSections::netTransformers): two-
// and three-winding transformers, in table order.
ElementCards transformerCards(TapRegulator regulator);
// The regulator card TRAFOREG as the transformer writer calls it.
bool tapRegulatorCard(ExportRun& run, std::int32_t tapRowOffset, std::int32_t windingRowOffset, char suffix);

// One transformer at CUR_ROW; false when the run stops.
bool twoWindingTransformerCards(ExportRun& run, const TapRegulator& regulator);
bool threeWindingTransformerCards(ExportRun& run, const TapRegulator& regulator);

// The order of a three-winding transformer's windings by their rated
// voltages: the row offsets (0, 2, 4) of HV, MV and LV.
struct WindingOrder {
  std::int32_t hv;
  std::int32_t mv;
  std::int32_t lv;
};
WindingOrder windingOrder(float ur1, float ur2, float ur3);

// The five-character vector code of a three-winding pair from the
// connections of its two windings and the clock number of the winding
// written (each as typed); nothing when the clock does not fit the
// connection letters.
std::optional<std::string> pairVectorCode(std::string_view first, std::string_view second, std::string_view clock);

}  // namespace kalviro
