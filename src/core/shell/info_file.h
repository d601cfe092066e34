#pragma once
// The drawing's info file: an HTML page beside the drawing with the
// drawing's base name and the extension "htm" ("NET.KVR" has "NET.htm"),
// which F1 in the matrix tool's windows opens in the program the desktop
// associates with it, when the file exists.

#include <optional>
#include <string>
#include <string_view>

namespace kalviro {

// The info file's path: the drawing path with "htm" in place of the file
// name's extension ("." and "htm" appended when it has none); empty for an
// empty drawing path.
std::string infoFilePath(std::string_view drawingPath);

// The info file as it exists beside the drawing, its extension in any
// letter case ("NET.HTM" for "NET.KVR" too); nothing when there is none.
std::optional<std::string> existingInfoFile(std::string_view drawingPath);

}  // namespace kalviro
