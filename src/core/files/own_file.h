#pragma once
// The rule for every file the program generates beside a drawing (run
// files, decks, listings, exports): it is written only as a regular file
// of its own.  A link in its place, or on the way from the drawing's folder
// to it, would send the content to a file the user never meant, so it is
// refused with this message, never followed (the file-replace helper does
// the refusing, see FileReplaceOptions).

#include <filesystem>
#include <string>
#include <string_view>

#include "core/settings/ui_texts.h"
#include "platform/user_interaction.h"

namespace kalviro {

struct OwnFileRefusal {
  std::string title;
  std::string text;
};

// "<path>\ris a link or no ordinary file:\rit is neither opened nor
// replaced." in English, German and French; `found` is what lies there.
OwnFileRefusal ownFileRefusal(const std::filesystem::path& found, Language language);
void showOwnFileRefusal(UserInteraction& ui, const std::filesystem::path& found, Language language);

// The folder the files generated beside `source` (a drawing, its network
// file, a deck) must stay in, with its subfolders: the source's own folder;
// empty (no confinement but the file's own place) for a bare name.
std::string ownFilesFolder(std::string_view source);

}  // namespace kalviro
