#include "core/files/modified_state.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace kalviro {

namespace {

// A meter box shows values from a result table; once the stamp has moved
// the boxes must be drawn again, and one full redraw covers all meters.
bool hasLiveMeter(const ElementTable& table) {
  for (std::int32_t r = 1; r <= table.rowsInUse; ++r) {
    const ElementRow& row = table.row(r);
    if (row.attr[2] == MET && row.attr[1] > 0) return true;
  }
  return false;
}

}  // namespace

void UNSAVED(AppState& state) {
  state.file.savedFlag = 0;
  state.file.stamp = ResultStamp{ResultStamp::kChangedDate, ResultStamp::kChangedTime};
  state.file.captionMarked = true;
  state.hooks.notifyCaption();
  if (hasLiveMeter(state.doc.table)) state.hooks.redrawAll();
}

void markSaved(AppState& state, ResultStamp stamp) {
  state.file.savedFlag = 1;
  state.file.stamp = stamp;
  state.file.captionMarked = false;
  state.hooks.notifyCaption();
}

std::optional<ResultStamp> fileResultStamp(std::string_view path) {
  namespace fs = std::filesystem;
  using namespace std::chrono;
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(fs::path{std::string(path)}, ec);
  if (ec) return std::nullopt;
  const std::time_t t = system_clock::to_time_t(floor<seconds>(file_clock::to_sys(written)));
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::nullopt;
  return ResultStamp{(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
                     local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec};
}

}  // namespace kalviro
