#pragma once
// The command structure of the main window as data: every command the
// window can run, the registry through which each subsystem provides its
// handlers, the menu bar item by item with caption, check-mark and grey
// bindings, the element toolbar, and the small commands that belong to the
// application core itself.
//
// The window builds its menus, keys and buttons from these tables and asks
// the registry at the moment of use, so a subsystem that arrives later only
// registers its handlers: an item whose command has no handler is greyed,
// a key does nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/model/app_state.h"

namespace kalviro {

class UserInteraction;

// Every command of the window, named after its callback.  The second column
// is the callback's own name (or the window library's standard action).
#define KALVIRO_COMMANDS(X)                 \
  X(Loaddat, "LOADDAT")                     \
  X(Savedat, "SAVEDAT")                     \
  X(Savedatas, "SAVEDATAS")                 \
  X(Neudat, "NEUDAT")                       \
  X(Import, "IMPORT")                       \
  X(Exitdraw, "EXITDRAW")                   \
  X(Lastfile, "LASTFILE")                   \
  X(Modify, "MODIFY")                       \
  X(Dummy, "DUMMY")                         \
  X(Remove, "REMOVE")                       \
  X(Undodel, "UNDODEL")                     \
  X(Knsearch, "KNSEARCH")                   \
  X(Hscroll, "HSCROLL")                     \
  X(Vast1, "VAST1")                         \
  X(Vast2, "VAST2")                         \
  X(Vast3, "VAST3")                         \
  X(Vast4, "VAST4")                         \
  X(Vast10, "VAST10")                       \
  X(Vast7, "VAST7")                         \
  X(Last1, "LAST1")                         \
  X(Last0, "LAST0")                         \
  X(Last2, "LAST2")                         \
  X(Last3, "LAST3")                         \
  X(Kurz1, "KURZ1")                         \
  X(Kurz0, "KURZ0")                         \
  X(Kurz2, "KURZ2")                         \
  X(Kurz3, "KURZ3")                         \
  X(Zona1, "ZONA1")                         \
  X(Selvar, "SELVAR")                       \
  X(Amatrix, "AMATRIX")                     \
  X(Drucken, "DRUCKEN")                     \
  X(Metafile, "METAFILE")                   \
  X(Clipboard, "CLIPBOARD")                 \
  X(Prtlist, "PRTLIST")                     \
  X(Datlist, "DATLIST")                     \
  X(Dina4, "DINA4")                         \
  X(Dina3, "DINA3")                         \
  X(Dina2, "DINA2")                         \
  X(Dina1, "DINA1")                         \
  X(Dina0, "DINA0")                         \
  X(Gitter, "GITTER")                       \
  X(Chgcolor, "CHGCOLOR")                   \
  X(Defcolor, "DEFCOLOR")                   \
  X(SteuerVastron, "STEUER_VASTRON")        \
  X(SteuerRimo, "STEUER_RIMO")              \
  X(Ctrlselvar, "CTRLSELVAR")               \
  X(Plottext, "PLOTTEXT")                   \
  X(Plotdat, "PLOTDAT")                     \
  X(Ortskurv, "ORTSKURV")                   \
  X(Lfr, "LFR")                             \
  X(Scr, "SCR")                             \
  X(Ansi, "ANSI")                           \
  X(Results, "RESULTS")                     \
  X(Zoom1, "ZOOM1")                         \
  X(Zoom2, "ZOOM2")                         \
  X(Zoom3, "ZOOM3")                         \
  X(Symbol1, "SYMBOL1")                     \
  X(Symbol2, "SYMBOL2")                     \
  X(Symbol3, "SYMBOL3")                     \
  X(Language0, "LANGUAGE0")                 \
  X(Language1, "LANGUAGE1")                 \
  X(Language2, "LANGUAGE2")                 \
  X(Language3, "LANGUAGE3")                 \
  X(Language4, "LANGUAGE4")                 \
  X(Statistik, "STATISTIK")                 \
  X(Pathname, "PATHNAME")                   \
  X(Savecfg, "SAVECFG")                     \
  X(HelpContents, "HELP_CONTENTS")          \
  X(HelpSearch, "HELP_SEARCH")              \
  X(HelpOnHelp, "HELP_ON_HELP")             \
  X(Homepage, "INTERNET_HYPERLINK")         \
  X(Info, "INFO")                           \
  X(Exitarrange, "EXITARRANGE")             \
  X(Zoom, "ZOOM")                           \
  X(Lftscroll, "LFTSCROLL")                 \
  X(Rgtscroll, "RGTSCROLL")                 \
  X(Upscroll, "UPSCROLL")                   \
  X(Dwnscroll, "DWNSCROLL")                 \
  X(Pgupscroll, "PGUPSCROLL")               \
  X(Pgdwnscroll, "PGDWNSCROLL")             \
  X(Homescroll, "HOMESCROLL")               \
  X(Endscroll, "ENDSCROLL")                 \
  X(Vast11, "VAST11")                       \
  X(SteuerL, "STEUER_L")                    \
  X(SteuerK, "STEUER_K")                    \
  X(Vast8, "VAST8")                         \
  X(Undomove, "UNDOMOVE")                   \
  X(Xdraw0, "XDRAW0")                       \
  X(Picup, "PICUP")                         \
  X(Piclf, "PICLF")                         \
  X(Picrg, "PICRG")                         \
  X(Picdn, "PICDN")                         \
  X(Vscroll, "VSCROLL")                     \
  X(Initdraw, "INITDRAW")

enum class Command : int {
  None = 0,
#define KALVIRO_COMMAND_ENUM(id, name) id,
  KALVIRO_COMMANDS(KALVIRO_COMMAND_ENUM)
#undef KALVIRO_COMMAND_ENUM
      Count
};

inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Count);

// The callback's own name ("LOADDAT"); "" for None.
std::string_view commandName(Command c);

// The commands that change, replace or write the drawing: editing and the
// toolbar, opening, importing, saving and closing, the control data and
// plot definitions, the statistics (whose items open data dialogs) and the
// calculations.  While a command waits for an outside program it started,
// these must wait too: they would change what the waiting command resumes
// on.  Views, output and settings are not among them.
bool changesDrawing(Command c);

// What a command hands back to the window: 2 keeps the window open, 0 lets
// it close (only the exit sequence answers 0), 1 keeps it open as well.
inline constexpr int kStayOpen = 2;
inline constexpr int kCloseWindow = 0;

// Command -> handler, filled by the subsystems.  Registering or removing a
// handler tells the listener, so that the window can enable the buttons
// that depend on it.
class CommandRegistry {
 public:
  using Handler = std::function<int()>;

  // Asked before a registered command runs: true turns the command down,
  // after the gate has told the user why.  Without a gate every command
  // runs.
  using Gate = std::function<bool(Command)>;

  // An empty handler removes the command's handler.
  void set(Command c, Handler h);
  bool has(Command c) const;
  // The handler's answer; kStayOpen when nothing is registered or the gate
  // turned the command down.
  int run(Command c) const;
  void setGate(Gate gate) { gate_ = std::move(gate); }
  // Whether the gate or the refusal turns `c` down now (the gate has told
  // the user then).  The
  // window asks before it changes anything for a command (a toolbar
  // button pressed, a flag toggled).
  bool refused(Command c) const;
  // Runs `work` as run() runs a command: a failed allocation inside it
  // (AllocationError, std::bad_alloc) does not escape, it goes to the
  // allocation-failure handler, whose answer is returned.  Without such a
  // handler the failure is thrown on.
  int runGuarded(const Handler& work) const;

  void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }
  // While a long command lets the window's events through (an import
  // reading its deck), commands asked for meanwhile must not change what it
  // works on: `refuse` answers for each whether it is refused (it then
  // does not run; the window stays open).  Empty: nothing is refused.
  void setRefusal(std::function<bool(Command)> refuse) { refusal_ = std::move(refuse); }
  bool refuses(Command c) const { return refusal_ && refusal_(c); }
  // What is left to do when memory has run out: the program reports it and
  // ends (the handler answers kCloseWindow).
  void setAllocationFailureHandler(Handler handler) { allocationFailure_ = std::move(handler); }

 private:
  std::array<Handler, kCommandCount> handlers_{};
  std::function<void()> listener_;
  std::function<bool(Command)> refusal_;
  Handler allocationFailure_;
  Gate gate_;
};

// Bindings of check marks, toggles and grey states to the integers of the
// program state.
using FlagAccess = std::int32_t& (*)(AppState&);
using FlagRead = std::int32_t (*)(const AppState&);

// What an item or a key does: the window library's TOGGLE of a flag first
// (0 and 1 swap; any other value becomes 1, so the check mark follows), then
// the command.  A toggle chained with a command ("+") toggles even while the
// command has no handler.
struct Action {
  FlagAccess toggle = nullptr;
  Command command = Command::None;
};

// Runs an action: toggle, then the command's handler when one is
// registered; nothing at all when the registry's gate turns the command
// down.
int runAction(const Action& a, AppState& s, const CommandRegistry& registry);

// Where a caption comes from: a text of the interface language (group and
// 1-based index) or a text that is the same in every language.  Either may
// carry the character with code 20 followed by the key text.
struct CaptionSource {
  UiTextGroup UiTexts::* group = nullptr;
  int index = 0;
  std::string_view fixed;
};

// The caption split for display into the item text and the key text of the
// shortcut column, both without trailing blanks.  The views point into
// `texts` or into the fixed caption.
MenuCaption resolveCaption(const CaptionSource& c, const UiTexts& texts);

enum class MenuEntryKind {
  Menu,        // a menu of the menu bar (level 0) or a submenu
  Item,        // a command item
  Separator,
  RecentSlot,  // place holder for a recent file, empty until filled
};

// One line of the menu bar.  The entries are listed in display order; the
// level says how deep the entry sits (0: menu of the menu bar, 1: item of a
// menu, 2: item of a submenu, ...), and each Menu entry holds the entries
// that follow it with a higher level.
struct MenuEntry {
  int level = 0;
  MenuEntryKind kind = MenuEntryKind::Item;
  CaptionSource caption;
  FlagAccess check = nullptr;  // check mark shown while the flag is 1
  FlagRead grey = nullptr;     // greyable: greyed while the value is 0
  Action action;
  // 1 to 5 for RecentSlot entries.  They name LASTFILE, but the window hands
  // the slot and the path it shows to its own recent-file handler.
  int recentSlot = 0;
};

std::span<const MenuEntry> mainMenu();

// The way to the item that runs `command` as the menu bar shows it in
// the language of `texts`: the captions of its menus and its own, without
// key texts, joined by " > " ("Parameters > Pathnames").  Empty when no
// item runs it.
std::string menuPathOf(Command command, const UiTexts& texts);

// The state of an item when its menu opens.
bool itemChecked(const MenuEntry& e, AppState& s);
// Greyed when its bound value is 0, or when it runs only a command that has
// no handler yet.
bool itemEnabled(const MenuEntry& e, AppState& s, const CommandRegistry& registry);

// One button of the element toolbar, in button order.
struct ToolbarButton {
  int tipIndex;                  // UiTexts::toolbarTips
  std::string_view releasedBitmap;
  std::string_view pressedBitmap;
  std::int32_t elementType;      // kind inserted
  int stateWord;                 // index into EditState::toolbarButtons
};

inline constexpr int kToolbarButtonCount = 15;

std::span<const ToolbarButton, kToolbarButtonCount> toolbarButtons();

// Presses button `button` (1-based, button order) and releases every other
// one: the fifteen words act as one radio group whatever the rows.
void pressToolbarButton(EditState& edit, int button);
// A click on toolbar button `button`: presses it (the others are released)
// and answers XDRAW0, which starts inserting its element; a click on the
// button already pressed releases it and answers MODIFY, since with no
// button pressed the editor is back in modify mode.
Command clickToolbarButton(EditState& edit, int button);
bool toolbarButtonPressed(const EditState& edit, int button);

// The application core's own commands.
int MODIFY(AppState& s);
int REMOVE(AppState& s);
int DUMMY();
// 1 own standard, 2 DIN, 3 IEC; redraws the whole drawing.
int SYMBOL(AppState& s, int standard);
// The reliability calculation has no behaviour of its own; what remains is
// that the "Input reliability data" option is on afterwards.
int SELVAR(AppState& s);
// Caption of the empty control-data dialog of the reliability calculation
// (CTRLSELVAR, a dialog of the window): German, or English in every other
// language.
std::string_view reliabilityControlTitle(Language language);

// Address behind Help > Homepage; none is set in this build.
inline constexpr std::string_view kHomepageAddress = "";
// Opens `address` through `openAddress`, or says that no homepage is set.
int HOMEPAGE(const AppState& s, UserInteraction& ui, std::string_view address,
             const std::function<void(std::string_view)>& openAddress);

// Registers the commands above.  `openAddress` opens a web address in the
// user's browser.
void registerCoreCommands(CommandRegistry& registry, AppState& s, UserInteraction& ui,
                          std::function<void(std::string_view)> openAddress);

}  // namespace kalviro
