#include "element_data/macros/macro_dialog.h"

#include <string>

#include "core/files/macro_description.h"
#include "core/files/modified_state.h"
#include "editor/background.h"
#include "element_data/dialog/edit_cancel.h"
#include "element_data/macros/macro_dialog_texts.h"

namespace kalviro {

namespace {

bool inRange(int v, int max) { return v >= 1 && v <= max; }

bool insertMode(std::int32_t mode) { return mode == EDIT_INSERTING; }

// The registries after the dialog: a new macro's terminals and branch; a
// modified macro's renamed branch, and each renamed terminal after the
// user confirmed the new name (else the old one is put back).
void updateRegistries(AppState& s, UserInteraction& ui, const MacroDataSteps& steps, std::int32_t h,
                      const std::array<Name8, 3>& old) {
  ElementTable& t = s.doc.table;
  Document& doc = s.doc;
  const std::int32_t mode = s.edit.editMode;
  if (insertMode(mode)) {
    ADDNAM(doc, t.name(h, 1).view());
    ADDNAM(doc, t.name(h, 2).view());
    ADDZWG(doc, t.name(h, 3).view());
    return;
  }
  if (mode != EDIT_MODIFY) return;
  if (t.name(h, 3) != old[2]) {
    DELZWG(doc, old[2].view());
    ADDZWG(doc, t.name(h, 3).view());
  }
  for (int k = 1; k <= 2; ++k) {
    const Name8& before = old[static_cast<std::size_t>(k - 1)];
    if (t.name(h, k) == before) continue;
    const MacroRenameQuestion q = macroRenameQuestion(s.language(), before, t.name(h, k));
    if (ui.messageBox(q.title, q.text, MessageIcon::Stop, MessageButtons::YesNo) == MessageAnswer::Yes) {
      // The connected elements take the new name first: the old one leaves
      // the registry only when nothing uses it any more.
      t.curRow = h;
      if (steps.carryNodeName) steps.carryNodeName(k);
      t.curRow = h;
      DELNAM(doc, before.view());
      ADDNAM(doc, t.name(h, k).view());
    } else {
      t.name(h, k) = before;
    }
  }
}

}  // namespace

MacroDialogController::MacroDialogController(AppState& state, UserInteraction& ui, std::int32_t h,
                                             const FieldRequest& badField)
    : state_(state), ui_(ui), h_(h) {
  const ElementTable& t = state_.doc.table;
  for (int p = 1; p <= kMacroPages; ++p) {
    const std::int32_t r = h_ + p - 1;
    if (r < 1 || r > t.capacity()) continue;
    const auto page = static_cast<std::size_t>(p - 1);
    for (int i = 1; i <= 3; ++i) buffer_.names[page][static_cast<std::size_t>(i - 1)] = t.name(r, i);
    for (int j = 1; j <= 9; ++j) buffer_.values[page][static_cast<std::size_t>(j - 1)] = t.param(r, j);
  }
  buffer_.active = h_ >= 1 && h_ <= t.capacity() && t.attr(h_, 8) == 0;

  const int page = badField.pageOffset + 1;
  if (inRange(page, kMacroPages)) {
    if (badField.kind == ElementField::Name && inRange(badField.column, 3)) bad_ = {page, badField.column};
    if (badField.kind == ElementField::Param && inRange(badField.column, 9)) bad_ = {page, badField.column + 4};
  }
  reloadTexts();
}

std::string_view MacroDialogController::pageCaption(int page) const {
  return inRange(page, kMacroPages) ? texts_.captions[static_cast<std::size_t>(page - 1)].trimmed()
                                    : std::string_view();
}

const Name8& MacroDialogController::name(int page, int i) const {
  static const Name8 none;
  if (!inRange(page, kMacroPages) || !inRange(i, 3)) return none;
  return buffer_.names[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(i - 1)];
}

const Param6& MacroDialogController::value(int page, int j) const {
  static const Param6 none;
  if (!inRange(page, kMacroPages) || !inRange(j, 9)) return none;
  return buffer_.values[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(j - 1)];
}

// What is typed or loaded from a library never brings a line break or a
// NUL into a field.
void MacroDialogController::setName(int page, int i, const Name8& text) {
  if (!inRange(page, kMacroPages) || !inRange(i, 3)) return;
  Name8& name = buffer_.names[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(i - 1)];
  name = text;
  clearRecordBreaks(name);
}

void MacroDialogController::setValue(int page, int j, const Param6& text) {
  if (!inRange(page, kMacroPages) || !inRange(j, 9)) return;
  Param6& value = buffer_.values[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(j - 1)];
  value = text;
  clearRecordBreaks(value);
}

bool MacroDialogController::macroNameChanged(const Param6& text) {
  buffer_.values[0][0] = text;
  clearRecordBreaks(buffer_.values[0][0]);
  return reloadTexts();
}

bool MacroDialogController::reloadTexts() { return GETMACROTEXT(texts_, buffer_.values[0][0], state_, ui_); }

bool MacroDialogController::editFiles(MacroFileChooser& chooser, ProgramStarter& starter) {
  const MacroEditOutcome outcome = EDITOR(state_, buffer_.values[0][0].view(), chooser, ui_, starter);
  filesEdited_ = filesEdited_ || outcome.started;
  if (outcome.chosen != MacroFile::Description) return false;
  reloadTexts();
  return true;
}

LibraryRow MacroDialogController::MacroLibraryElement::rowTexts(int page) const {
  LibraryRow row;
  if (!inRange(page, kMacroPages)) return row;
  const ElementTable& t = c_.state_.doc.table;
  const std::int32_t r = c_.h_ + page - 1;
  if (r >= 1 && r <= t.capacity()) {
    row.midcode = t.midcode(r);
    row.code = t.code(r);
  }
  row.param = c_.buffer_.values[static_cast<std::size_t>(page - 1)];
  return row;
}

void MacroDialogController::MacroLibraryElement::loadRow(int page, const LibraryRow& row) {
  if (!inRange(page, kMacroPages)) return;
  auto& values = c_.buffer_.values[static_cast<std::size_t>(page - 1)];
  values = row.param;
  for (Param6& v : values) clearRecordBreaks(v);
}

void MacroDialogController::store() {
  ElementTable& t = state_.doc.table;
  for (int p = 1; p <= kMacroPages; ++p) {
    const std::int32_t r = h_ + p - 1;
    if (r < 1 || r > t.capacity()) continue;
    const auto page = static_cast<std::size_t>(p - 1);
    const auto stored = [&](int row) { return texts_.label(p, row)[0] != ' '; };
    for (int i = 1; i <= 3; ++i)
      t.name(r, i) = stored(i) ? buffer_.names[page][static_cast<std::size_t>(i - 1)] : Name8();
    for (int j = 2; j <= 9; ++j)
      t.param(r, j) = stored(j + 4) ? buffer_.values[page][static_cast<std::size_t>(j - 1)] : Param6();
  }
  if (h_ < 1 || h_ > t.capacity()) return;
  t.param(h_, 1) = texts_.label(1, kMacroValueRow1)[0] != ' ' ? buffer_.values[0][0] : Param6();
  t.attr(h_, 8) = buffer_.active ? 0 : 1;
}

MacroRenameQuestion macroRenameQuestion(Language language, const Name8& before, const Name8& after) {
  // French users get the German question, as they always have.
  if (language == Language::German || language == Language::French)
    return {"Warnung", "Unterschiedliche Knotennamen:\rAlt: " + before.str() + " - Neu: " + after.str() +
                           "\rNeuen Namen \xFC" "bernehmen?"};
  return {"Warning",
          "Different node names:\rOld: " + before.str() + " - New: " + after.str() + "\rTake the new name?"};
}

void registerMacroInnerNames(AppState& state, std::int32_t h) {
  ElementTable& t = state.doc.table;
  if (h < 1 || h > t.capacity()) return;
  const std::optional<std::string> text = findMacroDescription(t.param(h, 1).view(), state);
  if (!text) return;
  const MacroDescription d = parseMacroDescription(*text);
  const auto cellText = [&](const MacroCell& c) -> std::optional<std::string> {
    const std::int32_t r = h + c.rowOffset;
    if (r < 1 || r > t.capacity()) return std::nullopt;
    return std::string(c.kind == MacroCell::Name ? t.name(r, c.column).view() : t.param(r, c.column).view());
  };
  for (const MacroCell& c : d.nodes)
    if (const auto name = cellText(c)) ADDNAM(state.doc, *name);
  for (const MacroCell& c : d.branches)
    if (const auto name = cellText(c)) ADDZWG(state.doc, *name);
}

int MACRODATEN(EditorView& view, UserInteraction& ui, MacroDialogView& dialog, const MacroDataSteps& steps,
               const FieldRequest& badField) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  const auto isMacro = [&] {
    return h >= 1 && h + kMacroPages - 1 <= t.capacity() && t.isLiveHead(h) && t.typeOf(h) == MAC;
  };
  if (!isMacro()) return 0;

  const ElementSnapshot beforeConnection = ElementSnapshot::take(s);
  if (steps.connect) steps.connect();
  t.curRow = h;
  std::array<Name8, 3> old = {t.name(h, 1), t.name(h, 2), t.name(h, 3)};
  const bool inserting = insertMode(s.edit.editMode);
  const bool moving = s.edit.editMode == EDIT_MOVING;

  int result = 0;
  bool redrawAfter = false;
  const auto finish = [&] {
    if (redrawAfter) view.GITTER();
    return result;
  };
  // A field asked for must be shown, or the caller would ask again and
  // again without the user ever seeing it.
  const bool asked = badField.kind != 0;
  if (s.options.openDialogBox != 1 && !asked) {
    // Placed or moved without a dialog, the macro counts as confirmed.
    if ((inserting || moving) && s.file.savedFlag != 0) UNSAVED(s);
    if (inserting) ++t.typeCounts[MAC];
    discardBackground(view);
  } else {
    const ElementSnapshot beforeDialog = ElementSnapshot::take(s);
    MacroDialogController controller(s, ui, h, badField);
    const EditPosition opened = EditPosition::take(s);
    const DialogResult answer = dialog.run(controller);
    // A program started from the dialog keeps the window alive; whatever
    // ran meanwhile, the dialog ends in the mode it was opened in, and only
    // the macro it was opened for is stored.
    opened.restore(s);
    redrawAfter = controller.filesEdited();
    if (!isMacro()) {
      result = -1;
      return finish();
    }
    t.curRow = h;
    if (answer == DialogResult::Ok) {
      if (s.file.savedFlag != 0) UNSAVED(s);
      controller.store();
      if (inserting) ++t.typeCounts[MAC];
      discardBackground(view);
      if (asked && !controller.badFieldShown()) result = -1;
    } else {
      // Cancel, also by the close box: the one way every data dialog
      // leaves an element it did not confirm.
      result = -1;
      if (cancelElementEdit(view, beforeConnection, beforeDialog) == CancelOutcome::Deleted) return finish();
      t.curRow = h;
      // A move undone took back what the connection named; nothing was
      // renamed by the user.
      if (moving) old = {t.name(h, 1), t.name(h, 2), t.name(h, 3)};
    }
  }

  // Its bitmap and both texts depend on the branch and macro names.  After
  // a program ran on its files every macro of the name shows the new
  // bitmap: everything is drawn again, once.
  if (redrawAfter)
    view.GITTER();
  else
    view.repaintChanges();
  redrawAfter = false;
  updateRegistries(s, ui, steps, h, old);
  registerMacroInnerNames(s, h);
  t.curRow = h;
  return finish();
}

}  // namespace kalviro
