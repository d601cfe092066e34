#pragma once
// Shows the program's help documents.  The logic finds the document of the
// interface language and says so when there is none (core/shell/help.h); a
// service only shows a document it is given.  Every call answers whether
// something was shown, so the logic can tell the user when not.

#include <filesystem>

namespace kalviro {

class HelpService {
 public:
  virtual ~HelpService() = default;

  // The document from its beginning.
  virtual bool showContents(const std::filesystem::path& helpFile) = 0;
  // The place of a topic: the document's anchor named by the topic number.
  virtual bool showTopic(const std::filesystem::path& helpFile, int topic) = 0;
  // The document, ready for the user to type a word to look for.
  virtual bool search(const std::filesystem::path& helpFile) = 0;
  // Help on using the help program itself, where the platform has such a
  // thing; false where it has none.
  virtual bool helpOnHelp() = 0;

 protected:
  HelpService() = default;
  HelpService(const HelpService&) = default;
  HelpService& operator=(const HelpService&) = default;
};

}  // namespace kalviro
