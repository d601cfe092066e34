#include "export/run_files/simulation_start.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/shell/start_program.h"
#include "text/form.h"
#include "text/paths.h"
#include "export/run_files/batch_answers.h"
#include "export/common/export_run.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

SimulatorGeneration simulatorGeneration(std::optional<LocalYearMonth> modified) {
  if (!modified) return SimulatorGeneration::Older;
  if (modified->year != 2003) return modified->year > 2003 ? SimulatorGeneration::Newer : SimulatorGeneration::Older;
  return modified->month >= 10 ? SimulatorGeneration::Newer : SimulatorGeneration::Older;
}

std::optional<LocalYearMonth> fileModifiedYearMonth(std::string_view path) {
  namespace fs = std::filesystem;
  using namespace std::chrono;
  std::error_code ec;
  const fs::path p{std::string(path)};
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  const fs::file_time_type written = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  const std::time_t t = system_clock::to_time_t(floor<seconds>(file_clock::to_sys(written)));
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::nullopt;
  return LocalYearMonth{local.tm_year + 1900, local.tm_mon + 1};
}

std::optional<SimulatorCall> simulatorCall(const AppState& s, std::int32_t mode, SimulatorGeneration generation) {
  const std::string net(trimRight(s.exportWork.netPath));
  const std::string bat = batchAnswerPath(net);
  const bool newer = generation == SimulatorGeneration::Newer;
  if (!newer) {
    // The folder and base name the two files share.
    const int p = INDEX2(net, ".");
    if (net.substr(0, static_cast<std::size_t>(std::max(p, 0))).find(' ') != std::string::npos) return std::nullopt;
  }
  SimulatorCall call;
  call.program = std::string(trimRight(s.config.paths.vastron));
  const std::string slash = newer ? "/" : "";
  call.args = {slash + net, slash + bat, "/KALVIRO"};
  call.wait = mode == SIM_COMTRADE || mode == SIM_DISTANCE_FEED || s.exportWork.redrawAfterRun != 0;
  return call;
}

ProgramLookup findStartProgram(const AppState& s, std::string_view program) {
  // The same search list as the starter's.
  const char* searchPath = std::getenv("PATH");
  return lookUpProgram(trimRight(program), startWorkingFolder(s), searchPath ? searchPath : "/usr/bin:/bin");
}

void tellStartFailure(const AppState& s, UserInteraction& ui, std::string_view program, ProgramSource source,
                      const ProgramLookup& lookup) {
  const StartFailureMessage m = startFailureMessage(s.language(), lookup.error, lookup.systemError,
                                                    programDisplayName(trimRight(program)),
                                                    programPlaceLines(s, program, source));
  ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
}

std::string prepareComtradeFolder(std::string_view netPath) {
  const std::filesystem::path net(netPath);
  const std::filesystem::path folder = net.parent_path() / "COMTRADE";
  std::error_code ec;
  // A missing folder is created, and nothing in it.
  if (!std::filesystem::is_directory(folder, ec)) {
    if (!std::filesystem::create_directory(folder, ec) && !std::filesystem::is_directory(folder)) {
      return folder.string() + "\r" + (ec ? ec.message() : std::string("not a folder"));
    }
    return {};
  }
  // In a folder that is there, the program may look for the file: an empty
  // one is made when missing, an existing one is left as it is.
  const std::filesystem::path cfg = folder / std::filesystem::path(withExtension(net.filename().string(), "CFG", PathSource::Native));
  if (!std::filesystem::exists(cfg, ec)) {
    errno = 0;
    std::ofstream made(cfg, std::ios::binary | std::ios::app);
    if (!made) {
      const int code = errno;
      return cfg.string() + "\r" + (code != 0 ? std::generic_category().message(code) : std::string("cannot be created"));
    }
  }
  return {};
}

bool VAST_CLC(AppState& s, ProgramStarter& starter, UserInteraction& ui, std::int32_t mode, std::int32_t /*kind*/) {
  const std::string program(trimRight(s.config.paths.vastron));
  // The date of the file that will run, also for a program found on PATH;
  // one that cannot be found counts as the older generation.
  const ProgramLookup found = findStartProgram(s, program);
  const std::optional<LocalYearMonth> date =
      found.error == StartError::None ? fileModifiedYearMonth(found.path) : std::nullopt;
  const std::optional<SimulatorCall> call = simulatorCall(s, mode, simulatorGeneration(date));
  if (!call) {
    tell(ui, blanksNotSupported(s.language()));
    return false;
  }
  // The program would run on the files of an earlier run, or on nothing.
  const std::string net(trimRight(s.exportWork.netPath));
  for (const std::string& file : {net, batchAnswerPath(net)}) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      tell(ui, runFileMissing(file, "VASTRON", s.language()));
      return false;
    }
  }
  const StartResult started = STARTPRG(s, starter, ui, call->program, call->args, call->wait ? 1 : 0, ProgramSource::Pathnames);
  // A program that a signal ended has left no results to go on with.
  if (reportSignalEnd(s, ui, started, call->program)) return false;
  return started.started;
}

}  // namespace kalviro
