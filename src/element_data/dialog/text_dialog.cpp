#include "element_data/dialog/text_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/files/modified_state.h"
#include "text/fortran_number.h"
#include "editor/background.h"
#include "element_data/dialog/edit_cancel.h"

namespace kalviro {

namespace {

constexpr char kBreakFirst = '\1';
constexpr char kBreakSecond = '\2';

// The 76 bytes of the text back into the head row: names, values 1-6,
// five bytes of values 7-9 (the drawing file keeps five; the sixth is a
// blank) and the first byte of the code.
void writePackedText(ElementRow& head, const std::array<char, kTextElementBytes>& text) {
  auto in = text.begin();
  for (Name8& n : head.name) {
    std::copy_n(in, 8, n.data());
    in += 8;
  }
  for (std::size_t k = 0; k < 6; ++k) {
    std::copy_n(in, 6, head.param[k].data());
    in += 6;
  }
  for (std::size_t k = 6; k < 9; ++k) {
    std::copy_n(in, 5, head.param[k].data());
    head.param[k][5] = ' ';
    in += 5;
  }
  head.code[0] = *in;
  head.code[1] = ' ';
}

std::int32_t clampToModel(double v) {
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), -1e9, 1e9));
}

}  // namespace

TextDialogState textDialogStateOf(const ElementRow& head) {
  TextDialogState st;
  const std::array<char, kTextElementBytes> packed = packedText(head);
  const auto end = std::find(packed.begin(), packed.end(), '\0');
  if (end != packed.end()) {
    for (auto it = packed.begin(); it != end; ++it)
      st.text.push_back(*it == kBreakFirst ? '\r' : *it == kBreakSecond ? '\n' : *it);
  } else {
    // No end mark: the bytes as they are, within what the dialog holds.
    st.text.assign(trimRight(std::string_view(packed.data(), packed.size())));
    if (st.text.size() > kTextElementMaxText) st.text.resize(kTextElementMaxText);
  }
  const auto size = fortran::readInt(head.midcode.view());
  st.size = size && *size > 0 ? *size : 12;
  st.border = fortran::readInt(head.code.view().substr(0, 1)).value_or(0) != 0;
  st.alignment = textAlignment(head);
  switch (st.alignment) {
    case TextAlignment::Left: st.anchorX = head.attr[6]; break;
    case TextAlignment::Centre: st.anchorX = (head.attr[4] + head.attr[6]) / 2; break;
    case TextAlignment::Right: st.anchorX = head.attr[4]; break;
  }
  return st;
}

std::size_t storedTextLength(std::string_view text) { return text.size(); }

std::vector<std::string> storedTextLines(std::string_view packed) {
  const std::size_t length = std::min(packed.find('\0'), packed.size());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < length) {
    std::size_t stop = packed.find(kBreakFirst, start);
    if (stop == std::string_view::npos || stop > length) stop = length;
    lines.emplace_back(packed.substr(start, stop - start));
    start = stop + 2;
  }
  return lines;
}

void storeTextElement(ElementRow& head, const TextDialogState& st, std::int32_t gridPitch, float pxPerMm,
                      const TextLineWidth& lineWidth) {
  std::array<char, kTextElementBytes> packed;
  packed.fill(' ');
  const std::size_t length = std::min(st.text.size(), kTextElementMaxText);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = st.text[i];
    // A NUL would end the text early: it becomes a blank.
    packed[i] = c == '\r' ? kBreakFirst : c == '\n' ? kBreakSecond : c == '\0' ? ' ' : c;
  }
  packed[length] = '\0';
  writePackedText(head, packed);

  // The box: the widest line in the font the screen draws the text with at
  // the grid pitch in force, in model units (not rescaled to 1:1).
  // In single precision, as the stored sizes were always computed: at 4.3
  // pixels per millimetre a width in pixels is then the same in model units.
  const int size = std::clamp(st.size, 1, 99);
  const float s = pxPerMm > 0.0f ? pxPerMm : 1.0f;
  const float height = static_cast<float>(size) / 72.0f * static_cast<float>(gridPitch) * s * 25.4f / 15.0f;
  const int pixelHeight = static_cast<int>(std::trunc(height));
  const std::vector<std::string> lines = storedTextLines(std::string_view(packed.data(), packed.size()));
  int widest = 0;
  if (lineWidth)
    for (const std::string& line : lines) widest = std::max(widest, lineWidth(line, pixelHeight));
  const float scaled = static_cast<float>(widest) * 4.3f;
  const std::int32_t w = clampToModel(scaled / s);

  const std::string sizeText = std::to_string(size);
  head.midcode = Code2::truncated(sizeText.size() < 2 ? " " + sizeText : sizeText);
  head.code[0] = st.border ? '1' : '0';
  const std::int32_t x = st.anchorX;
  switch (st.alignment) {
    case TextAlignment::Left:
      head.code[1] = '0';
      head.attr[4] = x + w;
      head.attr[6] = x;
      break;
    case TextAlignment::Centre:
      head.code[1] = '6';
      head.attr[4] = x + clampToModel(w * 0.5);
      head.attr[6] = x - clampToModel(w * 0.5);
      break;
    case TextAlignment::Right:
      head.code[1] = '2';
      head.attr[4] = x;
      head.attr[6] = x - w;
      break;
  }
  head.attr[5] = head.attr[7] + clampToModel(static_cast<double>(lines.size()) * size * 1.5);
}

TextDialogTexts textDialogTexts(const AppState& s) {
  const Language lang = s.language();
  TextDialogTexts t;
  t.caption = std::string(pickText(lang, "Text element", "Textfeld", "Texte"));
  t.text = std::string(pickText(lang, "Text: ", "Text: ", "Texte: "));
  t.size = std::string(pickText(lang, "Size: ", "Schriftgr\xF6sse: ", "Size: "));
  t.alignment = std::string(pickText(lang, " Alignment: ", " Ausrichtung: ", " Alignment: "));
  t.border = std::string(pickText(lang, "Border", "Rahmen", "Border"));
  t.cancel = std::string(trimRight(s.texts.common(1)));
  t.help = std::string(trimRight(s.texts.common(7)));
  return t;
}

int textLineWidth(EditorView& view, std::string_view line, int pixelHeight) {
  DrawingDevice* device = view.output().device;
  if (device == nullptr || line.empty()) return 0;
  const DrawState kept = device->state();
  Font font;
  font.height = -std::max(pixelHeight, 1);
  font.face = "Arial";
  device->setFont(font);
  const int width = device->textExtent(line).width;
  device->setState(kept);
  return std::max(width, 0);
}

int TEXTDATEN(EditorView& view, TextDialogView* dialog) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  if (h < 1 || h > t.capacity() || !t.isLiveHead(h)) return 0;
  const std::int32_t mode = s.edit.editMode;
  // What a confirmed text does to the drawing, with or without its dialog:
  // stored texts, a new or moved element mark it modified.
  const auto confirm = [&](bool stored) {
    if ((stored || mode == EDIT_INSERTING || mode == EDIT_MOVING) && s.file.savedFlag != 0) UNSAVED(s);
    if (mode == EDIT_INSERTING) ++t.typeCounts[TXT];
    discardBackground(view);
  };
  if (s.options.openDialogBox != 1 || dialog == nullptr) {
    confirm(false);
    return 0;
  }
  const ElementSnapshot before = ElementSnapshot::take(s);
  TextDialogState st = textDialogStateOf(t.row(h));
  if (dialog->run(st, textDialogTexts(s)) == DialogClose::Cancel) {
    cancelElementEdit(view, before, before);
    return -1;
  }
  storeTextElement(t.row(h), st, s.view.gridPitch, view.output().screenPxPerMm,
                   [&view](std::string_view line, int pixelHeight) { return textLineWidth(view, line, pixelHeight); });
  confirm(true);
  return 0;
}

}  // namespace kalviro
