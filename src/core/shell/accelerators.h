#pragma once
// The accelerator keys of the main window, a table of their own beside the
// menus: some keys have no menu item, two do less than the item that shows
// them, and every key acts whatever the grey state of that item.  A key
// whose command has no handler yet does nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/shell/menu_model.h"

namespace kalviro {

// The keys the table uses, independent of any toolkit.  Letters and function
// keys are contiguous so that they can be counted through.
enum class Key : int {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Enter, Backspace, Left, Right, Up, Down, PageUp, PageDown, Home, End,
};

struct KeyChord {
  Key key = Key::A;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// A key name as the accelerator table spells it: modifiers CTRL, SHIFT and
// ALT joined by "+" in any order, then one key (a letter, F1 to F12, ESC,
// ENTER, BACKSPACE, LEFT, RIGHT, UP, DOWN, PGUP, PGDN, HOME, END).  Nothing
// when the name is not of that form.
std::optional<KeyChord> parseKeyName(std::string_view name);

struct Accelerator {
  std::string_view keyName;
  Action action;
};

// The 47 keys in the order of registration.
std::span<const Accelerator> accelerators();

// The accelerator of a key, or nullptr.
const Accelerator* findAccelerator(const KeyChord& chord);

}  // namespace kalviro
