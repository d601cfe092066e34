#pragma once
// CTRLSELVAR, Parameters > Control data > Reliability calculation: a small
// dialog without fields, since the reliability calculation has none.  Its
// Cancel button carries the interface text "Cancel" of the language.

#include <QDialog>
#include <memory>

#include "core/model/app_state.h"

namespace kalviro {

std::unique_ptr<QDialog> makeReliabilityControlDialog(const AppState& s, QWidget* parent);

// Shows the dialog; nothing is stored whatever the answer.  Returns 2.
int CTRLSELVAR(const AppState& s, QWidget* parent);

}  // namespace kalviro
