// The instrument transformers of a 16.7 Hz railway network: the current
// transformer alone and with a voltage transformer, byte for byte; the
// generator side; the checks through the typed access; the internal names
// that the file would join.

#include "export/railway/railway_instruments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "core/files/line_sink.h"
#include "export/export_test_helpers.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::dialogFields;
using testing_support::joined;
using testing_support::readBytes;

std::string railwayData(const std::string& name) {
  return (fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "railway" / name).string();
}

// An instrument transformer W1 between K1 and K2 (15 kV, 600 A / 1 A,
// Rp 0.1, Rs 0.2, Xh 50 kOhm, generator side node 1) without a voltage
// transformer, in a table of its own.
struct Instrument {
  Instrument() {
    head = add("W1");
    table().curRow = head;
  }
  std::int32_t add(std::string_view branch) {
    ElementTable& t = table();
    const std::int32_t h = t.appendElement(WDL, 4);
    t.name(h, 1) = Name8::truncated("K1");
    t.name(h, 2) = Name8::truncated("K2");
    t.name(h, 3) = Name8::truncated(branch);
    t.code(h) = Code2::truncated("1 ");
    const std::pair<int, const char*> values[] = {{1, "15."}, {4, "600."}, {5, "1."}, {6, "0.1"}, {7, "0.2"}, {8, "50."}};
    for (const auto& [p, v] : values) t.param(h, p) = Param6::truncated(v);
    return h;
  }
  Instrument& name(int page, int n, std::string_view text) {
    table().name(head + page - 1, n) = Name8::truncated(text);
    return *this;
  }
  Instrument& param(int page, int p, std::string_view text) {
    table().param(head + page - 1, p) = Param6::truncated(text);
    return *this;
  }
  Instrument& side(std::string_view text) {
    table().code(head) = Code2::truncated(text);
    return *this;
  }
  // The voltage transformer WV1 feeding KS with 0.1 kV.
  Instrument& voltageTransformer() { return name(2, 3, "WV1").name(2, 2, "KS").param(2, 2, "0.1"); }
  ElementTable& table() { return state.doc.table; }
  bool write() { return railwayInstrumentCards(run, WDL); }

  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  ExportRun run{state, ui, writer, SIM_SCREEN, KIND_DYNAMIC, 0};
  InstrumentStemIndex stems;
  std::int32_t head = 0;
};

TEST(RailwayInstruments, CurrentAndVoltageTransformersByteForByte) {
  // The current transformer alone: both comment lines, thirteen cards.
  Instrument ct;
  EXPECT_TRUE(ct.write());
  EXPECT_EQ(joined(ct.sink), readBytes(railwayData("RWDL_CT.CRD")));
  EXPECT_TRUE(ct.ui.records().empty());

  // With a voltage transformer (on node 1 whatever the generator side),
  // generator side node 2, a secondary branch name of six characters;
  // German comment lines.
  Instrument both;
  both.state.currentLanguage = 1;
  both.side("2 ").param(1, 9, "SEC123").voltageTransformer();
  EXPECT_TRUE(both.write());
  EXPECT_EQ(joined(both.sink), readBytes(railwayData("RWDL_CTVT.CRD")));
  EXPECT_TRUE(both.ui.records().empty());
}

TEST(RailwayInstruments, OtherElementsWriteNothing) {
  Instrument w;
  EXPECT_TRUE(railwayInstrumentCards(w.run, LIN));
  EXPECT_TRUE(w.sink.lines().empty());
}

// The generator side is node 1 when the code reads as the number 1,
// however it is typed.
TEST(RailwayInstruments, TheGeneratorSideFollowsTheNumberTheCodeShows) {
  const struct {
    const char* code;
    const char* generator;
  } cases[] = {{"1 ", "K1    .U"}, {" 1", "K1    .U"}, {"1.", "K1    .U"}, {"2 ", "K2    .U"}, {"3 ", "K2    .U"}};
  for (const auto& c : cases) {
    Instrument w;
    w.side(c.code);
    EXPECT_TRUE(w.write());
    ASSERT_GE(w.sink.lines().size(), 7u);
    const std::string toModel(w.sink.lines()[4]);
    const std::string fromModel(w.sink.lines()[6]);
    EXPECT_EQ(toModel.substr(1, 8), c.generator) << c.code;
    EXPECT_EQ(fromModel.substr(9, 8), std::string(c.generator) == "K1    .U" ? "K2    .U" : "K1    .U") << c.code;
  }
}

// Missing names and values open the data dialog on them; a cancel stops
// the run.  The voltage transformer's fields are asked for only when it
// has a branch name.
TEST(RailwayInstruments, MissingFieldsOpenTheDataDialog) {
  const struct {
    const char* what;
    std::function<void(Instrument&)> spoil;
    std::function<void(Instrument&)> mend;
    ElementField field;
    std::size_t linesBefore;  // written before the dialog
  } cases[] = {
      {"branch name", [](Instrument& w) { w.name(1, 3, ""); }, [](Instrument& w) { w.name(1, 3, "W1"); },
       {0, 3, ElementField::Name}, 1},
      {"node 2", [](Instrument& w) { w.name(1, 2, ""); }, [](Instrument& w) { w.name(1, 2, "K2"); },
       {0, 2, ElementField::Name}, 1},
      {"nominal voltage", [](Instrument& w) { w.param(1, 1, ""); }, [](Instrument& w) { w.param(1, 1, "15."); },
       {0, 1, ElementField::Param}, 1},
      {"Xh zero", [](Instrument& w) { w.param(1, 8, "0"); }, [](Instrument& w) { w.param(1, 8, "50."); },
       {0, 8, ElementField::Param}, 1},
      {"generator side", [](Instrument& w) { w.side(""); }, [](Instrument& w) { w.side("1 "); },
       {0, 0, ElementField::Code}, 1},
      {"secondary node", [](Instrument& w) { w.voltageTransformer().name(2, 2, ""); },
       [](Instrument& w) { w.name(2, 2, "KS"); }, {1, 2, ElementField::Name}, 15},
      {"secondary voltage", [](Instrument& w) { w.voltageTransformer().param(2, 2, ""); },
       [](Instrument& w) { w.param(2, 2, "0.1"); }, {1, 2, ElementField::Param}, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Instrument w;
    c.spoil(w);
    w.ui.queueElementDialog(DialogResult::Ok, [&] { c.mend(w); });
    EXPECT_TRUE(w.write());
    EXPECT_EQ(dialogFields(w.ui), std::vector<ElementField>{c.field});
    Instrument expected;
    c.spoil(expected);
    c.mend(expected);
    EXPECT_TRUE(expected.write());
    EXPECT_EQ(joined(w.sink), joined(expected.sink));

    Instrument cancelled;
    c.spoil(cancelled);
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_FALSE(cancelled.write());
    EXPECT_EQ(cancelled.sink.lines().size(), c.linesBefore);
  }
}

// The internal names of the model are the branch names' first six
// characters: two stems that agree there would join two models.
TEST(RailwayInstruments, StemsThatWouldJoinStopTheRun) {
  const struct {
    const char* what;
    std::function<void(Instrument&)> setUp;
    const char* message;  // nullptr: written
  } cases[] = {
      {"current and voltage transformer", [](Instrument& w) { w.voltageTransformer().name(2, 3, "W1"); },
       "VASTRON simulation|Element 1 (WDL W1): \"W1\" and \"W1\" agree in their first 6 characters \"W1    \";\rthe "
       "railway network file would join the nodes and branches built from them.\rThe calculation was not started."},
      {"two instrument transformers", [](Instrument& w) { w.name(1, 3, "WANDLER1").add("WANDLER2"); },
       "VASTRON simulation|Element 1 (WDL WANDLER1): \"WANDLER1\" and \"WANDLER2\" of Element 2 (WDL WANDLER2) "
       "agree in their first 6 characters \"WANDLE\";\rthe railway network file would join the nodes and branches "
       "built from them.\rThe calculation was not started."},
      {"a voltage transformer of another", [](Instrument& w) {
         const std::int32_t other = w.add("W2");
         w.table().name(other + 1, 3) = Name8::truncated("W1");
       },
       "VASTRON simulation|Element 1 (WDL W1): \"W1\" and \"W1\" of Element 2 (WDL W2) agree in their first 6 "
       "characters \"W1    \";\rthe railway network file would join the nodes and branches built from them.\rThe "
       "calculation was not started."},
      {"an inactive one", [](Instrument& w) {
         const std::int32_t other = w.add("W1");
         w.table().attr(other, 8) = 1;
       },
       nullptr},
      {"different stems", [](Instrument& w) { w.voltageTransformer().add("W2"); }, nullptr},
  };
  for (const auto& c : cases) {
    for (const bool indexed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (indexed ? ", through the run's index" : ""));
      Instrument w;
      if (indexed) w.run.instrumentStems = &w.stems;
      c.setUp(w);
      w.table().curRow = w.head;
      if (c.message != nullptr) w.ui.queueAnswer(MessageAnswer::Ok);
      EXPECT_EQ(w.write(), c.message == nullptr);
      if (c.message != nullptr) {
        EXPECT_EQ(messages(w.ui), std::vector<std::string>{c.message});
        // Nothing of the model: the comment line only.
        EXPECT_EQ(w.sink.lines().size(), 1u);
      } else {
        EXPECT_TRUE(messages(w.ui).empty());
      }
    }
  }
}

// Through the run's index the stem that clashes first is the one the look
// through all instrument transformers finds, also after a data dialog gave
// one a new name.
TEST(RailwayInstruments, TheStemIndexFindsWhatTheLookFinds) {
  std::mt19937 rng(56);
  const char* const stems[] = {"", "W1", "W1X", "W2", "WANDLER1", "WANDLER2", "      W1"};
  const auto stem = [&] { return Name8::truncated(stems[rng() % std::size(stems)]); };
  int clashes = 0;
  for (int d = 0; d < 30; ++d) {
    AppState s;
    ElementTable& t = s.doc.table;
    for (int e = 0; e < 25; ++e) {
      const std::int32_t h = t.appendElement(e % 5 == 0 ? LIN : WDL, 4);
      t.name(h, 3) = stem();
      if (rng() % 2 == 0) t.name(h + 1, 3) = stem();
      t.attr(h, 8) = rng() % 6 == 0 ? 1 : 0;
      if (rng() % 8 == 0) t.markDeleted(h);
    }
    InstrumentStemIndex index;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (!t.isLiveHead(h) || t.typeOf(h) != WDL) continue;
      const std::optional<StemClash> scanned = stemClash(s, h, nullptr);
      const std::optional<StemClash> indexed = stemClash(s, h, &index);
      ASSERT_EQ(indexed.has_value(), scanned.has_value()) << "drawing " << d << " element " << h;
      if (scanned) {
        EXPECT_EQ(indexed->own, scanned->own);
        EXPECT_EQ(indexed->other.head, scanned->other.head);
        EXPECT_EQ(indexed->other.name, scanned->other.name);
        ++clashes;
      }
      if (rng() % 5 == 0) {
        t.name(1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(t.rowsInUse)), 3) = stem();
        ++s.exportWork.dataDialogsAccepted;
      }
    }
  }
  EXPECT_GT(clashes, 200);
}

}  // namespace
}  // namespace kalviro
