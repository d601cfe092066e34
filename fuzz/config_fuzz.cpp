// libFuzzer target for the configuration reader: any bytes as "kalviro.cfg".
// Beyond not crashing, whatever the writer makes of what was read must read
// back completely and to the same settings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/model/app_state.h"
#include "core/settings/configuration.h"

namespace {

// A program folder that does not exist keeps the placeholder resolution off
// the disk.
constexpr std::string_view kProgramFolder = "/nonexistent-kalviro-fuzz/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalviro;
  static AppState* state = [] {
    auto* s = new AppState;
    s->programFolder = std::string(kProgramFolder);
    return s;
  }();

  ConfigRecords defaults;
  defaults.recentFiles = {"/before.kvr", "", "", "", ""};
  ConfigParse first =
      parseConfiguration(std::string_view(reinterpret_cast<const char*>(data), size), defaults);
  completeConfigPaths(first.records, kProgramFolder);
  applyConfiguration(first.records, *state);
  (void)collectConfiguration(*state);

  const ConfigParse second = parseConfiguration(formatConfiguration(first.records), defaults);
  if (second.status != ConfigReadStatus::Complete) std::abort();
  const ConfigParse third = parseConfiguration(formatConfiguration(second.records), defaults);
  if (!(third.records == second.records)) std::abort();
  return 0;
}
