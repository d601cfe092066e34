#pragma once
// The data of one opening of the admittance-matrix dialog: the dialog's
// settings and state (reset at every opening), the matrix nodes with the
// lists the short-circuit model derives from them, and the admittance
// matrix itself.  The settings that outlive an opening (base power, the
// load-flow transformer model, export formats, iteration values, the two
// message options) are AppState::matrixTool.
//
// Flags are 32-bit integers, 1 on and 0 off, as the dialogs bind them; the
// members of a flag group are mutually exclusive.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "text/fixed_text.h"
#include "matrix_tool/complex32.h"
#include "platform/user_interaction.h"

namespace kalviro {

inline constexpr std::int32_t kMaxMatrixNodes = 8;

// The internal star node of the k-th active three-winding transformer, and
// the branch from its winding w to that node.  The count is written with
// one digit; a tenth transformer gives "*", and such a drawing has too many
// nodes for the tool anyway.
Name8 internalNodeName(std::int32_t k);
Name8 internalBranchName(std::int32_t k, std::int32_t winding);

bool containsName(const std::vector<Name8>& list, const Name8& name);
// Appends a name that is not in the list yet; true when it was appended.
bool addName(std::vector<Name8>& list, const Name8& name);

struct MatrixNodeList {
  std::array<Name8, kMaxMatrixNodes> node{};
  std::int32_t n = 0;
  // Node of the busbar that carries the fault location, blank when none.
  Name8 faultNode;
  // Dead ends of radial stubs and the branches to them, every load, and
  // every motor when motors are left out: what the short-circuit model
  // leaves out unless passive branches are shown.
  std::vector<Name8> passiveNodes;
  std::vector<Name8> passiveElements;
  // Unit transformers and generators of power-station units.
  std::vector<Name8> powerStationUnits;
  // Correction factors of the power-station units by element row (index 0
  // unused): at the generator's row and at its unit transformer's row.
  std::vector<double> unitFactorGen;
  std::vector<double> unitFactorTrf;

  // 1-based.
  const Name8& at(std::int32_t i) const { return node.at(static_cast<std::size_t>(i - 1)); }
  // 1-based position of a node, 0 when the name is no matrix node (a blank
  // name never is).
  std::int32_t position(const Name8& name) const;
  bool isNode(const Name8& name) const { return position(name) != 0; }
  double factorGen(std::int32_t row) const;
  double factorTrf(std::int32_t row) const;
};

struct AdmittanceMatrix {
  std::array<std::array<Complex32, kMaxMatrixNodes>, kMaxMatrixNodes> y{};

  // 1-based row and column.
  Complex32& at(std::int32_t i, std::int32_t j) {
    return y.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
  const Complex32& at(std::int32_t i, std::int32_t j) const {
    return y.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
};

// What the dialog shows of one matrix entry: the real part above the
// imaginary part, greyed when the entry is exactly zero.
struct DisplayCell {
  FixedText<10> realText;
  FixedText<10> imagText;
  bool enabled = true;
};

// What the matrix on the screen was computed with.  The settings dialogs
// change the flags at once, while the matrix follows only when the next
// computation succeeds; the exports describe the matrix they write.
struct ShownMatrix {
  std::int32_t modeLf = 1;
  std::int32_t editionNone = 0;
  std::int32_t unitSiemens = 0;
  double baseVoltage = 0.0;
  double basePower = 0.0;
  FixedText<30> baseVoltageNote;
  FixedText<44> statusModel;
};

struct MatrixDialogState {
  // Model of the matrix.
  std::int32_t modeLf = 1;
  std::int32_t modeSc = 0;
  double baseVoltage = 0.0;  // kV; 0.1 to 1000 in the dialog field
  std::int32_t editionNone = 0;
  std::int32_t editionIec60909_01 = 1;
  std::int32_t editionIec909_88 = 0;
  // The single-precision 1.05 and 1.1, as the dialog field first shows them.
  double cmaxLv = static_cast<double>(1.05f);
  double cmaxHv = static_cast<double>(1.1f);
  std::int32_t lineCapacitances = 0;
  std::int32_t formatFixed = 1;
  std::int32_t formatExponential = 0;
  std::int32_t unitPu = 1;
  std::int32_t unitSiemens = 0;
  // File name of the exports, without folder and extension, and the
  // drawing's base name that a blank one falls back to.
  FixedText<30> exportName;
  FixedText<30> defaultExportName;

  // Which controls are usable.
  std::int32_t baseVoltageEnabled = 0;
  std::int32_t basePowerEnabled = 1;
  std::int32_t lfParameterEnabled = 1;
  std::int32_t scParameterEnabled = 0;
  std::int32_t triangularisationEnabled = 1;
  std::int32_t cmaxEnabled = 0;
  // What this opening has done so far.
  std::int32_t lfBaseVoltageDone = 0;
  std::int32_t scSeen = 0;
  std::int32_t listsBuilt = 0;
  std::int32_t threePhaseHintPending = 1;
  std::int32_t correctionHintShown = 0;

  FixedText<30> baseVoltageNote;
  FixedText<26> basePowerNote;
  FixedText<10> statusUnit;
  FixedText<20> statusMode;
  FixedText<44> statusModel;
  FixedText<12> statusModelTrailer;  // always blank; the exports write it
  FixedText<16> statusMessage;
  std::string infoFilePath;  // native
  std::int32_t infoFileExists = 0;
  FixedText<18> infoFileNote;

  std::array<std::array<DisplayCell, kMaxMatrixNodes>, kMaxMatrixNodes> cells{};
  ShownMatrix shown;

  DisplayCell& cell(std::int32_t i, std::int32_t j) {
    return cells.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
  const DisplayCell& cell(std::int32_t i, std::int32_t j) const {
    return cells.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
};

struct MatrixSession;

// The triangular factorisation is a tool of its own that the dialog opens
// on its session; until one is installed its button stays grey.  It
// answers like a dialog callback: 2 the admittance-matrix dialog stays
// open, 0 it closes.
struct MatrixToolHooks {
  std::function<int(MatrixSession&)> triangularisation;
};

// One opening of the admittance-matrix dialog.
struct MatrixSession {
  MatrixSession(AppState& s, UserInteraction& u) : state(s), ui(u) {}

  AppState& state;
  UserInteraction& ui;
  MatrixDialogState dialog;
  MatrixNodeList nodes;
  AdmittanceMatrix matrix;
  // Active three-winding transformers, each with its internal node.
  std::int32_t threeWindingCount = 0;
  MatrixToolHooks hooks;

  MatrixToolSettings& settings() { return state.matrixTool; }
  const MatrixToolSettings& settings() const { return state.matrixTool; }
  // The tool speaks German with a German interface and English otherwise.
  bool german() const { return state.currentLanguage == 1; }
  std::string_view text(std::string_view germanText, std::string_view englishText) const {
    return german() ? germanText : englishText;
  }
};

}  // namespace kalviro
