#pragma once
// What the writer tests of the simulation export share: the lines of a sink
// as the file holds them, and the fields the data dialogs were opened on.

#include <string>
#include <vector>

#include "core/files/line_sink.h"
#include "platform/scripted_interaction.h"

namespace kalviro::testing_support {

// The sink's lines, each ended by CR LF.
inline std::string joined(const LineSink& sink) {
  std::string out;
  for (auto l : sink.lines()) out += std::string(l) + "\r\n";
  return out;
}

// The fields the element data dialogs were opened on, in order.
inline std::vector<ElementField> dialogFields(const ScriptedInteraction& ui) {
  std::vector<ElementField> out;
  for (const auto& r : ui.records())
    if (r.kind == ScriptedInteraction::Kind::ElementDialog) out.push_back(r.field);
  return out;
}

}  // namespace kalviro::testing_support
