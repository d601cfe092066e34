#pragma once
// The question before a file is overwritten: if the file is write-protected,
// the user may remove the protection or keep it (and the file is not
// written).

#include <string_view>

#include "core/settings/ui_texts.h"
#include "platform/user_interaction.h"

namespace kalviro {

// `path` is a native path.  Returns 0 when the file may be written: it does
// not exist, is not a regular file, is not write-protected, or the user
// answered Yes and the protection was removed.  Returns 1 when the user keeps
// the protection.  A file counts as write-protected when its owner has no
// write permission; the question is asked only of a user who can lift the
// protection (the file's owner, or the administrator).  Anyone else gets 0
// without a question: the write that follows is refused as any write to the
// file would be, and reports why.  If removing the protection fails, the
// answer is still 0, for the same reason.
int CHECKREADONLY(std::string_view path, UserInteraction& ui, const UiTexts& texts);

}  // namespace kalviro
