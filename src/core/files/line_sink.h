#pragma once
// The lines of one file for the external programs, collected in memory and
// written in one go: Windows-1252 bytes as given, every line ended with
// CRLF (the peer programs are Windows programs reading text lines), the
// file replaced through a temporary file so that a failure leaves the old
// file as it was.
//
// A writer uses it like this:
//
//   LineSink sink(path);
//   if (!sink.checkWriteProtection(ui, texts)) return 1;  // user kept it
//   sink.comment(" Network Data");
//   sink.ruler();
//   sink.card(InputCard("R").name(1, a).name(2, b));
//   ...                                   // a cancelled dialog: return 1,
//   if (!sink.commit(ui, texts)) return 1; // nothing is written
//
// Errors are reported by the sink itself: commit() shows every failure
// (the file cannot be created, the disk is full, the rename is refused,
// memory ran out while collecting) in one message box through the
// UserInteraction seam, in the interface language with the path and the
// system's reason, and returns false; a link in the file's place, or on the
// way from the folder named in FileReplaceOptions::within to it, is refused
// with the message of ownFileRefusal.  The writer only stops; it never shows
// a message of its own for a failed write.  A kept write protection is the
// user's own decision and is not reported.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files/input_card.h"
#include "core/settings/ui_texts.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

class LineSink {
 public:
  // `path` is the native path of the file to write.
  explicit LineSink(std::string path);
  // The same, confined to `within` (see confineTo).
  LineSink(std::string path, std::string within) : path_(std::move(path)), within_(std::move(within)) {}

  const std::string& path() const { return path_; }

  // The folder the file belongs in (the drawing's): it is written only
  // below it, and no folder on the way may be a link
  // (FileReplaceOptions::within, which commit() takes from here when the
  // options name none).
  void confineTo(std::string folder) { within_ = std::move(folder); }

  // CHECKREADONLY on the path, to be called before the writer fetches its
  // first value (the question comes before any data dialog): false when
  // the user keeps the file's write protection, and the writer then gives
  // up.  Writers whose files are written without the question skip it; a
  // protected file then fails at commit() and is reported there.  A link in
  // the file's place (or on the way to it) is never asked about: commit()
  // refuses it, and the protection of a file elsewhere stays.
  bool checkWriteProtection(UserInteraction& ui, const UiTexts& texts) const;

  // Room for about `bytes` bytes of lines ahead, so that a file of many
  // megabytes is collected without being copied as it grows.  Only a hint:
  // without the memory nothing changes.
  void reserve(std::size_t bytes) noexcept;

  // A line as given, without trimming or cutting (free lines such as "E",
  // "ENDE", "##4.", "#TKOPPEL.MAC", "@ #LEN=").
  void line(std::string_view text);
  void card(const InputCard& card) { line(card.line()); }
  void card(const PlotCard& card) { line(card.line()); }
  // "$" followed by the text; comment("") is the separator line "$".
  void comment(std::string_view text) { line(commentLine(text)); }
  void ruler() { line(kRulerLine); }

  // From now on every line is filled to column 80 (or cut there) and gets
  // the marker in columns 81-83 (kRunControlMarker, kPlotTitleMarker,
  // kPlotDescriptionMarker); an empty marker ends that.
  void setMarker(std::string_view marker) { marker_ = marker; }

  // What has been collected: the file's bytes, and its lines without their
  // line ends.
  const std::string& content() const { return content_; }
  std::size_t lineCount() const { return lineCount_; }
  std::vector<std::string_view> lines() const;

  // Writes the collected lines over the file (creating it when missing).
  // True when the complete file is in place.  On failure the message box
  // has been shown, the old file is unchanged, and error() says what went
  // wrong (English, for logs and tests).  `replace` reaches the
  // file-replace layer (tests make the disk fail through it).
  bool commit(UserInteraction& ui, const UiTexts& texts, const FileReplaceOptions& replace = {});

  // Writes several files that only make sense together (a run's plot
  // files): each is written out completely beside its old file first, and
  // only then do they replace the old files, one after the other.  Should
  // one of them still fail to take its place, those already in place get
  // their old content back (or go again, when there was none), so that the
  // set on disk is either all new or all as it was.  True when every file
  // is in place; a failure is reported as commit() reports it, and error()
  // of the sink that failed says what went wrong.
  static bool commitTogether(std::span<LineSink* const> sinks, UserInteraction& ui, const UiTexts& texts,
                             const FileReplaceOptions& replace = {});

  const std::string& error() const { return error_; }

 private:
  // The message box of a failed write: the file, and the system's reason
  // for `errnum` (none for 0).  Returns false.
  bool report(UserInteraction& ui, const UiTexts& texts, int errnum) const;
  // The failure of `file`, this sink's: a refused place is named as such,
  // anything else reported.  Returns false.
  bool reportFailure(UserInteraction& ui, const UiTexts& texts, const AtomicFileWriter& file);
  // `replace`, confined to this sink's folder unless it names one itself.
  FileReplaceOptions optionsFor(const FileReplaceOptions& replace) const;

  std::string path_;
  std::string within_;
  std::string content_;
  std::size_t lineCount_ = 0;
  std::string marker_;
  bool outOfMemory_ = false;
  std::string error_;
};

}  // namespace kalviro
