#include "core/shell/example_drawing.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/files/own_file.h"
#include "core/settings/configuration.h"
#include "text/cp1252.h"
#include "platform/bounded_read.h"
#include "platform/file_replace.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// The example's files are a few kilobytes; a larger file is none of them.
constexpr std::uint64_t kMaxExampleFileBytes = 64u << 20;
// How deep below the example folder its files are looked for.
constexpr int kMaxExampleDepth = 4;

struct CopyFailure {
  fs::path file;
  std::string reason;  // the system's words; empty when `file` was refused as a link
};

std::string systemReason(int errorNumber) { return std::generic_category().message(errorNumber); }

// Copies what `to` lacks of `from`, recursively; links and other special
// entries of `from` are passed over, entries already in `to` are kept.
// Every file is written as a file of its own below `within`.
std::optional<CopyFailure> copyMissing(const fs::path& from, const fs::path& to, const fs::path& within,
                                       int depth) {
  std::error_code ec;
  // A folder of the copy that is a link would take the files elsewhere.
  if (fs::is_symlink(to, ec)) return CopyFailure{to, {}};
  fs::create_directories(to, ec);
  if (ec) return CopyFailure{to, ec.message()};
  fs::directory_iterator entries(from, ec);
  if (ec) return CopyFailure{from, ec.message()};
  for (const fs::directory_entry& entry : entries) {
    const fs::path target = to / entry.path().filename();
    const fs::file_status kind = entry.symlink_status(ec);
    if (ec) continue;
    if (fs::is_directory(kind)) {
      if (depth >= kMaxExampleDepth) continue;
      if (auto failure = copyMissing(entry.path(), target, within, depth + 1)) return failure;
      continue;
    }
    if (!fs::is_regular_file(kind) || fs::exists(fs::symlink_status(target, ec))) continue;
    const BoundedRead read = readFileBounded(entry.path(), kMaxExampleFileBytes);
    if (!read.ok()) {
      const int reason = read.status == BoundedReadStatus::TooLarge      ? EFBIG
                         : read.status == BoundedReadStatus::OutOfMemory ? ENOMEM
                                                                         : read.errorNumber;
      return CopyFailure{entry.path(), systemReason(reason)};
    }
    FileReplaceOptions options;
    options.keepExisting = true;
    options.within = within;
    AtomicFileWriter writer(target, options);
    if (writer.write(read.bytes) && writer.commit()) continue;
    // Appeared meanwhile: it is the user's, and stays.
    if (writer.errorNumber() == EEXIST && !writer.refused()) continue;
    if (writer.refused()) return CopyFailure{writer.refusedPath(), {}};
    return CopyFailure{target, systemReason(writer.errorNumber())};
  }
  return std::nullopt;
}

void sayNotCopied(const AppState& s, UserInteraction& ui, const std::string& folder, const CopyFailure& failure) {
  const Language language = s.language();
  if (failure.reason.empty()) {
    showOwnFileRefusal(ui, failure.file, language);
    return;
  }
  std::string where = utf8ToCp1252Lossy(folder);
  if (where.size() > 1 && where.back() == '/') where.pop_back();
  const std::string what = utf8ToCp1252Lossy(failure.file.string()) + ":\r" + utf8ToCp1252Lossy(failure.reason);
  std::string text;
  switch (language) {
    case Language::German:
      text = "Die Beispielzeichnung konnte nicht nach " + where + " kopiert werden.\r" + what;
      break;
    case Language::French:
      text = "Le dessin d'exemple n'a pas pu \xEAtre copi\xE9 dans " + where + ".\r" + what;
      break;
    default:
      text = "The example drawing could not be copied to " + where + ".\r" + what;
      break;
  }
  ui.messageBox(s.texts.common(5), text, MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace

std::string exampleCopyFolder() {
  const std::string data = userDataFolder();
  return data.empty() ? data : data + std::string(kExampleFolder) + "/";
}

std::string firstStartExample(const AppState& state, UserInteraction& ui) {
  const fs::path shipped = fs::path(state.programFolder) / std::string(kExampleFolder);
  std::error_code ec;
  if (state.programFolder.empty() || !fs::is_regular_file(shipped / std::string(kExampleDrawing), ec)) return {};
  const std::string copy = exampleCopyFolder();
  if (copy.empty()) return {};
  if (auto failure = copyMissing(shipped, fs::path(copy).parent_path(), userDataFolder(), 0)) {
    sayNotCopied(state, ui, copy, *failure);
    return {};
  }
  return copy + std::string(kExampleDrawing);
}

}  // namespace kalviro
