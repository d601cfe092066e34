#pragma once
// A UserInteraction for tests: every answer is queued beforehand and every
// question is recorded.  A question nobody expected is a test failure, so it
// throws std::logic_error naming the question instead of inventing an answer.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_interaction.h"

namespace kalviro {

class ScriptedInteraction : public UserInteraction {
 public:
  enum class Kind { Message, OpenFile, SaveFile, ElementDialog };

  // One question as it was asked.  Fields that do not apply to its kind keep
  // their defaults.
  struct Record {
    Kind kind = Kind::Message;
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    std::vector<FileFilter> filters;
    std::string startFolder;
    std::string startFile;
    std::int32_t headRow = 0;
    ElementField field;
  };

  // Answers are consumed in order, each kind from its own queue; records()
  // shows the order in which the questions were interleaved.
  void queueAnswer(MessageAnswer answer);
  void queueOpenFile(std::optional<std::string> path);
  // A chosen file (the file-type list left as it was: no entry reported),
  // or nothing for a cancelled dialog.
  void queueSaveFile(std::optional<std::string> path);
  // A file chosen with the file-type entry `filter` selected.
  void queueSaveFile(std::string path, std::size_t filter);
  // `sideEffect` runs when the dialog is "shown", before the result is
  // returned: it plays the user typing into the element's fields.
  void queueElementDialog(DialogResult result, std::function<void()> sideEffect = {});

  const std::vector<Record>& records() const { return records_; }
  // Answers queued but never asked for; a test that expects a question
  // should see this at zero at its end.
  std::size_t pendingAnswers() const;

  MessageAnswer messageBox(std::string_view title, std::string_view text, MessageIcon icon,
                           MessageButtons buttons) override;
  std::optional<std::string> openFileDialog(std::string_view title, const std::vector<FileFilter>& filters,
                                            std::string_view startFolder,
                                            std::string_view startFile) override;
  std::optional<SaveFileChoice> saveFileDialog(std::string_view title, const std::vector<FileFilter>& filters,
                                               std::string_view startFolder,
                                               std::string_view startFile) override;
  DialogResult openElementDialog(std::int32_t headRow, const ElementField& field) override;

 private:
  struct ElementAnswer {
    DialogResult result;
    std::function<void()> sideEffect;
  };

  template <class Answer>
  Answer fileDialog(Kind kind, std::deque<Answer>& queue, std::string_view title,
                    const std::vector<FileFilter>& filters, std::string_view startFolder,
                    std::string_view startFile);

  std::deque<MessageAnswer> answers_;
  std::deque<std::optional<std::string>> openFiles_;
  std::deque<std::optional<SaveFileChoice>> saveFiles_;
  std::deque<ElementAnswer> elementDialogs_;
  std::vector<Record> records_;
};

}  // namespace kalviro
