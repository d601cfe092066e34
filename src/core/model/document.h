#pragma once
// One drawing in memory: the element table with its registries, the control
// data and plot definition, and the lists that calculations keep about it.
// A drawing file is read into a fresh Document, which replaces the open one
// only when the read succeeded.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/model/control_data.h"
#include "core/model/element_table.h"
#include "core/model/name_registry.h"

namespace kalviro {

// The two lists of the fault scenario that the core resets and the reader
// fills: faulted busbars or lines (fault locations) and switched breakers.
struct FaultScenarioLists {
  std::int32_t faultLocationCount = 0;
  std::array<std::int32_t, 2> faultedElement{};  // head rows, 0 = none
  std::int32_t switchedBreakerCount = 0;
  std::array<std::int32_t, 2> switchedBreaker{};

  void clear() { *this = FaultScenarioLists{}; }
};

// The one protection relay of a drawing and the head rows it refers to:
// the relay, the protected line or transformer, two breakers, two
// instrument transformers.
struct ProbexState {
  std::int32_t present = 0;
  std::array<std::int32_t, 6> links{};

  void clear() { *this = ProbexState{}; }
};

struct Document {
  ElementTable table;
  NameList nodeNames;
  NameList branchNames;
  VoltageLevelList levels;
  // Highest n whose automatic node name (automatic_names.h) has been handed
  // out or registered.
  std::int32_t autoNodeCounter = 0;
  // 1 while Calculate > Admittance matrix is available.
  std::int32_t matrixAvailable = 0;
  // 0 for a 16.7 Hz railway drawing, else 1.
  std::int32_t threePhaseFlag = 1;
  ControlData control;
  PlotDefinition plot;
  FaultScenarioLists faults;
  ProbexState probex;
  // The value of record 13 of the drawing file (0 in files that lack it;
  // the writer always writes 1).
  std::int32_t record13 = 0;
};

// Node cells of an element kind as (row offset, NAME column) pairs.
struct NodeCell {
  std::int32_t rowOffset;
  int column;
};
std::span<const NodeCell> nodeCellsOf(std::int32_t type);

// Registry maintenance.  Callers write the new name into the table first,
// then remove the old one and register the new one.
void ADDNAM(Document& doc, std::string_view name);
void DELNAM(Document& doc, std::string_view name);
void ADDZWG(Document& doc, std::string_view name);
void DELZWG(Document& doc, std::string_view name);
// Marks or inserts the nominal level given by a parameter text (its first
// six characters count).
void ADDSPG(Document& doc, std::string_view text);

// Recomputes MATRIX_AVAILABLE from the node count, the three-winding
// transformers and the network kind.
void updateMatrixAvailable(Document& doc);

}  // namespace kalviro
