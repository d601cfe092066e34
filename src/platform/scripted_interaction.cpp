/*
 * Answers UserInteraction calls from queues filled by a test. Each call appends a Record of what
 * was asked, then takes the next queued answer of its own kind. Messages, open dialogs, save
 * dialogs and element dialogs each have a separate first-in-first-out queue, so only the order
 * within one kind has to match the code under test. A call with nothing queued, or a message
 * answer the box does not offer, throws std::logic_error. pendingAnswers() lets a test check that
 * every queued answer was used.
 */
#include "platform/scripted_interaction.h"

#include <stdexcept>
#include <utility>

#include "text/cp1252.h"

namespace kalviro {
namespace {

// Exception texts end up in test output, which is UTF-8.
std::string readable(std::string_view cp1252) {
  // A "\r\n" pair becomes two line breaks, which is harmless since the text is only read by
  // people.
  std::string s = cp1252ToUtf8(cp1252);
  for (char& c : s) {
    if (c == '\r') c = '\n';
  }
  return s;
}

const char* answerName(MessageAnswer a) {
  switch (a) {
    case MessageAnswer::Ok: return "Ok";
    case MessageAnswer::Yes: return "Yes";
    case MessageAnswer::No: return "No";
    case MessageAnswer::Cancel: return "Cancel";
  }
  // Reached only for a value outside the enum's named cases.
  return "?";
}

// True when the box's buttons include the answer. These are the same sets that qtButtons puts on a
// real box.
bool offers(MessageButtons buttons, MessageAnswer a) {
  switch (buttons) {
    case MessageButtons::Ok: return a == MessageAnswer::Ok;
    case MessageButtons::YesNo: return a == MessageAnswer::Yes || a == MessageAnswer::No;
    case MessageButtons::YesNoCancel:
      return a == MessageAnswer::Yes || a == MessageAnswer::No || a == MessageAnswer::Cancel;
    case MessageButtons::OkCancel: return a == MessageAnswer::Ok || a == MessageAnswer::Cancel;
  }
  return false;
}

}  // namespace

void ScriptedInteraction::queueAnswer(MessageAnswer answer) { answers_.push_back(answer); }

void ScriptedInteraction::queueOpenFile(std::optional<std::string> path) {
  openFiles_.push_back(std::move(path));
}

void ScriptedInteraction::queueSaveFile(std::optional<std::string> path) {
  // Queues a path with no filter index. An empty optional queues a dialog the user cancelled.
  if (path)
    saveFiles_.push_back(SaveFileChoice{std::move(*path), std::nullopt});
  else
    saveFiles_.push_back(std::nullopt);
}

// Queues a save choice as if the user had picked the entry at index filter in the dialog's filter
// list.
void ScriptedInteraction::queueSaveFile(std::string path, std::size_t filter) {
  saveFiles_.push_back(SaveFileChoice{std::move(path), filter});
}

// The side effect runs when the dialog is answered, before its result is returned, so a test can
// change data the way the real dialog would.
void ScriptedInteraction::queueElementDialog(DialogResult result, std::function<void()> sideEffect) {
  elementDialogs_.push_back({result, std::move(sideEffect)});
}

// Counts the unused answers of all four kinds. Zero at the end of a test means every scripted
// answer was taken.
std::size_t ScriptedInteraction::pendingAnswers() const {
  return answers_.size() + openFiles_.size() + saveFiles_.size() + elementDialogs_.size();
}

MessageAnswer ScriptedInteraction::messageBox(std::string_view title, std::string_view text, MessageIcon icon,
                                              MessageButtons buttons) {
  Record r;
  r.kind = Kind::Message;
  r.title = title;
  r.text = text;
  r.icon = icon;
  r.buttons = buttons;
  // The record is stored before any check, so a call that throws still appears in records_.
  records_.push_back(std::move(r));

  const std::string question = "message box \"" + readable(title) + "\": " + readable(text);
  if (answers_.empty()) throw std::logic_error("ScriptedInteraction: unexpected " + question);
  const MessageAnswer answer = answers_.front();
  // The answer is removed before it is checked, so an answer that does not fit the box is used up
  // as well.
  answers_.pop_front();
  // A scripted answer the box cannot give means the test and the code
  // disagree about which question is asked.
  if (!offers(buttons, answer)) {
    throw std::logic_error(std::string("ScriptedInteraction: answer ") + answerName(answer) +
                           " is not a button of " + question);
  }
  return answer;
}

// Shared by both file dialogs. Answer is the queue's element type, so an open dialog returns the
// queued optional path and a save dialog the queued optional SaveFileChoice.
template <class Answer>
Answer ScriptedInteraction::fileDialog(Kind kind, std::deque<Answer>& queue, std::string_view title,
                                       const std::vector<FileFilter>& filters, std::string_view startFolder,
                                       std::string_view startFile) {
  Record r;
  r.kind = kind;
  r.title = title;
  r.filters = filters;
  r.startFolder = startFolder;
  r.startFile = startFile;
  records_.push_back(std::move(r));

  if (queue.empty()) {
    throw std::logic_error(std::string("ScriptedInteraction: unexpected ") +
                           (kind == Kind::OpenFile ? "open" : "save") + " file dialog \"" + readable(title) +
                           "\"");
  }
  // Moving the front element out before pop_front avoids copying the path.
  Answer answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

std::optional<std::string> ScriptedInteraction::openFileDialog(std::string_view title,
                                                               const std::vector<FileFilter>& filters,
                                                               std::string_view startFolder,
                                                               std::string_view startFile) {
  return fileDialog(Kind::OpenFile, openFiles_, title, filters, startFolder, startFile);
}

std::optional<SaveFileChoice> ScriptedInteraction::saveFileDialog(std::string_view title,
                                                                  const std::vector<FileFilter>& filters,
                                                                  std::string_view startFolder,
                                                                  std::string_view startFile) {
  return fileDialog(Kind::SaveFile, saveFiles_, title, filters, startFolder, startFile);
}

DialogResult ScriptedInteraction::openElementDialog(std::int32_t headRow, const ElementField& field) {
  Record r;
  r.kind = Kind::ElementDialog;
  r.headRow = headRow;
  r.field = field;
  // As in messageBox, the call is recorded before the queue is checked, so an unexpected dialog
  // still appears in records_.
  records_.push_back(std::move(r));

  if (elementDialogs_.empty()) {
    throw std::logic_error("ScriptedInteraction: unexpected element data dialog for head row " +
                           std::to_string(headRow) + ", field kind " + std::to_string(field.kind) +
                           " at row offset " + std::to_string(field.rowOffset) + ", column " +
                           std::to_string(field.column));
  }
  ElementAnswer answer = std::move(elementDialogs_.front());
  elementDialogs_.pop_front();
  // An empty side effect is skipped, and only the result is returned.
  if (answer.sideEffect) answer.sideEffect();
  return answer.result;
}

}  // namespace kalviro
