#pragma once
// Finding the menu item of a command in the menu table, for window tests.

#include <cstddef>
#include <stdexcept>

#include "core/model/app_state.h"
#include "core/shell/menu_model.h"

namespace kalviro::testing_support {

// The index in mainMenu() of the item that runs `c`.
inline std::size_t entryOf(Command c) {
  const auto entries = mainMenu();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == MenuEntryKind::Item && entries[i].action.command == c) return i;
  throw std::logic_error("no menu item for the command");
}

// The index in mainMenu() of the check-mark item that switches `field`.
inline std::size_t toggleEntryOf(std::int32_t* (*field)(AppState&)) {
  AppState probe;
  const auto entries = mainMenu();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].action.toggle != nullptr && &entries[i].action.toggle(probe) == field(probe)) return i;
  throw std::logic_error("no toggle item for the flag");
}

}  // namespace kalviro::testing_support
