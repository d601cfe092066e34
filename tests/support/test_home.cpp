// Every test program runs with a home and configuration, data and cache
// folders of its own below the build folder, set before anything else runs
// (Qt's file dialogs keep their history in the home's configuration), so
// that no test writes to the real home of whoever runs it.  Tests that need
// folders of their own set them with ScopedEnv on top of these.

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace {

struct TestHome {
  TestHome() {
    const std::filesystem::path home = KALVIRO_TEST_HOME;
    const struct {
      const char* variable;
      const char* folder;
    } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
    };
    for (const auto& f : folders) {
      const std::filesystem::path p = home / f.folder;
      std::error_code ec;
      std::filesystem::create_directories(p, ec);
      ::setenv(f.variable, p.c_str(), 1);
    }
  }
};

const TestHome testHome;

}  // namespace
