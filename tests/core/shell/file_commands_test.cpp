/*
 * Checks the file commands of the drawing program: Save, Save as, Open, opening a recent file,
 * dropping a file and New, plus the helpers that force the drawing extension, name the backup and
 * decide whether an output file may be written. The FileCommands fixture starts every test from an
 * untitled, fresh drawing in a temporary drawings folder; its hooks record each status text,
 * recent-file notification and full redraw. A ScriptedInteraction replays queued answers in order
 * and records every dialog, so each test queues exactly the answers its dialogs consume and checks
 * pendingAnswers afterwards. Faults are injected through members of FileCommandServices, cases
 * needing a second user run the save in a child process, and WaitingStarter runs a command nested
 * inside a program wait.
 */
#include "core/shell/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/configuration.h"
#include "core/files/drawing_file.h"
#include "core/files/modified_state.h"
#include "platform/program_starter.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/fault_injection.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;
using Recent = std::array<std::string, 5>;
using Kind = ScriptedInteraction::Kind;

// Starts nothing; a waited start runs `during` inside the wait, the way a
// menu command runs nested while the window waits for a program.
class WaitingStarter : public ProgramStarter {
 public:
  // Called inside a waited start; left empty, a waited start returns at once without running
  // anything.
  std::function<void()> during;

  // The program, its arguments and its folder are ignored; only `wait` and `during` matter, and
  // every call reports success.
  StartResult start(const std::string& program, const std::vector<std::string>&, const std::string&,
                    bool wait) override {
    if (wait && during) {
      // `during` runs while `awaited` is alive, so a command called from it finds the program
      // still awaited; the last test expects such commands to stop at a question naming the
      // program.
      WaitScope awaited(*this, program);
      during();
    }
    return StartResult{true};
  }
};

// The header and the control-data records of a drawing file's bytes.
std::string controlDataLines(const std::string& bytes) {
  std::size_t end = 0;
  for (int line = 0; line < 2 + ControlData::kRecords; ++line) {
    end = bytes.find("\r\n", end);
    // A file with fewer lines is returned whole, so a short file is compared in full instead of
    // cut.
    if (end == std::string::npos) return bytes;
    end += 2;
  }
  return bytes.substr(0, end);
}

class FileCommands : public testing::Test {
 protected:
  // The data folder and documents folder variables are removed so that values from the environment
  // running the tests cannot change where the commands look.
  void SetUp() override {
    // LOADCFG (File > New) reads only the test's configuration.
    env_.set("HOME", (tmp_.path() / "home").string());
    env_.set("XDG_CONFIG_HOME", (tmp_.path() / "config").string());
    env_.unset("XDG_DATA_HOME");
    env_.unset("XDG_DOCUMENTS_DIR");
    fs::create_directories(tmp_.path() / "home");
    // folder_ always ends in "/", because at() joins names to it by plain concatenation.
    folder_ = (tmp_.path() / "drawings").string() + "/";
    fs::create_directories(folder_);
    resetState();
  }

  // The untitled new drawing of a started program, in the drawings folder.
  void resetState() {
    // CLEAR then DEFAULTS gives the state of a newly started program; the drawing is then named
    // new.kvr in folder_ without any file being written.
    s_ = AppState{};
    s_.programFolder = (tmp_.path() / "program").string() + "/";
    CLEAR(s_);
    DEFAULTS(s_);
    s_.file.currentFolder = folder_;
    s_.file.drawingPath = folder_ + "new.kvr";
    s_.file.captionName = "NEW.KVR";
    // The hooks capture `this` rather than a copy of the state, so they keep working after s_ is
    // assigned a fresh AppState by the next reset.
    s_.hooks.statusChanged = [this] { statusShown_.emplace_back(s_.status.modeText.trimmed()); };
    s_.hooks.recentFilesChanged = [this] { ++recentShown_; };
    s_.hooks.fullRedraw = [this] { ++redraws_; };
    // The recorders are cleared on every reset so each case counts only its own status changes,
    // notifications and redraws.
    statusShown_.clear();
    recentShown_ = 0;
    redraws_ = 0;
  }

  std::string at(const std::string& name) const { return folder_ + name; }

  // A fresh start in `language` with the drawing at `path` open and edited.
  void editedDrawingAt(const std::string& path, std::int32_t language) {
    // resetState replaces the whole state, so the language is set after it, not before.
    resetState();
    s_.currentLanguage = language;
    title(path);
    edit("0.5");
  }

  // An edited untitled drawing whose folder is the fresh folder `name`,
  // holding the files `existing`, each with the text "previous <its name>".
  void editedUntitledIn(const std::string& name, const std::vector<std::string>& existing) {
    // folder_ changes before resetState, because the reset puts the untitled drawing's path and
    // current folder into folder_.
    folder_ = (tmp_.path() / name).string() + "/";
    fs::create_directories(folder_);
    for (const auto& e : existing) writeBytes(at(e), "previous " + e);
    resetState();
    edit("0.5");
  }

  // What an edit does: a value the file stores changes, the drawing is
  // marked modified.
  void edit(std::string_view endTime) {
    // Changing this stored value makes the rendered file differ between edits, such as "0.5",
    // "1.5" and "2.5", which the backup tests rely on to tell the saves apart.
    s_.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated(endTime);
    UNSAVED(s_);
  }

  // The drawing as if it had been opened from `path`.
  void title(const std::string& path) {
    s_.file.untitledFlag = 0;
    s_.file.drawingPath = path;
    // The folder gets the trailing slash, matching the form folder_ and the commands compare
    // against.
    s_.file.currentFolder = std::string(fs::path(path).parent_path().string()) + "/";
    s_.file.captionName = fs::path(path).filename().string();
  }

  // A copy of the current-version fixture (75 rows) at `path`.
  static std::string placeDrawing(const std::string& path) {
    // Creates missing parent folders first, so a drawing can be placed deep below folder_.
    fs::create_directories(fs::path(path).parent_path());
    writeBytes(path, readBytes(drawingFixture("current.kvr")));
    return path;
  }

  static Strings entriesOf(const std::string& folder) {
    Strings names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Sorted so the result compares equal to a sorted Strings literal whatever order the directory
    // lists its entries in.
    std::sort(names.begin(), names.end());
    return names;
  }

  int save() { return SAVEDAT(s_, sv_); }

  TempDir tmp_;
  ScopedEnv env_;
  std::string folder_;
  AppState s_;
  ScriptedInteraction ui_;
  WaitingStarter starter_;
  // Built from ui_ and starter_, both declared before it; a waited start made through starter_ is
  // thus seen by the commands run with sv_.
  FileCommandServices sv_{ui_, &starter_};
  Strings statusShown_;
  int recentShown_ = 0;
  int redraws_ = 0;
};

// ---- Names -----------------------------------------------------------------

TEST(DrawingFileNames, TheExtensionIsForcedOnTheFileNameOnly) {
  // Each chosen name gives the name with the forced extension and its backup. The extension is
  // replaced by .KVR unless it already reads kvr in any letter case. Example: in "/d/x.y\\plan"
  // the backslash belongs to the file name "x.y\plan", so its extension "y\plan" is replaced,
  // giving "/d/x.KVR" and "/d/x.BAK".
  const struct {
    std::string chosen, forced, backup;
  } cases[] = {
      {"/d/plan", "/d/plan.KVR", "/d/plan.BAK"},
      {"/d/plan.txt", "/d/plan.KVR", "/d/plan.BAK"},
      {"/d/net.2024", "/d/net.KVR", "/d/net.BAK"},  // the whole extension, not four characters
      {"/d/plan.", "/d/plan.KVR", "/d/plan.BAK"},
      {"/d/Plan.kvr", "/d/Plan.kvr", "/d/Plan.BAK"},  // letter case kept
      {"/d/plan.kVr", "/d/plan.kVr", "/d/plan.BAK"},
      {"/d/a.b.kvr", "/d/a.b.kvr", "/d/a.b.BAK"},
      {"/d/net.v2/plan", "/d/net.v2/plan.KVR", "/d/net.v2/plan.BAK"},  // a point in a folder name
      {"/d/old.kvr/plan", "/d/old.kvr/plan.KVR", "/d/old.kvr/plan.BAK"},
      {"/d/.plan", "/d/.plan.KVR", "/d/.plan.BAK"},  // a hidden file keeps its name
      {"/d/x.y\\plan", "/d/x.KVR", "/d/x.BAK"},      // "\" is part of the file name here
      {"plan", "plan.KVR", "plan.BAK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(forceDrawingExtension(c.chosen), c.forced);
    EXPECT_EQ(backupPath(c.forced), c.backup);
    EXPECT_TRUE(isDrawingFileName(c.forced));
  }
  // A folder named old.kvr does not make a file inside it a drawing: only the file name's own
  // extension counts.
  EXPECT_FALSE(isDrawingFileName("/d/old.kvr/notes.txt"));
}

// ---- Output files ----------------------------------------------------------

TEST(OutputFiles, TheDrawingAndItsBackupAreRefusedAnExistingFileIsReplacedOnlyOnYes) {
  // The folder holds the drawing NET.KVR, an existing output file, a subfolder, a link to the
  // drawing and a link to a file in another folder.
  TempDir dir;
  const fs::path drawing = dir.path() / "NET.KVR";
  writeBytes(drawing, "drawing");
  writeBytes(dir.path() / "notes.wmf", "notes");
  fs::create_directories(dir.path() / "sub");
  fs::create_symlink(drawing, dir.path() / "link.wmf");
  TempDir elsewhere;
  writeBytes(elsewhere.path() / "notes.wmf", "theirs");
  fs::create_symlink(elsewhere.path() / "notes.wmf", dir.path() / "away.wmf");
  // OwnFile and Backup are refused with a message, Link is refused without a question, Question
  // asks whether to overwrite, Written is allowed without any dialog.
  enum class Outcome { OwnFile, Backup, Link, Question, Written };
  // The drawing is matched only with the exact name (net.kvr is another file on this file system),
  // while the backup is refused in any letter case and also when reached through "..".
  const struct {
    fs::path path;
    Outcome outcome;
  } cases[] = {
      {drawing, Outcome::OwnFile},
      {dir.path() / "." / "NET.KVR", Outcome::OwnFile},
      {dir.path() / "link.wmf", Outcome::OwnFile},  // the same file under another name
      {dir.path() / "NET.BAK", Outcome::Backup},     // refused before there is one
      {dir.path() / "net.bak", Outcome::Backup},
      {dir.path() / "sub" / ".." / "Net.Bak", Outcome::Backup},
      {dir.path() / "net.kvr", Outcome::Written},  // another file on this system
      {dir.path() / "sub" / "NET.BAK", Outcome::Written},
      {dir.path() / "notes.wmf", Outcome::Question},
      {dir.path() / "new.wmf", Outcome::Written},
      {dir.path() / "away.wmf", Outcome::Link},  // never written through, not even asked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Each case runs with both answers; only a Question outcome depends on the answer.
    for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
      AppState s;
      s.file.drawingPath = drawing.string();
      ScriptedInteraction ui;
      if (c.outcome == Outcome::Question) ui.queueAnswer(answer);
      // A refusal shows one message, which takes an Ok.
      if (c.outcome == Outcome::OwnFile || c.outcome == Outcome::Backup || c.outcome == Outcome::Link)
        ui.queueAnswer(MessageAnswer::Ok);
      const bool allowed = mayWriteOutputFile(s, ui, c.path.string(), "Metafile output");
      const bool agreed = c.outcome == Outcome::Question && answer == MessageAnswer::Yes;
      EXPECT_EQ(allowed, c.outcome == Outcome::Written || agreed);
      // No answer left over shows the expected dialogs, and no more, were shown.
      EXPECT_EQ(ui.pendingAnswers(), 0u);
      if (c.outcome == Outcome::Written) {
        EXPECT_TRUE(ui.records().empty());
        continue;
      }
      ASSERT_EQ(ui.records().size(), 1u);
      const auto& r = ui.records()[0];
      if (c.outcome == Outcome::Question) {
        EXPECT_EQ(r.title, "Save data");
        EXPECT_EQ(r.text, "Filename already exists!\r\rOverwrite file?");
        EXPECT_EQ(r.icon, MessageIcon::Question);
        EXPECT_EQ(r.buttons, MessageButtons::YesNo);
      } else if (c.outcome == Outcome::Link) {
        EXPECT_EQ(r.text, c.path.string() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
        EXPECT_EQ(r.icon, MessageIcon::Stop);
      } else {
        EXPECT_EQ(r.title, "Metafile output");
        EXPECT_EQ(r.text, std::string(c.outcome == Outcome::OwnFile ? "This is the drawing's own file:\r"
                                                                     : "This is the drawing's backup:\r") +
                              c.path.string() + "\rIt is not overwritten; please choose another name.");
        EXPECT_EQ(r.icon, MessageIcon::Exclamation);
      }
    }
  }
  // None of the files was changed by the checks, including the file behind away.wmf.
  EXPECT_EQ(readBytes(drawing), "drawing");
  EXPECT_EQ(readBytes(dir.path() / "notes.wmf"), "notes");
  EXPECT_EQ(readBytes(elsewhere.path() / "notes.wmf"), "theirs");
}

// Languages 1 and 2 give the own-file refusal in their own words; only the start of each text is
// compared.
TEST(OutputFiles, TheRefusalSpeaksGermanAndFrench) {
  const struct {
    std::int32_t language;
    const char* start;
  } cases[] = {
      {1, "Dies ist die Datei der Zeichnung selbst:\r/d/NET.KVR\rSie wird nicht \xFC" "berschrieben"},
      {2, "C'est le fichier du dessin lui-m\xEAme :\r/d/NET.KVR\rCe fichier n'est pas remplac\xE9"},
  };
  for (const auto& c : cases) {
    AppState s;
    s.currentLanguage = c.language;
    // The drawing's path names no file on disk, and the refusal still applies because the names
    // are the same.
    s.file.drawingPath = "/d/NET.KVR";  // not written yet: the same name counts
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(mayWriteOutputFile(s, ui, "/d/NET.KVR", "T"));
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_TRUE(ui.records()[0].text.starts_with(c.start)) << ui.records()[0].text;
  }
}

// ---- Save ------------------------------------------------------------------

TEST_F(FileCommands, SavingAnUntitledDrawingTakesTheTypedNameWithTheExtension) {
  // An untitled save asks for a name once; the name typed without extension is written with .KVR
  // in the chosen folder, and the drawing takes that name and folder.
  const std::string other = (tmp_.path() / "net").string() + "/";
  fs::create_directories(other);
  s_.config.recentFiles = {"/r/a.kvr", "/r/b.kvr", "", "", ""};
  const Recent recent = s_.config.recentFiles;
  edit("0.5");
  ui_.queueSaveFile(other + "plan");
  save();

  ASSERT_EQ(ui_.records().size(), 1u) << "no question for a new name";
  EXPECT_EQ(ui_.records()[0].kind, Kind::SaveFile);
  EXPECT_EQ(ui_.records()[0].title, "Save KALVIRO file as");
  EXPECT_EQ(ui_.records()[0].startFolder, folder_);
  EXPECT_EQ(ui_.records()[0].filters.front().pattern, "*.kvr");

  // Only the new file is present: a first save of a new name leaves no backup and no temporary
  // file.
  EXPECT_EQ(entriesOf(other), (Strings{"plan.KVR"})) << "no backup, no temporary file";
  EXPECT_EQ(readBytes(other + "plan.KVR"), renderDrawingFile(s_));
  EXPECT_EQ(s_.file.drawingPath, other + "plan.KVR");
  EXPECT_EQ(s_.file.currentFolder, other);
  EXPECT_EQ(s_.file.captionName, "plan.KVR");
  EXPECT_FALSE(s_.file.captionMarked);
  EXPECT_EQ(s_.file.savedFlag, 1);
  EXPECT_EQ(s_.file.untitledFlag, 0);
  EXPECT_EQ(s_.edit.editMode, EDIT_MODIFY);
  // The status shows saving during the write and the modify mode afterwards.
  EXPECT_EQ(statusShown_, (Strings{"Save network graphic", "Modify network element"}));
  EXPECT_EQ(s_.config.recentFiles, recent) << "Save leaves the recent files alone";
  EXPECT_EQ(recentShown_, 0);
}

TEST_F(FileCommands, ANameThatTheExtensionMakesTooLongIsRefusedNotCut) {
  const std::string folder = tmp_.path().string() + "/";
  // The name fills 199 bytes together with its folder; the forced ".KVR" makes it 203, over the
  // 200 allowed, so the save must refuse it rather than cut it.
  const std::string name = folder + std::string(200 - folder.size() - 1, 'p');  // 199 bytes
  edit("0.5");
  ui_.queueSaveFile(name);
  ui_.queueAnswer(MessageAnswer::Ok);
  save();
  ASSERT_EQ(ui_.records().size(), 2u);
  EXPECT_NE(ui_.records()[1].text.find("longer than 200"), std::string::npos) << ui_.records()[1].text;
  EXPECT_EQ(s_.file.untitledFlag, 1);
  EXPECT_EQ(s_.file.savedFlag, 0);
  EXPECT_FALSE(fs::exists(name + ".KVR"));
}

TEST_F(FileCommands, SavingATitledDrawingTwiceKeepsOneBackupOfTheFirstSave) {
  // The titled path names no file yet, so the first save has nothing to back up.
  title(at("plan.kvr"));
  edit("0.5");
  save();
  EXPECT_EQ(entriesOf(folder_), (Strings{"plan.kvr"})) << "nothing to back up yet";
  const std::string first = readBytes(at("plan.kvr"));

  edit("1.5");
  save();
  // The second save turns the first saved file into plan.BAK.
  EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
  EXPECT_EQ(readBytes(at("plan.BAK")), first);
  const std::string second = readBytes(at("plan.kvr"));
  EXPECT_EQ(second, renderDrawingFile(s_));
  EXPECT_NE(second, first);

  edit("2.5");
  save();
  EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
  // The third save replaces that backup with the second saved file; only one backup is kept.
  EXPECT_EQ(readBytes(at("plan.BAK")), second) << "the older backup is replaced";

  EXPECT_TRUE(ui_.records().empty()) << "a titled drawing is saved without a question";
  EXPECT_EQ(s_.file.drawingPath, at("plan.kvr"));
  EXPECT_EQ(s_.file.captionName, "plan.kvr");
  EXPECT_EQ(s_.file.savedFlag, 1);
}

TEST_F(FileCommands, SavingATitledDrawingWithoutTheExtensionWritesTheNameWithIt) {
  // An existing file of that name is written over without a question; it
  // survives as the backup.
  writeBytes(at("plan"), "not a drawing");
  // Both "plan" and "plan.KVR" exist; the save writes plan.KVR without a question, keeps its
  // former content as backup and leaves "plan" alone.
  writeBytes(at("plan.KVR"), "older drawing");
  title(at("plan"));
  edit("0.5");
  save();

  EXPECT_TRUE(ui_.records().empty());
  EXPECT_EQ(s_.file.drawingPath, at("plan.KVR"));
  EXPECT_EQ(s_.file.captionName, "plan.KVR");
  EXPECT_EQ(readBytes(at("plan.KVR")), renderDrawingFile(s_));
  EXPECT_EQ(readBytes(at("plan.BAK")), "older drawing");
  EXPECT_EQ(readBytes(at("plan")), "not a drawing");
}

// The overwrite question depends on whether the name with its forced extension exists: typed
// "plan" asks when plan.KVR exists but not when only "plan" does.
TEST_F(FileCommands, TheOverwriteQuestionConcernsTheNameWithItsExtension) {
  const struct {
    std::string typed;
    Strings existing;
    std::optional<MessageAnswer> overwrite;  // nothing: no question expected
    bool written;
  } cases[] = {
      {"plan", {"plan.KVR"}, MessageAnswer::No, false},
      {"plan", {"plan.KVR"}, MessageAnswer::Yes, true},
      {"plan", {"plan"}, std::nullopt, true},
      {"plan.kvr", {}, std::nullopt, true},
  };
  // n gives each case a fresh folder, so files of one case cannot affect the next.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + " case " + std::to_string(n));
    editedUntitledIn("case" + std::to_string(n++), c.existing);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueSaveFile(at(c.typed));
    if (c.overwrite) ui.queueAnswer(*c.overwrite);
    SAVEDAT(s_, sv);

    // The target is worked out with the same function the save uses for a typed name.
    const std::string target = forceDrawingExtension(at(c.typed));
    ASSERT_EQ(ui.records().size(), c.overwrite ? 2u : 1u);
    if (c.overwrite) {
      const auto& q = ui.records()[1];
      EXPECT_EQ(q.title, "Save data");
      EXPECT_EQ(q.text, "Filename already exists!\r\rOverwrite file?");
      EXPECT_EQ(q.icon, MessageIcon::Question);
      EXPECT_EQ(q.buttons, MessageButtons::YesNo);
    }
    if (c.written) {
      EXPECT_EQ(readBytes(target), renderDrawingFile(s_));
      EXPECT_EQ(s_.file.drawingPath, target);
      EXPECT_EQ(s_.file.savedFlag, 1);
    } else {
      EXPECT_EQ(readBytes(target), "previous plan.KVR");
      EXPECT_EQ(s_.file.drawingPath, at("new.kvr"));
      EXPECT_EQ(s_.file.untitledFlag, 1);
      EXPECT_EQ(s_.file.savedFlag, 0);
      EXPECT_TRUE(statusShown_.empty());
    }
    // Every other existing file keeps its "previous" text.
    for (const auto& e : c.existing) {
      if (at(e) == target) continue;
      EXPECT_EQ(readBytes(at(e)), "previous " + e) << "only the target is written";
    }
  }
}

// The write protection of either the drawing or its backup is reported with a question; No must
// leave both files as they were, Yes lets the save go on as usual.
TEST_F(FileCommands, KeepingAWriteProtectionTouchesNoFile) {
  const struct {
    std::string protectedFile;
    MessageAnswer answer;
  } cases[] = {
      {"plan.BAK", MessageAnswer::No},
      {"plan.kvr", MessageAnswer::No},
      {"plan.BAK", MessageAnswer::Yes},
      {"plan.kvr", MessageAnswer::Yes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protectedFile + (c.answer == MessageAnswer::Yes ? " lifted" : " kept"));
    writeBytes(at("plan.kvr"), "previous");
    writeBytes(at("plan.BAK"), "older");
    // permissions replaces the mode by default, so this removes the owner's write right from the
    // chosen file.
    fs::permissions(at(c.protectedFile), fs::perms::owner_read | fs::perms::group_read);
    resetState();
    title(at("plan.kvr"));
    edit("0.5");
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueAnswer(c.answer);
    SAVEDAT(s_, sv);

    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text,
              "Error on writing to file " + c.protectedFile + "\r\rFile is write-protected!\r\rRemove write protection?");
    EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
    if (c.answer == MessageAnswer::No) {
      EXPECT_EQ(readBytes(at("plan.kvr")), "previous");
      // The backup keeps its older content after No, showing it is not removed before the user
      // answers.
      EXPECT_EQ(readBytes(at("plan.BAK")), "older") << "the backup is not erased before the question";
      EXPECT_EQ(s_.file.savedFlag, 0);
      EXPECT_TRUE(s_.file.captionMarked);
      EXPECT_EQ(statusShown_.back(), "Save network graphic");
    } else {
      EXPECT_EQ(readBytes(at("plan.kvr")), renderDrawingFile(s_));
      EXPECT_EQ(readBytes(at("plan.BAK")), "previous");
      EXPECT_EQ(s_.file.savedFlag, 1);
      EXPECT_EQ(statusShown_.back(), "Modify network element");
    }
    // The write right is given back so the next case can overwrite the file and the temporary
    // folder can be removed.
    fs::permissions(at(c.protectedFile), fs::perms::owner_write, fs::perm_options::add);
  }
}

// A save that fails at the value check or at writing the file must keep the drawing's path, folder
// and untitled state, and report the failure with a Stop message.
TEST_F(FileCommands, AFailedWriteKeepsTheDrawingFileAndItsName) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string boxText;
    bool previousFile;
  } cases[] = {
      {"a value the file cannot hold",
       [&] {
         writeBytes(at("plan.kvr"), "previous");
         title(at("plan.kvr"));
         // A value that does not fit in its field; the message counts parameters from 1, so index
         // 6 is reported as parameter 7.
         s_.doc.control.record(CTL_SIMULATION).param[6] = Param6::truncated("123456");
       },
       "Control data record 1, parameter 7", true},
      {"a folder that does not exist, untitled", [&] { ui_.queueSaveFile(at("gone/plan")); },
       "KALVIRO file could not be saved!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    resetState();
    c.arrange();
    // The file state is taken before the edit, so the path fields can be compared with what they
    // were before the failed save.
    const FileState before = s_.file;
    edit("0.5");
    ui_.queueAnswer(MessageAnswer::Ok);
    save();

    ASSERT_FALSE(ui_.records().empty());
    EXPECT_EQ(ui_.records().back().icon, MessageIcon::Stop);
    EXPECT_NE(ui_.records().back().text.find(c.boxText), std::string::npos) << ui_.records().back().text;
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
    if (c.previousFile) {
      EXPECT_EQ(readBytes(at("plan.kvr")), "previous") << "the drawing file is not lost";
    }
    EXPECT_EQ(s_.file.savedFlag, 0);
    EXPECT_EQ(s_.file.captionName, before.captionName);
    EXPECT_TRUE(s_.file.captionMarked);
    // The next Save must not aim at a file that was never written.
    EXPECT_EQ(s_.file.drawingPath, before.drawingPath);
    EXPECT_EQ(s_.file.currentFolder, before.currentFolder);
    EXPECT_EQ(s_.file.untitledFlag, before.untitledFlag);
    EXPECT_EQ(statusShown_.back(), "Modify network element");
    // A fresh interaction for the next case, since records and answers would otherwise carry over.
    ui_ = ScriptedInteraction{};
  }
}

// When the extension is added, an existing file whose extension differs only in letter case is
// overwritten under its own spelling rather than having a second file added beside it.
TEST_F(FileCommands, TheAddedExtensionMeetsTheFileInItsExistingSpelling) {
  const struct {
    const char* what;
    std::string typed;
    Strings existing;
    bool question;
    std::string written;
  } cases[] = {
      {"extension in lower case", "plan", {"plan.kvr"}, true, "plan.kvr"},
      {"extension in mixed case", "plan.txt", {"plan.Kvr"}, true, "plan.Kvr"},
      {"both spellings: the exact one", "plan", {"plan.KVR", "plan.kvr"}, true, "plan.KVR"},
      {"several other spellings: the smallest", "plan", {"plan.kvr", "plan.kVR"}, true, "plan.kVR"},
      {"the name itself in another case is another file", "plan", {"Plan.kvr"}, false, "plan.KVR"},
      {"nothing of that name", "plan", {"plans.kvr"}, false, "plan.KVR"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editedUntitledIn("spelling" + std::to_string(n++), c.existing);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueSaveFile(at(c.typed));
    if (c.question) ui.queueAnswer(MessageAnswer::Yes);
    SAVEDAT(s_, sv);

    EXPECT_EQ(ui.pendingAnswers(), 0u);
    ASSERT_EQ(ui.records().size(), c.question ? 2u : 1u);
    if (c.question) {
      EXPECT_EQ(ui.records()[1].text, "Filename already exists!\r\rOverwrite file?");
    }
    EXPECT_EQ(readBytes(at(c.written)), renderDrawingFile(s_));
    EXPECT_EQ(s_.file.drawingPath, at(c.written));
    // The file replaced is kept as the backup, like every previous file on Save.
    Strings expected = c.existing;
    // The folder ends with the existing files plus plan.BAK when one of them was replaced, or plus
    // the newly written name when none was.
    expected.push_back(c.question ? "plan.BAK" : c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(folder_), expected) << "no second file beside the existing one";
  }

  // A titled drawing whose name lacks the extension meets it the same way.
  folder_ = (tmp_.path() / "titled").string() + "/";
  fs::create_directories(folder_);
  writeBytes(at("plan.kvr"), "previous");
  resetState();
  title(at("plan"));
  edit("0.5");
  save();
  EXPECT_EQ(s_.file.drawingPath, at("plan.kvr"));
  EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
  EXPECT_EQ(readBytes(at("plan.BAK")), "previous");
}

TEST_F(FileCommands, TheBackupCostsNoSpace) {
  title(at("plan.kvr"));
  edit("0.5");
  save();
  struct stat before{};
  ASSERT_EQ(::stat(at("plan.kvr").c_str(), &before), 0);
  edit("1.5");
  save();
  struct stat backup{};
  ASSERT_EQ(::stat(at("plan.BAK").c_str(), &backup), 0);
  // The same inode means the backup is the previous file under a second name, not a copy of it.
  EXPECT_EQ(backup.st_ino, before.st_ino) << "the previous file itself under a second name";
  EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
}

// When the backup cannot be written, the user is asked whether to save without a new backup: No
// leaves everything as it was, Yes writes the drawing and keeps the old backup.
TEST_F(FileCommands, ABackupThatCannotBeWrittenIsToldAndTheUserChooses) {
  const struct {
    std::int32_t language;
    MessageAnswer answer;
    std::string text;
  } cases[] = {
      {0, MessageAnswer::No, "The backup\r" + at("plan.BAK") +
                                 "\rcould not be written: No space left on device.\r\rSave without a new backup?"},
      {0, MessageAnswer::Yes, ""},
      {1, MessageAnswer::No, "Die Sicherungskopie\r" + at("plan.BAK") +
                                 "\rkonnte nicht geschrieben werden: No space left on device.\r\r"
                                 "Ohne neue Sicherungskopie sichern?"},
      {2, MessageAnswer::No, "La copie de sauvegarde\r" + at("plan.BAK") +
                                 "\rn'a pas pu \xEAtre \xE9" "crite : No space left on device.\r\r"
                                 "Enregistrer sans nouvelle copie de sauvegarde ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + (c.answer == MessageAnswer::Yes ? " yes" : " no"));
    writeBytes(at("plan.kvr"), "previous");
    writeBytes(at("plan.BAK"), "older");
    editedDrawingAt(at("plan.kvr"), c.language);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    // The injected link reports ENOSPC, whose standard text "No space left on device" appears in
    // the message in every language.
    sv.backup.link = [](const std::string&, const std::string&) { return ENOSPC; };
    ui.queueAnswer(c.answer);
    SAVEDAT(s_, sv);

    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].buttons, MessageButtons::YesNo);
    // The Yes case has no expected text; the English text is checked by the first case.
    if (!c.text.empty()) {
      EXPECT_EQ(ui.records()[0].text, c.text);
    }
    EXPECT_EQ(readBytes(at("plan.BAK")), "older") << "the old backup stays";
    EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
    if (c.answer == MessageAnswer::Yes) {
      EXPECT_EQ(readBytes(at("plan.kvr")), renderDrawingFile(s_));
      EXPECT_EQ(s_.file.savedFlag, 1);
    } else {
      EXPECT_EQ(readBytes(at("plan.kvr")), "previous") << "nothing saved";
      EXPECT_EQ(s_.file.savedFlag, 0);
      EXPECT_TRUE(s_.file.captionMarked);
    }
    EXPECT_EQ(statusShown_.back(), "Modify network element");
  }
}

// The backup is replaced only when the new file is complete and about to
// take the drawing's place: whatever stops the save before leaves both the
// drawing and its backup as they were, and no temporary file.
TEST_F(FileCommands, AFailedSaveLeavesTheDrawingAndItsBackupAsTheyWere) {
  // Each case stops the save at a different point: two values the file format cannot hold, and a
  // full disk while the new file is written.
  const struct {
    const char* what;
    std::function<void(FileCommandServices&)> arrange;
  } cases[] = {
      {"a value the file cannot hold",
       [&](FileCommandServices&) { s_.doc.control.record(2).param[7] = Param6::truncated("123456"); }},
      {"a line break in a field",
       [&](FileCommandServices&) { s_.doc.control.record(2).name[0] = Name8::truncated("A\nB"); }},
      {"a full disk", [](FileCommandServices& sv) { sv.replace = diskFullAfter(4096); }},
      {"a full disk, named temporary file", [](FileCommandServices& sv) { sv.replace = diskFullAfter(100, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(at("plan.kvr"), "previous");
    writeBytes(at("plan.BAK"), "older");
    editedDrawingAt(at("plan.kvr"), 0);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    c.arrange(sv);
    ui.queueAnswer(MessageAnswer::Ok);
    SAVEDAT(s_, sv);

    EXPECT_EQ(ui.pendingAnswers(), 0u);
    // Only the message saying why; no question precedes it.
    ASSERT_EQ(ui.records().size(), 1u) << "only the message why";
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(readBytes(at("plan.kvr")), "previous");
    EXPECT_EQ(readBytes(at("plan.BAK")), "older");
    // No temporary file is left beside the drawing and its backup.
    EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
    EXPECT_EQ(s_.file.savedFlag, 0);
  }
}

// A second user for the cases a file of another user shows: as the
// administrator, a child process saves as "nobody", in the group
// kSharedGroup when `inGroup`.  Elsewhere nothing shows them.
constexpr gid_t kSharedGroup = 4242;
// kSharedGroup is given to the saver when `inGroup`; kForeignGroup is a group the saver is never
// put into.
constexpr gid_t kForeignGroup = 4343;

bool becomeSaver(bool inGroup) {
  // The order matters: once setuid has dropped the administrator's rights, setgroups and setgid
  // would be refused. With `inGroup` false the supplementary groups are cleared.
  const gid_t groups[] = {kSharedGroup};
  return ::setgroups(inGroup ? 1 : 0, groups) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
}

// lchown changes a link itself rather than its target; chmod is skipped for links because it would
// follow them and change the target's mode.
void own(const std::string& path, uid_t user, gid_t group, unsigned mode) {
  ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
  if (!fs::is_symlink(path)) ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Saves in a child process as the second user; the child's exit code says
// whether the drawing counts as saved (0) or not (1); 2 and more: the
// child could not play its part.
int saveAsSecondUser(AppState& s, bool inGroup, const std::vector<MessageAnswer>& answers) {
  // The user change cannot be undone, so it happens in a child; whatever the save changes in `s`
  // stays in the child, and the outcome comes back as the exit code.
  return inChildProcess([&] {
    if (!becomeSaver(inGroup)) return 2;
    ScriptedInteraction ui;
    for (MessageAnswer a : answers) ui.queueAnswer(a);
    FileCommandServices sv{ui};
    SAVEDAT(s, sv);
    // An answer left over means the save showed fewer dialogs than expected; 3 marks this apart
    // from a save that failed.
    if (ui.pendingAnswers() != 0) return 3;
    return s.file.savedFlag == 1 ? 0 : 1;
  });
}

// Files of other users where a save must stop: nothing of theirs and
// nothing of the backup changes.
TEST_F(FileCommands, ASaveRefusedByAnotherUsersFilesKeepsTheBackup) {
  // Changing the owner of files needs the administrator's rights.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as the administrator";
  // The temporary folder is opened to all users so the second user can reach the drawings.
  fs::permissions(tmp_.path(), fs::perms::all);
  const struct {
    const char* what;
    std::function<void()> arrange;  // the drawing "plan.kvr", its backup "plan.BAK"
  } cases[] = {
      {"another user's drawing, not writable",
       [&] {
         writeBytes(at("plan.kvr"), "previous");
         // The drawing belongs to the administrator with mode 0644, so the saver may not write it
         // even though he owns the folder.
         own(at("plan.kvr"), 0, 0, 0644);
       }},
      {"a link into a folder the user may not write",
       [&] {
         fs::create_directories(at("ro"));
         writeBytes(at("ro/plan.kvr"), "previous");
         // The real file sits in a folder the saver owns but may not write (0555); the drawing's
         // name is a link to it.
         own(at("ro/plan.kvr"), kOtherUser, kOtherUser, 0644);
         own(at("ro"), kOtherUser, kOtherUser, 0555);
         fs::create_symlink(at("ro/plan.kvr"), at("plan.kvr"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeBytes(at("plan.BAK"), "older");
    // The saver owns the backup and could replace it, so an unchanged backup shows the refusal
    // came before it was touched.
    own(at("plan.BAK"), kOtherUser, kOtherUser, 0644);
    c.arrange();
    // The drawings folder belongs to the saver, so the refusal comes from the drawing itself, not
    // from the folder.
    own(folder_, kOtherUser, kOtherUser, 0755);
    editedDrawingAt(at("plan.kvr"), 0);

    // Exit code 1: the save ran as the second user, consumed its one Ok and did not count as
    // saved.
    EXPECT_TRUE(exitedWith(saveAsSecondUser(s_, false, {MessageAnswer::Ok}), 1));
    EXPECT_EQ(readBytes(at("plan.kvr")), "previous");
    EXPECT_EQ(readBytes(at("plan.BAK")), "older");
    // Temporary files are recognised by a leading dot in their name.
    for (const std::string& name : entriesOf(folder_)) EXPECT_NE(name[0], '.') << "a temporary file is left";
  }
}

// A drawing several users share stays its owner's, in its group and mode:
// a rename would hand it to the saver, so the new content goes into the
// old file, after a copy of it became the backup.  The saver's own file is
// renamed over as usual, keeping its group where he may give it.
TEST_F(FileCommands, ASharedDrawingKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as the administrator";
  fs::permissions(tmp_.path(), fs::perms::all);
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    unsigned mode;
    unsigned folderMode;
    bool inGroup;
    // A sticky folder (01777) lets only a file's owner rename or remove it, and a file cannot be
    // given a group its owner is not in; in those cases the drawing is written in place.
    bool renamed;  // the backup is the previous file itself
  } cases[] = {
      {"another user's, group-writable", 0, kSharedGroup, 0664, 0777, true, false},
      {"another user's, writable by all, in a sticky folder", 0, 0, 0666, 01777, false, false},
      {"the saver's own, in a group of his", kOtherUser, kSharedGroup, 0640, 0777, true, true},
      {"the saver's own, in a group he is not in", kOtherUser, kForeignGroup, 0604, 0777, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeBytes(at("plan.kvr"), "previous");
    own(at("plan.kvr"), c.owner, c.group, c.mode);
    // The folder belongs to the administrator in every case, with the mode the case needs.
    own(folder_, 0, 0, c.folderMode);
    struct stat before{};
    ASSERT_EQ(::stat(at("plan.kvr").c_str(), &before), 0);
    editedDrawingAt(at("plan.kvr"), 0);

    // A save of a shared drawing asks nothing, so no answers are queued.
    EXPECT_TRUE(exitedWith(saveAsSecondUser(s_, c.inGroup, {}), 0));
    struct stat after{};
    ASSERT_EQ(::stat(at("plan.kvr").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    // The mask keeps the permission bits together with the set-user, set-group and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(readBytes(at("plan.kvr")), renderDrawingFile(s_));
    EXPECT_EQ(readBytes(at("plan.BAK")), "previous");
    struct stat backup{};
    ASSERT_EQ(::stat(at("plan.BAK").c_str(), &backup), 0);
    // With a rename the backup is the previous file itself; otherwise the backup is a copy and the
    // drawing keeps its inode.
    EXPECT_EQ(backup.st_ino == before.st_ino, c.renamed);
    EXPECT_EQ(after.st_ino == before.st_ino, !c.renamed) << "written in place";
    EXPECT_EQ(entriesOf(folder_), (Strings{"plan.BAK", "plan.kvr"}));
  }
}

// ---- Save as ---------------------------------------------------------------

TEST_F(FileCommands, SaveAsWritesTheNewNameWithoutBackupAndPutsItOnTop) {
  // Save as asks for a name, asks before overwriting copy.KVR and asks whether to keep the new
  // name; it keeps no backup and leaves the former file as it was.
  writeBytes(at("plan.kvr"), "previous");
  writeBytes(at("copy.KVR"), "older copy");
  title(at("plan.kvr"));
  s_.config.recentFiles = {"/r/1.kvr", "/r/2.kvr", "/r/3.kvr", at("copy.KVR"), "/r/5.kvr"};
  edit("0.5");
  ui_.queueSaveFile(at("copy"));
  ui_.queueAnswer(MessageAnswer::Yes);  // overwrite
  // The answers follow the dialogs in order: first the overwrite question, then "Keep new name?".
  ui_.queueAnswer(MessageAnswer::Yes);  // keep new name
  SAVEDATAS(s_, sv_);

  ASSERT_EQ(ui_.records().size(), 3u);
  EXPECT_EQ(ui_.records()[0].startFolder, folder_);
  EXPECT_EQ(ui_.records()[0].startFile, "plan.kvr");
  EXPECT_EQ(ui_.records()[2].title, "Save data");
  EXPECT_EQ(ui_.records()[2].text, "Keep new name?");
  EXPECT_EQ(ui_.records()[2].icon, MessageIcon::Stop);
  EXPECT_EQ(ui_.records()[2].buttons, MessageButtons::YesNo);

  EXPECT_EQ(entriesOf(folder_), (Strings{"copy.KVR", "plan.kvr"})) << "Save as keeps no backup";
  EXPECT_EQ(readBytes(at("copy.KVR")), renderDrawingFile(s_));
  EXPECT_EQ(readBytes(at("plan.kvr")), "previous");
  // The new name moves to the top and its former fourth entry is dropped, so the others move down
  // without a gap: {copy, 1, 2, 3, 5}.
  EXPECT_EQ(s_.config.recentFiles, (Recent{at("copy.KVR"), "/r/1.kvr", "/r/2.kvr", "/r/3.kvr", "/r/5.kvr"}));
  EXPECT_EQ(recentShown_, 1);
  EXPECT_EQ(s_.file.drawingPath, at("copy.KVR"));
  EXPECT_EQ(s_.file.captionName, "copy.KVR");
  EXPECT_FALSE(s_.file.captionMarked);
  EXPECT_EQ(s_.file.savedFlag, 1);
  EXPECT_EQ(statusShown_, (Strings{"Save network graphic", "Modify network element"}));
}

// When Save as cannot write, the drawing keeps its former name, folder and recent files, stays
// marked unsaved, and the next Save writes to the former file.
TEST_F(FileCommands, AFailedSaveAsKeepsTheFormerNameAndRecentFiles) {
  writeBytes(at("plan.kvr"), "previous");
  title(at("plan.kvr"));
  const Recent recent = {at("plan.kvr"), "/r/2.kvr", "", "", ""};
  s_.config.recentFiles = recent;
  fs::create_directories(at("locked"));
  const struct {
    const char* what;
    std::string chosen;
    bool writableByRoot;
  } cases[] = {
      {"missing folder", at("gone/copy"), false},
      {"folder without write right", at("locked/copy"), true},
  };
  // Owner read and execute only: the folder can be entered but no file can be made in it.
  fs::permissions(at("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The administrator could write into the locked folder anyway, so that case is skipped when
    // running as the administrator.
    if (c.writableByRoot && ::geteuid() == 0) continue;
    edit("0.5");
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueSaveFile(c.chosen);
    // The "Keep new name?" question comes before the write, so its Yes is used up even though the
    // write then fails.
    ui.queueAnswer(MessageAnswer::Yes);  // keep new name
    ui.queueAnswer(MessageAnswer::Ok);   // the writer's message
    recentShown_ = 0;
    SAVEDATAS(s_, sv);

    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_EQ(s_.file.drawingPath, at("plan.kvr"));
    EXPECT_EQ(s_.file.currentFolder, folder_);
    EXPECT_EQ(s_.file.captionName, "plan.kvr");
    EXPECT_TRUE(s_.file.captionMarked);
    EXPECT_EQ(s_.file.savedFlag, 0);
    EXPECT_EQ(s_.config.recentFiles, recent);
    EXPECT_EQ(recentShown_, 0);
    EXPECT_EQ(statusShown_.back(), "Modify network element");
  }
  // The write right comes back so the later save and the cleanup of the temporary folder can work.
  fs::permissions(at("locked"), fs::perms::owner_all);

  // The next Save writes the drawing where it came from.
  save();
  EXPECT_EQ(readBytes(at("plan.kvr")), renderDrawingFile(s_));
}

// Cancelling the dialog, refusing the overwrite or not keeping the new name all end Save as
// without writing; only the last case shows the saving status.
TEST_F(FileCommands, SaveAsEndsWithoutWritingWhenTheUserDeclines) {
  writeBytes(at("copy.KVR"), "older copy");
  const struct {
    const char* what;
    std::optional<std::string> chosen;
    std::vector<MessageAnswer> answers;
    Strings status;
  } cases[] = {
      {"dialog cancelled", std::nullopt, {}, {}},
      {"overwrite refused", at("copy"), {MessageAnswer::No}, {}},
      {"new name not kept", at("other"), {MessageAnswer::No}, {"Save network graphic"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetState();
    // A path without a folder starts the dialog in the current folder.
    s_.file.drawingPath = "plan.kvr";
    s_.file.untitledFlag = 0;
    s_.config.recentFiles = {"/r/1.kvr", "", "", "", ""};
    edit("0.5");
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueSaveFile(c.chosen);
    for (MessageAnswer a : c.answers) ui.queueAnswer(a);
    SAVEDATAS(s_, sv);

    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_EQ(ui.records()[0].startFolder, folder_);
    EXPECT_EQ(ui.records()[0].startFile, "plan.kvr");
    EXPECT_EQ(entriesOf(folder_), (Strings{"copy.KVR"}));
    EXPECT_EQ(readBytes(at("copy.KVR")), "older copy");
    EXPECT_EQ(s_.file.drawingPath, "plan.kvr");
    EXPECT_EQ(s_.config.recentFiles, (Recent{"/r/1.kvr", "", "", "", ""}));
    EXPECT_EQ(s_.file.savedFlag, 0);
    EXPECT_EQ(statusShown_, c.status);
  }
}

// ---- Open, recent files, drop --------------------------------------------------

TEST_F(FileCommands, OpeningPutsTheDrawingFirstAmongTheRecentFiles) {
  Strings paths;
  // Six drawings for five recent-file slots.
  for (int i = 1; i <= 6; ++i) paths.push_back(placeDrawing(at("d" + std::to_string(i) + ".kvr")));
  for (const auto& p : paths) {
    ui_.queueOpenFile(p);
    LOADDAT(s_, sv_);
  }
  ASSERT_EQ(ui_.records().size(), 6u);
  EXPECT_EQ(ui_.records()[0].title, "Open KALVIRO file");
  EXPECT_EQ(ui_.records()[0].startFolder, folder_);
  EXPECT_EQ(ui_.records()[0].filters.front().pattern, "*.kvr");
  // After six opens the list holds d6 to d2; d1, the oldest, dropped out.
  EXPECT_EQ(s_.config.recentFiles, (Recent{paths[5], paths[4], paths[3], paths[2], paths[1]}))
      << "the sixth drops the oldest";
  // Every open notifies the recent-file display once.
  EXPECT_EQ(recentShown_, 6);

  MENULOAD(s_, sv_, paths[3]);
  // d4 moves from third place to the top and the entries above it move down one: {d6,d5,d4,d3,d2}
  // becomes {d4,d6,d5,d3,d2}.
  EXPECT_EQ(s_.config.recentFiles, (Recent{paths[3], paths[5], paths[4], paths[2], paths[1]}))
      << "an entry moves to the top, none is lost";
  EXPECT_EQ(s_.file.drawingPath, paths[3]);
  EXPECT_EQ(s_.file.captionName, "d4.kvr");
  EXPECT_EQ(s_.doc.table.rowsInUse, 75);
  EXPECT_EQ(ui_.records().size(), 6u) << "a clean drawing is replaced without a question";
}

TEST_F(FileCommands, LongPathsAreOpenedWhole) {
  std::string deep = folder_;
  while (deep.size() < 130) deep += "a-folder-with-a-long-name/";
  const std::string path = placeDrawing(deep + "Net Plan.Kvr");
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"open", [&] { ui_.queueOpenFile(path); LOADDAT(s_, sv_); }},
      {"recent file", [&] { MENULOAD(s_, sv_, path); }},
      {"drop", [&] { DROPDAT(s_, sv_, path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetState();
    c.run();
    EXPECT_EQ(s_.file.drawingPath, path);
    EXPECT_EQ(s_.file.currentFolder, deep);
    // The caption keeps the letter case and space of the name on disk.
    EXPECT_EQ(s_.file.captionName, "Net Plan.Kvr") << "shown as it is on disk";
    EXPECT_EQ(s_.config.recentFiles[0], path);
    EXPECT_EQ(s_.doc.table.rowsInUse, 75);
  }
}

// No at the save prompt gives the changes up only when another drawing really replaces this one;
// if the open is cancelled, fails or the file is not a drawing, the edited drawing stays as it was
// and stays marked unsaved.
TEST_F(FileCommands, ADrawingNotReplacedAfterNoKeepsItsChanges) {
  const std::string good = placeDrawing(at("good.kvr"));
  fs::create_directories(at("old.kvr"));
  writeBytes(at("old.kvr/notes.txt"), "notes");
  writeBytes(at("plan.txt"), "text");
  const std::string missing = at("missing.kvr");

  const struct {
    const char* what;
    std::optional<MessageAnswer> prompt;  // nothing: the drawing is clean
    std::function<void(ScriptedInteraction&)> queue;
    std::function<void(FileCommandServices&)> run;
    bool replaced;
    // The number of dialogs the case shows, the save prompt included.
    std::size_t questions;
  } cases[] = {
      {"open cancelled", MessageAnswer::No, [](auto& ui) { ui.queueOpenFile(std::nullopt); },
       [&](auto& sv) { LOADDAT(s_, sv); }, false, 2},
      {"open failed", MessageAnswer::No,
       [&](auto& ui) {
         ui.queueOpenFile(missing);
         ui.queueAnswer(MessageAnswer::Ok);
       },
       [&](auto& sv) { LOADDAT(s_, sv); }, false, 3},
      {"open", MessageAnswer::No, [&](auto& ui) { ui.queueOpenFile(good); }, [&](auto& sv) { LOADDAT(s_, sv); },
       true, 2},
      {"open, prompt cancelled", MessageAnswer::Cancel, [](auto&) {}, [&](auto& sv) { LOADDAT(s_, sv); }, false, 1},
      {"recent file missing", MessageAnswer::No, [](auto& ui) { ui.queueAnswer(MessageAnswer::Ok); },
       [&](auto& sv) { MENULOAD(s_, sv, missing); }, false, 2},
      {"recent file", MessageAnswer::No, [](auto&) {}, [&](auto& sv) { MENULOAD(s_, sv, good); }, true, 1},
      {"text file dropped", MessageAnswer::No, [](auto&) {}, [&](auto& sv) { DROPDAT(s_, sv, at("plan.txt")); },
       false, 1},
      {"text file dropped, clean drawing", std::nullopt, [](auto&) {},
       [&](auto& sv) { DROPDAT(s_, sv, at("plan.txt")); }, false, 0},
      {"file in a folder named .kvr dropped", MessageAnswer::No, [](auto&) {},
       [&](auto& sv) { DROPDAT(s_, sv, at("old.kvr/notes.txt")); }, false, 1},
      {"drawing dropped", MessageAnswer::No, [](auto&) {}, [&](auto& sv) { DROPDAT(s_, sv, good); }, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetState();
    // Only an edited drawing shows the save prompt; the other cases start from the clean new
    // drawing.
    if (c.prompt) edit("0.5");
    // The drawing as it would be saved, compared afterwards to show its content survived.
    const std::string before = renderDrawingFile(s_);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    if (c.prompt) ui.queueAnswer(*c.prompt);
    c.queue(ui);
    c.run(sv);

    EXPECT_EQ(ui.pendingAnswers(), 0u);
    ASSERT_EQ(ui.records().size(), c.questions);
    if (c.prompt) {
      EXPECT_EQ(ui.records()[0].title, "Save data");
      EXPECT_EQ(ui.records()[0].text, "The graphic is not yet saved!\rSave changes?");
      EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
      EXPECT_EQ(ui.records()[0].buttons, MessageButtons::YesNoCancel);
    }
    if (c.replaced) {
      EXPECT_EQ(s_.file.drawingPath, good);
      EXPECT_EQ(s_.doc.table.rowsInUse, 75);
      EXPECT_EQ(s_.file.savedFlag, 1);
      EXPECT_FALSE(s_.file.captionMarked);
    } else {
      EXPECT_EQ(renderDrawingFile(s_), before);
      EXPECT_EQ(s_.file.drawingPath, at("new.kvr"));
      // A kept drawing keeps its unsaved mark after No; a clean one stays marked saved.
      EXPECT_EQ(s_.file.savedFlag, c.prompt ? 0 : 1) << "changes given up only for a drawing replaced";
      EXPECT_EQ(s_.file.captionMarked, c.prompt.has_value());
    }
    // No means not saving, so new.kvr is never written in any case.
    EXPECT_FALSE(fs::exists(at("new.kvr"))) << "nothing was saved";
  }
}

// Yes at the prompt writes the titled drawing to its own file before the open dialog is shown.
TEST_F(FileCommands, YesAtTheOpenPromptSavesFirst) {
  const std::string good = placeDrawing(at("good.kvr"));
  title(at("plan.kvr"));
  edit("0.5");
  const std::string saved = renderDrawingFile(s_);
  ui_.queueAnswer(MessageAnswer::Yes);
  ui_.queueOpenFile(good);
  LOADDAT(s_, sv_);

  EXPECT_EQ(readBytes(at("plan.kvr")), saved);
  EXPECT_EQ(s_.file.drawingPath, good);
  EXPECT_EQ(s_.config.recentFiles[0], good);

  // A Yes whose save is cancelled ends the command with the drawing kept.
  resetState();
  edit("0.5");
  ScriptedInteraction ui;
  FileCommandServices sv{ui};
  ui.queueAnswer(MessageAnswer::Yes);
  ui.queueSaveFile(std::nullopt);
  LOADDAT(s_, sv);
  ASSERT_EQ(ui.records().size(), 2u) << "no open dialog after the cancelled save";
  EXPECT_EQ(s_.file.savedFlag, 0);
  EXPECT_EQ(s_.file.drawingPath, at("new.kvr"));
}

// ---- New -------------------------------------------------------------------

TEST_F(FileCommands, NewNamesTheDrawingInTheInterfaceLanguage) {
  // Languages 0 to 3 give their own prompt and new-drawing name; other values, such as 4 and 9,
  // get the English ones.
  const struct {
    std::int32_t language;
    std::string title, text, caption, file;
  } cases[] = {
      {0, "New graphic", "The graphic is not yet saved!\rSave changes?", "NEW.KVR", "new.kvr"},
      {1, "Neue Grafik", "Die Zeichnung ist noch nicht gesichert!\r\xC4nderungen sichern?", "NEU.KVR", "neu.kvr"},
      {2, "Nouveau graphe", "Le graphe n'est encore sauvegard\xE9 \rSauvegarder modifications?", "NOUVEAU.KVR",
       "nouveau.kvr"},
      {3, "New graphic", "O grafico ainda n\xE3o esta salvo!\rSalvar Modifica\xE7\xF5" "es?", "NOVO.KVR", "novo.kvr"},
      {4, "New graphic", "The graphic is not yet saved!\rSave changes?", "NEW.KVR", "new.kvr"},
      {9, "New graphic", "The graphic is not yet saved!\rSave changes?", "NEW.KVR", "new.kvr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    editedDrawingAt(at("plan.kvr"), c.language);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueAnswer(MessageAnswer::No);
    // No discards the changes: plan.kvr is never written and the new drawing replaces the edited
    // one.
    NEUDAT(s_, sv);

    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, c.title);
    EXPECT_EQ(ui.records()[0].text, c.text);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ui.records()[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(s_.file.captionName, c.caption);
    EXPECT_FALSE(s_.file.captionMarked);
    EXPECT_EQ(s_.file.drawingPath, at(c.file));
    EXPECT_EQ(s_.currentLanguage, c.language) << "the interface keeps its language";
    EXPECT_EQ(s_.file.savedFlag, 1);
    EXPECT_FALSE(fs::exists(at("plan.kvr"))) << "No gives the changes up";
  }
}

// New reads the configuration file again and starts from its values, while the view, the recent
// files of this run, the interface language and the result stamp are handled as checked below.
TEST_F(FileCommands, NewStartsFromTheConfigurationAndTheDefaults) {
  ConfigRecords cfg;
  cfg.gridPitch = 5;
  cfg.optionBits = 1;
  cfg.sheetSize = 180;
  cfg.language = 2;
  cfg.levels[0] = 400.0f;
  cfg.recentFiles = {"/stored/old.kvr", "", "", "", ""};
  fs::create_directories(tmp_.path() / "config/kalviro");
  const std::string cfgFile = (tmp_.path() / "config/kalviro/kalviro.cfg").string();
  writeBytes(cfgFile, formatConfiguration(cfg));
  // A name file beside the new drawing's name, which New is expected to find.
  writeBytes(at("new.NAM"), "names");

  ui_.queueOpenFile(placeDrawing(at("good.kvr")));
  LOADDAT(s_, sv_);
  ASSERT_EQ(s_.doc.table.rowsInUse, 75);
  s_.view.gridPitch = 10;
  s_.view.zoomMarks = {0, 1, 0};
  s_.view.dotRadius = 2;
  s_.view.scrollX = 5;
  s_.view.scrollY = 7;
  s_.edit.editMode = EDIT_DELETE;
  // The language chosen for the next start must survive New unchanged.
  s_.nextStartLanguage = 1;  // German chosen for the next start
  const Recent recent = s_.config.recentFiles;
  const ResultStamp stamp = s_.file.stamp;
  redraws_ = 0;
  NEUDAT(s_, sv_);

  EXPECT_EQ(ui_.records().size(), 1u) << "a clean drawing is replaced without a question";
  EXPECT_EQ(s_.config.readFrom, cfgFile) << "the configuration is read again";
  EXPECT_EQ(s_.options.sound, 1);
  EXPECT_EQ(s_.view.sheetSize, 180);
  EXPECT_EQ(s_.doc.levels.slot(1).kv, 400.0f);
  // The configured grid pitch of 5 does not show: the view is reset to its 1:1 values of pitch 15,
  // the first zoom mark and dot radius 3.
  EXPECT_EQ(s_.view.gridPitch, 15) << "a new drawing starts at 1:1";
  EXPECT_EQ(s_.view.zoomMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(s_.view.dotRadius, 3);
  EXPECT_EQ(s_.config.recentFiles, recent) << "the recent files of this run stay";
  EXPECT_EQ(s_.currentLanguage, 0);
  EXPECT_EQ(s_.nextStartLanguage, 1);
  EXPECT_EQ(s_.options.languageMarks, (std::array<std::int32_t, 5>{1, 0, 0, 0, 0}));

  AppState fresh;
  CLEAR(fresh);
  DEFAULTS(fresh);
  // Only the header and control data are compared with a freshly cleared default state; the rest
  // of the file depends on the drawing's contents.
  EXPECT_EQ(controlDataLines(renderDrawingFile(s_)), controlDataLines(renderDrawingFile(fresh)))
      << "the control data of a new drawing";
  EXPECT_EQ(s_.doc.table.rowsInUse, 0);
  EXPECT_EQ(s_.doc.nodeNames.count(), 0);
  EXPECT_EQ(s_.view.scrollX, 0);
  EXPECT_EQ(s_.view.scrollY, 0);
  EXPECT_EQ(s_.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(s_.options.grid, 0);

  EXPECT_EQ(s_.file.drawingPath, at("new.kvr"));
  EXPECT_EQ(s_.file.captionName, "NEW.KVR");
  EXPECT_EQ(s_.file.untitledFlag, 1);
  EXPECT_EQ(s_.file.savedFlag, 1);
  EXPECT_EQ(s_.file.nameFilePresent, 1);
  // The result stamp of the former drawing is kept.
  EXPECT_EQ(s_.file.stamp.date, stamp.date);
  EXPECT_EQ(s_.file.stamp.time, stamp.time);
  EXPECT_GE(redraws_, 1);
}

// Cancel keeps the edited drawing; No replaces it without writing; Yes writes good.kvr first and
// then replaces the drawing.
TEST_F(FileCommands, NewAfterItsSavePrompt) {
  const struct {
    MessageAnswer answer;
    bool replaced;
    bool written;
  } cases[] = {
      {MessageAnswer::Cancel, false, false},
      {MessageAnswer::No, true, false},
      {MessageAnswer::Yes, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    fs::remove(at("good.kvr"));
    resetState();
    ui_.queueOpenFile(placeDrawing(at("good.kvr")));
    LOADDAT(s_, sv_);
    edit("7.77");
    const std::string edited = renderDrawingFile(s_);
    ScriptedInteraction ui;
    FileCommandServices sv{ui};
    ui.queueAnswer(c.answer);
    NEUDAT(s_, sv);

    EXPECT_EQ(ui.records().size(), 1u);
    // good.kvr holds the edited drawing only after Yes.
    EXPECT_EQ(readBytes(at("good.kvr")) == edited, c.written);
    if (c.replaced) {
      EXPECT_EQ(s_.doc.table.rowsInUse, 0);
      EXPECT_EQ(s_.file.captionName, "NEW.KVR");
      EXPECT_FALSE(s_.file.captionMarked);
      EXPECT_EQ(s_.file.savedFlag, 1);
    } else {
      EXPECT_EQ(renderDrawingFile(s_), edited);
      EXPECT_EQ(s_.file.drawingPath, at("good.kvr"));
      EXPECT_EQ(s_.file.captionName, "good.kvr");
      EXPECT_TRUE(s_.file.captionMarked);
      EXPECT_EQ(s_.file.savedFlag, 0);
      // The kept drawing still carries the stamp that marks it as changed.
      EXPECT_EQ(s_.file.stamp.date, ResultStamp::kChangedDate);
    }
  }
}

// ---- While a program is awaited --------------------------------------------------

TEST_F(FileCommands, CommandsReplacingTheDrawingWaitForTheStartedProgram) {
  const std::string good = placeDrawing(at("good.kvr"));
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"open", [&] { LOADDAT(s_, sv_); }},
      {"new", [&] { NEUDAT(s_, sv_); }},
      {"recent file", [&] { MENULOAD(s_, sv_, good); }},
      {"drop", [&] { DROPDAT(s_, sv_, good); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetState();
    edit("0.5");
    const std::string before = renderDrawingFile(s_);
    ui_ = ScriptedInteraction{};
    // The only answer is for the question about the awaited program; a save prompt or file dialog
    // would find no answer left.
    ui_.queueAnswer(MessageAnswer::No);  // the program is not stopped
    starter_.during = c.run;
    // A waited start through starter_, which starts nothing but runs the command inside the wait.
    starter_.start("/opt/sim/VASTRON", {}, "", true);

    ASSERT_EQ(ui_.records().size(), 1u) << "no save prompt, no dialog";
    EXPECT_EQ(ui_.records()[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(ui_.records()[0].text.find("VASTRON"), std::string::npos);
    EXPECT_EQ(renderDrawingFile(s_), before);
    EXPECT_EQ(s_.file.drawingPath, at("new.kvr"));
    EXPECT_EQ(s_.file.savedFlag, 0);
  }
  // Cleared so later starts through starter_ run no command.
  starter_.during = {};

  // Once the program has ended, the command runs.
  ui_ = ScriptedInteraction{};
  resetState();
  // Without a waited start, the same drop opens the drawing at once.
  DROPDAT(s_, sv_, good);
  EXPECT_EQ(s_.file.drawingPath, good);
}

}  // namespace
}  // namespace kalviro
