/*
 * Shows the factorisation tool's error, warning and hint boxes through the session's user
 * interaction, each text chosen by the session's language. The error boxes share one title and the
 * Stop icon through error().
 */
#include "matrix_tool/factorisation_messages.h"

#include <string>

namespace kalviro {

namespace {

void error(MatrixSession& s, std::string_view text) {
  s.ui.messageBox(s.text("Fehlermeldung", "Error Message"), text, MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace

void DPIVOTERROR(MatrixSession& s) {
  error(s, s.text("PIVOT-Element gleich (0,j0) gefunden!", "PIVOT element equal (0,j0) found!"));
}

void DFKT_ABBR(MatrixSession& s) {
  error(s, s.text("Nummerisch instabil (keine Konvergenz)!", "Nummerical unstable (no Convergence)!"));
}

void GTYP_HINW(MatrixSession& s, FactorisationStore& f) {
  s.ui.messageBox(s.text("Hinweis", "Information"),
                  s.text("G-Typ: |U| Ausserhalb d. zul\xE4ssigen Bereichs (0.8 <= |U| <= 1.2)\r"
                         "\t- wird wie V-Typ behandelt!",
                         "PV-Type: |U| out of range  (0.8 <= |U| <= 1.2)\r"
                         "\t- will be treated like a PQ-Type!"),
                  MessageIcon::Information, MessageButtons::Ok);
  // Clears the pending flag after the box is closed; this is the only state any of these functions
  // changes.
  f.gtypeHintPending = 0;
}

void KS7_HW(MatrixSession& s) {
  s.ui.messageBox(s.text("Warnung", "Warning"),
                  s.text("\tMehr als 7 Zweige am Fehlerknoten angeschlossen    \r\t- nur 7 werden angezeigt!",
                         "\tMore than 7 branches connected to the fault node found    \r"
                         "\t- only 7 will be displayed!"),
                  MessageIcon::Exclamation, MessageButtons::Ok);
}

void nodeValueError(MatrixSession& s, const Name8& node) {
  // The node name is trimmed before it goes into the text; each \r starts a new line in the box.
  const std::string name(node.trimmed());
  // The literal is split after \xFC because a following b would be read as one more hex digit of
  // the escape.
  error(s, s.german() ? "Knoten " + name + ":\rDivision durch 0 oder Zahlen\xFC" "berlauf -\rBerechnung abgebrochen!"
                      : "Node " + name + ":\rdivision by zero or number overflow -\rcalculation stopped!");
}

void missingFaultNode(MatrixSession& s) {
  error(s, s.text("Kein Fehlerort angegeben!", "Missing short circuit location!"));
}

void tooManyBranches(MatrixSession& s) {
  error(s, s.text("Mehr als 250 Zweige am Fehlerknoten angeschlossen!",
                  "More than 250 branches connected to the fault node!"));
}

}  // namespace kalviro
