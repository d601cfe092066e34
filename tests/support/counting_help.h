#pragma once
// Help that shows nothing and keeps the topics it was asked for.

#include <filesystem>
#include <vector>

#include "platform/help_service.h"

namespace kalviro::testing_support {

struct CountingHelp : HelpService {
  std::vector<int> topics;
  bool showContents(const std::filesystem::path&) override { return true; }
  bool showTopic(const std::filesystem::path&, int topic) override {
    topics.push_back(topic);
    return true;
  }
  bool search(const std::filesystem::path&) override { return true; }
  bool helpOnHelp() override { return false; }
};

}  // namespace kalviro::testing_support
