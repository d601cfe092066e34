#pragma once
// The fixed texts of the external load-flow and short-circuit runs that
// more than one writer shows: captions, and the messages about a missing
// program path, a missing network frequency and a path too long.

#include <string>
#include <string_view>

#include "core/settings/ui_texts.h"

namespace kalviro {

enum class RimoCalculation { LoadFlow, ShortCircuit };

struct RimoMessage {
  std::string title;
  std::string text;
};

// The caption of the run's messages: "Loadflow calculation", "Short circuit
// calculation" (German and French of their own).
std::string rimoTitle(RimoCalculation calculation, Language language);

// No program path is configured (German, or English in every other
// language), in the run's caption.
RimoMessage rimoPathMissing(RimoCalculation calculation, Language language);

// The control data give no network frequency.
RimoMessage missingFrequency(RimoCalculation calculation, Language language);

// A file of the run would have a path longer than its `width` bytes.
RimoMessage pathTooLong(std::string_view title, std::string_view path, std::size_t width, Language language);

}  // namespace kalviro
