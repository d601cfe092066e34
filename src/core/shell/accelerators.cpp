/*
 * Builds the main window's accelerator table once and resolves a pressed chord to its entry. Each
 * entry pairs a key name with either a plain command or a flag toggle plus an optional follow-up
 * command. Lookup parses each table name back into a KeyChord: modifier prefixes split at '+',
 * then a letter, a function key or a named key. The search is a linear scan in registration order,
 * and the first matching entry wins.
 */
#include "core/shell/accelerators.h"

#include <array>
#include <utility>
#include <vector>

namespace kalviro {

namespace {

// These accessors let a toggle entry reach its option field in whichever AppState it is applied
// to.
std::int32_t& openDialogBox(AppState& s) { return s.options.openDialogBox; }
std::int32_t& levelsColoured(AppState& s) { return s.options.levelsColoured; }
std::int32_t& autoNames(AppState& s) { return s.options.autoNames; }
std::int32_t& grid(AppState& s) { return s.options.grid; }
std::int32_t& sound(AppState& s) { return s.options.sound; }

// A plain key has a null flag access and only a command. A toggle key pairs the flag with the
// command to run after it, which is None when there is none.
Accelerator key(std::string_view name, Command c) { return {name, {nullptr, c}}; }
Accelerator toggleKey(std::string_view name, FlagAccess flag, Command then = Command::None) {
  return {name, {flag, then}};
}

std::vector<Accelerator> buildAccelerators() {
  using enum Command;
  return {
      key("CTRL+A", Ansi),
      key("CTRL+C", Clipboard),
      toggleKey("CTRL+D", openDialogBox),
      // Redraws through GITTER, where the menu item goes through CHGCOLOR
      // (which also resets the current colour index).
      toggleKey("CTRL+F", levelsColoured, Gitter),
      key("CTRL+I", Info),
      key("CTRL+K", Scr),
      key("CTRL+L", Lfr),
      key("ALT+M", Metafile),
      key("ESC", Exitarrange),
      key("ENTER", Gitter),
      toggleKey("CTRL+N", autoNames),
      key("CTRL+O", Loaddat),
      key("CTRL+P", Drucken),
      key("CTRL+Q", Exitdraw),
      key("ALT+F4", Exitdraw),
      toggleKey("CTRL+R", grid, Gitter),
      key("CTRL+S", Savedat),
      toggleKey("CTRL+T", sound),
      key("CTRL+Z", Zoom),
      key("LEFT", Lftscroll),
      key("RIGHT", Rgtscroll),
      key("UP", Upscroll),
      key("DOWN", Dwnscroll),
      key("PGUP", Pgupscroll),
      key("PGDN", Pgdwnscroll),
      key("HOME", Homescroll),
      key("END", Endscroll),
      key("F1", HelpContents),
      key("F2", Vast1),
      key("CTRL+F2", SteuerVastron),
      key("SHIFT+F2", Vast10),
      key("CTRL+SHIFT+F2", Vast4),
      key("ALT+F2", Plotdat),
      key("SHIFT+ALT+F2", Vast11),
      key("F3", Last1),
      key("SHIFT+F3", Last0),
      // Opens the load-flow page directly, where the menu's RIMO item asks.
      key("CTRL+F3", SteuerL),
      key("F4", Kurz1),
      key("SHIFT+F4", Kurz0),
      key("CTRL+F4", SteuerK),
      key("F5", Selvar),
      key("CTRL+F5", Ctrlselvar),
      key("F6", Zona1),
      key("F7", Vast7),
      key("F12", Vast8),
      key("CTRL+U", Undomove),
      key("ALT+BACKSPACE", Undodel),
  };
}

// These are the multi-letter names other than F1 to F12. They are compared exactly, so they must
// be written in upper case.
constexpr std::array<std::pair<std::string_view, Key>, 11> kNamedKeys = {{
    {"ESC", Key::Escape},
    {"ENTER", Key::Enter},
    {"BACKSPACE", Key::Backspace},
    {"LEFT", Key::Left},
    {"RIGHT", Key::Right},
    {"UP", Key::Up},
    {"DOWN", Key::Down},
    {"PGUP", Key::PageUp},
    {"PGDN", Key::PageDown},
    {"HOME", Key::Home},
    {"END", Key::End},
}};

std::optional<Key> parseKey(std::string_view k) {
  // A single letter maps by its offset from Key::A, which relies on A to Z being contiguous: "D"
  // gives Key::A + 3.
  if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (k[0] - 'A'));
  // A function key is 'F' followed by one or two digits. "F12" gives n = 12, which is Key::F1 +
  // 11. "F0", "F13" and "F05" are refused. A lone "F" was already taken above as the letter F.
  if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F') {
    int n = 0;
    for (char c : k.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12 && k[1] != '0') return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
    return std::nullopt;
  }
  for (const auto& [name, key] : kNamedKeys)
    if (name == k) return key;
  return std::nullopt;
}

}  // namespace

// Each prefix ending in '+' must be CTRL, SHIFT or ALT, each used at most once. An unknown,
// repeated or empty modifier gives nothing; "CTRL++A" fails on the empty one. What follows the
// last '+' must be a key: "SHIFT+ALT+F2" sets shift and alt and the key F2.
std::optional<KeyChord> parseKeyName(std::string_view name) {
  KeyChord chord;
  for (;;) {
    const std::size_t plus = name.find('+');
    if (plus == std::string_view::npos) break;
    const std::string_view mod = name.substr(0, plus);
    bool* flag = mod == "CTRL" ? &chord.ctrl : mod == "SHIFT" ? &chord.shift : mod == "ALT" ? &chord.alt : nullptr;
    if (flag == nullptr || *flag) return std::nullopt;
    *flag = true;
    name.remove_prefix(plus + 1);
  }
  const std::optional<Key> key = parseKey(name);
  if (!key) return std::nullopt;
  chord.key = *key;
  return chord;
}

std::span<const Accelerator> accelerators() {
  // This is built on the first call and kept for the program's life. The function-local static
  // makes that initialisation thread-safe, and the span stays valid because the vector is never
  // changed.
  static const std::vector<Accelerator> table = buildAccelerators();
  return table;
}

const Accelerator* findAccelerator(const KeyChord& chord) {
  for (const Accelerator& a : accelerators())
    if (parseKeyName(a.keyName) == chord) return &a;
  return nullptr;
}

}  // namespace kalviro
