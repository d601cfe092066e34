// What the user waits for when he runs the calculations on a large
// drawing, from the key to the file written, in drawings of 10,000, 20,000
// and 40,000 elements of a realistic mix (generated_drawing.h, its network): the load-flow
// deck (F3), the short-circuit deck (F4), the simulation export with its run
// files (F2), the network listing to file, File > Import of the network
// file F2 wrote, and the import with its arrangement, the user placing
// every node.  Each command runs through the command registry as the keys
// and menu items run it, with the services the application gives it, on a
// drawing saved in a temporary folder, where its files are written.
//
// Each run builds what it looks up anew, as the first run after opening a
// drawing does.  A doubling of the drawing should cost about twice the
// time: a command that looked elements up by walking the table once per
// element would show ×4.

#include <benchmark/benchmark.h>

#include <QImage>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/files/drawing_file.h"
#include "core/settings/configuration.h"
#include "core/shell/menu_model.h"
#include "drawing/editor_view.h"
#include "editor/connection/node_connection.h"
#include "editor/editing.h"
#include "editor/view_commands.h"
#include "element_data/dialog/data_dialog.h"
#include "export/network_file/arc_model.h"
#include "export/run_files/batch_answers.h"
#include "export/lines/coupled_pair.h"
#include "export/network_file/probex_controller.h"
#include "export/run_files/run_control_file.h"
#include "export/simulation_commands.h"
#include "external_runs/external_run_commands.h"
#include "import/import_command.h"
#include "import/import_state.h"
#include "generated_drawing.h"
#include "platform/program_starter.h"
#include "platform/qt/qt_painter_device.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// A user who answers every question with Yes (or the answers queued first),
// chooses the files queued, and whose every appearance is counted: a run
// that asks for an element's field stops there (Cancel), and the benchmark
// reports it rather than measure a run that did not write its file.
class NetworkUser : public UserInteraction {
 public:
  MessageAnswer messageBox(std::string_view title, std::string_view text, MessageIcon, MessageButtons) override {
    if (text == "Start topological positioning?") return arrange;
    // A busbar put down on another node's terminal: the user declines the
    // join and puts it elsewhere.
    if (text.find("Different node names") != std::string_view::npos) {
      ++declined;
      return MessageAnswer::No;
    }
    if (text.starts_with("Notes on the import:")) {
      ++notes;
      return MessageAnswer::Ok;
    }
    ++messages;
    if (lastMessage.empty()) lastMessage = std::string(title) + ": " + std::string(text);
    return MessageAnswer::Yes;
  }
  std::optional<std::string> openFileDialog(std::string_view, const std::vector<FileFilter>&, std::string_view,
                                            std::string_view) override {
    return openFile;
  }
  std::optional<SaveFileChoice> saveFileDialog(std::string_view, const std::vector<FileFilter>&, std::string_view,
                                               std::string_view) override {
    return std::nullopt;
  }
  DialogResult openElementDialog(std::int32_t head, const ElementField& f) override {
    ++dialogs;
    if (lastDialog.empty()) lastHead = head;
    if (lastDialog.empty())
      lastDialog = "row " + std::to_string(head) + " page " + std::to_string(f.rowOffset + 1) + " kind " +
                   std::to_string(f.kind) + " column " + std::to_string(f.column);
    return DialogResult::Cancelled;
  }

  void forget() {
    messages = dialogs = notes = declined = 0;
    lastMessage.clear();
    lastDialog.clear();
  }

  // The answer after an import.
  MessageAnswer arrange = MessageAnswer::No;
  std::optional<std::string> openFile;
  int messages = 0;
  int dialogs = 0;
  // The notes on the cards an import could not take, shown once at its end.
  int notes = 0;
  // Joins of two node names the user declined.
  int declined = 0;
  std::string lastMessage;
  std::string lastDialog;
  std::int32_t lastHead = 0;
};

// Starts nothing: the calculation programs are not part of the wait.
class QuietStarter : public ProgramStarter {
 public:
  StartResult start(const std::string&, const std::vector<std::string>&, const std::string&, bool wait) override {
    StartResult r;
    r.started = true;
    r.waited = wait;
    return r;
  }
};

class NoControlSheet : public ControlDataView {
 public:
  bool run(ControlDataSheet&) override { return false; }
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kalviro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// See drawing_file_bench.cpp: every size served alike by the allocator.
void steadyAllocator() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

fs::path executable(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\nexit 0\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The program as far as these commands need it: the state with the
// generated drawing saved in a temporary folder, the calculation programs
// configured, and the commands registered with the application's services.
class Program {
 public:
  explicit Program(int elements) {
    steadyAllocator();
    // The user's folders and configuration in the temporary folder: a new
    // drawing (the import makes one) reads the configuration again.
    const fs::path& tmp = folder_.path();
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    fs::create_directories(tmp / "home");
    fs::create_directories(tmp / "config" / "kalviro");
    ConfigRecords config;
    config.paths.rimo = executable(tmp / "bin" / "rimo").string();
    config.paths.vastron = executable(tmp / "bin" / "vastron").string();
    std::ofstream(tmp / "config" / "kalviro" / "kalviro.cfg", std::ios::binary) << formatConfiguration(config);
    bench::makeNetwork(state_, elements);
    state_.programFolder = (tmp / "program").string() + "/";
    LOADCFG(state_);
    // The import finds the include folders in the program's configuration.
    std::ofstream(folder_.path() / "bin" / "VASTRON.CFG", std::ios::binary)
        << "[General]\r\nLanguage=1\r\n[Path]\r\nINPUT_PATH\\MACRO\\\r\n[Filename]\r\n"
           "INPUT_PATH\\CTL\\    INPUT_FILENAME  .CTL\r\nINPUT_PATH\\DIS\\    INPUT_FILENAME  .DIS\r\n"
           "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PLO\r\nINPUT_PATH\\PLOT\\   INPUT_FILENAME  .PFD\r\n"
           "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PZD\r\nINPUT_PATH\\MACRO\\  INPUT_FILENAME  .MAC\r\n"
           "INPUT_PATH\\OUT\\    INPUT_FILENAME  .OUT\r\nINPUT_PATH\\        INPUT_FILENAME  .NET\r\n";
    bench::writeNetworkMacro(folder_.path() / "nets");
    drawing_ = (folder_.path() / "nets" / "GRID.kvr").string();
    // Saved and opened again, as the user finds it.
    std::array<std::string, 5> recent;
    if (!SAVEDATA(state_, drawing_, ui_).saved() || !FILELOAD(state_, drawing_, {}, recent, ui_))
      failure_ = "the drawing was not saved and opened";
    state_.file.savedFlag = 1;
    state_.file.untitledFlag = 0;

    registerExternalRunCommands(registry_, state_, externalRuns_);
    simulation_.runFiles = simulationRunFiles(sheet_);
    simulation_.coupledPair = coupledPairWriter(simulation_);
    simulation_.batchFile = [this](AppState& s, UserInteraction& ui, std::int32_t mode, std::int32_t kind) {
      return VAST_BAT(s, ui, mode, kind, simulation_.replace) == 0;
    };
    simulation_.sections.measuringControllers = measuringControllerBlock;
    simulation_.sections.arcModel = arcModelBlock;
    registerSimulationCommands(registry_, state_, simulation_);
    registerImportCommands(registry_, state_, import_, importServices_);
  }

  AppState& state() { return state_; }
  NetworkUser& user() { return ui_; }
  CommandRegistry& registry() { return registry_; }
  ImportServices& importServices() { return importServices_; }
  const std::string& failure() const { return failure_; }
  std::string beside(std::string_view extension) const {
    return (fs::path(drawing_).replace_extension(std::string(extension))).string();
  }

  // Runs `c` as its key does; empty when it wrote `file` without asking
  // for a field, else what went wrong.
  std::string run(Command c, const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
    ui_.forget();
    registry_.run(c);
    if (ui_.dialogs > 0) return "asked for a field: " + ui_.lastDialog + " of " + describe(ui_.lastHead);
    if (!fs::exists(file)) return "no file " + file + (ui_.lastMessage.empty() ? "" : " (" + ui_.lastMessage + ")");
    return {};
  }

 private:
  std::string describe(std::int32_t head) const {
    const ElementTable& t = state_.doc.table;
    if (head < 1 || head > t.rowsInUse) return "no element";
    return std::string(elementShortName(t.typeOf(head))) + " " + std::string(t.name(head, 3).trimmed());
  }

  TempFolder folder_;
  AppState state_;
  NetworkUser ui_;
  QuietStarter starter_;
  NoControlSheet sheet_;
  FileCommandServices files_{ui_, &starter_};
  ExternalRunServices externalRuns_{RimoRunServices{ui_, starter_, files_}, sheet_, {}};
  SimulationRunServices simulation_{ui_, starter_, files_};
  ImportState import_;
  ImportServices importServices_{files_, {}, {}, nullptr, {}};
  CommandRegistry registry_;
  std::string drawing_;
  std::string failure_;
};

void sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10000, 20000, 40000}) b->Arg(n);
}

// One command as often as the benchmark asks; its file is written anew
// each time.
void runCommand(benchmark::State& st, Command c, std::string_view extension) {
  Program p(static_cast<int>(st.range(0)));
  if (!p.failure().empty()) {
    st.SkipWithError(p.failure().c_str());
    return;
  }
  const std::string file = p.beside(extension);
  for (auto _ : st) {
    const std::string failure = p.run(c, file);
    if (!failure.empty()) {
      st.SkipWithError(failure.c_str());
      return;
    }
  }
  st.counters["messages"] = p.user().messages;
  std::error_code ec;
  st.counters["kB"] = static_cast<double>(fs::file_size(file, ec)) / 1000.0;
  if (getenv("KALVIRO_BENCH_VERBOSE") != nullptr) st.SetLabel(p.user().lastMessage);
}

// The network file of F2, written once for the imports.
std::string networkFile(Program& p, benchmark::State& st) {
  if (!p.failure().empty()) {
    st.SkipWithError(p.failure().c_str());
    return {};
  }
  const std::string deck = p.beside(".NET");
  if (const std::string failure = p.run(Command::Vast1, deck); !failure.empty()) {
    st.SkipWithError(("F2: " + failure).c_str());
    return {};
  }
  return deck;
}

// File > Import of `deck`: the drawing before counts as saved.
bool importDeck(Program& p, const std::string& deck, MessageAnswer arrange, benchmark::State& st) {
  p.state().file.savedFlag = 1;
  p.user().forget();
  p.user().openFile = deck;
  p.user().arrange = arrange;
  p.registry().run(Command::Import);
  if ((p.user().messages > 0 && getenv("KALVIRO_BENCH_LAX") == nullptr) || p.state().doc.table.rowsInUse == 0) {
    st.SkipWithError(("import: " + p.user().lastMessage).c_str());
    return false;
  }
  return true;
}

// File > Import of the network file, no arrangement.
void BM_Import(benchmark::State& st) {
  Program p(static_cast<int>(st.range(0)));
  const std::string deck = networkFile(p, st);
  if (deck.empty()) return;
  for (auto _ : st) {
    st.PauseTiming();
    p.state().file.savedFlag = 1;
    st.ResumeTiming();
    if (!importDeck(p, deck, MessageAnswer::No, st)) return;
  }
  st.counters["elements"] = static_cast<double>(p.state().doc.table.highestSerial);
}
BENCHMARK(BM_Import)->Apply(sizes)->Unit(benchmark::kMillisecond);

// The import with its arrangement, in the drawing editor of the window:
// the user places every node the arrangement asks for at a grid point of
// its own on the screen (zoomed out to 1:3); a point where the busbar
// would join another node is declined, and the next one taken.  The time
// per node is what the user waits for after his click until the next
// busbar follows the pointer.
class ArrangingUser {
 public:
  explicit ArrangingUser(Program& p) : p_(p), view_(p.state(), symbols_), editor_(view_) {
    bench::ensureApplication();
    registerElementSymbols(symbols_);
    image_.fill(Qt::white);
    view_.screenResized(&device_, kArea, 96.0f / 25.4f);
    // The data step as the application's, without a dialog to show (the
    // import turns the dialog off).
    DataStepServices data;
    data.ui = &p.user();
    data.connect = [this](AppState&, EditorView&) { return connection_.connectCurrentElement(); };
    data.carryNodeName = [this](std::int32_t terminal) { connection_.KNOTEN2(terminal, &view_); };
    editor_.services().connect = data.connect;
    editor_.services().dataStep = dataStepOf(data);
    p.state().hooks.fullRedraw = [this] { view_.redrawAll(); };
    ImportServices& sv = p.importServices();
    sv.view = &view_;
    sv.sheetFormatChanged = [this](int mark) { DINA(view_, mark); };
    sv.waitForEvents = [this] { place(); };
  }
  ~ArrangingUser() {
    p_.state().hooks.fullRedraw = {};
    ImportServices& sv = p_.importServices();
    sv.view = nullptr;
    sv.sheetFormatChanged = {};
    sv.waitForEvents = {};
  }

  void start() {
    clicks_ = 0;
    waits_.clear();
    declinedBefore_ = 0;  // the import starts its user's counts afresh
    spots_.clear();
    clicked_.reset();
    ZOOM_LEVEL(view_, 3);
  }
  // After the arrangement: the wait after the last click.
  void finish() {
    if (clicked_ && p_.user().declined == declinedBefore_) note(seconds(*clicked_));
    clicked_.reset();
  }
  int clicks() const { return clicks_; }
  // The waits after the clicks that placed a node, in seconds.
  const std::vector<double>& waits() const { return waits_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Size kArea{1920, 1080};
  // Grid points twelve steps apart in rows ten steps apart, over what the
  // screen shows at 1:3 and scrolled as far as the sheet lets it; then
  // again between them.  The points of one screen come one after the
  // other, so that the user scrolls only when a screen is full.
  static constexpr std::int32_t kSpacingX = 12;
  static constexpr std::int32_t kSpacingY = 10;
  static constexpr std::int32_t kShownX = 430;  // grid steps the screen shows
  static constexpr std::int32_t kShownY = 240;

  struct Spot {
    std::int32_t x, y;            // grid steps
    std::int32_t scrollX, scrollY;
  };

  void note(double wait) { waits_.push_back(wait); }

  static double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
  }

  void makeSpots() {
    const std::int32_t sheet = p_.state().view.sheetSize;
    const std::int32_t scrollsX[] = {0, sheet};
    const std::int32_t scrollsY[] = {0, kShownY, sheet};
    spots_.clear();
    for (const std::int32_t oy : scrollsY) {
      for (const std::int32_t ox : scrollsX) {
        for (std::int32_t y = 4; y < oy + kShownY; y += kSpacingY) {
          for (std::int32_t x = 4; x < ox + kShownX; x += kSpacingX) {
            // Each point once, on the first screen that shows it.
            const bool earlier = std::any_of(spots_.begin(), spots_.end(), [&](const Spot& s) {
              return s.x == x && s.y == y;
            });
            if (y >= oy + 4 && x >= ox + 4 && !earlier) spots_.push_back({x, y, ox, oy});
          }
        }
      }
    }
  }

  void place() {
    // The wait after a click that placed the node; a click the user took
    // back (a join of two names declined) counts for nothing.
    if (clicked_ && p_.user().declined == declinedBefore_) note(seconds(*clicked_));
    declinedBefore_ = p_.user().declined;
    AppState& s = p_.state();
    if (spots_.empty()) makeSpots();
    const std::size_t i = static_cast<std::size_t>(clicks_) % spots_.size();
    const int pass = static_cast<int>(static_cast<std::size_t>(clicks_) / spots_.size()) % 4;
    ++clicks_;
    const Spot& spot = spots_[i];
    const std::int32_t x = spot.x + (pass % 2) * kSpacingX / 2;
    const std::int32_t y = spot.y + (pass / 2) * kSpacingY / 2;
    if (s.view.scrollX != spot.scrollX || s.view.scrollY != spot.scrollY) {
      s.view.scrollX = spot.scrollX;
      s.view.scrollY = spot.scrollY;
      HSCROLL(view_);
    }
    const float f = view_.output().devFac.x;
    const std::int32_t g = s.view.gridPitch;
    const int px = static_cast<int>((x - s.view.scrollX) * g * f + 0.5f);
    const int py = static_cast<int>((y - s.view.scrollY) * g * f + 0.5f);
    editor_.XDRAW({px, py, 0, false, false});
    clicked_ = Clock::now();
    editor_.XDRAW({px, py, kLeftButton, false, false});
    editor_.XDRAW({px, py, 0, false, false});
  }

  Program& p_;
  SymbolTable symbols_;
  QImage image_{kArea.width, kArea.height, QImage::Format_RGB32};
  QtPainterDevice device_{&image_};
  EditorView view_;
  DrawingEditor editor_;
  bench::Silent sound_;
  NodeConnection connection_{p_.state(), p_.user(), sound_};
  int clicks_ = 0;
  int declinedBefore_ = 0;
  std::vector<double> waits_;
  std::optional<Clock::time_point> clicked_;
  std::vector<Spot> spots_;
};

void BM_ImportArrangement(benchmark::State& st) {
  Program p(static_cast<int>(st.range(0)));
  const std::string deck = networkFile(p, st);
  if (deck.empty()) return;
  ArrangingUser user(p);
  std::vector<double> waits;
  for (auto _ : st) {
    user.start();
    if (!importDeck(p, deck, MessageAnswer::Yes, st)) return;
    user.finish();
    waits.insert(waits.end(), user.waits().begin(), user.waits().end());
  }
  st.counters["nodes"] = user.clicks() - p.user().declined;
  st.counters["declined"] = p.user().declined;
  if (waits.empty()) return;
  double total = 0.0;
  for (const double w : waits) total += w;
  std::sort(waits.begin(), waits.end());
  st.counters["ms_per_node"] = 1000.0 * total / static_cast<double>(waits.size());
  st.counters["p95_ms"] = 1000.0 * waits[waits.size() * 95 / 100];
  st.counters["max_ms"] = 1000.0 * waits.back();
}
BENCHMARK(BM_ImportArrangement)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

// F3: the load-flow deck.
void BM_LoadFlowDeck(benchmark::State& st) { runCommand(st, Command::Last1, ".dlf"); }
BENCHMARK(BM_LoadFlowDeck)->Apply(sizes)->Unit(benchmark::kMillisecond);

// F4: the short-circuit deck.
void BM_ShortCircuitDeck(benchmark::State& st) { runCommand(st, Command::Kurz1, ".dk3"); }
BENCHMARK(BM_ShortCircuitDeck)->Apply(sizes)->Unit(benchmark::kMillisecond);

// F2: the run files, the network file and the batch answers.
void BM_SimulationExport(benchmark::State& st) { runCommand(st, Command::Vast1, ".NET"); }
BENCHMARK(BM_SimulationExport)->Apply(sizes)->Unit(benchmark::kMillisecond);

// Output > Network listing to file.
void BM_NetworkListing(benchmark::State& st) { runCommand(st, Command::Datlist, ".lst"); }
BENCHMARK(BM_NetworkListing)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
