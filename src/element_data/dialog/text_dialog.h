#pragma once
// The text element's own dialog (TEXTDATEN): the text of up to 74
// characters (a line break counts two), the size in points, the alignment
// at the anchor and the border.  Opening fills the dialog from the element's
// packed head row (SETTEXT); OK, and closing the window, store it back and
// size the element's box from the text measured in the drawing's font at
// the grid pitch in force (GETTEXT): the anchor stays where it was, the box
// grows to the right of a left anchor, to the left of a right one and to
// both sides of a centred one, always downward from its top.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "drawing/editor_view.h"
#include "elements/text_element.h"
#include "element_data/dialog/data_dialog_controller.h"

namespace kalviro {

// Bytes of text the element holds before its end mark.
inline constexpr std::size_t kTextElementMaxText = 74;
// The F1 topic of the text dialog.
inline constexpr int kTextHelpTopic = 110;

struct TextDialogState {
  // Windows-1252; a line break is "\r\n".
  std::string text;
  int size = 12;
  std::int32_t anchorX = 0;
  TextAlignment alignment = TextAlignment::Left;
  bool border = false;
};

// SETTEXT: the dialog's state from a text element's head row.  A size of 0
// or less (or one that does not read) shows 12; an alignment digit other
// than 0, 2 and 6 reads as left.
TextDialogState textDialogStateOf(const ElementRow& head);

// The bytes the text takes in the element: a carriage return and a line
// feed each count one, so a line break of the dialog counts two.
std::size_t storedTextLength(std::string_view text);

// The width in pixels of one line of text in Arial at a character height
// of `pixelHeight` pixels, as the drawing surface measures it.
using TextLineWidth = std::function<int(std::string_view line, int pixelHeight)>;

// GETTEXT's storing: the packed text with its end mark, size, border and
// alignment digits, and the box measured at grid pitch `gridPitch` on a
// screen of `pxPerMm` pixels per millimetre.
void storeTextElement(ElementRow& head, const TextDialogState& state, std::int32_t gridPitch, float pxPerMm,
                      const TextLineWidth& lineWidth);

// The lines of a packed text as GETTEXT counts them: up to the end mark,
// split at each line break; a break at the very end adds no line.
std::vector<std::string> storedTextLines(std::string_view packed);

// The texts of the dialog in the interface language.
struct TextDialogTexts {
  std::string caption;
  std::string text;       // "Text: "
  std::string size;       // "Size: "
  std::string alignment;  // " Alignment: "
  std::string border;     // "Border"
  std::string cancel;
  std::string help;       // "F1 for help"
};
TextDialogTexts textDialogTexts(const AppState& state);

// The dialog as TEXTDATEN sees it: edits the state until OK, Cancel or the
// close box (which stores like OK).
class TextDialogView {
 public:
  virtual ~TextDialogView() = default;
  virtual DialogClose run(TextDialogState& state, const TextDialogTexts& texts) = 0;

 protected:
  TextDialogView() = default;
  TextDialogView(const TextDialogView&) = default;
  TextDialogView& operator=(const TextDialogView&) = default;
};

// GETTEXT's measure on the drawing surface of `view`: the line's width in
// Arial of the given character height; 0 without a surface.
int textLineWidth(EditorView& view, std::string_view line, int pixelHeight);

// TEXTDATEN for the text element of CUR_ROW: only with "Open dialog box"
// on (a new element is counted and marks the drawing modified all the
// same).  Cancel leaves the element as DATEN's cancel does (a new one
// deleted, a dragged one back at its place).  Returns 0, or -1 after
// Cancel.  The caller erases the old look and draws the new one.
int TEXTDATEN(EditorView& view, TextDialogView* dialog);

}  // namespace kalviro
