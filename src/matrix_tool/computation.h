#pragma once
// One computation run of the admittance-matrix dialog (YMAIN) and its
// steps: the element-name check, the base voltage of the mode, the notes,
// enabling and status texts of the dialog, the node lists of the
// short-circuit model, the correction factors of power-station units, the
// assembly, the unit and the display texts.

#include <cstdint>
#include <optional>
#include <vector>

#include "matrix_tool/matrix_session.h"

namespace kalviro {

// 2 after a complete run (the dialog stays open and shows the matrix); 0
// after a failed or cancelled check, whose message has been shown (the
// dialog closes).
int YMAIN(MatrixSession& s);

// The name of the last active element (in table order) whose name repeats
// that of an earlier active element; busbars, texts and meters are looked
// at only as the earlier one; two blank names count as equal.  Nothing when there is none.
std::optional<Name8> duplicateElementName(const ElementTable& t);
void IDENTNAME(MatrixSession& s, const Name8& name);

// BASE_VOLTAGE of the mode: 0 load flow (the voltage most elements carry),
// 1 short circuit (the voltage at the single fault location).  0 done, 1
// cancelled or, in short circuit, not exactly one fault location (the
// dialog is then back in load-flow mode).
int UBEZCALC(MatrixSession& s, std::int32_t mode);
void YKSFEHLT(MatrixSession& s, std::int32_t count);
void YKSRST(MatrixSession& s);

// The load-flow base voltage from the nominal voltages in table order.
// Each voltage counts for every equal voltage met before; the first
// element's voltages start one count ahead.  The most frequent voltage
// wins, the one met later among equals; 0.1 kV when there is none.
double mostFrequentVoltage(const std::vector<std::vector<float>>& voltagesPerElement);

// FAULT_NODE and the passive node and element lists.
void YKLIST(MatrixSession& s);
// The power-station units: generators whose node has one unit transformer
// and no other live connection.
void YKSNAH(MatrixSession& s);
void YKSNAHHINW(MatrixSession& s);
// The correction factors of the power-station units.  0 done, 1 cancelled.
int KORRFAKT(MatrixSession& s);

// The dialog's notes, enabling and status texts for the current mode,
// unit and model settings.
void setDialogTexts(MatrixSession& s);

}  // namespace kalviro
