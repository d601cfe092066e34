/*
 * Checks the controller behind the library dialog, which keeps element data as named entries in a
 * library file. Opening finds the file in the library folder, keeps a backup, converts an older
 * form and lists the entries of the element's kind as a tree whose folders show collapsed. Each
 * command (load, save, add, delete, rename, folder insert and delete, cut, paste, import, restore)
 * acts on the selected slot, asks or warns through the scripted interface and rewrites the file,
 * returning kStay to keep the dialog open or kClose when it should shut. LibraryFixture installs
 * library bytes, queues message answers and dialog requests and records what was shown;
 * FakeElement supplies and receives the sheets.
 */
#include "element_data/library/library_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "element_data/library/library_fixture.h"
#include "element_data/library/library_texts.h"
#include "core/settings/configuration.h"
#include "support/fault_injection.h"
#include "support/scoped_env.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::diskFullAfter;
using testing_support::FakeElement;
using testing_support::fileBytes;
using testing_support::fixtureBytes;
using testing_support::LibraryBytes;
using testing_support::LibraryFixture;
using testing_support::taggedRow;
using testing_support::texts;
using testing_support::writeBytes;

// Loads in these tests have three sheets, matching the "/3" row counts of the load entries in
// tree.lib.
constexpr int kLoadPages = 3;

// The load items of tree.lib as listed right after opening, in tree order with every folder
// collapsed.
const std::vector<std::string> kTreeLoads = {"ACAHouseholds", "BECFlat 3 kW",   "BECHouse 8 kW",   "ACAIndustry",
                                             "BCAPumps",      "CECPump 55 kW", "AECStreet lights"};

// The records of one kind in the file, with their row counts.
std::vector<std::string> fileItems(const LibraryFixture& f, std::int16_t kind) {
  // Each item reads as its trimmed text, " /" and its row count, so "BECFlat 3 kW /3" is an entry
  // of three rows and a folder shows "/0".
  std::vector<std::string> out;
  for (const LibraryRecord& r : f.content().records)
    if (r.kind == kind) out.push_back(std::string(r.text.trimmed()) + " /" + std::to_string(r.rows.size()));
  return out;
}

// Folder items are skipped and the name is compared after a right trim, so the padding of stored
// names does not matter; the first match wins.
std::optional<LibraryRecord> fileEntry(const LibraryContent& c, std::int16_t kind, std::string_view name) {
  for (const LibraryRecord& r : c.records)
    if (r.kind == kind && !isFolderItem(r.text) && trimRight(itemName(r.text)) == name) return r;
  return std::nullopt;
}

// Mode 0444 gives nobody write permission, which the tests use to keep the library
// write-protected.
void protect(const fs::path& p) { ::chmod(p.c_str(), 0444); }

// The loads of tree.lib, opened.
struct TreeLibrary {
  // The file is installed and, when asked, protected before the controller opens it, so opening
  // already sees the final file.
  explicit TreeLibrary(LibraryServices services = {}, bool writeProtected = false) {
    f.install("tree.lib");
    if (writeProtected) protect(f.path());
    c = f.open(e, std::move(services));
  }
  LibraryFixture f;
  // Members in this order let the tests bind them as [f, e, c].
  FakeElement e{LOD, kLoadPages};
  std::unique_ptr<LibraryController> c;
};

// Slots are numbered from 1 in list order and the text is compared with its three-letter prefix; 0
// means no such item.
int slotOf(const LibraryController& c, std::string_view text) {
  for (std::size_t i = 0; i < c.items().size(); ++i)
    if (c.items()[i].trimmed() == text) return static_cast<int>(i + 1);
  return 0;
}

TEST(LibraryController, OpensTheTreeOfTheElementsKindAndKeepsABackup) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  ASSERT_TRUE(c);
  // Households and Industry hold children, yet only the top-level items and their first level
  // listed in kTreeLoads are shown.
  EXPECT_EQ(texts(c->items()), kTreeLoads) << "expanded folders are listed collapsed";
  EXPECT_EQ(c->selection(), 1);
  EXPECT_EQ(c->caption(), "Library - Loads");
  EXPECT_TRUE(c->cutEnabled());
  EXPECT_FALSE(c->pasteEnabled());
  EXPECT_FALSE(c->restoreEnabled());
  // The backup is made at opening and equals the library byte for byte.
  EXPECT_EQ(fileBytes(f.path(kLibraryBackupName)), fixtureBytes("tree.lib"));
  EXPECT_TRUE(f.ui.records().empty());

  // Closing without a change leaves the file as it was.
  c->close();
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));
}

TEST(LibraryController, FindsTheLibraryInAnyLetterCase) {
  LibraryFixture f;
  writeBytes(f.dir.path() / "kalviro.lib", fixtureBytes("tree.lib"));
  FakeElement e(BRK, 1);
  auto c = f.open(e);
  ASSERT_TRUE(c);
  // The file is named in lower case and still found; a breaker sees only the two breaker entries
  // of the same file.
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"AECCB 400 A", "AECCB 630 A"}));
  EXPECT_EQ(fs::path(c->libraryPath()).filename(), "kalviro.lib");
}

TEST(LibraryController, AMissingLibraryIsReportedAndNoDialogOpens) {
  LibraryFixture f;
  FakeElement e(LOD, kLoadPages);
  f.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(f.open(e));
  ASSERT_EQ(f.ui.records().size(), 1u);
  EXPECT_EQ(f.ui.records()[0].title, "Library");
  EXPECT_EQ(f.ui.records()[0].text, "KALVIRO library not found!\r\rCheck the pathnames in menu\rPARAMETERS - PATHNAMES!");
  EXPECT_EQ(f.ui.records()[0].icon, MessageIcon::Stop);
  EXPECT_FALSE(fs::exists(f.path(kLibraryBackupName)));
  // A missing library gives one Stop box titled "Library", with no backup and no new file in a
  // folder the user chose.
  EXPECT_FALSE(fs::exists(f.path())) << "a folder the user chose gets no library made";
}

// A fresh installation: where the program looks by default there is no
// library yet.  An empty one is made there at the first opening, and
// entries can be added at once; when it cannot be made, the library is
// missing as before.
TEST(LibraryController, AFreshInstallationGetsAnEmptyLibraryInTheDefaultFolder) {
  // The loop runs twice: once where the library can be made, once where the first write fails,
  // which must end exactly like a missing library.
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "the folder can be written" : "the disk is full");
    LibraryFixture f;
    testing_support::TempDir data;
    testing_support::ScopedEnv env;
    // The default folder follows XDG_DATA_HOME, so pointing it at a temporary directory keeps the
    // new library inside the test.
    env.set("XDG_DATA_HOME", data.path().string());
    f.state.config.paths.libraryFolder = defaultLibraryFolder(f.state);
    const fs::path library = data.path() / "kalviro" / std::string(kLibraryFileName);
    ASSERT_FALSE(fs::exists(library.parent_path()));
    FakeElement e(LOD, kLoadPages);
    e.fill("NEW");
    LibraryServices services;
    if (!writable) {
      // Only the failing run shows a box, so only it gets an answer queued.
      services.write = testing_support::diskFullAfter(0);
      f.ui.queueAnswer(MessageAnswer::Ok);
    }
    auto c = f.open(e, services);
    if (!writable) {
      EXPECT_FALSE(c);
      EXPECT_EQ(f.messages(),
                std::vector<std::string>{"KALVIRO library not found!\r\rCheck the pathnames in menu\rPARAMETERS - PATHNAMES!"});
      EXPECT_FALSE(fs::exists(library));
      continue;
    }
    ASSERT_TRUE(c);
    EXPECT_TRUE(f.ui.records().empty());
    const LibraryParse made = parseLibrary(fileBytes(library));
    EXPECT_EQ(made.form, LibraryForm::Current);
    EXPECT_TRUE(made.content.records.empty());
    f.dialogs.newEntries.push_back(NewEntryRequest{"Standard load", true});
    c->ADDLIB();
    EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"ACCStandard load"}));
    EXPECT_EQ(parseLibrary(fileBytes(library)).content.records.size(), 1u);
  }
}

// Saved from one element, loaded into another: the rows travel sheet by sheet.
TEST(LibraryController, AnEntrySavedFromOneElementLoadsIntoAnother) {
  LibraryFixture f;
  f.install(LibraryBytes().header());
  FakeElement source(LOD, kLoadPages);
  source.fill("SRC");
  {
    auto c = f.open(source);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->items().empty());
    f.dialogs.newEntries.push_back(NewEntryRequest{"Standard load", true});
    // Adding keeps the dialog open, while loading below closes it.
    EXPECT_EQ(c->ADDLIB(), LibraryController::kStay);
    EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"ACCStandard load"}));
    c->close();
  }
  EXPECT_EQ(fileItems(f, LOD), (std::vector<std::string>{"ACCStandard load /3"}));

  FakeElement target(LOD, kLoadPages);
  auto c = f.open(target);
  ASSERT_TRUE(c);
  c->select(1);
  EXPECT_EQ(c->LOADLIB(), LibraryController::kClose);
  // The three rows of the entry land on sheets 1, 2 and 3 in that order.
  EXPECT_EQ(target.loaded, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(target.edit, source.edit);
}

TEST(LibraryController, ALineLengthIsNeverStoredNorLoaded) {
  LibraryFixture f;
  f.install(LibraryBytes().header());
  FakeElement line(LIN, 7);
  line.fill("L");
  // The line's first parameter of sheet 1 holds its length.
  line.edit[0].param[0] = Param6::truncated("12.5");
  {
    auto c = f.open(line);
    f.dialogs.newEntries.push_back(NewEntryRequest{"N2XS 240", true});
    c->ADDLIB();
  }
  const std::optional<LibraryRecord> stored = fileEntry(f.content(), LIN, "N2XS 240");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->rows[0].param[0].isBlank());
  EXPECT_EQ(stored->rows[1], line.edit[1]);

  FakeElement other(LIN, 7);
  other.edit[0].param[0] = Param6::truncated("3.0");
  auto c = f.open(other);
  c->LOADLIB();
  // The target keeps its own length, stored padded to six characters, while the code of that sheet
  // is loaded.
  EXPECT_EQ(other.edit[0].param[0].view(), "3.0   ") << "the line keeps its own length";
  EXPECT_EQ(other.edit[0].code, line.edit[0].code);
}

TEST(LibraryController, AParameterMarkedWithCharacter128LoadsBlank) {
  LibraryFixture f;
  LibraryBytes b;
  b.header().entry(LOD, "AECMarked", 1);
  // One row: the first six-character parameter starts with byte 0x80 and the second holds "7.5".
  b.record("  " + std::string("\x80" "12345") + "7.5   " + std::string(7 * 6, ' ') + "  ");
  f.install(b);
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  c->LOADLIB();
  EXPECT_TRUE(e.edit[0].param[0].isBlank());
  EXPECT_EQ(e.edit[0].param[1].view(), "7.5   ");
  // The entry has one row, so only sheet 1 is loaded even though the element has three.
  EXPECT_EQ(e.loaded, (std::vector<int>{1})) << "an entry of fewer rows loads only those";
}

// Row s of an entry goes to sheet s, for as many sheets as the dialog has.
// A relay stored by sheet holds pages 1, 2, the page of its type, 6, 7, 8
// and nothing of use in rows 7 and 8; earlier versions of the program
// stored its eight pages in order, which the channel names in rows 7 and 8
// give away.
TEST(LibraryController, RowsLoadIntoTheSheetsAndRelaysStoredPageByPageAreReadBySheet) {
  LibraryRow type2 = taggedRow("R", 2);
  type2.param[5] = Param6::truncated("2");
  LibraryRow channels1to8;
  channels1to8.param[1] = Param6::truncated("K01");
  channels1to8.param[8] = Param6::truncated("K08");
  LibraryRow channels9to16;
  channels9to16.param[1] = Param6::truncated("K09");
  // Filled in sheets 7 and 8 of a generator, it must be ignored when a relay is read by sheet.
  const LibraryRow leftOver = taggedRow("GEN", 7);  // value 1 named: no channel page
  const auto r = [](int page) { return taggedRow("R", page); };

  struct Case {
    const char* what;
    std::int16_t kind;
    std::vector<LibraryRow> rows;
    int sheets;
    std::vector<LibraryRow> loaded;
  };
  const Case cases[] = {
      {"by sheet, rows 7 and 8 blank",
       PRB,
       {r(1), type2, r(4), r(6), channels1to8, channels9to16, {}, {}},
       6,
       {r(1), type2, r(4), r(6), channels1to8, channels9to16}},
      {"by sheet, rows 7 and 8 left over from another dialog",
       PRB,
       {r(1), type2, r(4), r(6), channels1to8, channels9to16, leftOver, leftOver},
       6,
       {r(1), type2, r(4), r(6), channels1to8, channels9to16}},
      {"page by page",
       PRB,
       {r(1), type2, r(3), r(4), r(5), r(6), channels1to8, channels9to16},
       6,
       {r(1), type2, r(4), r(6), channels1to8, channels9to16}},
      {"page by page, the channels 9 to 16 unnamed",
       PRB,
       {r(1), type2, r(3), r(4), r(5), r(6), channels1to8, {}},
       6,
       {r(1), type2, r(4), r(6), channels1to8, {}}},
      {"a generator without its reliability sheet",
       GEN,
       {r(1), r(2), r(3), r(4), r(5), r(6), channels1to8, channels9to16},
       7,
       {r(1), r(2), r(3), r(4), r(5), r(6), channels1to8}},
  };
  // In the page-by-page cases rows 3 and 5 are dropped and rows 4 and 6 to 8 move up to sheets 3
  // to 6; the generator has seven sheets, so its eighth row is not loaded.
  for (const Case& c : cases) {
    LibraryFixture f;
    LibraryBytes b;
    b.header().entry(c.kind, "AECEntry", static_cast<std::int16_t>(c.rows.size()));
    for (const LibraryRow& row : c.rows) b.row(row);
    f.install(b);
    // The element has room for eight pages but shows only c.sheets of them, which limits how many
    // rows are loaded.
    FakeElement e(c.kind, 8);
    e.sheets = c.sheets;
    auto controller = f.open(e);
    ASSERT_TRUE(controller) << c.what;
    EXPECT_EQ(controller->LOADLIB(), LibraryController::kClose) << c.what;
    ASSERT_EQ(e.loaded.size(), c.loaded.size()) << c.what;
    for (std::size_t i = 0; i < c.loaded.size(); ++i) EXPECT_EQ(e.edit[i], c.loaded[i]) << c.what << ", sheet " << i + 1;
  }
}

TEST(LibraryController, LoadingAMacroRefreshesItsLabelsAfterPageOne) {
  LibraryFixture f;
  f.install(LibraryBytes().header().entryWithRows(MAC, "AECTKOPPEL", "M", 5));
  FakeElement macro(MAC, 5);
  std::vector<int> loadedWhenCalled;
  LibraryHooks hooks;
  // The hook records how many sheets were loaded when it ran: 1 means it ran once, right after
  // page one.
  hooks.macroEntryLoaded = [&] { loadedWhenCalled.push_back(static_cast<int>(macro.loaded.size())); };
  auto c = f.open(macro, {}, hooks);
  EXPECT_EQ(c->caption(), "Library - Macro");
  EXPECT_EQ(c->LOADLIB(), LibraryController::kClose);
  EXPECT_EQ(loadedWhenCalled, std::vector<int>{1});
  EXPECT_EQ(macro.loaded.size(), 5u);
}

TEST(LibraryController, LoadAndSaveNeedAnEntry) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  for (int i = 0; i < 2; ++i) f.ui.queueAnswer(MessageAnswer::Ok);
  // With the folder at slot 1 loading and saving each show a box; with selection 0 loading returns
  // without one, which the two queued answers and two messages confirm.
  EXPECT_EQ(c->LOADLIB(), LibraryController::kStay) << "slot 1 is a folder";
  EXPECT_EQ(c->SAVELIB(), LibraryController::kStay);
  c->select(0);
  EXPECT_EQ(c->LOADLIB(), LibraryController::kStay);
  EXPECT_EQ(f.messages(), (std::vector<std::string>{"Element is not selected for loading!",
                                                    "Element is not selected for storing!"}));
  EXPECT_TRUE(e.loaded.empty());
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));
}

TEST(LibraryController, SaveOverwritesAnEntryOnlyAfterYes) {
  // Run with each answer: Yes replaces only the rows of record 1, Flat 3 kW, and No leaves
  // everything; neither adds or moves a record.
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    TreeLibrary t;
    auto& [f, e, c] = t;
    e.fill("NEW");
    c->select(slotOf(*c, "BECFlat 3 kW"));
    f.ui.queueAnswer(answer);
    EXPECT_EQ(c->SAVELIB(), LibraryController::kStay);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Flat 3 kW\rThe element exists already!\rOverwrite values?"});
    const LibraryContent now = f.content();
    const LibraryContent before = parseLibrary(fixtureBytes("tree.lib")).content;
    ASSERT_EQ(now.records.size(), before.records.size()) << "in its place, nothing added";
    for (std::size_t i = 0; i < now.records.size(); ++i) {
      EXPECT_EQ(now.records[i].text, before.records[i].text);
      if (i != 1) {
        EXPECT_EQ(now.records[i], before.records[i]);
      }
    }
    EXPECT_EQ(now.records[1].rows, answer == MessageAnswer::Yes ? e.edit : before.records[1].rows);
  }
}

TEST(LibraryController, AddPlacesTheEntryAndWritesItInTreeOrder) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  e.fill("F5");
  c->select(slotOf(*c, "BECFlat 3 kW"));
  f.dialogs.newEntries.push_back(NewEntryRequest{"Flat 5 kW", true});
  c->ADDLIB();
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"ACAHouseholds", "BECFlat 3 kW", "BECFlat 5 kW",
                                                         "BECHouse 8 kW", "ACAIndustry", "BCAPumps", "CECPump 55 kW",
                                                         "AECStreet lights"}));
  // The new entry follows Flat 3 kW in the same folder, two more records of three rows each are
  // written in tree order, and the load block now comes after the breaker block.
  EXPECT_EQ(c->selection(), 2);
  EXPECT_EQ(fileItems(f, LOD),
            (std::vector<std::string>{"ACAHouseholds /0", "BECFlat 3 kW /3", "BECFlat 5 kW /3", "BECHouse 8 kW /3",
                                      "ACAIndustry /0", "BCAPumps /0", "CECPump 55 kW /3", "AECStreet lights /3"}));
  EXPECT_EQ(fileItems(f, BRK), (std::vector<std::string>{"AECCB 400 A /1", "AECCB 630 A /1"}));
  EXPECT_EQ(f.content().records.front().kind, BRK) << "the edited kind's block moves to the end";
  EXPECT_EQ(fileEntry(f.content(), LOD, "Flat 5 kW")->rows, e.edit);
  EXPECT_TRUE(c->restoreEnabled());
}

TEST(LibraryController, AddAsksAgainForAMissingNameAndOffersToOverwriteAnExistingOne) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  e.fill("X");
  c->select(2);
  // A blank name brings the "must get a name" box and the dialog again; the existing name then
  // brings the overwrite question, and Yes replaces that entry's rows in place.
  f.dialogs.newEntries.push_back(NewEntryRequest{"   ", false});
  f.dialogs.newEntries.push_back(NewEntryRequest{"House 8 kW", false});
  f.ui.queueAnswer(MessageAnswer::Ok);
  f.ui.queueAnswer(MessageAnswer::Yes);
  c->ADDLIB();
  ASSERT_EQ(f.dialogs.addShown.size(), 2u);
  EXPECT_FALSE(f.dialogs.addShown[1].second) << "shown again with the choice made";
  EXPECT_EQ(f.messages(), (std::vector<std::string>{"The new element\rmust get a name!",
                                                    "House 8 kW\rThe element exists already!\rOverwrite values?"}));
  EXPECT_EQ(texts(c->items()), kTreeLoads) << "no second entry of that name";
  EXPECT_EQ(fileEntry(f.content(), LOD, "House 8 kW")->rows, e.edit);
}

TEST(LibraryController, AddCutsTheNameAndFillsAnEmptyKind) {
  LibraryFixture f;
  f.install("tree.lib");
  FakeElement e(MOT, 6);
  auto c = f.open(e);
  ASSERT_TRUE(c->items().empty());
  // The name is 31 characters; it is cut to 30, which removes the " Y", and as the only load it
  // takes slot 1.
  f.dialogs.newEntries.push_back(NewEntryRequest{"Asynchronous motor 1 MW, 6 kV Y", true});
  c->ADDLIB();
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"ACCAsynchronous motor 1 MW, 6 kV"}));
  EXPECT_EQ(c->selection(), 1);
}

TEST(LibraryController, TheOlderFormIsConvertedWhenFirstRead) {
  LibraryFixture f;
  f.install("old_form.lib");
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  ASSERT_TRUE(c);
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"AECLoad 10 kV", "AECM\xFChle"}));
  const LibraryParse now = parseLibrary(f.bytes());
  EXPECT_EQ(now.form, LibraryForm::Current);
  // The file is rewritten in the current form with the same content, while the backup keeps the
  // older bytes.
  EXPECT_EQ(now.content, parseLibrary(fixtureBytes("old_form.lib")).content);
  EXPECT_EQ(fileBytes(f.path(kLibraryBackupName)), fixtureBytes("old_form.lib")) << "the backup keeps the old form";
  EXPECT_TRUE(f.ui.records().empty());
}

TEST(LibraryController, AnOlderFormKeptWriteProtectedIsNotConverted) {
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    LibraryFixture f;
    f.install("old_form.lib");
    protect(f.path());
    FakeElement e(LOD, kLoadPages);
    f.ui.queueAnswer(answer);
    // No is followed by a second box saying the protection was kept, so it needs a second answer;
    // Yes converts without one.
    if (answer == MessageAnswer::No) f.ui.queueAnswer(MessageAnswer::Ok);
    auto c = f.open(e);
    EXPECT_EQ(c != nullptr, answer == MessageAnswer::Yes);
    // No queued answer may be left over, so every box the test expects was really shown.
    EXPECT_EQ(f.ui.pendingAnswers(), 0u);
    if (answer == MessageAnswer::No) {
      ASSERT_EQ(f.ui.records().size(), 2u) << "asked once, then told";
      EXPECT_NE(f.ui.records()[1].text.find("write protection was kept"), std::string::npos);
      EXPECT_EQ(f.bytes(), fixtureBytes("old_form.lib"));
    } else {
      EXPECT_EQ(parseLibrary(f.bytes()).form, LibraryForm::Current);
    }
  }
}

// A file that is neither a library nor entirely of the older form is
// refused: it and the backup stay as they are.
TEST(LibraryController, AFileThatIsNoLibraryIsLeftAlone) {
  for (const char* fixture : {"foreign.lib", "blank_version.lib"}) {
    LibraryFixture f;
    f.install(fixture);
    // The backup gets other content first, so an unchanged backup proves the opening made none.
    writeBytes(f.path(kLibraryBackupName), "the backup of yesterday");
    FakeElement e(LOD, kLoadPages);
    f.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(f.open(e)) << fixture;
    ASSERT_EQ(f.messages().size(), 1u);
    EXPECT_NE(f.messages()[0].find("it is no KALVIRO library, or it is damaged."), std::string::npos);
    EXPECT_EQ(f.bytes(), fixtureBytes(fixture));
    EXPECT_EQ(fileBytes(f.path(kLibraryBackupName)), "the backup of yesterday");
  }
}

TEST(LibraryController, ADamagedLibraryIsReadToTheDamageAndKeptAsItWas) {
  LibraryFixture f;
  f.install("truncated.lib");
  FakeElement e(LOD, kLoadPages);
  f.ui.queueAnswer(MessageAnswer::Ok);
  auto c = f.open(e);
  ASSERT_TRUE(c);
  ASSERT_EQ(f.messages().size(), 1u);
  // Entries before the damage are kept; the damaged file is copied next to the library under its
  // name with ".damaged" added.
  EXPECT_NE(f.messages()[0].find("damaged at entry 3"), std::string::npos);
  EXPECT_EQ(texts(c->items()), std::vector<std::string>{"AECFirst"});
  EXPECT_EQ(fileBytes(f.dir.path() / "KALVIRO.LIB.damaged"), fixtureBytes("truncated.lib"));
}

TEST(LibraryController, AFailedRewriteKeepsTheLibraryAndItsBackup) {
  LibraryServices services;
  // Writing fails with a full disk once 100 bytes have gone out, so each rewrite stops partway.
  services.write = diskFullAfter(100);
  TreeLibrary t(services);
  auto& [f, e, c] = t;
  e.fill("N");
  c->select(slotOf(*c, "BECFlat 3 kW"));
  // The save asks to overwrite and then reports the failed write; the add below reports its own
  // failure, giving three boxes.
  f.ui.queueAnswer(MessageAnswer::Yes);  // overwrite
  f.ui.queueAnswer(MessageAnswer::Ok);   // could not be written
  c->SAVELIB();
  f.dialogs.newEntries.push_back(NewEntryRequest{"Flat 9 kW", true});
  f.ui.queueAnswer(MessageAnswer::Ok);
  c->ADDLIB();
  const std::vector<std::string> shown = f.messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].rfind("The library could not be written: ", 0), 0u);
  EXPECT_NE(shown[1].find("No space left on device"), std::string::npos);
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));
  EXPECT_EQ(fileBytes(f.path(kLibraryBackupName)), fixtureBytes("tree.lib"));
  EXPECT_EQ(texts(c->items()), kTreeLoads) << "the tree names no entry the file lacks";
  EXPECT_FALSE(c->restoreEnabled());
  std::size_t leftovers = 0;
  // Counts directory entries whose names start with a dot, the form the test expects a temporary
  // file to take.
  for (const auto& entry : fs::directory_iterator(f.dir.path())) leftovers += entry.path().filename().string()[0] == '.';
  EXPECT_EQ(leftovers, 0u) << "no temporary file stays behind";
}

TEST(LibraryController, CutAndPasteMoveAnEntryThroughAFileBesideTheLibrary) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  const LibraryRecord pump = *fileEntry(f.content(), LOD, "Pump 55 kW");
  c->select(slotOf(*c, "CECPump 55 kW"));
  EXPECT_EQ(c->ELEM_AUS(), LibraryController::kStay);
  // After the cut the selection moves to the folder that held the entry.
  EXPECT_EQ(c->selection(), slotOf(*c, "BCAPumps"));
  EXPECT_EQ(c->clipboardName().trimmed(), "Pump 55 kW");
  EXPECT_FALSE(c->cutEnabled());
  EXPECT_TRUE(c->pasteEnabled());
  EXPECT_FALSE(fileEntry(f.content(), LOD, "Pump 55 kW")) << "gone from the library";
  const fs::path cutFile = c->cutFile();
  EXPECT_EQ(cutFile.parent_path(), f.dir.path());
  const std::string cutName = cutFile.filename().string();
  // The cut file's name is 18 characters: an eight-character prefix, six letters or digits and
  // ".ABL".
  ASSERT_EQ(cutName.size(), 18u);
  EXPECT_EQ(cutName.substr(0, 8), "KALVIRO-");
  EXPECT_EQ(cutName.substr(14), ".ABL");
  EXPECT_TRUE(std::all_of(cutName.begin() + 8, cutName.begin() + 14, [](char ch) { return std::isalnum(ch) != 0; }));
  EXPECT_EQ(parseEntryRecords(fileBytes(cutFile)), std::vector<LibraryRecord>{pump});

  // Pasting onto a folder opens it and puts the entry among its children, at slot 4 after
  // Households' two entries.
  c->select(1);  // the folder Households, which has two entries
  EXPECT_EQ(c->ELEM_IN(), LibraryController::kStay);
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"AEBHouseholds", "BECFlat 3 kW", "BECHouse 8 kW", "BECPump 55 kW",
                                                         "ACAIndustry", "BCAPumps", "AECStreet lights"}));
  EXPECT_EQ(c->selection(), 3);
  EXPECT_EQ(fileEntry(f.content(), LOD, "Pump 55 kW")->rows, pump.rows);
  EXPECT_TRUE(c->clipboardName().isBlank());
  EXPECT_TRUE(c->cutEnabled());
  // A paste deletes the cut file and empties the clipboard, which re-enables cut.
  EXPECT_FALSE(fs::exists(cutFile)) << "its entry is back in the library";
  EXPECT_TRUE(f.ui.records().empty());
}

TEST(LibraryController, ClosingWithACutEntryWaitingAsksToPutItBack) {
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    LibraryFixture f;
    f.install("tree.lib");
    FakeElement e(LOD, kLoadPages);
    auto c = f.open(e);
    c->select(slotOf(*c, "AECStreet lights"));
    c->ELEM_AUS();
    const std::string cutFile = c->cutFile();
    // Yes puts the cut entry back and deletes the file; No keeps the entry in the file that the
    // message names.
    f.ui.queueAnswer(answer);
    c->close();
    ASSERT_EQ(f.messages().size(), 1u);
    EXPECT_EQ(f.messages()[0].rfind("Street lights\rThe cut element was not pasted.", 0), 0u);
    EXPECT_NE(f.messages()[0].find(cutFile), std::string::npos) << "names the file that keeps it";
    EXPECT_EQ(fileEntry(f.content(), LOD, "Street lights").has_value(), answer == MessageAnswer::Yes);
    EXPECT_EQ(fs::exists(cutFile), answer == MessageAnswer::No);
    if (answer == MessageAnswer::No) {
      EXPECT_EQ(parseEntryRecords(fileBytes(cutFile)).front().text.trimmed(), "AECStreet lights");
    }
  }
}

TEST(LibraryController, ACutThatCannotBeKeptLeavesTheEntryInTheLibrary) {
  LibraryServices services;
  // The first write fails, so the cut file cannot be made and the library keeps the entry.
  services.write = diskFullAfter(0);
  TreeLibrary t(services);
  auto& [f, e, c] = t;
  c->select(slotOf(*c, "BECFlat 3 kW"));
  f.ui.queueAnswer(MessageAnswer::Ok);
  c->ELEM_AUS();
  EXPECT_NE(f.messages().at(0).find("It stays in the library."), std::string::npos);
  EXPECT_EQ(texts(c->items()), kTreeLoads);
  EXPECT_TRUE(c->cutFile().empty());
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(f.dir.path())) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  // Only the library and its backup remain in the folder.
  EXPECT_EQ(files, (std::vector<std::string>{"KALVIRO.BAK", "KALVIRO.LIB"})) << "no cut file left";
}

TEST(LibraryController, PasteIsRefusedWhileAFolderHasTheName) {
  LibraryFixture f;
  // A folder and an entry share the name Heater; cutting the entry leaves the folder holding the
  // name.
  f.install(LibraryBytes().header().entry(LOD, "AEAHeater", 0).entryWithRows(LOD, "AECHeater", "H", 3));
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  c->select(2);
  c->ELEM_AUS();
  f.ui.queueAnswer(MessageAnswer::Ok);
  c->ELEM_IN();
  EXPECT_EQ(f.messages(), std::vector<std::string>{"Warning! element:\r\r   Heater\r\rreally exists!\rit can't paste!"});
  EXPECT_TRUE(c->pasteEnabled()) << "the clipboard stays filled";
  EXPECT_EQ(texts(c->items()), std::vector<std::string>{"ACAHeater"});
}

TEST(LibraryController, DeleteTakesEveryRecordOfTheNameAfterTheQuestion) {
  LibraryFixture f;
  f.install(LibraryBytes()
                .header()
                .entryWithRows(LOD, "AECHeater", "H", 3)
                .entryWithRows(BRK, "AECHeater", "B", 1)
                .entryWithRows(LOD, "BECHeater", "H", 3)
                .entryWithRows(LOD, "AECFan", "F", 3));
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  f.ui.queueAnswer(MessageAnswer::No);
  // No deletes nothing; Yes then deletes every load record named Heater, while the breaker of that
  // name stays.
  c->DELETELIB();
  EXPECT_EQ(texts(c->items()).size(), 3u);
  f.ui.queueAnswer(MessageAnswer::Yes);
  c->DELETELIB();
  EXPECT_EQ(f.messages(), (std::vector<std::string>(2, "Heater\rReally delete element?")));
  // The other item of the name stays in the tree until the next reading;
  // its record went with the first.
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"BECHeater", "AECFan"}));
  EXPECT_EQ(c->selection(), 1);
  EXPECT_EQ(fileItems(f, LOD), std::vector<std::string>{"AECFan /3"});
  EXPECT_EQ(fileItems(f, BRK), std::vector<std::string>{"AECHeater /1"});
}

TEST(LibraryController, DeleteOfAnEntryTheFileLacks) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  // The file now holds only a header, so the selected entry no longer exists there.
  writeBytes(f.path(), LibraryBytes().header().bytes);  // emptied behind the dialog's back
  c->select(2);
  f.ui.queueAnswer(MessageAnswer::Yes);
  f.ui.queueAnswer(MessageAnswer::Ok);
  c->DELETELIB();
  EXPECT_EQ(f.messages().back(), "Flat 3 kW\rThe element was not found!");
  EXPECT_EQ(texts(c->items()), kTreeLoads);
}

TEST(LibraryController, DeleteWithTheWriteProtectionKept) {
  TreeLibrary t({}, true);
  auto& [f, e, c] = t;
  c->select(2);
  f.ui.queueAnswer(MessageAnswer::Yes);  // really delete
  // The entry leaves the tree but not the file, and no answer is left unused.
  f.ui.queueAnswer(MessageAnswer::No);   // keep the protection
  c->DELETELIB();
  EXPECT_EQ(slotOf(*c, "BECFlat 3 kW"), 0) << "gone from the tree";
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib")) << "but not from the file";
  EXPECT_EQ(f.ui.pendingAnswers(), 0u);
  auto again = f.open(e);
  EXPECT_NE(slotOf(*again, "BECFlat 3 kW"), 0) << "and back at the next reading";
}

TEST(LibraryController, RenameAcceptsABlankNameButNoNameInUse) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  c->select(slotOf(*c, "BECFlat 3 kW"));
  f.dialogs.newNames.push_back("House 8 kW");
  f.ui.queueAnswer(MessageAnswer::Ok);
  // A name in use is refused and the file stays as it was.
  c->RENAMELIB();
  EXPECT_EQ(f.messages(), std::vector<std::string>{"House 8 kW\rThis name is already used by another item!"});
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));

  f.dialogs.newNames.push_back("");
  c->RENAMELIB();
  // A blank name is accepted: the item keeps its prefix followed by 30 blanks.
  EXPECT_EQ(c->items()[1].view(), "BEC" + std::string(30, ' '));
  EXPECT_EQ(fileItems(f, LOD)[1], "BEC /3");

  c->select(slotOf(*c, "ACAIndustry"));
  f.dialogs.newNames.push_back("Works");
  c->RENAMELIB();
  EXPECT_EQ(slotOf(*c, "ACAWorks"), 4);
  // A folder is renamed in its record, which keeps the folder's own code in the file.
  EXPECT_EQ(fileItems(f, LOD)[3], "AEAWorks /0") << "the folder record, with its own code";
  EXPECT_EQ(f.dialogs.renameShown.size(), 3u);
  EXPECT_FALSE(c->restoreEnabled()) << "a rename is no rewrite of the tree";
}

TEST(LibraryController, ARenameThatIsNotWrittenKeepsTheOldName) {
  TreeLibrary t({}, true);
  auto& [f, e, c] = t;
  c->select(2);
  f.dialogs.newNames.push_back("Flat 4 kW");
  f.ui.queueAnswer(MessageAnswer::No);
  c->RENAMELIB();
  EXPECT_EQ(c->items()[1].trimmed(), "BECFlat 3 kW");
  // The next rewrite still finds the entry under its name.
  ::chmod(f.path().c_str(), 0644);
  c->select(2);
  c->ORD_DEL();
  EXPECT_TRUE(fileEntry(f.content(), LOD, "Flat 3 kW"));
}

TEST(LibraryController, FoldersAreInsertedAndDeleted) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  c->select(slotOf(*c, "BECHouse 8 kW"));
  f.dialogs.folders.push_back(FolderRequest{"Small", false});
  // Asked above the entry House 8 kW, the new folder becomes the first child of Households and
  // nothing is selected afterwards.
  c->ORD_IN();
  ASSERT_EQ(f.dialogs.folderShown.size(), 1u);
  EXPECT_EQ(f.dialogs.folderShown[0].kind, FolderDialogKind::AboveEntry);
  EXPECT_EQ(texts(c->items())[1], "BEBSmall") << "the first child of the entry's folder";
  EXPECT_EQ(c->selection(), 0);
  EXPECT_EQ(fileItems(f, LOD)[1], "BEBSmall /0");
  c->ORD_IN();
  EXPECT_EQ(f.dialogs.folderShown.size(), 1u) << "nothing selected, no dialog";

  c->select(slotOf(*c, "BCAPumps"));
  f.dialogs.folders.push_back(FolderRequest{"Large", true});
  // Asked below the Pumps folder with the flag set, Large goes inside it one level deeper and
  // Pumps is shown open.
  c->ORD_IN();
  EXPECT_EQ(f.dialogs.folderShown.back().kind, FolderDialogKind::BelowFolder);
  EXPECT_EQ(texts(c->items())[5], "BEBPumps");
  EXPECT_EQ(texts(c->items())[6], "CEBLarge");

  // A folder with contents goes after the question, with what is in it.
  c->select(slotOf(*c, "ACAIndustry"));
  // Industry has contents, so a Yes is queued for the question; Pumps and its entry go with it.
  f.ui.queueAnswer(MessageAnswer::Yes);
  c->ORD_DEL();
  EXPECT_EQ(f.ui.records().back().title, "Warnung!");
  EXPECT_EQ(f.ui.records().back().text, "Warning directory:\r\r   Industry\r\ris not empty! \rreally delete?");
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"ACAHouseholds", "BEBSmall", "BECFlat 3 kW", "BECHouse 8 kW",
                                                         "AECStreet lights"}));
  EXPECT_FALSE(fileEntry(f.content(), LOD, "Pump 55 kW"));
  // An empty folder goes without one.
  c->select(2);
  // Slot 2 is the empty folder Small; it goes without a question, which the empty answer queue
  // confirms.
  c->ORD_DEL();
  EXPECT_EQ(slotOf(*c, "BEBSmall"), 0);
  EXPECT_EQ(f.ui.pendingAnswers(), 0u);
  EXPECT_TRUE(c->restoreEnabled());
  // Folder inserts and deletes enable restore, yet nothing is left marked as changed.
  EXPECT_FALSE(c->changed());
}

// The depth letter is one byte: inside a folder at 0xFF nothing can go, a
// folder, a new entry or a pasted one, or its code would wrap to a NUL and
// come back blank.  The user is told; the tree and the file stay.
TEST(LibraryController, NothingGoesInsideAFolderAtTheDeepestLevel) {
  // The deep folder's first byte is 0xFF, the last value a depth letter can hold.
  const std::string deep = std::string(1, '\xFF') + "EBDeep";
  const auto install = [&](LibraryFixture& f) {
    f.install(LibraryBytes().header().entry(LOD, deep, 0).entryWithRows(LOD, "AECOwn", "O", kLoadPages));
  };
  const std::string told = "Deep\rNo folder can be made inside this folder:\rthe library has no deeper level.";
  struct Case {
    const char* what;
    std::function<void(LibraryFixture&, LibraryController&)> act;
  };
  const Case cases[] = {
      {"directory insert inside",
       [](LibraryFixture& f, LibraryController& c) {
         f.dialogs.folders.push_back(FolderRequest{"Deeper", true});
         c.ORD_IN();
       }},
      {"a new entry behind the open folder",
       [](LibraryFixture& f, LibraryController& c) {
         f.dialogs.newEntries.push_back(NewEntryRequest{"Fresh", true});
         c.ADDLIB();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LibraryFixture f;
    install(f);
    FakeElement e{LOD, kLoadPages};
    auto c = f.open(e);
    ASSERT_TRUE(c);
    const std::string before = f.bytes();
    const LibraryList items = c->items();
    c->select(1);
    // One Ok is queued for the Stop box each case must show.
    f.ui.queueAnswer(MessageAnswer::Ok);
    k.act(f, *c);
    ASSERT_FALSE(f.ui.records().empty());
    EXPECT_EQ(f.ui.records().back().text, told);
    EXPECT_EQ(f.ui.records().back().icon, MessageIcon::Stop);
    EXPECT_EQ(c->items(), items);
    EXPECT_EQ(f.bytes(), before);
  }

  // Beside it, at its own level, a folder still goes.
  LibraryFixture f;
  install(f);
  FakeElement e{LOD, kLoadPages};
  auto c = f.open(e);
  c->select(1);
  f.dialogs.folders.push_back(FolderRequest{"Next", false});
  c->ORD_IN();
  // The sibling folder keeps the same 0xFF depth as the folder beside it.
  EXPECT_EQ(fileItems(f, LOD)[1], std::string(1, '\xFF') + "EBNext /0");
}

TEST(LibraryController, AFolderIntoAnEmptyListMayHaveNoName) {
  LibraryFixture f;
  f.install("tree.lib");
  // tree.lib has no entries of this kind, so the folder dialog opens in its empty-list form and
  // accepts a blank name.
  FakeElement e(WDL, 4);
  auto c = f.open(e);
  f.dialogs.folders.push_back(FolderRequest{"", false});
  c->ORD_IN();
  EXPECT_EQ(f.dialogs.folderShown.at(0).kind, FolderDialogKind::EmptyList);
  EXPECT_EQ(c->items(), LibraryList{makeItem("AEB", "")});
  EXPECT_EQ(fileItems(f, WDL), std::vector<std::string>{"AEB /0"});
}

TEST(LibraryController, ImportCopiesEntriesFromASecondLibrary) {
  LibraryFixture f;
  f.install(LibraryBytes().header().entryWithRows(LOD, "AECOwn", "O", 3));
  fs::create_directory(f.dir.path() / "other");
  const fs::path other = f.dir.path() / "other" / "Suppliers.lib";
  writeBytes(other, fixtureBytes("tree.lib"));
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  f.ui.queueOpenFile(other.string());
  int copies = 0;
  // The import dialog runs inside IMPORT_ELEM: copying the folder in slot 1 shows "Please select
  // element!", Pump 55 kW is copied, a second copy of it is refused and Flat 3 kW is copied last.
  f.dialogs.onImport = [&](LibraryController& controller, LibraryImport& import) {
    EXPECT_EQ(texts(import.items), kTreeLoads);
    EXPECT_EQ(import.selection, 1);
    EXPECT_EQ(import.insertBehind.trimmed(), "AECOwn");
    f.ui.queueAnswer(MessageAnswer::Ok);
    controller.ELEM_COPY(import);  // a folder
    import.selection = 6;          // Pump 55 kW
    controller.ELEM_COPY(import);
    f.ui.queueAnswer(MessageAnswer::Ok);
    controller.ELEM_COPY(import);  // the same again
    import.selection = 2;          // Flat 3 kW
    controller.ELEM_COPY(import);
    ++copies;
  };
  c->IMPORT_ELEM();
  EXPECT_EQ(copies, 1);
  const auto& dialog = f.ui.records().at(0);
  EXPECT_EQ(dialog.kind, ScriptedInteraction::Kind::OpenFile);
  EXPECT_EQ(dialog.title, "Select Library file");
  EXPECT_EQ(dialog.startFolder, f.state.config.paths.libraryFolder);
  EXPECT_EQ(f.messages(), (std::vector<std::string>{"Please select element!",
                                                    "Warning! element:\r\r   Pump 55 kW\r\rreally exists!\rit can't paste!"}));
  EXPECT_EQ(texts(c->items()), (std::vector<std::string>{"AECOwn", "AECFlat 3 kW", "AECPump 55 kW"}))
      << "a later copy lands between the selected entry and the one copied before";
  EXPECT_EQ(fileEntry(f.content(), LOD, "Pump 55 kW")->rows,
            fileEntry(parseLibrary(fixtureBytes("tree.lib")).content, LOD, "Pump 55 kW")->rows);
  EXPECT_EQ(fileBytes(other), fixtureBytes("tree.lib")) << "the other library is only read";
}

TEST(LibraryController, ImportFromAnOlderLibraryAndFailedChoices) {
  LibraryFixture f;
  f.install(LibraryBytes().header());
  const fs::path old = f.dir.path() / "OLD.LIB";
  writeBytes(old, fixtureBytes("old_form.lib"));
  const fs::path foreign = f.dir.path() / "notes.lib";
  writeBytes(foreign, fixtureBytes("foreign.lib"));
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);

  // A cancelled file choice gives "No library selected!".
  f.ui.queueOpenFile(std::nullopt);
  f.ui.queueAnswer(MessageAnswer::Ok);
  c->IMPORT_ELEM();
  EXPECT_EQ(f.messages().back(), "No library selected!");

  f.ui.queueOpenFile(foreign.string());
  f.ui.queueAnswer(MessageAnswer::Ok);
  c->IMPORT_ELEM();
  EXPECT_NE(f.messages().back().find("cannot be imported"), std::string::npos);

  f.ui.queueOpenFile(old.string());
  f.dialogs.onImport = [](LibraryController& controller, LibraryImport& import) {
    EXPECT_EQ(texts(import.items), (std::vector<std::string>{"AECLoad 10 kV", "AECM\xFChle"}));
    import.selection = 2;
    controller.ELEM_COPY(import);
  };
  c->IMPORT_ELEM();
  // An older-form library can be imported; the copied name is padded to 30 characters.
  EXPECT_EQ(c->items(), LibraryList{makeItem("AEC", "M\xFChle")}) << "the name padded to 30 characters";

  // A damaged library offers what it holds before the damage, and says so.
  const fs::path damaged = f.dir.path() / "cut.lib";
  writeBytes(damaged, fixtureBytes("truncated.lib"));
  f.ui.queueOpenFile(damaged.string());
  f.ui.queueAnswer(MessageAnswer::Ok);
  bool offered = false;
  // The damaged library's items before the damage are still offered, with a warning box and no
  // ".damaged" copy.
  f.dialogs.onImport = [&](LibraryController&, LibraryImport& import) { offered = !import.items.empty(); };
  c->IMPORT_ELEM();
  EXPECT_TRUE(offered);
  EXPECT_EQ(f.ui.records().back().icon, MessageIcon::Exclamation);
  EXPECT_NE(f.messages().back().find("damaged at entry 3"), std::string::npos);
  EXPECT_EQ(f.messages().back().find("kept as"), std::string::npos) << "nothing is copied of a library only read";
  EXPECT_FALSE(fs::exists(damaged.string() + ".damaged"));
  EXPECT_EQ(f.ui.pendingAnswers(), 0u);
}

TEST(LibraryController, RestoreRejectsEveryChangeSinceTheOpening) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  c->select(2);
  f.ui.queueAnswer(MessageAnswer::Yes);
  c->DELETELIB();
  ASSERT_TRUE(c->restoreEnabled());
  f.ui.queueAnswer(MessageAnswer::Yes);
  // After the question the library gets the backup's bytes again and the tree is read anew, so
  // restore is disabled until the next change.
  EXPECT_EQ(c->WIEDERHER(), LibraryController::kStay);
  EXPECT_EQ(f.ui.records().back().title, "Recovery");
  EXPECT_EQ(f.ui.records().back().text, "All changes reject?");
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));
  EXPECT_EQ(texts(c->items()), kTreeLoads);
  EXPECT_FALSE(c->restoreEnabled());
}

TEST(LibraryController, AFailedRestoreKeepsTheBackup) {
  LibraryServices services;
  // The backup is made; only copying it back over the library fails.
  services.files.copy = [](const std::string& from, const std::string& to) {
    return to.ends_with(kLibraryFileName) ? std::string("Read-only file system") : FileBackup::copyFile(from, to);
  };
  TreeLibrary t(services);
  auto& [f, e, c] = t;
  c->select(2);
  f.ui.queueAnswer(MessageAnswer::Yes);
  c->DELETELIB();
  const std::string changed = f.bytes();
  f.ui.queueAnswer(MessageAnswer::Yes);
  f.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(c->WIEDERHER(), LibraryController::kStay);
  EXPECT_EQ(f.messages().back(), "The backup could not be copied back: Read-only file system.\r"
                                 "The library and its backup are left as they are.");
  EXPECT_EQ(fileBytes(f.path(kLibraryBackupName)), fixtureBytes("tree.lib"));
  EXPECT_EQ(f.bytes(), changed);
  // Restore stays enabled after the failure, with the changed library and the backup both left as
  // they were.
  EXPECT_TRUE(c->restoreEnabled()) << "it may be tried again";
}

TEST(LibraryController, WithoutABackupThereIsNoRestore) {
  LibraryFixture f;
  f.install("tree.lib");
  writeBytes(f.path(kLibraryBackupName), "a backup of some other day");
  FakeElement e(LOD, kLoadPages);
  LibraryServices services;
  // Both linking and copying fail, so no backup is made at opening and the older backup on disk is
  // not used.
  services.files.link = [](const std::string&, const std::string&) { return EPERM; };
  services.files.copy = [](const std::string&, const std::string&) { return std::string("No space left on device"); };
  auto c = f.open(e, services);
  c->select(2);
  f.ui.queueAnswer(MessageAnswer::Yes);
  c->DELETELIB();
  EXPECT_FALSE(c->restoreEnabled());
  // With no backup nothing is asked, as the empty answer queue shows.
  EXPECT_EQ(c->WIEDERHER(), LibraryController::kStay);
  EXPECT_EQ(f.ui.pendingAnswers(), 0u);
}

TEST(LibraryController, MoreThanFiveHundredEntriesOfAKindSurviveARewrite) {
  LibraryFixture f;
  LibraryBytes b;
  b.header();
  // 600 entries of three rows, all of one kind.
  for (int i = 1; i <= 600; ++i) b.entryWithRows(LOD, "AECLoad " + std::to_string(i), "L", 3);
  f.install(b);
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  EXPECT_EQ(c->items().size(), 600u);
  c->select(600);
  // Deleting an entry with the folder command deletes nothing but rewrites the file, which must
  // keep all 600.
  c->ORD_DEL();  // an entry: nothing deleted, the library rewritten
  EXPECT_EQ(fileItems(f, LOD).size(), 600u);
  EXPECT_EQ(fileItems(f, LOD).back(), "AECLoad 600 /3");
}

TEST(LibraryController, AnOpenedFolderIsStoredOpenAndReadCollapsed) {
  TreeLibrary t;
  auto& [f, e, c] = t;
  c->setExpanded(1, true);
  // Slot 2 is an entry, so expanding it has no effect.
  c->setExpanded(2, true);  // an entry: no change
  EXPECT_EQ(c->items()[0].trimmed(), "AEBHouseholds");
  EXPECT_EQ(c->items()[1].trimmed(), "BECFlat 3 kW");
  c->select(2);
  c->ORD_DEL();
  // The file records the folder as open, but the next opening lists it collapsed.
  EXPECT_EQ(fileItems(f, LOD)[0], "AEBHouseholds /0");
  auto again = f.open(e);
  EXPECT_EQ(again->items()[0].trimmed(), "ACAHouseholds");
}

TEST(LibraryController, ACutOnNothingStillRewritesAtTheClose) {
  LibraryFixture f;
  f.install("with_extras.lib");
  FakeElement e(LOD, kLoadPages);
  auto c = f.open(e);
  f.ui.queueAnswer(MessageAnswer::Ok);
  // Slot 1 is a folder, so the cut is refused; the controller is still marked as changed.
  c->ELEM_AUS();  // slot 1 is a folder
  EXPECT_EQ(f.messages(), std::vector<std::string>{"Element is not selected for cutting!"});
  EXPECT_TRUE(c->changed());
  c->close();
  EXPECT_EQ(fileItems(f, LOD), (std::vector<std::string>{"ACAMotors /0", "BECDrive 1 /3", "AECHeater /3"}));
  // The rewrite at the close keeps the three records and drops a repeated 45-byte header from the
  // file.
  EXPECT_EQ(f.bytes().size(), fixtureBytes("with_extras.lib").size() - 45) << "the repeated header dropped";
}

}  // namespace
}  // namespace kalviro
