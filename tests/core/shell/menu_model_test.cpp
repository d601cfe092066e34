/*
 * Checks the main window's menu model against a hand-written table. For each entry it compares
 * level, kind, English and German captions and key texts, command name, grey binding, check field
 * and toggle field. Further tests cover how items are enabled and checked from AppState and a
 * CommandRegistry, and how toggle actions flip a flag before running a chained command. Others
 * cover the registry's run, change and allocation-failure behaviour, the toolbar table and its
 * press logic, and several core commands with their effects on state and status text.
 */
#include "core/shell/menu_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/model/element_table.h"
#include "core/shell/accelerators.h"
#include "core/shell/status_line.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// ---- the menu bar as data ---------------------------------------------------

using FieldOf = std::int32_t* (*)(AppState&);

// Expected grey binding of a row. A binding answers nonzero when its item is available. Four kinds
// read one state integer each (see greyField); NeverGrey and AlwaysGrey answer the same regardless
// of those fields.
enum class Grey { None, ThreePhase, Import, Undo, Matrix, NeverGrey, AlwaysGrey };

// One expected menu entry in display order. callback is the command name as commandName prints it,
// or empty when the entry runs no command. check points at the integer the check mark reads.
struct Row {
  int level;
  MenuEntryKind kind;
  std::string_view en = {};
  std::string_view enKey = {};
  std::string_view de = {};
  std::string_view deKey = {};
  std::string_view callback = {};
  Grey grey = Grey::None;
  FieldOf check = nullptr;
  bool toggles = false;  // TOGGLE of the checked flag
};

// Short aliases keep each table row on one or two lines.
constexpr auto M = MenuEntryKind::Menu;
constexpr auto I = MenuEntryKind::Item;

// Separators and recent-file slots carry no captions; the slots share the LASTFILE command and
// differ only in recentSlot, checked in a later test.
Row sep(int level) { return {level, MenuEntryKind::Separator}; }
Row recentRow() { return {1, MenuEntryKind::RecentSlot, {}, {}, {}, {}, "LASTFILE"}; }

// Each accessor returns the address of one integer in a given state. Comparing addresses taken
// from the same AppState proves an entry is bound to exactly that field, not merely to an equal
// value.
FieldOf editMark0 = [](AppState& s) { return &s.options.editMarks[0]; };
FieldOf editMark1 = [](AppState& s) { return &s.options.editMarks[1]; };
FieldOf editMark2 = [](AppState& s) { return &s.options.editMarks[2]; };
FieldOf fileOnly = [](AppState& s) { return &s.options.fileOnly; };
FieldOf openDialog = [](AppState& s) { return &s.options.openDialogBox; };
FieldOf autoNames = [](AppState& s) { return &s.options.autoNames; };
FieldOf grid = [](AppState& s) { return &s.options.grid; };
FieldOf showNames = [](AppState& s) { return &s.options.showNames; };
FieldOf levels = [](AppState& s) { return &s.options.levelsColoured; };
FieldOf sound = [](AppState& s) { return &s.options.sound; };
FieldOf loadLast = [](AppState& s) { return &s.options.loadLastFile; };
FieldOf plotColours = [](AppState& s) { return &s.options.plotColoursAuto; };
FieldOf gridAuto = [](AppState& s) { return &s.options.gridAuto; };
FieldOf reliability = [](AppState& s) { return &s.options.inputReliabilityData; };
FieldOf sheet0 = [](AppState& s) { return &s.view.sheetMarks[0]; };
FieldOf sheet1 = [](AppState& s) { return &s.view.sheetMarks[1]; };
FieldOf sheet2 = [](AppState& s) { return &s.view.sheetMarks[2]; };
FieldOf sheet3 = [](AppState& s) { return &s.view.sheetMarks[3]; };
FieldOf sheet4 = [](AppState& s) { return &s.view.sheetMarks[4]; };
FieldOf result0 = [](AppState& s) { return &s.options.resultKindMarks[0]; };
FieldOf result1 = [](AppState& s) { return &s.options.resultKindMarks[1]; };
FieldOf result2 = [](AppState& s) { return &s.options.resultKindMarks[2]; };
FieldOf zoom0 = [](AppState& s) { return &s.view.zoomMarks[0]; };
FieldOf zoom1 = [](AppState& s) { return &s.view.zoomMarks[1]; };
FieldOf zoom2 = [](AppState& s) { return &s.view.zoomMarks[2]; };
FieldOf symbol0 = [](AppState& s) { return &s.options.symbolStandard[0]; };
FieldOf symbol1 = [](AppState& s) { return &s.options.symbolStandard[1]; };
FieldOf symbol2 = [](AppState& s) { return &s.options.symbolStandard[2]; };
FieldOf lang0 = [](AppState& s) { return &s.options.languageMarks[0]; };
FieldOf lang1 = [](AppState& s) { return &s.options.languageMarks[1]; };
FieldOf lang2 = [](AppState& s) { return &s.options.languageMarks[2]; };
FieldOf lang3 = [](AppState& s) { return &s.options.languageMarks[3]; };
FieldOf lang4 = [](AppState& s) { return &s.options.languageMarks[4]; };

constexpr Grey TP = Grey::ThreePhase;

// The menu bar in display order, English and German, as the command tables
// of the main window give it.
const std::vector<Row>& expectedMenu() {
  // Static, so the table is built once and the returned reference stays valid. Row i is compared
  // with entry i of mainMenu, so the order matters. Some rows share a command, for example two
  // level-2 items with VAST10 and Shift+F2; positional comparison allows that.
  static const std::vector<Row> rows = {
      {0, M, "File", "", "Datei", ""},
      {1, I, "Open", "Ctrl+O", "\xD6" "ffnen", "Strg+O", "LOADDAT"},
      {1, I, "Save", "Ctrl+S", "Sichern", "Strg+S", "SAVEDAT"},
      {1, I, "Save as", "", "Sichern unter", "", "SAVEDATAS"},
      {1, I, "New", "", "Neu", "", "NEUDAT"},
      {1, I, "Import", "", "Import", "", "IMPORT", Grey::Import},
      {1, I, "Quit", "Ctrl+Q", "Ende", "Strg+Q", "EXITDRAW"},
      sep(1),
      recentRow(), recentRow(), recentRow(), recentRow(), recentRow(),

      {0, M, "Edit", "", "Bearbeiten", ""},
      {1, I, "Modify", "", "\xC4" "ndern", "", "MODIFY", Grey::None, editMark0},
      {1, I, "Copy", "", "Kopieren", "", "DUMMY", Grey::AlwaysGrey, editMark1},
      {1, I, "Delete", "", "L\xF6schen", "", "REMOVE", Grey::None, editMark2},
      {1, I, "Undo delete", "", "L\xF6schen r\xFC" "ckg\xE4ngig", "", "UNDODEL", Grey::Undo},
      sep(1),
      {1, I, "Search", "", "Suchen", "", "KNSEARCH"},
      {1, I, "Redraw", "Enter", "Neuzeichnen", "Enter", "HSCROLL"},

      {0, M, "Calculate", "", "Berechnen", ""},
      {1, M, "VASTRON", "", "VASTRON", ""},
      {2, M, "Dynamic simulation", "", "Dynamische Simulation", ""},
      {3, I, "Screen", "F2", "Bildschirm", "F2", "VAST1"},
      {3, I, "Printer", "", "Drucker", "", "VAST2"},
      {3, I, "Metafile", "", "Metafile", "", "VAST3"},
      {3, I, "Comtrade-ASCII", "Ctrl+Shift+F2", "Comtrade-ASCII", "Strg+Shift+F2", "VAST4", TP},
      {3, I, "File only", "", "Nur Datei", "", "", Grey::None, fileOnly, true},
      {2, I, "Loadflow", "Shift+F2", "Lastfluss", "Shift+F2", "VAST10", TP},
      {2, I, "Short circuit", "Shift+F2", "Kurzschluss", "Shift+F2", "VAST10", TP},
      {2, I, "ORVA Eigenvalues", "F7", "ORVA Eigenwerte", "F7", "VAST7", TP},
      {1, M, "RIMO", "", "RIMO", ""},
      {2, M, "Loadflow", "", "Lastfluss", ""},
      {3, I, "Screen", "F3", "Bildschirm", "F3", "LAST1", TP},
      {3, I, "Graphic", "Shift+F3", "Grafik", "Shift+F3", "LAST0", TP},
      {3, I, "Printer", "", "Drucker", "", "LAST2", TP},
      {3, I, "File", "", "Datei", "", "LAST3", TP},
      {2, M, "Short circuit", "", "Kurzschluss", ""},
      {3, I, "Screen", "F4", "Bildschirm", "F4", "KURZ1", TP},
      {3, I, "Graphic", "Shift+F4", "Grafik", "Shift+F4", "KURZ0", TP},
      {3, I, "Printer", "", "Drucker", "", "KURZ2", TP},
      {3, I, "File", "", "Datei", "", "KURZ3", TP},
      {1, I, "ZONARIS", "F6", "ZONARIS", "F6", "ZONA1", TP},
      {1, I, "Selvar", "F5", "Selvar", "F5", "SELVAR"},
      {1, I, "Admittance matrix", "", "Admittanzmatrix", "", "AMATRIX", Grey::Matrix},

      {0, M, "Output", "", "Ausgabe", ""},
      {1, I, "Print graphics", "Ctrl+P", "Grafik drucken", "Strg+P", "DRUCKEN"},
      {1, I, "Graphics to metafile", "Alt+M", "Grafik in Metafile", "Alt+M", "METAFILE"},
      {1, I, "Graphics to clipboard", "Ctrl+C", "Grafik in Clipboard", "Strg+C", "CLIPBOARD"},
      sep(1),
      {1, I, "Print network listing", "", "Netzliste drucken", "", "PRTLIST"},
      {1, I, "Network listing to file", "", "Netzliste in Datei", "", "DATLIST"},

      {0, M, "Parameters", "", "Parameter", ""},
      {1, I, "Open dialog box", "Ctrl+D", "Dialog \xF6" "ffnen", "Strg+D", "", Grey::None, openDialog, true},
      {1, I, "Autom. node/branch names", "Ctrl+N", "Autom. Knoten-/Zweignamen", "Strg+N", "", Grey::None,
       autoNames, true},
      {1, M, "Drawing format", "", "Zeichnungsformat", ""},
      {2, I, "DIN A4", "", "DIN A4", "", "DINA4", Grey::None, sheet0},
      {2, I, "DIN A3", "", "DIN A3", "", "DINA3", Grey::None, sheet1},
      {2, I, "DIN A2", "", "DIN A2", "", "DINA2", Grey::None, sheet2},
      {2, I, "DIN A1", "", "DIN A1", "", "DINA1", Grey::None, sheet3},
      {2, I, "DIN A0", "", "DIN A0", "", "DINA0", Grey::None, sheet4},
      {1, I, "Grid", "Ctrl+R", "Raster", "Strg+R", "GITTER", Grey::None, grid, true},
      {1, I, "Show element names", "", "Elementnamen anzeigen", "", "GITTER", Grey::None, showNames, true},
      {1, I, "Network levels coloured", "Ctrl+F", "Netzebenen farbig", "Strg+F", "CHGCOLOR", Grey::None, levels,
       true},
      {1, I, "Colour selection", "", "Farbauswahl", "", "DEFCOLOR"},
      {1, I, "Sound", "Ctrl+T", "Ton", "Strg+T", "", Grey::None, sound, true},
      {1, I, "Load last file", "", "Letzte Datei laden", "", "", Grey::None, loadLast, true},
      sep(1),
      {1, M, "Control data", "", "Steuerdaten", ""},
      {2, I, "VASTRON", "Strg+F2", "VASTRON", "Strg+F2", "STEUER_VASTRON"},
      {2, I, "RIMO", "Strg+F3", "RIMO", "Strg+F3", "STEUER_RIMO"},
      {2, I, "Reliability calculation", "Ctrl+F5", "Zuverl\xE4ssigkeitsberechnung", "Strg+F5", "CTRLSELVAR",
       Grey::NeverGrey},
      {1, M, "Plot data", "", "Plotterdaten", ""},
      {2, I, "Diagram title", "", "Bildunterschrift", "", "PLOTTEXT"},
      {2, I, "Time curve", "Alt+F2", "Zeitverlauf", "Alt+F2", "PLOTDAT"},
      {2, I, "Locus diagram", "", "Ortskurve", "", "ORTSKURV"},
      {2, I, "Plot colours automatically", "", "Kurvenfarben automatisch", "", "", Grey::None, plotColours, true},
      {2, I, "Grid automatically", "", "Gitternetz automatisch", "", "", Grey::None, gridAuto, true},
      sep(1),
      {1, M, "Results", "", "Ergebnisse", ""},
      {2, I, "Loadflow", "Ctrl+L", "Lastfluss", "Strg+L", "LFR", Grey::None, result0},
      {2, I, "Short circuit IEC", "Ctrl+K", "Kurzschluss IEC", "Strg+K", "SCR", Grey::None, result1},
      {2, I, "Short circuit ANSI", "Ctrl+A", "Kurzschluss ANSI", "Strg+A", "ANSI", Grey::None, result2},
      {2, I, "Representation", "", "Darstellung", "", "RESULTS"},
      sep(1),
      {1, I, "Input reliability data", "", "Eingabe Zuverl\xE4ssigkeitsdaten", "", "", Grey::NeverGrey,
       reliability, true},
      sep(1),
      {1, M, "Zoom", "Ctrl+Z", "Ansicht", "Strg+Z"},
      {2, I, "1:1", "", "1:1", "", "ZOOM1", Grey::None, zoom0},
      {2, I, "1:1.5", "", "1:1.5", "", "ZOOM2", Grey::None, zoom1},
      {2, I, "1:3", "", "1:3", "", "ZOOM3", Grey::None, zoom2},
      sep(1),
      {1, M, "Symbols", "", "Symbole", ""},
      {2, I, "KALVIRO", "", "KALVIRO", "", "SYMBOL1", Grey::None, symbol0},
      {2, I, "DIN", "", "DIN", "", "SYMBOL2", Grey::None, symbol1},
      {2, I, "IEC", "", "IEC", "", "SYMBOL3", Grey::None, symbol2},
      sep(1),
      {1, M, "Language", "", "Sprache", ""},
      {2, I, "English", "", "Englisch", "", "LANGUAGE0", Grey::None, lang0},
      {2, I, "German", "", "Deutsch", "", "LANGUAGE1", Grey::None, lang1},
      {2, I, "French", "", "Franz\xF6sisch", "", "LANGUAGE2", Grey::None, lang2},
      {2, I, "Portuguese", "", "Portugiesisch", "", "LANGUAGE3", Grey::None, lang3},
      {2, I, "Polish", "", "Polnisch", "", "LANGUAGE4", Grey::None, lang4},
      sep(1),
      {1, I, "Statistics", "", "Statistik", "", "STATISTIK"},
      sep(1),
      {1, I, "Pathnames", "", "Suchpfade einstellen", "", "PATHNAME"},
      {1, I, "Save configuration", "", "Einstellungen sichern", "", "SAVECFG"},

      {0, M, "Help", "", "Hilfe", ""},
      {1, I, "Contents", "F1", "Inhalt", "F1", "HELP_CONTENTS"},
      {1, I, "Search", "", "Suchen", "", "HELP_SEARCH"},
      {1, I, "WINDOWS-Help", "", "WINDOWS-Hilfe", "", "HELP_ON_HELP"},
      sep(1),
      {1, I, "Homepage", "", "Homepage", "", "INTERNET_HYPERLINK"},
      {1, I, "About KALVIRO", "Ctrl+I", "\xDC" "ber KALVIRO", "Strg+I", "INFO"},
  };
  return rows;
}

// The integer that a grey binding reads, for the bindings to a state field.
std::int32_t* greyField(Grey g, AppState& s) {
  // NeverGrey, AlwaysGrey and None yield nullptr, but expectGreyBinding handles those kinds before
  // it calls this, so the pointer is never dereferenced.
  switch (g) {
    case Grey::ThreePhase: return &s.doc.threePhaseFlag;
    case Grey::Import: return &s.options.importEnabled;
    case Grey::Undo: return &s.doc.table.deletionCounter;
    case Grey::Matrix: return &s.doc.matrixAvailable;
    default: return nullptr;
  }
}

// Bindings are callables that can't be compared with an expected field, so they are checked by
// behaviour. The test sets the field to 0 and expects zero, then to an enabling value and expects
// nonzero.
void expectGreyBinding(const MenuEntry& e, Grey g) {
  if (g == Grey::None) {
    EXPECT_EQ(e.grey, nullptr);
    return;
  }
  ASSERT_NE(e.grey, nullptr);
  AppState s;
  // These kinds are checked with the three-phase and import fields at 0, the state in which
  // field-bound items are grey. NeverGrey must still answer nonzero there and AlwaysGrey zero.
  if (g == Grey::NeverGrey || g == Grey::AlwaysGrey) {
    s.doc.threePhaseFlag = 0;
    s.options.importEnabled = 0;
    EXPECT_EQ(e.grey(s) != 0, g == Grey::NeverGrey);
    return;
  }
  std::int32_t* field = greyField(g, s);
  *field = 0;
  EXPECT_EQ(e.grey(s), 0);
  *field = (g == Grey::Undo) ? -1 : 1;  // deletions count downwards
  EXPECT_NE(e.grey(s), 0);
}

// Walks mainMenu and the expected table in step. Each caption is resolved against both the English
// and the German text tables.
TEST(MenuModel, MenuBarMatchesTheCommandTablesInEnglishAndGerman) {
  const UiTexts en = UiTexts::english();
  const UiTexts de = UiTexts::german();
  const auto entries = mainMenu();
  const auto& rows = expectedMenu();
  // Compared first, so indexing below cannot run past either sequence.
  ASSERT_EQ(entries.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const MenuEntry& e = entries[i];
    SCOPED_TRACE(testing::Message() << "entry " << i << " " << r.en);
    EXPECT_EQ(e.level, r.level);
    // Asserted because the caption checks below apply only to menus and items.
    ASSERT_EQ(e.kind, r.kind);
    if (r.kind == MenuEntryKind::Menu || r.kind == MenuEntryKind::Item) {
      const MenuCaption enCaption = resolveCaption(e.caption, en);
      const MenuCaption deCaption = resolveCaption(e.caption, de);
      EXPECT_EQ(enCaption.text, r.en);
      EXPECT_EQ(enCaption.key, r.enKey);
      EXPECT_EQ(deCaption.text, r.de);
      EXPECT_EQ(deCaption.key, r.deKey);
    }
    EXPECT_EQ(commandName(e.action.command), r.callback);
    expectGreyBinding(e, r.grey);
    AppState s;
    // Check and toggle bindings are compared by the address they yield on one default state.
    if (r.check == nullptr) {
      EXPECT_EQ(e.check, nullptr);
    } else {
      ASSERT_NE(e.check, nullptr);
      EXPECT_EQ(&e.check(s), r.check(s));
    }
    // A toggle must reach the same integer as the check mark, so a click flips exactly what the
    // mark shows.
    if (r.toggles) {
      ASSERT_NE(e.action.toggle, nullptr);
      EXPECT_EQ(&e.action.toggle(s), r.check(s));
    } else {
      EXPECT_EQ(e.action.toggle, nullptr);
    }
  }
}

// Pins the menu's shape: 81 items, 12 separators and five recent-file slots numbered 1 to 5 in
// order.
TEST(MenuModel, CountsOfItemsSeparatorsAndRecentSlots) {
  std::size_t items = 0, separators = 0;
  std::vector<int> slots;
  for (const MenuEntry& e : mainMenu()) {
    if (e.kind == MenuEntryKind::Item) ++items;
    if (e.kind == MenuEntryKind::Separator) ++separators;
    if (e.kind == MenuEntryKind::RecentSlot) slots.push_back(e.recentSlot);
  }
  EXPECT_EQ(items, 81u);
  EXPECT_EQ(separators, 12u);
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Messages that send the user to a menu item name it as the menu bar shows
// it: menus and item in the interface language, without key texts.
TEST(MenuModel, MenuPathOfACommandNamesItsMenusAndItem) {
  // The path joins menu captions with " > " and drops key texts, as the Results > Loadflow rows
  // show, since that item's caption carries Ctrl+L. A command in no menu gives an empty path.
  const struct {
    Command command;
    std::int32_t language;
    const char* path;
  } cases[] = {
      {Command::Pathname, 0, "Parameters > Pathnames"},
      {Command::Pathname, 1, "Parameter > Suchpfade einstellen"},
      {Command::Pathname, 2, "Param\xE8tres > Chemins d'acc\xE8s"},
      {Command::Pathname, 3, "Par\xE2metros > Caminhos"},
      {Command::Lfr, 0, "Parameters > Results > Loadflow"},  // a submenu; the key text goes
      {Command::Lfr, 1, "Parameter > Ergebnisse > Lastfluss"},
      {Command::Pgdwnscroll, 0, ""},  // a key, in no menu
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(menuPathOf(c.command, UiTexts::forLanguage(c.language)), c.path);
  }
}

// Every non-English language must keep the English key text with two rewrites. A leading "Ctrl"
// becomes "Strg" in German, so "Ctrl+Shift+F2" gives "Strg+Shift+F2", and "Enter" is replaced in
// French. Each caption must also resolve to non-empty text.
TEST(MenuModel, KeyTextsAreTheSameInEveryLanguageButGermanStrgAndFrenchEntree) {
  const UiTexts en = UiTexts::english();
  struct Lang {
    const char* name;
    UiTexts texts;
  };
  const Lang others[] = {{"German", UiTexts::german()},
                         {"French", UiTexts::french()},
                         {"Portuguese", UiTexts::portuguese()},
                         {"Polish", UiTexts::polish()}};
  for (const Lang& l : others) {
    for (const MenuEntry& e : mainMenu()) {
      if (e.kind != MenuEntryKind::Item && e.kind != MenuEntryKind::Menu) continue;
      const std::string enKey(resolveCaption(e.caption, en).key);
      std::string expected = enKey;
      // substr(4) keeps everything after the four letters of "Ctrl", including the "+".
      if (std::string_view(l.name) == "German" && enKey.starts_with("Ctrl")) expected = "Strg" + enKey.substr(4);
      if (std::string_view(l.name) == "French" && enKey == "Enter") expected = "Entr\xE9" "e";
      SCOPED_TRACE(testing::Message() << l.name << " " << resolveCaption(e.caption, en).text);
      EXPECT_EQ(resolveCaption(e.caption, l.texts).key, expected);
      EXPECT_FALSE(resolveCaption(e.caption, l.texts).text.empty());
    }
  }
}

// A key text shown in a menu names an accelerator that runs the item's own
// command, except where the key is known to do a little less.
TEST(MenuModel, KeyTextsShownInTheMenusNameTheirAccelerators) {
  // Each English key text is normalised to the accelerator spelling, parsed into a chord and
  // looked up. The accelerator must exist, run the item's own command, and be a toggle exactly
  // when the item is.
  const UiTexts en = UiTexts::english();
  struct Exception {
    std::string_view key;
    std::string_view itemCommand;
    std::string_view keyCommand;
  };
  // Each exception gives the key, the command the item must have, and the command the key runs
  // instead. The key's command is then compared with that substitute.
  const Exception exceptions[] = {
      {"ENTER", "HSCROLL", "GITTER"},      // both redraw the whole drawing
      {"CTRL+F", "CHGCOLOR", "GITTER"},    // the key keeps the colour index
      {"CTRL+F3", "STEUER_RIMO", "STEUER_L"},
      {"CTRL+Z", "", "ZOOM"},              // the Zoom submenu names the key
  };
  int checked = 0;
  for (const MenuEntry& e : mainMenu()) {
    if (e.kind != MenuEntryKind::Item && e.kind != MenuEntryKind::Menu) continue;
    std::string key(resolveCaption(e.caption, en).key);
    if (key.empty()) continue;
    // Some English key texts are written with Strg, so they are rewritten before upper-casing and
    // parsing.
    if (key.starts_with("Strg")) key = "Ctrl" + key.substr(4);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    SCOPED_TRACE(key);
    const auto chord = parseKeyName(key);
    ASSERT_TRUE(chord.has_value());
    const Accelerator* a = findAccelerator(*chord);
    ASSERT_NE(a, nullptr);
    std::string_view itemCommand = commandName(e.action.command);
    std::string_view keyCommand = commandName(a->action.command);
    for (const Exception& x : exceptions)
      if (x.key == key) {
        EXPECT_EQ(itemCommand, x.itemCommand);
        itemCommand = x.keyCommand;
      }
    EXPECT_EQ(keyCommand, itemCommand);
    EXPECT_EQ(a->action.toggle != nullptr, e.action.toggle != nullptr);
    ++checked;
  }
  // Guards against the loop skipping every entry and passing without checking anything.
  EXPECT_GT(checked, 0);
}

// ---- grey and check states, actions ----------------------------------------

const MenuEntry& entryOf(Command c) {
  // Returns the first entry whose action runs the command. It throws if there is none, so a test
  // naming an unknown command fails at once.
  for (const MenuEntry& e : mainMenu())
    if (e.action.command == c) return e;
  throw std::logic_error("no menu item for the command");
}

// Matches by the address the toggle yields on one scratch state; entries without a toggle are
// skipped before the call.
const MenuEntry& toggleEntryOf(FieldOf field) {
  AppState s;
  for (const MenuEntry& e : mainMenu())
    if (e.action.toggle != nullptr && &e.action.toggle(s) == field(s)) return e;
  throw std::logic_error("no toggle item for the flag");
}

// A plain command item is enabled only while the registry holds a non-null handler; setting
// nullptr disables it again.
TEST(MenuModel, ItemIsGreyedUntilItsCommandHasAHandler) {
  AppState s;
  CommandRegistry registry;
  const MenuEntry& open = entryOf(Command::Loaddat);
  EXPECT_FALSE(itemEnabled(open, s, registry));
  registry.set(Command::Loaddat, [] { return kStayOpen; });
  EXPECT_TRUE(itemEnabled(open, s, registry));
  registry.set(Command::Loaddat, nullptr);
  EXPECT_FALSE(itemEnabled(open, s, registry));
}

// Toggle items count as enabled even with an empty registry, including Grid, whose action also
// names a command. Toggling maps 0 to 1 and 1 to 0; the value 7 shows unchecked and toggles to 1.
TEST(MenuModel, ToggleItemsWorkWithoutAnyHandler) {
  AppState s;
  const CommandRegistry none;
  const MenuEntry& soundItem = toggleEntryOf(sound);
  const MenuEntry& gridItem = toggleEntryOf(grid);
  EXPECT_TRUE(itemEnabled(soundItem, s, none));
  EXPECT_TRUE(itemEnabled(gridItem, s, none));  // its redraw is not there yet

  s.options.sound = 0;
  // A toggle action returns kStayOpen even when no handler runs.
  EXPECT_EQ(runAction(soundItem.action, s, none), kStayOpen);
  EXPECT_EQ(s.options.sound, 1);
  EXPECT_TRUE(itemChecked(soundItem, s));
  runAction(soundItem.action, s, none);
  EXPECT_EQ(s.options.sound, 0);
  EXPECT_FALSE(itemChecked(soundItem, s));

  // A value other than 0 or 1 shows no check mark; toggling shows one.
  s.options.sound = 7;
  EXPECT_FALSE(itemChecked(soundItem, s));
  runAction(soundItem.action, s, none);
  EXPECT_EQ(s.options.sound, 1);
}

// The handler records the flag it sees. The values 1 then 0 show the flag is flipped before the
// chained command runs, on each click.
TEST(MenuModel, ChainedCommandRunsAfterTheToggle) {
  AppState s;
  CommandRegistry registry;
  std::vector<std::int32_t> gridSeenByRedraw;
  registry.set(Command::Gitter, [&] {
    gridSeenByRedraw.push_back(s.options.grid);
    return kStayOpen;
  });
  const MenuEntry& gridItem = toggleEntryOf(grid);
  s.options.grid = 0;
  runAction(gridItem.action, s, registry);
  runAction(gridItem.action, s, registry);
  EXPECT_EQ(gridSeenByRedraw, (std::vector<std::int32_t>{1, 0}));
}

// Every command below has a handler, so an item that is grey is grey only because of its binding.
TEST(MenuModel, GreyBindingWinsOverARegisteredHandler) {
  AppState s;
  CommandRegistry registry;
  for (Command c : {Command::Vast4, Command::Last1, Command::Zona1, Command::Undodel, Command::Dummy})
    registry.set(c, [] { return kStayOpen; });

  s.doc.threePhaseFlag = 0;  // railway drawing
  EXPECT_FALSE(itemEnabled(entryOf(Command::Vast4), s, registry));
  EXPECT_FALSE(itemEnabled(entryOf(Command::Last1), s, registry));
  EXPECT_FALSE(itemEnabled(entryOf(Command::Zona1), s, registry));
  s.doc.threePhaseFlag = 1;
  EXPECT_TRUE(itemEnabled(entryOf(Command::Vast4), s, registry));

  // Undo delete: grey at start, available after a deletion, grey again when
  // every deletion has been undone.
  const MenuEntry& undo = entryOf(Command::Undodel);
  EXPECT_FALSE(itemEnabled(undo, s, registry));
  s.doc.table.deletionCounter = -1;
  EXPECT_TRUE(itemEnabled(undo, s, registry));
  s.doc.table.deletionCounter = 0;
  EXPECT_FALSE(itemEnabled(undo, s, registry));

  // Copy stays grey in every state.
  s.options.editMarks = {0, 1, 0};
  // Copy's binding always answers zero, even while editMarks marks its slot.
  EXPECT_FALSE(itemEnabled(entryOf(Command::Dummy), s, registry));
}

// A command without a handler does nothing and returns kStayOpen. The listener fires once, for the
// real set only, because setting Command::None is dropped.
TEST(MenuModel, RegistryRunsHandlersAndReportsChanges) {
  CommandRegistry registry;
  int changes = 0;
  registry.setChangeListener([&] { ++changes; });
  EXPECT_FALSE(registry.has(Command::Info));
  EXPECT_EQ(registry.run(Command::Info), kStayOpen);  // nothing registered: nothing happens
  int runs = 0;
  // The comma operator counts the run and then returns 1, showing that run passes the handler's
  // result through.
  registry.set(Command::Info, [&] { return ++runs, 1; });
  EXPECT_EQ(registry.run(Command::Info), 1);
  EXPECT_EQ(runs, 1);
  registry.set(Command::None, [] { return 0; });  // not a command: ignored
  EXPECT_FALSE(registry.has(Command::None));
  EXPECT_EQ(changes, 1);
}

// ---- toolbar ------------------------------------------------------------------

TEST(MenuModel, ToolbarButtonsInButtonOrder) {
  struct Expected {
    std::string_view released, pressed;
    std::int32_t type;
    int word;
  };
  // Rows are in button order, and tipIndex is the 1-based position. The ninth button uses state
  // word 13, buttons 10 to 14 use words 8 to 12, and the last uses word 14.
  const Expected expected[] = {
      {"GEN_OFF", "GEN_ON", 1, 0},  {"NET_OFF", "NET_ON", 6, 1},  {"TR2_OFF", "TR2_ON", 2, 2},
      {"TR3_OFF", "TR3_ON", 14, 3}, {"BAR_OFF", "BAR_ON", 3, 4},  {"BRK_OFF", "BRK_ON", 8, 5},
      {"LIN_OFF", "LIN_ON", 4, 6},  {"IMP_OFF", "IMP_ON", 5, 7},  {"SER_OFF", "SER_ON", 15, 13},
      {"MOT_OFF", "MOT_ON", 9, 8},  {"WDL_OFF", "WDL_ON", 12, 9}, {"MAK_OFF", "MAK_ON", 10, 10},
      {"T_G_OFF", "T_G_ON", 11, 11}, {"P_G_OFF", "P_G_ON", 13, 12}, {"MET_OFF", "MET_ON", 16, 14},
  };
  const auto buttons = toolbarButtons();
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    SCOPED_TRACE(i + 1);
    const ToolbarButton& b = buttons[static_cast<std::size_t>(i)];
    const Expected& x = expected[i];
    EXPECT_EQ(b.tipIndex, i + 1);
    EXPECT_EQ(b.releasedBitmap, x.released);
    EXPECT_EQ(b.pressedBitmap, x.pressed);
    EXPECT_EQ(b.elementType, x.type);
    EXPECT_EQ(b.stateWord, x.word);
  }
}

// Pressing button n sets only its state word to 1 and clears the other fourteen; for example,
// button 12 sets word 10. Numbers outside 1..kToolbarButtonCount leave the array unchanged.
TEST(MenuModel, PressingAToolbarButtonReleasesThePreviousOne) {
  EditState edit;
  pressToolbarButton(edit, 9);  // serial impedance: the fourteenth word
  std::array<std::int32_t, 15> expected{};
  expected[13] = 1;
  EXPECT_EQ(edit.toolbarButtons, expected);
  EXPECT_TRUE(toolbarButtonPressed(edit, 9));

  pressToolbarButton(edit, 12);  // on the second row whatever the split
  expected = {};
  expected[10] = 1;
  EXPECT_EQ(edit.toolbarButtons, expected);
  for (int b = 1; b <= kToolbarButtonCount; ++b) EXPECT_EQ(toolbarButtonPressed(edit, b), b == 12) << b;

  pressToolbarButton(edit, 0);  // no such button: nothing changes
  pressToolbarButton(edit, 16);
  EXPECT_EQ(edit.toolbarButtons, expected);
}

// A click presses the button and returns Command::Xdraw0. Clicking the button that is already
// pressed clears every word and returns Command::Modify.
TEST(MenuModel, ASecondClickReleasesTheToolbarButtonBackToModify) {
  EditState edit;
  EXPECT_EQ(clickToolbarButton(edit, 9), Command::Xdraw0);
  EXPECT_TRUE(toolbarButtonPressed(edit, 9));
  EXPECT_EQ(clickToolbarButton(edit, 12), Command::Xdraw0) << "another button is pressed, not released";
  EXPECT_FALSE(toolbarButtonPressed(edit, 9));
  EXPECT_TRUE(toolbarButtonPressed(edit, 12));

  EXPECT_EQ(clickToolbarButton(edit, 12), Command::Modify);
  EXPECT_EQ(edit.toolbarButtons, (std::array<std::int32_t, 15>{})) << "no button pressed";
  EXPECT_EQ(clickToolbarButton(edit, 12), Command::Xdraw0) << "and the next click presses it again";
}

// Without a failure handler, AllocationError from a command escapes run. Once a handler is set,
// its result replaces the command's for both AllocationError and std::bad_alloc, and normal
// commands are untouched. runGuarded applies the same guard to any callable.
TEST(MenuModel, AllocationFailuresOfACommandGoToTheirHandler) {
  CommandRegistry registry;
  registry.set(Command::Loaddat, [] () -> int { throw AllocationError(); });
  registry.set(Command::Savedat, [] () -> int { throw std::bad_alloc(); });
  registry.set(Command::Neudat, [] { return kStayOpen; });
  EXPECT_THROW(registry.run(Command::Loaddat), AllocationError) << "nobody to tell: thrown on";

  int handled = 0;
  registry.setAllocationFailureHandler([&] {
    ++handled;
    return kCloseWindow;
  });
  EXPECT_EQ(registry.run(Command::Loaddat), kCloseWindow);
  EXPECT_EQ(registry.run(Command::Savedat), kCloseWindow);
  EXPECT_EQ(registry.run(Command::Neudat), kStayOpen);
  EXPECT_EQ(registry.runGuarded([] () -> int { throw std::bad_alloc(); }), kCloseWindow);
  EXPECT_EQ(handled, 3);

  // Should the report itself run out of memory, the program still ends.
  registry.setAllocationFailureHandler([] () -> int { throw std::bad_alloc(); });
  EXPECT_EQ(registry.run(Command::Loaddat), kCloseWindow);
}

// ---- the core's own commands --------------------------------------------------

TEST(CoreCommands, ModifyAndRemoveSetModeMarksAndStatusText) {
  // REMOVE and MODIFY each set editMode and make their own editMarks slot the only 1: slot 2 for
  // delete, slot 0 for modify. Each also writes the localised mode text and calls statusChanged
  // once, two calls in all.
  AppState s;
  s.texts = UiTexts::german();
  int statusShown = 0;
  s.hooks.statusChanged = [&] { ++statusShown; };

  EXPECT_EQ(REMOVE(s), kStayOpen);
  EXPECT_EQ(s.edit.editMode, EDIT_DELETE);
  EXPECT_EQ(s.options.editMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
  EXPECT_EQ(s.status.modeText.trimmed(), "Netzelement l\xF6schen");

  EXPECT_EQ(MODIFY(s), kStayOpen);
  EXPECT_EQ(s.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(s.options.editMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(s.status.modeText.trimmed(), "Netzelement \xE4ndern");
  EXPECT_EQ(statusShown, 2);
}

TEST(CoreCommands, StatusTextIsCutToItsField) {
  // The text is cut to 28 characters: "A status text that is longer" is exactly 28 long.
  AppState s;
  s.texts.status.texts = {"A status text that is longer than twenty-eight characters   "};
  setStatusText(s, 1);
  EXPECT_EQ(s.status.modeText.view(), "A status text that is longer");
}

TEST(CoreCommands, SymbolStandardsAreExclusiveAndRedraw) {
  // SYMBOL(k) sets slot k-1 to 1 and clears the others. The order 2, 3, 1 shows the previous
  // choice is cleared, and each call asks for one full redraw.
  AppState s;
  int redraws = 0;
  s.hooks.fullRedraw = [&] { ++redraws; };
  const std::array<std::array<std::int32_t, 3>, 3> expected = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int k : {2, 3, 1}) {
    SYMBOL(s, k);
    EXPECT_EQ(s.options.symbolStandard, expected[static_cast<std::size_t>(k - 1)]);
  }
  EXPECT_EQ(redraws, 3);
}

TEST(CoreCommands, SelvarSwitchesInputOfReliabilityDataOn) {
  // After the reliability toggle is switched off through its menu action, the Selvar command turns
  // it back on without showing any message.
  AppState s;
  ScriptedInteraction ui;
  CommandRegistry registry;
  registerCoreCommands(registry, s, ui, {});
  const MenuEntry& reliabilityItem = toggleEntryOf(reliability);
  runAction(reliabilityItem.action, s, registry);  // the user switches it off
  EXPECT_FALSE(itemChecked(reliabilityItem, s));
  runAction(entryOf(Command::Selvar).action, s, registry);
  EXPECT_TRUE(itemChecked(reliabilityItem, s));
  EXPECT_TRUE(ui.records().empty());
}

TEST(CoreCommands, ReliabilityControlDialogTitleFollowsTheLanguage) {
  // Only language 1 gets its own title; 0, 2 and the out-of-range code 7 all give the English one.
  struct Case {
    std::int32_t language;
    std::string_view title;
  };
  const Case cases[] = {{1, "Steuerdaten Zuverl\xE4ssigkeit"}, {0, "Control data reliability"},
                        {2, "Control data reliability"}, {7, "Control data reliability"}};
  for (const Case& c : cases) EXPECT_EQ(reliabilityControlTitle(languageFromCode(c.language)), c.title);
}

TEST(CoreCommands, HomepageOpensTheAddressOrSaysThatNoneIsSet) {
  // An address of only blanks counts as unset: a message is shown and the opener is not called. A
  // real address goes to the opener unchanged, with no further message.
  AppState s;
  s.texts = UiTexts::german();
  s.currentLanguage = 1;
  std::vector<std::string> opened;
  const auto open = [&](std::string_view a) { opened.emplace_back(a); };

  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  HOMEPAGE(s, ui, "   ", open);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].title, "Homepage");
  EXPECT_EQ(ui.records()[0].text, "Es ist keine Homepage eingetragen.");
  EXPECT_TRUE(opened.empty());

  HOMEPAGE(s, ui, "https://example.org/kalviro", open);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/kalviro"}));
  EXPECT_EQ(ui.records().size(), 1u);
}

TEST(CoreCommands, RegisteredCommandsRunThroughTheRegistry) {
  // registerCoreCommands binds these handlers to the given state, so running them through the
  // registry changes s directly.
  AppState s;
  ScriptedInteraction ui;
  CommandRegistry registry;
  registerCoreCommands(registry, s, ui, {});
  for (Command c : {Command::Modify, Command::Remove, Command::Dummy, Command::Symbol1, Command::Symbol2,
                    Command::Symbol3, Command::Selvar, Command::Homepage})
    EXPECT_TRUE(registry.has(c)) << commandName(c);
  registry.run(Command::Remove);
  EXPECT_EQ(s.edit.editMode, EDIT_DELETE);
  registry.run(Command::Symbol3);
  EXPECT_EQ(s.options.symbolStandard[2], 1);
}

}  // namespace
}  // namespace kalviro
