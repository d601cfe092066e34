/*
 * Walks the drawing's active elements once for the fault location and once for the slack, storing
 * the chosen node names, the slack voltage and the count of removed nodes in the factorisation
 * store. Each search returns 0 when the drawing is unambiguous and 1 otherwise, after showing its
 * own error box. Nothing is read back from the store here, so a caller decides in which order the
 * two run.
 */
#include "matrix_tool/node_selection.h"

#include <cmath>
#include <utility>

#include "core/files/typed_access.h"
#include "matrix_tool/active_elements.h"

namespace kalviro {

namespace {

void error(MatrixSession& s, std::string_view text) {
  s.ui.messageBox(s.text("Fehlermeldung", "Error Message"), text, MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace

void DFAULTERROR(MatrixSession& s) {
  error(s, s.text("Mehr als einen Fehlerort gefunden!", "More than one short circuit locationion found!"));
}
void DSLACKERROR(MatrixSession& s) {
  error(s, s.text("Keinen Slack-Knoten gefunden!", "No slack node found! "));
}
void DSLACKHINW(MatrixSession& s) {
  error(s, s.text("\tMehr als einen Slack-Knoten gefunden!", "\tMore than one slack node found!"));
}

int DFAULTNAM(MatrixSession& s, FactorisationStore& f) {
  const ElementTable& t = std::as_const(s.state.doc.table);
  // Any mode but load flow counts as short circuit, and only then is a fault node also stored as
  // slackFaultNode.
  const bool shortCircuit = s.dialog.modeLf != 1;
  std::int32_t count = 0;
  visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) {
    if (kind == LIN && !t.name(h + 1, 1).isBlank()) {
      ++count;
      f.lineFaultNode = t.name(h + 1, 1);
      if (shortCircuit) f.slackFaultNode = t.name(h + 1, 1);
      ++f.removedNodeCount;
    } else if (kind == BUS && !t.name(h + 1, 1).isBlank()) {
      if (shortCircuit) f.slackFaultNode = t.name(h, 1);
      ++count;
    }
    // Returning false lets the visit go on to the next active element.
    return false;
  });
  if (count >= 2) {
    DFAULTERROR(s);
    return 1;
  }
  return 0;
}

int DSLACKNAM(MatrixSession& s, FactorisationStore& f) {
  const ElementTable& t = std::as_const(s.state.doc.table);
  std::int32_t feeders = 0, generators = 0;
  Name8 feederNode, generatorNode;
  float u = 0.0f, phi = 0.0f;
  auto fetch = [&](float& v, std::int32_t column) {
    return RCHECK(s.state, s.ui, v, 0, ElementField::Param, column, kOptional) != 0;
  };
  // The callback returns true only when a data dialog was cancelled; that ends the visit and
  // becomes result 1 without a message.
  const bool cancelled = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) {
    if (kind == NET) {
      ++feeders;
      feederNode = t.name(h, 1);
      return fetch(u, 1) || fetch(phi, 2);
    }
    if (kind == GEN) {
      float p = 0.0f, q = 0.0f;
      if (fetch(p, 3) || fetch(q, 4)) return true;
      // A generator with P and Q both exactly zero counts as a slack; one with power stays a plain
      // injection.
      if (p == 0.0f && q == 0.0f) {
        ++generators;
        generatorNode = t.name(h, 1);
        return fetch(u, 1) || fetch(phi, 2);
      }
    }
    return false;
  });
  if (cancelled) return 1;
  // The angle is typed in degrees.
  const float radians = phi * 3.1415927f / 180.0f;
  // u and phi hold the last slack read: u = 1 and 30 degrees give about (0.866, 0.5).
  f.slackVoltage = {u * std::cos(radians), u * std::sin(radians)};
  // A feeder wins over a generator for the node; two slacks of any kind are still refused below,
  // after removedNodeCount has counted one.
  if (feeders > 0) {
    f.slackFaultNode = feederNode;
    ++f.removedNodeCount;
  } else if (generators > 0) {
    f.slackFaultNode = generatorNode;
    ++f.removedNodeCount;
  }
  const std::int32_t total = feeders + generators;
  if (total == 0) {
    DSLACKERROR(s);
    return 1;
  }
  if (total >= 2) {
    DSLACKHINW(s);
    return 1;
  }
  return 0;
}

}  // namespace kalviro
