/*
 * Describes the main window's commands, menu bar and element toolbar as data, and dispatches
 * commands through a registry. Command names come from the same X-macro as the Command enum, so an
 * enum value can index the name table. The menu bar is one flat list of entries tagged with a
 * nesting level, built once on first use. Display, enablement and path lookup all walk that list
 * in order. A menu action first passes the registry's refusal and gate, then toggles its flag,
 * then runs the handler. runGuarded turns allocation failures into the allocation-failure
 * handler's answer.
 */
#include "core/shell/menu_model.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/element_types.h"
#include "core/shell/status_line.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

// Slot 0 is the empty name for None, and the rest follow the enum's order because both expand the
// same macro. The array therefore has Count entries, and kCommandNames[i] names the command whose
// value is i.
constexpr std::array<std::string_view, kCommandCount> kCommandNames = {
    "",
#define KALVIRO_COMMAND_NAME(id, name) name,
    KALVIRO_COMMANDS(KALVIRO_COMMAND_NAME)
#undef KALVIRO_COMMAND_NAME
};

// None maps to 0 and Count to kCommandCount, one past the last handler slot.
std::size_t slot(Command c) { return static_cast<std::size_t>(c); }

// Excludes None and Count, so set() never writes slot 0 and has() never indexes past the array.
bool validCommand(Command c) { return c > Command::None && c < Command::Count; }

// ---- captions -------------------------------------------------------------

using Group = UiTextGroup UiTexts::*;

// The text is looked up through the group member only when resolveCaption runs, so captions follow
// the current interface language.
CaptionSource txt(Group g, int index) { return {g, index, {}}; }
// A null group tells resolveCaption to use the fixed text instead of a UiTexts lookup.
CaptionSource fixed(std::string_view text) { return {nullptr, 0, text}; }

// ---- bindings ---------------------------------------------------------------

std::int32_t alwaysGrey(const AppState&) { return 0; }
// As a grey binding this never greys the item, so itemEnabled falls through to the toggle and
// registry checks.
std::int32_t alwaysEnabled(const AppState&) { return 1; }
// Returns 0 for railway drawings, which greys every item bound to it.
std::int32_t threePhase(const AppState& s) { return s.doc.threePhaseFlag; }
std::int32_t importEnabled(const AppState& s) { return s.options.importEnabled; }
// 0 while nothing can be undone, negative after deletions.
std::int32_t deletionCounter(const AppState& s) { return s.doc.table.deletionCounter; }
// The item stays greyed while the document reports no matrix available (value 0).
std::int32_t matrixAvailable(const AppState& s) { return s.doc.matrixAvailable; }

// FlagAccess is a plain function pointer and cannot capture an index, so each array element needs
// its own instantiation.
template <std::size_t I>
std::int32_t& editMark(AppState& s) { return s.options.editMarks[I]; }
template <std::size_t I>
std::int32_t& sheetMark(AppState& s) { return s.view.sheetMarks[I]; }
template <std::size_t I>
std::int32_t& zoomMark(AppState& s) { return s.view.zoomMarks[I]; }
template <std::size_t I>
std::int32_t& symbolMark(AppState& s) { return s.options.symbolStandard[I]; }
template <std::size_t I>
std::int32_t& languageMark(AppState& s) { return s.options.languageMarks[I]; }
template <std::size_t I>
std::int32_t& resultKindMark(AppState& s) { return s.options.resultKindMarks[I]; }

// These scalar flags use the same reference form so toggle entries can both flip them and show
// their check mark.
std::int32_t& fileOnly(AppState& s) { return s.options.fileOnly; }
std::int32_t& openDialogBox(AppState& s) { return s.options.openDialogBox; }
std::int32_t& autoNames(AppState& s) { return s.options.autoNames; }
std::int32_t& grid(AppState& s) { return s.options.grid; }
std::int32_t& showNames(AppState& s) { return s.options.showNames; }
std::int32_t& levelsColoured(AppState& s) { return s.options.levelsColoured; }
std::int32_t& sound(AppState& s) { return s.options.sound; }
std::int32_t& loadLastFile(AppState& s) { return s.options.loadLastFile; }
std::int32_t& plotColoursAuto(AppState& s) { return s.options.plotColoursAuto; }
std::int32_t& gridAuto(AppState& s) { return s.options.gridAuto; }
std::int32_t& inputReliabilityData(AppState& s) { return s.options.inputReliabilityData; }

// ---- entry builders -------------------------------------------------------

MenuEntry menu(int level, CaptionSource c) {
  // A Menu entry keeps Command::None, so selecting it runs nothing and menuPathOf treats it as a
  // path step.
  MenuEntry e;
  e.level = level;
  e.kind = MenuEntryKind::Menu;
  e.caption = c;
  return e;
}

// The kind defaults to Item.
MenuEntry item(int level, CaptionSource c, Command cmd) {
  MenuEntry e;
  e.level = level;
  e.caption = c;
  e.action.command = cmd;
  return e;
}

MenuEntry greyable(int level, CaptionSource c, FlagRead grey, Command cmd) {
  MenuEntry e = item(level, c, cmd);
  e.grey = grey;
  return e;
}

// A check item whose command sets the flags itself.
MenuEntry checked(int level, CaptionSource c, FlagAccess mark, Command cmd) {
  MenuEntry e = item(level, c, cmd);
  e.check = mark;
  return e;
}

// A check item of the window library's TOGGLE, optionally chained ("+")
// with a command that runs after the flag has changed.
MenuEntry toggle(int level, CaptionSource c, FlagAccess flag, Command then = Command::None) {
  // The check mark and the toggle read the same flag, so the mark follows each toggle. Without
  // `then`, runAction only flips the flag.
  MenuEntry e = item(level, c, then);
  e.check = flag;
  e.action.toggle = flag;
  return e;
}

MenuEntry separator(int level) {
  MenuEntry e;
  e.level = level;
  e.kind = MenuEntryKind::Separator;
  return e;
}

// Every recent slot sits at level 1 with no caption. menuPathOf skips it, so menuPathOf(Lastfile)
// finds no item.
MenuEntry recent(int slotNumber) {
  MenuEntry e;
  e.level = 1;
  e.kind = MenuEntryKind::RecentSlot;
  e.action.command = Command::Lastfile;
  e.recentSlot = slotNumber;
  return e;
}

// Order and levels define the nesting: each entry belongs to the nearest earlier Menu entry one
// level up. Moving an entry moves it to another menu.
std::vector<MenuEntry> buildMainMenu() {
  const Group F = &UiTexts::menuFile;
  const Group E = &UiTexts::menuEdit;
  const Group C = &UiTexts::menuCalculate;
  const Group O = &UiTexts::menuOutput;
  const Group P = &UiTexts::menuParameters;
  const Group H = &UiTexts::menuHelp;
  using enum Command;

  return {
      menu(0, txt(F, 1)),
      item(1, txt(F, 2), Loaddat),
      item(1, txt(F, 3), Savedat),
      item(1, txt(F, 4), Savedatas),
      item(1, txt(F, 5), Neudat),
      greyable(1, fixed("Import"), importEnabled, Import),
      item(1, txt(F, 6), Exitdraw),
      separator(1),
      recent(1),
      recent(2),
      recent(3),
      recent(4),
      recent(5),

      menu(0, txt(E, 1)),
      checked(1, txt(E, 2), editMark<0>, Modify),
      [&] {
        // alwaysGrey makes itemEnabled return false for this item before the registry is asked,
        // even though Dummy has a handler.
        MenuEntry copy = checked(1, txt(E, 3), editMark<1>, Dummy);
        copy.grey = alwaysGrey;
        return copy;
      }(),
      checked(1, txt(E, 4), editMark<2>, Remove),
      greyable(1, txt(E, 5), deletionCounter, Undodel),
      separator(1),
      item(1, txt(E, 6), Knsearch),
      item(1, txt(E, 7), Hscroll),

      // Railway drawings (three-phase flag 0) grey what only three-phase
      // networks can compute.
      menu(0, txt(C, 1)),
      menu(1, fixed("VASTRON")),
      menu(2, txt(C, 2)),
      item(3, txt(C, 3), Vast1),
      item(3, txt(C, 4), Vast2),
      item(3, txt(C, 5), Vast3),
      greyable(3, txt(C, 6), threePhase, Vast4),
      toggle(3, txt(C, 7), fileOnly),
      greyable(2, txt(C, 8), threePhase, Vast10),
      greyable(2, txt(C, 9), threePhase, Vast10),
      greyable(2, txt(C, 10), threePhase, Vast7),
      menu(1, fixed("RIMO")),
      menu(2, txt(C, 11)),
      greyable(3, txt(C, 12), threePhase, Last1),
      greyable(3, txt(C, 13), threePhase, Last0),
      greyable(3, txt(C, 14), threePhase, Last2),
      greyable(3, txt(C, 15), threePhase, Last3),
      menu(2, txt(C, 16)),
      greyable(3, txt(C, 17), threePhase, Kurz1),
      greyable(3, txt(C, 18), threePhase, Kurz0),
      greyable(3, txt(C, 19), threePhase, Kurz2),
      greyable(3, txt(C, 20), threePhase, Kurz3),
      greyable(1, fixed("ZONARIS\x14" "F6"), threePhase, Zona1),
      item(1, fixed("Selvar\x14" "F5"), Selvar),
      greyable(1, txt(C, 21), matrixAvailable, Amatrix),

      menu(0, txt(O, 1)),
      item(1, txt(O, 2), Drucken),
      item(1, txt(O, 3), Metafile),
      item(1, txt(O, 4), Clipboard),
      separator(1),
      item(1, txt(O, 5), Prtlist),
      item(1, txt(O, 6), Datlist),

      menu(0, txt(P, 1)),
      toggle(1, txt(P, 2), openDialogBox),
      toggle(1, txt(P, 3), autoNames),
      menu(1, txt(P, 4)),
      checked(2, fixed("DIN A4"), sheetMark<0>, Dina4),
      checked(2, fixed("DIN A3"), sheetMark<1>, Dina3),
      checked(2, fixed("DIN A2"), sheetMark<2>, Dina2),
      checked(2, fixed("DIN A1"), sheetMark<3>, Dina1),
      checked(2, fixed("DIN A0"), sheetMark<4>, Dina0),
      toggle(1, txt(P, 5), grid, Gitter),
      toggle(1, txt(P, 35), showNames, Gitter),
      toggle(1, txt(P, 6), levelsColoured, Chgcolor),
      item(1, txt(P, 7), Defcolor),
      toggle(1, txt(P, 8), sound),
      toggle(1, txt(P, 9), loadLastFile),
      separator(1),
      menu(1, txt(P, 10)),
      // The key texts of these two are the same in every language.
      item(2, fixed("VASTRON\x14" "Strg+F2"), SteuerVastron),
      item(2, fixed("RIMO\x14" "Strg+F3"), SteuerRimo),
      greyable(2, txt(P, 11), alwaysEnabled, Ctrlselvar),
      menu(1, txt(P, 12)),
      item(2, txt(P, 13), Plottext),
      item(2, txt(P, 14), Plotdat),
      item(2, txt(P, 15), Ortskurv),
      toggle(2, txt(P, 32), plotColoursAuto),
      toggle(2, txt(P, 33), gridAuto),
      separator(1),
      menu(1, txt(P, 16)),
      checked(2, txt(P, 17), resultKindMark<0>, Lfr),
      checked(2, txt(P, 18), resultKindMark<1>, Scr),
      checked(2, txt(P, 34), resultKindMark<2>, Ansi),
      item(2, txt(P, 19), Results),
      separator(1),
      [&] {
        // The grey binding never greys, and the toggle makes itemEnabled return true, so this
        // option stays usable with no handler registered.
        MenuEntry reliability = toggle(1, txt(P, 20), inputReliabilityData);
        reliability.grey = alwaysEnabled;
        return reliability;
      }(),
      separator(1),
      menu(1, txt(P, 21)),
      checked(2, fixed("1:1"), zoomMark<0>, Zoom1),
      checked(2, fixed("1:1.5"), zoomMark<1>, Zoom2),
      checked(2, fixed("1:3"), zoomMark<2>, Zoom3),
      separator(1),
      menu(1, txt(P, 22)),
      checked(2, fixed("KALVIRO"), symbolMark<0>, Symbol1),
      checked(2, fixed("DIN"), symbolMark<1>, Symbol2),
      checked(2, fixed("IEC"), symbolMark<2>, Symbol3),
      separator(1),
      menu(1, txt(P, 23)),
      checked(2, txt(P, 24), languageMark<0>, Language0),
      checked(2, txt(P, 25), languageMark<1>, Language1),
      checked(2, txt(P, 26), languageMark<2>, Language2),
      checked(2, txt(P, 27), languageMark<3>, Language3),
      checked(2, txt(P, 28), languageMark<4>, Language4),
      separator(1),
      item(1, txt(P, 29), Statistik),
      separator(1),
      item(1, txt(P, 30), Pathname),
      item(1, txt(P, 31), Savecfg),

      menu(0, txt(H, 1)),
      item(1, txt(H, 2), HelpContents),
      item(1, txt(H, 3), HelpSearch),
      item(1, txt(H, 4), HelpOnHelp),
      separator(1),
      item(1, txt(H, 5), Homepage),
      item(1, txt(H, 6), Info),
  };
}

// ---- toolbar ----------------------------------------------------------------

// The state words keep the order in which the buttons were first laid out;
// the serial impedance came later and took the fourteenth word.
constexpr std::array<ToolbarButton, kToolbarButtonCount> kToolbar = {{
    {1, "GEN_OFF", "GEN_ON", GEN, 0},
    {2, "NET_OFF", "NET_ON", NET, 1},
    {3, "TR2_OFF", "TR2_ON", TRF, 2},
    {4, "TR3_OFF", "TR3_ON", TR3, 3},
    {5, "BAR_OFF", "BAR_ON", BUS, 4},
    {6, "BRK_OFF", "BRK_ON", BRK, 5},
    {7, "LIN_OFF", "LIN_ON", LIN, 6},
    {8, "IMP_OFF", "IMP_ON", LOD, 7},
    {9, "SER_OFF", "SER_ON", SER, 13},
    {10, "MOT_OFF", "MOT_ON", MOT, 8},
    {11, "WDL_OFF", "WDL_ON", WDL, 9},
    {12, "MAK_OFF", "MAK_ON", MAC, 10},
    {13, "T_G_OFF", "T_G_ON", TXT, 11},
    {14, "P_G_OFF", "P_G_ON", PRB, 12},
    {15, "MET_OFF", "MET_ON", MET, 14},
}};

}  // namespace

// Any value at or beyond Count yields an empty view instead of reading past the table. For
// example, Loaddat (value 1) gives "LOADDAT".
std::string_view commandName(Command c) {
  const std::size_t i = slot(c);
  return i < kCommandNames.size() ? kCommandNames[i] : std::string_view{};
}

// None, Count and every command not listed fall to false.
bool changesDrawing(Command c) {
  switch (c) {
    case Command::Loaddat:
    case Command::Savedat:
    case Command::Savedatas:
    case Command::Neudat:
    case Command::Import:
    case Command::Exitdraw:
    case Command::Lastfile:
    case Command::Exitarrange:
    case Command::Modify:
    case Command::Remove:
    case Command::Undodel:
    case Command::Undomove:
    case Command::Xdraw0:
    case Command::Statistik:
    case Command::SteuerVastron:
    case Command::SteuerRimo:
    case Command::SteuerL:
    case Command::SteuerK:
    case Command::Ctrlselvar:
    case Command::Plottext:
    case Command::Plotdat:
    case Command::Ortskurv:
    case Command::Vast1:
    case Command::Vast2:
    case Command::Vast3:
    case Command::Vast4:
    case Command::Vast7:
    case Command::Vast8:
    case Command::Vast10:
    case Command::Vast11:
    case Command::Last0:
    case Command::Last1:
    case Command::Last2:
    case Command::Last3:
    case Command::Kurz0:
    case Command::Kurz1:
    case Command::Kurz2:
    case Command::Kurz3:
    case Command::Zona1:
    case Command::Selvar:
    case Command::Amatrix:
      return true;
    default:
      return false;
  }
}

// Invalid commands are dropped without telling the listener. Every valid call notifies it, even
// when it stores an empty handler or the same one again.
void CommandRegistry::set(Command c, Handler h) {
  if (!validCommand(c)) return;
  handlers_[slot(c)] = std::move(h);
  if (listener_) listener_();
}

bool CommandRegistry::has(Command c) const { return validCommand(c) && static_cast<bool>(handlers_[slot(c)]); }

// The refusal is asked first and for every command. The gate is asked only for commands that have
// a handler, so it tells the user only about commands that would otherwise run.
bool CommandRegistry::refused(Command c) const { return refuses(c) || (has(c) && gate_ && gate_(c)); }

// Unregistered and refused commands both answer kStayOpen, so the window stays open either way.
int CommandRegistry::run(Command c) const {
  if (!has(c) || refused(c)) return kStayOpen;
  // A copy, so that a handler may replace itself while it runs.
  const Handler h = handlers_[slot(c)];
  return runGuarded(h);
}

// Only AllocationError and std::bad_alloc are caught; other exceptions from `work` propagate
// unchanged.
int CommandRegistry::runGuarded(const Handler& work) const {
  try {
    return work();
  } catch (const AllocationError&) {
    // With no failure handler registered, `throw;` rethrows the original exception object.
    if (!allocationFailure_) throw;
  } catch (const std::bad_alloc&) {
    if (!allocationFailure_) throw;
  }
  // Outside the handlers above, so that the memory the failed command held
  // has been given back.  Should even the report fail, the program still ends.
  try {
    return allocationFailure_();
  } catch (const AllocationError&) {
  } catch (const std::bad_alloc&) {
  }
  // Reached only when the failure report itself ran out of memory.
  return kCloseWindow;
}

// The refusal is checked before the toggle, so a refused command leaves its flag unchanged. For a
// flag that is not refused, 0 becomes 1, 1 becomes 0, and any other value such as 5 becomes 1. The
// flag still flips when the command has no handler, because run() then just answers kStayOpen.
int runAction(const Action& a, AppState& s, const CommandRegistry& registry) {
  if (a.command != Command::None && registry.refused(a.command)) return kStayOpen;
  if (a.toggle != nullptr) {
    std::int32_t& v = a.toggle(s);
    v = (v == 1) ? 0 : 1;
  }
  if (a.command != Command::None) return registry.run(a.command);
  return kStayOpen;
}

// The caption is trimmed before splitting so that blanks after the key text go. Each part is then
// trimmed again, removing blanks before the separator. For the fixed Selvar caption this gives
// text "Selvar" and key "F5".
MenuCaption resolveCaption(const CaptionSource& c, const UiTexts& texts) {
  const std::string_view raw = c.group != nullptr ? std::string_view((texts.*c.group)(c.index)) : c.fixed;
  const MenuCaption parts = splitMenuCaption(trimRight(raw));
  return {trimRight(parts.text), trimRight(parts.key)};
}

// A function-local static is built once, on the first call, and lives until the program ends. The
// returned span therefore never dangles.
std::span<const MenuEntry> mainMenu() {
  static const std::vector<MenuEntry> entries = buildMainMenu();
  return entries;
}

// For Pathname: menu(0,P1) opens [P1] and menu(1,P23) makes it [P1,P23]. Statistik at level 1 cuts
// it back to [P1]. Pathname at level 1 then matches, giving "P1-text > P30-text". When several
// items run the command, as with Vast10 or Gitter, the first in list order wins.
std::string menuPathOf(Command command, const UiTexts& texts) {
  // The captions of the menus open above the entry at hand, by level.
  std::vector<std::string_view> open;
  for (const MenuEntry& e : mainMenu()) {
    if (e.kind == MenuEntryKind::Separator || e.kind == MenuEntryKind::RecentSlot) continue;
    // Negative levels are clamped to 0 so the cast cannot wrap to a huge size.
    const std::size_t level = static_cast<std::size_t>(std::max(e.level, 0));
    // Menus at this level or deeper are closed once an entry of this level appears.
    if (open.size() > level) open.resize(level);
    // The view points into `texts` or the static table and is copied into `path` before returning.
    const std::string_view caption = resolveCaption(e.caption, texts).text;
    if (e.kind == MenuEntryKind::Menu) {
      open.push_back(caption);
      continue;
    }
    // An item whose level skips past the open menus, with open.size() below its level, is passed
    // over rather than given a partial path.
    if (e.action.command != command || open.size() != level) continue;
    std::string path;
    for (std::string_view menu : open) path.append(menu).append(" > ");
    return path.append(caption);
  }
  return {};
}

// Only exactly 1 shows the mark; any other value leaves it cleared.
bool itemChecked(const MenuEntry& e, AppState& s) { return e.check != nullptr && e.check(s) == 1; }

// Checks run in a fixed order: menus always enabled, separators never, then a grey value of 0
// beats everything. Toggle items and entries with no command need no handler. Anything else,
// including recent slots, which run Lastfile, depends on the registry.
bool itemEnabled(const MenuEntry& e, AppState& s, const CommandRegistry& registry) {
  if (e.kind == MenuEntryKind::Menu) return true;
  if (e.kind == MenuEntryKind::Separator) return false;
  if (e.grey != nullptr && e.grey(s) == 0) return false;
  if (e.action.toggle != nullptr || e.action.command == Command::None) return true;
  return registry.has(e.action.command);
}

std::span<const ToolbarButton, kToolbarButtonCount> toolbarButtons() { return kToolbar; }

// Out-of-range numbers change nothing. Otherwise every word is cleared and only the mapped word is
// set. For example, button 9 sets word 13 and button 10 sets word 8.
void pressToolbarButton(EditState& edit, int button) {
  if (button < 1 || button > kToolbarButtonCount) return;
  edit.toolbarButtons.fill(0);
  edit.toolbarButtons[static_cast<std::size_t>(kToolbar[static_cast<std::size_t>(button - 1)].stateWord)] = 1;
}

// An out-of-range button is never pressed, so it falls through: the press is ignored and Xdraw0 is
// still answered.
Command clickToolbarButton(EditState& edit, int button) {
  if (toolbarButtonPressed(edit, button)) {
    edit.toolbarButtons.fill(0);
    return Command::Modify;
  }
  pressToolbarButton(edit, button);
  return Command::Xdraw0;
}

// The 1-based button number goes through kToolbar's stateWord, matching pressToolbarButton's
// mapping.
bool toolbarButtonPressed(const EditState& edit, int button) {
  if (button < 1 || button > kToolbarButtonCount) return false;
  return edit.toolbarButtons[static_cast<std::size_t>(kToolbar[static_cast<std::size_t>(button - 1)].stateWord)] ==
         1;
}

// The three edit marks form one radio group (Modify, Copy, Remove), so the mode and its menu mark
// always change together.
int MODIFY(AppState& s) {
  s.edit.editMode = EDIT_MODIFY;
  s.options.editMarks = {1, 0, 0};
  setStatusText(s, 1);
  return kStayOpen;
}

int REMOVE(AppState& s) {
  s.edit.editMode = EDIT_DELETE;
  s.options.editMarks = {0, 0, 1};
  setStatusText(s, 2);
  return kStayOpen;
}

int DUMMY() { return kStayOpen; }

// An out-of-range standard changes no mark and triggers no redraw. For standard 2 the marks become
// {0,1,0} before redrawing.
int SYMBOL(AppState& s, int standard) {
  if (standard < 1 || standard > 3) return kStayOpen;
  s.options.symbolStandard = {standard == 1 ? 1 : 0, standard == 2 ? 1 : 0, standard == 3 ? 1 : 0};
  s.hooks.redrawAll();
  return kStayOpen;
}

int SELVAR(AppState& s) {
  s.options.inputReliabilityData = 1;
  return kStayOpen;
}

std::string_view reliabilityControlTitle(Language language) {
  return language == Language::German ? "Steuerdaten Zuverl\xE4ssigkeit" : "Control data reliability";
}

// The address is trimmed first, so an address of blanks counts as empty. When an address is given
// but no opener is provided, nothing is shown. The message title is the Help group's fifth text,
// the same text the Homepage item uses.
int HOMEPAGE(const AppState& s, UserInteraction& ui, std::string_view address,
             const std::function<void(std::string_view)>& openAddress) {
  const std::string_view target = trimRight(address);
  if (!target.empty()) {
    if (openAddress) openAddress(target);
    return kStayOpen;
  }
  std::string_view text = "No homepage is set.";
  switch (s.language()) {
    case Language::German: text = "Es ist keine Homepage eingetragen."; break;
    // The literal is split so the hex escape ends before 'f', which would otherwise be read as
    // another hex digit.
    case Language::French: text = "Aucune page d'accueil n'est d\xE9" "finie."; break;
    default: break;
  }
  ui.messageBox(trimRight(s.texts.menuHelp(5)), text, MessageIcon::Information, MessageButtons::Ok);
  return kStayOpen;
}

// The handlers keep references to `s` and `ui`, so both must outlive the registry's entries. Each
// set() also notifies the change listener.
void registerCoreCommands(CommandRegistry& registry, AppState& s, UserInteraction& ui,
                          std::function<void(std::string_view)> openAddress) {
  registry.set(Command::Modify, [&s] { return MODIFY(s); });
  registry.set(Command::Remove, [&s] { return REMOVE(s); });
  registry.set(Command::Dummy, [] { return DUMMY(); });
  registry.set(Command::Symbol1, [&s] { return SYMBOL(s, 1); });
  registry.set(Command::Symbol2, [&s] { return SYMBOL(s, 2); });
  registry.set(Command::Symbol3, [&s] { return SYMBOL(s, 3); });
  registry.set(Command::Selvar, [&s] { return SELVAR(s); });
  // The opener is moved into the lambda, which owns it from then on.
  registry.set(Command::Homepage, [&s, &ui, open = std::move(openAddress)] {
    return HOMEPAGE(s, ui, kHomepageAddress, open);
  });
}

}  // namespace kalviro
