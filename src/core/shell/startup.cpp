#include "core/shell/startup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/settings/configuration.h"
#include "core/files/drawing_file.h"
#include "core/model/element_table.h"
#include "core/shell/example_drawing.h"
#include "core/shell/file_commands.h"
#include "core/shell/menu_model.h"
#include "core/shell/start_program.h"
#include "text/paths.h"
#include "core/shell/status_line.h"
#include "platform/program_starter.h"
#include "core/shell/sound_option.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

void play(const AppState& s, LifecycleServices& sv, Sound sound) {
  if (sv.sound != nullptr) playSound(s, *sv.sound, sound);
}

std::string withSlash(std::string folder) {
  folder.resize(trimmedLength(folder));
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string drawingFromArgument(std::string_view argument, std::string_view workingFolder) {
  std::string path(argument);
  std::replace(path.begin(), path.end(), '"', ' ');
  const std::size_t first = path.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  path = path.substr(first, trimmedLength(path) - first);
  if (!containsIgnoringAsciiCase(path, ".kvr")) return {};
  if (path.front() == '/' || workingFolder.empty()) return path;
  // "." steps go; ".." steps stay, since behind a symbolic link only the
  // file system knows where they lead.
  std::filesystem::path absolute(workingFolder);
  for (const auto& step : std::filesystem::path(path))
    if (step != "." && !step.empty()) absolute /= step;
  return absolute.string();
}

int INITDRAW(AppState& s, LifecycleServices& sv, const std::string& commandLineArgument) {
  s.options.openDialogBox = 1;
  s.options.levelsColoured = 1;
  s.file.savedFlag = 1;
  s.edit.undoPending = 0;

  CLEAR(s);
  INITTEXT(s.labels, sv.labelRoutines, s.language(), sv.files.ui);
  DEFAULTS(s);

  s.file.currentFolder = withSlash(s.config.paths.drawingsFolder);
  s.file.drawingPath = s.file.currentFolder + newDrawingCaptionName(s.currentLanguage);
  s.file.captionName.clear();  // the caption shows the interface word for "new"
  s.file.captionMarked = false;
  s.hooks.notifyCaption();
  FILEMENU(s);

  s.status.cursorPosition = FixedText<10>::truncated("000 : 000 ");
  s.hooks.notifyStatus();
  play(s, sv, Sound::Welcome);

  reportDamagedConfiguration(s, sv.files.ui);

  std::string path;
  if (trimmedLength(commandLineArgument) != 0) {
    // An argument that names no drawing opens nothing, not even the most
    // recent file.
    std::error_code ec;
    path = drawingFromArgument(commandLineArgument, std::filesystem::current_path(ec).string());
  } else if (s.options.loadLastFile == 1 && trimmedLength(s.config.recentFiles[0]) != 0) {
    path = std::string(trimRight(s.config.recentFiles[0]));
  } else if (s.config.readStatus == ConfigReadStatus::Missing) {
    // A new user's first start: the example, in a copy of his own.
    path = firstStartExample(s, sv.files.ui);
  }
  if (!path.empty()) {
    s.file.drawingPath = path;
    FILELOAD(s, path, std::filesystem::path(s.config.paths.libraryFolder), s.config.recentFiles, sv.files.ui);
    FILEMENU(s);
    setStatusText(s, 1);
  }
  // The window painted the drawing area before start-up had settled the
  // drawing and its view: the screen shows what they are now, not what the
  // first paint saw.
  s.hooks.redrawAll();
  return 2;
}

namespace {

// The exit sequence once the drawing is settled: only the recent files and
// the next-start language of this run are written back; every other setting
// keeps what the file holds.  The recent paths are kept whole.
int closeDown(AppState& s, LifecycleServices& sv) {
  play(s, sv, Sound::Goodbye);
  const std::array<std::string, 5> recent = s.config.recentFiles;
  const std::int32_t nextLanguage = s.nextStartLanguage;
  LOADCFG(s);
  s.nextStartLanguage = nextLanguage;
  s.config.recentFiles = recent;
  SAVECFG1(s, sv.files.ui);

  s.doc.table.deleteArray();
  return 0;
}

}  // namespace

int EXITDRAW(AppState& s, LifecycleServices& sv) {
  // Closing while an external program is awaited would free what the
  // waiting command resumes on.
  if (sv.files.starter != nullptr && refuseWhileWaiting(*sv.files.starter, s, sv.files.ui)) return 1;
  if (s.file.savedFlag == 0) {
    switch (sv.files.ui.messageBox(s.texts.exitMessages(1), s.texts.exitMessages(2), MessageIcon::Stop,
                                   MessageButtons::YesNoCancel)) {
      case MessageAnswer::Yes:
        SAVEDAT(s, sv.files);
        if (s.file.savedFlag != 1) return 1;
        break;
      case MessageAnswer::No:
        s.file.savedFlag = 1;
        break;
      default:
        return 1;
    }
  }
  return closeDown(s, sv);
}

int exitAfterAllocationFailure(AppState& s, LifecycleServices& sv) {
  ALLOCERR(sv.files.ui);
  return closeDown(s, sv);
}

}  // namespace kalviro
