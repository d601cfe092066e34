/*
 * Tests the keyboard accelerator table: key names such as "CTRL+SHIFT+F2" parse into chords, and
 * the table lists 47 keys in a fixed order with the command each runs and the option each may
 * flip. Every key is found again by its own chord, and runAction applies the toggle and the
 * command against an AppState and a CommandRegistry.
 */
#include "core/shell/accelerators.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kalviro {
namespace {

TEST(Accelerators, KeyNamesParse) {
  struct Case {
    std::string_view name;
    // Chords are written {key, ctrl, shift, alt}, as the CTRL+A and ALT+M cases show.
    KeyChord chord;
  };
  const Case cases[] = {
      {"CTRL+A", {Key::A, true, false, false}},
      {"ALT+M", {Key::M, false, false, true}},
      {"ESC", {Key::Escape}},
      {"ENTER", {Key::Enter}},
      {"PGDN", {Key::PageDown}},
      {"F12", {Key::F12}},
      {"CTRL+SHIFT+F2", {Key::F2, true, true, false}},
      {"SHIFT+ALT+F2", {Key::F2, false, true, true}},
      {"ALT+BACKSPACE", {Key::Backspace, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chord = parseKeyName(c.name);
    ASSERT_TRUE(chord.has_value());
    EXPECT_EQ(*chord, c.chord);
  }
  // Refused: empty or dangling names, a repeated modifier, function numbers outside 1 to 12 or
  // with a leading zero, unknown modifiers, lowercase letters and keys of more than one letter.
  for (std::string_view bad :
       {"", "CTRL+", "+A", "CTRL+CTRL+A", "F0", "F01", "F13", "META+A", "a", "AB", "CTRL+a"})
    EXPECT_FALSE(parseKeyName(bad).has_value()) << bad;
}

struct ExpectedKey {
  std::string_view key;
  std::string_view command;
  // Gives the address of the option the key flips; null means it flips none.
  std::int32_t* (*toggled)(AppState&) = nullptr;
};

// Each helper names one option field so the table's toggle can be compared with it by address.
std::int32_t* openDialog(AppState& s) { return &s.options.openDialogBox; }
std::int32_t* levels(AppState& s) { return &s.options.levelsColoured; }
std::int32_t* autoNames(AppState& s) { return &s.options.autoNames; }
std::int32_t* grid(AppState& s) { return &s.options.grid; }
std::int32_t* sound(AppState& s) { return &s.options.sound; }

TEST(Accelerators, TableInRegistrationOrder) {
  // An empty command means the key only flips its option; CTRL+F, CTRL+R and ENTER all run GITTER,
  // and CTRL+Q and ALT+F4 both run EXITDRAW.
  const ExpectedKey expected[] = {
      {"CTRL+A", "ANSI"},           {"CTRL+C", "CLIPBOARD"},       {"CTRL+D", "", openDialog},
      {"CTRL+F", "GITTER", levels}, {"CTRL+I", "INFO"},            {"CTRL+K", "SCR"},
      {"CTRL+L", "LFR"},            {"ALT+M", "METAFILE"},         {"ESC", "EXITARRANGE"},
      {"ENTER", "GITTER"},          {"CTRL+N", "", autoNames},     {"CTRL+O", "LOADDAT"},
      {"CTRL+P", "DRUCKEN"},        {"CTRL+Q", "EXITDRAW"},        {"ALT+F4", "EXITDRAW"},
      {"CTRL+R", "GITTER", grid},   {"CTRL+S", "SAVEDAT"},         {"CTRL+T", "", sound},
      {"CTRL+Z", "ZOOM"},           {"LEFT", "LFTSCROLL"},         {"RIGHT", "RGTSCROLL"},
      {"UP", "UPSCROLL"},           {"DOWN", "DWNSCROLL"},         {"PGUP", "PGUPSCROLL"},
      {"PGDN", "PGDWNSCROLL"},      {"HOME", "HOMESCROLL"},        {"END", "ENDSCROLL"},
      {"F1", "HELP_CONTENTS"},      {"F2", "VAST1"},               {"CTRL+F2", "STEUER_VASTRON"},
      {"SHIFT+F2", "VAST10"},       {"CTRL+SHIFT+F2", "VAST4"},    {"ALT+F2", "PLOTDAT"},
      {"SHIFT+ALT+F2", "VAST11"},   {"F3", "LAST1"},               {"SHIFT+F3", "LAST0"},
      {"CTRL+F3", "STEUER_L"},      {"F4", "KURZ1"},               {"SHIFT+F4", "KURZ0"},
      {"CTRL+F4", "STEUER_K"},      {"F5", "SELVAR"},              {"CTRL+F5", "CTRLSELVAR"},
      {"F6", "ZONA1"},              {"F7", "VAST7"},               {"F12", "VAST8"},
      {"CTRL+U", "UNDOMOVE"},       {"ALT+BACKSPACE", "UNDODEL"},
  };
  const auto table = accelerators();
  ASSERT_EQ(table.size(), std::size(expected));
  EXPECT_EQ(table.size(), 47u);
  AppState s;
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(table[i].keyName, expected[i].key);
    EXPECT_EQ(commandName(table[i].action.command), expected[i].command);
    if (expected[i].toggled == nullptr) {
      EXPECT_EQ(table[i].action.toggle, nullptr);
    } else {
      ASSERT_NE(table[i].action.toggle, nullptr);
      // The toggle returns a reference into s; equal addresses prove it reaches the same field,
      // not just an equal value.
      EXPECT_EQ(&table[i].action.toggle(s), expected[i].toggled(s));
    }
  }
}

TEST(Accelerators, EveryKeyParsesAndIsFoundAgain) {
  std::set<std::string> seen;
  for (const Accelerator& a : accelerators()) {
    SCOPED_TRACE(a.keyName);
    const auto chord = parseKeyName(a.keyName);
    ASSERT_TRUE(chord.has_value());
    // Pointer equality means the lookup returns this very entry, so no earlier entry has the same
    // chord.
    EXPECT_EQ(findAccelerator(*chord), &a);
    EXPECT_TRUE(seen.insert(std::string(a.keyName)).second);
  }
  // Unbound chords give nullptr; plain A is unbound although CTRL+A is bound.
  EXPECT_EQ(findAccelerator({Key::F9}), nullptr);
  EXPECT_EQ(findAccelerator({Key::A}), nullptr);  // A without Ctrl
}

TEST(Accelerators, KeysToggleTheirOptionsAndRunTheirCommands) {
  AppState s;
  CommandRegistry registry;
  std::vector<std::string> ran;
  for (Command c : {Command::Gitter, Command::Vast1, Command::Undodel})
    registry.set(c, [&ran, c] {
      ran.emplace_back(commandName(c));
      return kStayOpen;
    });
  // Parses, looks up and runs in one step, so every name passed here must be bound.
  const auto press = [&](std::string_view name) {
    const Accelerator* a = findAccelerator(*parseKeyName(name));
    return runAction(a->action, s, registry);
  };

  s.options.levelsColoured = 1;
  // CTRL+F flips levelsColoured from 1 to 0 and also runs GITTER.
  press("CTRL+F");
  EXPECT_EQ(s.options.levelsColoured, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"GITTER"}));

  s.options.openDialogBox = 1;
  // CTRL+D only flips openDialogBox; no command runs, so ran is unchanged.
  press("CTRL+D");
  EXPECT_EQ(s.options.openDialogBox, 0);

  // Keys act whatever the menus would grey: a railway drawing, no deletion.
  s.doc.threePhaseFlag = 0;
  s.doc.table.deletionCounter = 0;
  press("F2");
  press("ALT+BACKSPACE");
  EXPECT_EQ(ran, (std::vector<std::string>{"GITTER", "VAST1", "UNDODEL"}));

  // No handler: nothing happens, the window stays open.
  EXPECT_EQ(press("F7"), kStayOpen);
  EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
}  // namespace kalviro
