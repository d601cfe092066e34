#pragma once
// The folders that generated files go in (CTL, DIS, PLOT and MACRO beside
// a drawing, the import's macro folder beside a deck) are made when they
// are missing.  One that cannot be made stops its writer at once, with the
// folder and the system's reason, rather than the file failing later with
// a reason that speaks of the file ("No such file or directory").

#include <filesystem>
#include <string>
#include <string_view>

#include "core/settings/ui_texts.h"
#include "platform/user_interaction.h"

namespace kalviro {

// Makes `folder` (one level: its parent must be there) unless it is a
// folder already.  Empty when it is a folder afterwards; otherwise the
// system's reason.
std::string makeFolder(const std::filesystem::path& folder);

// "The folder\r<folder>\rcould not be created:\r<reason>" in English,
// German and French (Windows-1252).
std::string folderNotCreatedText(const std::filesystem::path& folder, std::string_view reason, Language language);

// makeFolder; when the folder cannot be made, the stop message of a failed
// write (its caption, the text above in the interface language) and false.
bool makeRunFolder(const std::filesystem::path& folder, UserInteraction& ui, const UiTexts& texts);

}  // namespace kalviro
