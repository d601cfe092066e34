#pragma once
// Path texts.  On Linux "\" is an ordinary character of a file name, so a
// path the user typed or picked in a dialog is split on "/" only, while a
// path stored in a drawing or configuration file (written on systems with
// "\" separators) is split on both.  Stored names may differ in letter case
// from the files on disk; they are matched without changing their case.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kalviro {

enum class PathSource {
  Native,    // typed by the user or from a file dialog: "/" separates
  FromFile,  // read from one of our files: "/" and "\" separate
};

// 0-based index of the last separator, std::string_view::npos when none.
std::size_t lastSeparator(std::string_view path, PathSource src);

// The part after the last separator (the whole text when there is none).
std::string_view fileName(std::string_view path, PathSource src);

// The part up to and including the last separator, empty when there is none.
std::string_view folderOf(std::string_view path, PathSource src);

// Where the file name of `path` begins (0 when it has no separator).
std::size_t fileNameStart(std::string_view path, PathSource src);

// The position of the point that begins the file name's extension, npos
// when it has none.  The point of a hidden file's name (".plan") begins no
// extension: cutting there would leave no name at all.
std::size_t extensionPoint(std::string_view path, PathSource src);

// `path` with the extension of its file name replaced by `extension`
// (given without its point), or with "." and the extension appended when
// the file name has none.  A point in a folder name is never taken for the
// file's: "NETS.OLD/PLAN" gives "NETS.OLD/PLAN.dlf".  An empty path stays
// empty.
std::string withExtension(std::string_view path, std::string_view extension, PathSource src);

// ASCII-only letter case: names on disk and in files are compared without
// touching bytes above 127, whose case depends on the code page.
char asciiLower(char c);
std::string asciiLower(std::string_view text);
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b);
bool containsIgnoringAsciiCase(std::string_view text, std::string_view pattern);

// A stored path with every "\" turned into "/".
std::string toNative(std::string_view pathFromFile);

// The entry of `folder` called `name` regardless of ASCII letter case.  An
// entry with exactly that name is preferred; among several that differ only
// in case, the byte-wise smallest name is taken so that the choice does not
// depend on the directory order.  nullopt when there is none or the folder
// cannot be read.
std::optional<std::filesystem::path> findCaseInsensitive(const std::filesystem::path& folder,
                                                         std::string_view name);

// `relative`, a stored path such as "MACRO\X.TXT", resolved below `base`
// segment by segment with findCaseInsensitive.  Both "/" and "\" separate;
// empty and "." segments are skipped and ".." goes to the parent folder
// (kept as a ".." step in the result, which the file system resolves).
// The path is always taken relative to `base`, also when it begins with a
// separator.  nullopt when a segment does not exist.
std::optional<std::filesystem::path> resolveCaseInsensitive(const std::filesystem::path& base,
                                                            std::string_view relative);

}  // namespace kalviro
