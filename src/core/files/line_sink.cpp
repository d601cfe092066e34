#include "core/files/line_sink.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/files/own_file.h"
#include "core/files/write_protection.h"
#include "core/text/cp1252.h"
#include "core/text/fixed_text.h"

namespace kalviro {

LineSink::LineSink(std::string path) : path_(std::move(path)) {}

bool LineSink::checkWriteProtection(UserInteraction& ui, const UiTexts& texts) const {
  if (foreignEntry(path_, within_)) return true;
  return CHECKREADONLY(path_, ui, texts) == 0;
}

void LineSink::line(std::string_view text) {
  if (outOfMemory_) return;
  try {
    if (marker_.empty()) {
      content_ += text;
    } else {
      content_ += withMarker(text, marker_);
    }
    content_ += "\r\n";
    ++lineCount_;
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  } catch (const std::length_error&) {
    outOfMemory_ = true;
  }
  // A file that could not be collected whole is never written; its memory
  // goes back at once.
  if (outOfMemory_) std::string().swap(content_);
}

std::vector<std::string_view> LineSink::lines() const {
  std::vector<std::string_view> out;
  out.reserve(lineCount_);
  std::string_view rest = content_;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    out.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  return out;
}

bool LineSink::commit(UserInteraction& ui, const UiTexts& texts, const FileReplaceOptions& replace) {
  error_.clear();
  int errnum = ENOMEM;
  try {
    if (outOfMemory_) {
      error_ = "\"" + path_ + "\": the lines did not fit in memory";
    } else {
      FileReplaceOptions options = replace;
      if (options.within.empty()) options.within = within_;
      AtomicFileWriter file{std::filesystem::path(path_), options};
      file.write(content_);
      if (file.commit()) return true;
      error_ = file.error();
      errnum = file.errorNumber();
      if (file.refused()) {
        showOwnFileRefusal(ui, file.refusedPath(), texts.language);
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    error_ = "out of memory";
    errnum = ENOMEM;
  }
  // The user learns which file and why: a missing folder, a refused
  // permission and a full disk call for different remedies.
  std::string text = std::string(trimRight(texts.saveMessages(6))) + " " + utf8ToCp1252Lossy(path_);
  if (errnum != 0) text += "\r\r" + utf8ToCp1252Lossy(std::system_category().message(errnum));
  ui.messageBox(trimRight(texts.saveMessages(2)), text, MessageIcon::Stop, MessageButtons::Ok);
  return false;
}

}  // namespace kalviro
