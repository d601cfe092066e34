#include "core/files/line_sink.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/files/own_file.h"
#include "core/files/write_protection.h"
#include "text/cp1252.h"
#include "text/fixed_text.h"
#include "platform/bounded_read.h"

namespace kalviro {

LineSink::LineSink(std::string path) : path_(std::move(path)) {}

bool LineSink::checkWriteProtection(UserInteraction& ui, const UiTexts& texts) const {
  if (foreignEntry(path_, within_)) return true;
  return CHECKREADONLY(path_, ui, texts) == 0;
}

void LineSink::reserve(std::size_t bytes) noexcept {
  try {
    content_.reserve(bytes);
  } catch (const std::exception&) {
    // Only a hint: the lines still come, and ask for their memory then.
  }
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
  try {
    if (outOfMemory_) {
      error_ = "\"" + path_ + "\": the lines did not fit in memory";
    } else {
      AtomicFileWriter file{std::filesystem::path(path_), optionsFor(replace)};
      file.write(content_);
      if (file.commit()) return true;
      return reportFailure(ui, texts, file);
    }
  } catch (const std::bad_alloc&) {
    error_ = "out of memory";
  }
  return report(ui, texts, ENOMEM);
}

FileReplaceOptions LineSink::optionsFor(const FileReplaceOptions& replace) const {
  FileReplaceOptions options = replace;
  if (options.within.empty()) options.within = within_;
  return options;
}

bool LineSink::reportFailure(UserInteraction& ui, const UiTexts& texts, const AtomicFileWriter& file) {
  error_ = file.error();
  if (file.refused()) {
    showOwnFileRefusal(ui, file.refusedPath(), texts.language);
    return false;
  }
  return report(ui, texts, file.errorNumber());
}

bool LineSink::report(UserInteraction& ui, const UiTexts& texts, int errnum) const {
  // The user learns which file and why: a missing folder, a refused
  // permission and a full disk call for different remedies.
  std::string text = std::string(trimRight(texts.saveMessages(6))) + " " + utf8ToCp1252Lossy(path_);
  if (errnum != 0) text += "\r\r" + utf8ToCp1252Lossy(std::system_category().message(errnum));
  ui.messageBox(trimRight(texts.saveMessages(2)), text, MessageIcon::Stop, MessageButtons::Ok);
  return false;
}

namespace {

// A file that the files written together replace, as it was before.
struct Previous {
  bool existed = false;
  bool readable = false;
  std::string bytes;
};

// The files written together are a few small ones; an old file beyond this
// cannot be given back (and is replaced all the same).
constexpr std::uint64_t kPreviousBytes = 64u << 20;

Previous previousOf(const std::string& path) {
  Previous p;
  std::error_code ec;
  p.existed = std::filesystem::exists(path, ec);
  if (!p.existed) return p;
  BoundedRead read = readFileBounded(path, kPreviousBytes);
  p.readable = read.ok();
  if (p.readable) p.bytes = std::move(read.bytes);
  return p;
}

void giveBack(const std::string& path, const Previous& p, const FileReplaceOptions& replace) {
  if (p.existed) {
    if (p.readable) replaceFileAtomically(path, p.bytes, nullptr, replace);
    return;
  }
  // Only the file this write made goes again, never what a link points to.
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular)
    std::filesystem::remove(path, ec);
}

}  // namespace

bool LineSink::commitTogether(std::span<LineSink* const> sinks, UserInteraction& ui, const UiTexts& texts,
                              const FileReplaceOptions& replace) {
  if (sinks.size() == 1) return sinks.front()->commit(ui, texts, replace);
  LineSink* failed = nullptr;
  try {
    // Every file complete and synced beside its target before any target
    // is touched: a full disk or a refused folder stops here.
    std::vector<std::unique_ptr<AtomicFileWriter>> files;
    for (LineSink* sink : sinks) {
      sink->error_.clear();
      failed = sink;
      if (sink->outOfMemory_) {
        sink->error_ = "\"" + sink->path_ + "\": the lines did not fit in memory";
        return sink->report(ui, texts, ENOMEM);
      }
      auto file = std::make_unique<AtomicFileWriter>(std::filesystem::path(sink->path_), sink->optionsFor(replace));
      file->write(sink->content_);
      if (!file->prepare()) return sink->reportFailure(ui, texts, *file);
      files.push_back(std::move(file));
    }
    std::vector<Previous> previous;
    for (LineSink* sink : sinks) previous.push_back(previousOf(sink->path_));
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (files[i]->commit()) continue;
      for (std::size_t j = 0; j < i; ++j) giveBack(sinks[j]->path_, previous[j], sinks[j]->optionsFor(replace));
      return sinks[i]->reportFailure(ui, texts, *files[i]);
    }
    return true;
  } catch (const std::bad_alloc&) {
    // Memory runs out while the new files are written out or the old ones
    // read, before any file is in place.
    if (failed == nullptr && !sinks.empty()) failed = sinks.front();
    if (failed == nullptr) return false;
    failed->error_ = "out of memory";
  }
  return failed->report(ui, texts, ENOMEM);
}

}  // namespace kalviro
