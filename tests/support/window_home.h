#pragma once
// A home of the test's own below `folder` (HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME set through `env`) with `records` as the user's
// configuration, for tests that start the whole program.

#include <filesystem>
#include <fstream>

#include "core/settings/configuration.h"
#include "support/scoped_env.h"

namespace kalviro::testing_support {

inline void useHomeWithConfiguration(ScopedEnv& env, const std::filesystem::path& folder, const ConfigRecords& records) {
  env.set("HOME", folder.string());
  env.set("XDG_CONFIG_HOME", (folder / "config").string());
  env.set("XDG_DATA_HOME", (folder / "data").string());
  std::filesystem::create_directories(folder / "config" / "kalviro");
  std::ofstream(folder / "config" / "kalviro" / "kalviro.cfg", std::ios::binary) << formatConfiguration(records);
}

}  // namespace kalviro::testing_support
