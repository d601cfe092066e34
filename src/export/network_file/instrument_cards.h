#pragma once
// The instrument transformers of the network data, and the saturation
// characteristics ("S" cards) of the non-linearities section.
//
// An instrument transformer is a current transformer when the branch name
// of its first page is given and a voltage transformer when that of its
// second page is.  With a closed-loop measuring element every one is a
// low-resistance connection between its nodes.  Otherwise a current
// transformer is a full model (primary resistance, primary and secondary
// winding, magnetising reactance, secondary resistance, internal names of
// the branch name's first six characters and ".H", ".S", ".X", ".R") in a
// full run, and a low-resistance connection in a reduced run (load flow,
// eigenvalues, IEC or ANSI short circuit); a voltage transformer is three
// single-phase transformers between the phase nodes of its secondary node
// name, in full runs only.
//
// The saturation characteristic of a two-winding transformer (pages 5 and
// 6), an instrument transformer (3 and 4), a load (2 and 3) or a serial
// impedance (3 and 4) is written when its first two points are given on
// both pages; its points run up to the first position left blank on either
// page.  Points 7 and 8 stand in five columns and keep their meaning there
// or are refused.

#include <cstdint>
#include <optional>

#include "export/common/export_run.h"

namespace kalviro {

// The writers of NetworkSections: netInstruments
// (instrumentTransformerCards); hasNonlinearity (hasSaturationCards:
// whether the element at CUR_ROW gets saturation cards, its own checks
// done, dialogs included; nothing when the user cancelled); nonlinearCards
// (saturationCards: its two cards).
bool instrumentTransformerCards(ExportRun& run, std::int32_t type);
std::optional<bool> hasSaturationCards(ExportRun& run, std::int32_t type);
bool saturationCards(ExportRun& run, std::int32_t type);

}  // namespace kalviro
