#pragma once
// Opens a file in the program the desktop associates with its kind (a web
// browser for an HTML page), without waiting for that program.

#include <string>

namespace kalviro {

// False when the desktop could not hand the file to a program.
bool openWithDesktop(const std::string& path);

}  // namespace kalviro
