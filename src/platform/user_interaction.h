#pragma once
// The one seam through which program logic talks to the user: message boxes,
// file dialogs and the element data dialog.  Logic receives a
// UserInteraction& and never includes a toolkit header, so every decision
// that involves a question can be tested with ScriptedInteraction.
//
// Texts (titles, messages, filter descriptions) are Windows-1252 bytes as
// they come from the interface text tables; a carriage return inside a text
// is a line break.  Paths (start folder, start file, the chosen file) are
// native file-system paths, i.e. UTF-8 on Linux.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalviro {

enum class MessageIcon { None, Stop, Question, Exclamation, Information };
enum class MessageButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// One entry of a file-type list: a pattern such as "*.KVR" (several patterns
// separated by ';') and the description shown to the user.  With
// executablesOnly the entry lists only files the user may execute (programs
// on Linux carry no extension to filter by); other entries still list all.
struct FileFilter {
  std::string pattern;
  std::string description;
  bool executablesOnly = false;
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// Where the data dialog of an element places the cursor first.  All zero
// means no particular field.
struct ElementField {
  static constexpr std::int32_t None = 0;
  static constexpr std::int32_t Name = 1;
  static constexpr std::int32_t MidCode = 2;
  static constexpr std::int32_t Param = 3;
  static constexpr std::int32_t Code = 4;

  std::int32_t rowOffset = 0;  // row of the field relative to the head row
  std::int32_t column = 0;
  std::int32_t kind = None;

  bool isNone() const { return rowOffset == 0 && column == 0 && kind == None; }
  friend bool operator==(const ElementField&, const ElementField&) = default;
};

enum class DialogResult { Ok, Cancelled };

// What a save dialog gives back: the chosen path and the entry of the
// file-type list that was selected when the user confirmed (its index in
// the filters given; nothing when the backend cannot tell).
struct SaveFileChoice {
  std::string path;
  std::optional<std::size_t> filter;
  friend bool operator==(const SaveFileChoice&, const SaveFileChoice&) = default;
};

// Opens the data dialog of the element whose head row is given, with the
// cursor on the given field, and reports whether the user confirmed.
using ElementDialogHandler = std::function<DialogResult(std::int32_t headRow, const ElementField&)>;

class UserInteraction {
 public:
  virtual ~UserInteraction() = default;

  // Modal message; whether it has an owner window is the backend's concern.
  // The first button is the default button.
  virtual MessageAnswer messageBox(std::string_view title, std::string_view text, MessageIcon icon,
                                   MessageButtons buttons) = 0;

  // The chosen path, or nothing when the user cancelled.  An empty start
  // folder or start file leaves the backend's choice.
  virtual std::optional<std::string> openFileDialog(std::string_view title,
                                                    const std::vector<FileFilter>& filters,
                                                    std::string_view startFolder,
                                                    std::string_view startFile) = 0;

  // Never asks whether an existing file may be overwritten: callers ask that
  // themselves with their own texts.  Nothing when the user cancelled.
  virtual std::optional<SaveFileChoice> saveFileDialog(std::string_view title,
                                                    const std::vector<FileFilter>& filters,
                                                    std::string_view startFolder,
                                                    std::string_view startFile) = 0;

  // "Open the data dialog of element headRow on this field and tell me
  // whether the user cancelled."  Callers that repeat the dialog until the
  // data are valid rely on Cancelled to stop.
  virtual DialogResult openElementDialog(std::int32_t headRow, const ElementField& field) = 0;

 protected:
  UserInteraction() = default;
  UserInteraction(const UserInteraction&) = default;
  UserInteraction& operator=(const UserInteraction&) = default;
};

}  // namespace kalviro
