/*
 * Derives the info file's path by putting ".htm" in place of the drawing's extension, then looks
 * for that file beside the drawing in any letter case.
 */
#include "core/shell/info_file.h"

#include <filesystem>
#include <system_error>

#include "text/paths.h"

namespace kalviro {

std::string infoFilePath(std::string_view drawingPath) {
  if (drawingPath.empty()) return {};
  const std::size_t point = extensionPoint(drawingPath, PathSource::Native);
  const std::string_view base = point == std::string_view::npos ? drawingPath : drawingPath.substr(0, point);
  return std::string(base) + ".htm";
}

std::optional<std::string> existingInfoFile(std::string_view drawingPath) {
  const std::string path = infoFilePath(drawingPath);
  if (path.empty()) return std::nullopt;
  const std::string_view folder = folderOf(path, PathSource::Native);
  const auto found =
      findCaseInsensitive(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(std::string(folder)),
                          fileName(path, PathSource::Native));
  std::error_code ec;
  if (!found || !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
  // Without a folder, the bare found name is returned ("NET.HTM"), so the result stays relative
  // like the drawing path, without the "." that was searched.
  return folder.empty() ? found->filename().string() : found->string();
}

}  // namespace kalviro
