/*
 * Runs a railway network calculation: VAST167 checks the drawing's path and the simulation code
 * and makes a pre-pass over the lines. It then lets an optional callback write run files, writes
 * the network file through a DeckWriter into a LineSink and commits it, and finally writes the
 * batch file and starts the program. writeRailwayNetworkFile lays out the file's blocks in a fixed
 * order, each block walking the elements of its types in table order with CUR_ROW on the element.
 * Lines and instrument transformers get their cards from callbacks in RailwaySections, after their
 * names have passed the six-character check. Each stop returns 1, and a finished or files-only run
 * returns 0.
 */
#include "export/railway/railway_run.h"

#include <filesystem>

#include "core/files/line_sink.h"
#include "core/files/own_file.h"
#include "core/shell/start_program.h"
#include "core/shell/status_line.h"
#include "text/cp1252.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "export/network_file/arc_model.h"
#include "export/network_file/line_prepass.h"
#include "export/railway/railway_cards.h"
#include "export/railway/railway_instruments.h"
#include "export/railway/railway_names.h"
#include "export/run_files/simulation_start.h"
#include "export/common/simulation_texts.h"
#include "external_runs/rimo_run.h"

namespace kalviro {

namespace {

constexpr int kStatusSimulation = 20;

// ---- the network file -------------------------------------------------------

bool ofType(std::int32_t type, std::int32_t wanted) { return type == wanted; }

// Walks CUR_ROW over the elements of one kind, in table order.
template <typename Step>
bool each(ExportRun& run, std::int32_t type, Step&& step) {
  // The step takes no argument: it works on the element at CUR_ROW, which forEachCalculatedElement
  // moves for it.
  return forEachCalculatedElement(run.writer, [type](std::int32_t t) { return ofType(t, type); },
                                  [&](std::int32_t) { return step(); });
}

bool nonlinearities(ExportRun& run, bool german) {
  // The heading is written only before the first instrument transformer with saturation, so a
  // network without any writes no block at all.
  bool headWritten = false;
  const bool ok = each(run, WDL, [&] {
    if (!railwayHasSaturation(run)) return true;
    if (!headWritten) {
      run.writer.line(german ? "$ Nichtlinearit\xE4ten" : "$ Non-linearities");
      headWritten = true;
    }
    return railwaySaturationCards(run);
  });
  // The closing "E" belongs to the heading and is left out when no heading was written.
  if (ok && headWritten) run.writer.line("E");
  return ok;
}

// ---- messages -----------------------------------------------------------------

SimulationMessage instantaneousValuesOnly() {
  return {"Fehler", "Berechnung von Bahnstromnetzen\rnur im Momentanwertteil!", MessageIcon::Stop};
}

SimulationMessage coupledLinesNotSupported() {
  return {"Warnung", "Gekoppelte parallele Leitungen\rwerden noch nicht f\xFCr Bahnstrom-\rnetze unterst\xFCtzt!",
          MessageIcon::Exclamation};
}

SimulationMessage noExtension(std::string_view drawingPath, Language language) {
  // An empty path is shown as "-"; the text goes through a lossy conversion to the message box's
  // code page.
  const std::string shown = utf8ToCp1252Lossy(drawingPath.empty() ? std::string_view("-") : drawingPath);
  switch (language) {
    case Language::German:
      return {simulationTitle(language),
              "Der Dateiname der Zeichnung\r" + shown +
                  "\rhat keine Erweiterung; die Netzdatei kann nicht benannt werden.\r"
                  "Bitte die Zeichnung unter einem Namen mit Erweiterung (z. B. .KVR) speichern."};
    case Language::French:
      return {simulationTitle(language),
              "Le nom de fichier du dessin\r" + shown +
                  "\rn'a pas d'extension; le fichier r\xE9seau ne peut pas \xEAtre nomm\xE9.\r"
                  "Veuillez enregistrer le dessin sous un nom avec extension (p. ex. .KVR)."};
    default:
      return {simulationTitle(language),
              "The drawing's file name\r" + shown +
                  "\rhas no extension; the network file cannot be named.\r"
                  "Please save the drawing under a name with an extension (e.g. .KVR)."};
  }
}

// ---- the run ------------------------------------------------------------------

// The pass over the lines before any file: the fault-location sweep, and
// the lines whose number of parallel lines does not read as a number (a
// coupled pair, which the railway form cannot write).
void railwayLinePrePass(AppState& s) {
  ExportWorkBlock& w = s.exportWork;
  ElementTable& t = s.doc.table;
  w.pairCount = 0;
  w.pairRow = {0, 0};
  const std::int32_t rows = t.rowsInUse;
  // CUR_ROW is used as the loop variable and ends one past the last row, so later steps set it
  // again themselves.
  for (t.curRow = 1; t.curRow <= rows; ++t.curRow) {
    const std::int32_t r = t.curRow;
    if (!t.isLiveHead(r) || t.typeOf(r) != LIN || t.attr(r, 8) != 0) continue;
    if (lineAsksForSweep(s, r)) w.sweepFlag = 1;
    // A parallel-line count that reads as a whole number is a plain line; anything else is counted
    // as one line of a coupled pair.
    if (fortran::readInt(t.midcode(r).view())) continue;
    ++w.pairCount;
    // Only the rows of the first two such lines are kept.
    if (w.pairCount <= 2) w.pairRow[static_cast<std::size_t>(w.pairCount - 1)] = r;
  }
}

// The COMTRADE configuration file of the run: <folder>COMTRADE/<name>.CFG.
std::string comtradeConfigPath(std::string_view netPath) {
  const std::filesystem::path net(netPath);
  // For a network file NETZ.NET in folder D this gives D/COMTRADE/NETZ.CFG.
  const std::string name = withExtension(net.filename().string(), "CFG", PathSource::Native);
  return (net.parent_path() / "COMTRADE" / name).string();
}

}  // namespace

bool writeRailwayNetworkFile(ExportRun& run, const RailwaySections& sections) {
  DeckWriter& w = run.writer;
  const bool german = run.state.language() == Language::German;
  const NetworkHeads& h = networkHeads(run.state.language());
  RailwayWarnings warned;

  // Each data block below starts with its heading and a ruler and ends with "E", in the order the
  // file must have.
  w.line("****");
  w.line(h.sourceData);
  w.ruler();
  if (!each(run, NET, [&] { return railwaySourceDataCards(run); })) return false;
  w.line("E");

  w.line(h.machineData);
  w.ruler();
  if (!each(run, GEN, [&] { return railwayGeneratorData(run, warned); })) return false;
  // Motors, serial impedances and macros only give warnings here; their steps return true, so they
  // never stop the file.
  each(run, MOT, [&] {
    railwayMotorData(run, warned);
    return true;
  });
  w.line("E");

  w.line(h.networkData);
  w.ruler();
  w.line(german ? "$ Einspeisungen" : "$ Fixed Frequency Sources");
  if (!each(run, NET, [&] { return railwayNetSourceCards(run); })) return false;
  w.line(h.machines);
  if (!each(run, GEN, [&] { return railwayNetMachineChecks(run, GEN); }) ||
      !each(run, MOT, [&] { return railwayNetMachineChecks(run, MOT); }))
    return false;
  w.line(h.transformers);
  // Two-winding and three-winding transformers are walked together, so they keep their table
  // order.
  if (!forEachCalculatedElement(
          w, [](std::int32_t t) { return t == TRF || t == TR3; },
          [&](std::int32_t type) { return railwayTransformerChecks(run, type, warned); }))
    return false;

  w.line(h.breakers);
  if (!each(run, BRK, [&] { return railwayBreakerCards(run); })) return false;
  // Lines and the busbar of the run's fault, in element order.
  w.line(h.lines);
  // Lines and the faulted busbar are walked together, so the file keeps their table order.
  if (!forEachCalculatedElement(
          w, [](std::int32_t t) { return t == LIN || t == BUS; },
          [&](std::int32_t type) {
            if (type == BUS) return railwayFaultedBusbarCards(run);
            railwayLineRatioWarning(run, warned);
            // A line's two nodes and branch name are checked before its cards; without a lines
            // callback the names are still checked but no cards are written.
            return ownRailwayNames(run, {{0, 1, RailwayNameRole::Node}, {0, 2, RailwayNameRole::Node},
                                       {0, 3, RailwayNameRole::Branch}}) &&
                   (!sections.lines || sections.lines(run, type));
          }))
    return false;
  w.line(h.serialImpedances);
  w.ruler();
  each(run, SER, [&] {
    railwaySerialImpedanceWarning(run, warned);
    return true;
  });
  w.line(h.loads);
  if (!each(run, LOD, [&] { return railwayLoadCards(run); })) return false;
  each(run, MAC, [&] {
    railwayMacroWarning(run, warned);
    return true;
  });
  w.line(h.instrumentTransformers);
  // Without an instruments callback the block is left empty and the transformers' names are not
  // checked.
  if (sections.instruments && !each(run, WDL, [&] {
        return ownRailwayNames(run, {{0, 1, RailwayNameRole::Node}, {0, 2, RailwayNameRole::Node},
                                   {1, 2, RailwayNameRole::Node}, {0, 3, RailwayNameRole::Branch},
                                   {1, 3, RailwayNameRole::Branch}, {0, 9, RailwayNameRole::Branch, true}}) &&
               sections.instruments(run, WDL);
      }))
    return false;
  w.line("E");

  // The saturation block needs the instrument transformers above to be written first.
  if (!nonlinearities(run, german)) return false;
  // The keyword the program looks for, German in every language.
  w.line("REGLER IM LASTFLUSS:");
  w.line("E");
  w.line(h.controllerData);
  // A nonzero return from LIBO_REG stops the file before it is finished.
  if (LIBO_REG(run) != 0) return false;
  w.line("E");
  w.line(h.loadTorques);
  w.ruler();
  w.line("ENDE");
  return true;
}

std::int32_t VAST167(AppState& s, const RailwayRunServices& sv, std::int32_t& mode, std::int32_t kind) {
  UserInteraction& ui = sv.ui;
  ExportWorkBlock& work = s.exportWork;
  const Language language = s.language();

  // The network file takes the drawing's name with the extension NET; a
  // drawing whose file name has no extension cannot name it.
  const std::string& drawing = s.file.drawingPath;
  // The extension point is needed because the network file's name replaces the drawing's extension
  // with NET.
  if (drawing.empty() || extensionPoint(drawing, PathSource::Native) == std::string_view::npos) {
    tell(ui, noExtension(drawing, language));
    return 1;
  }
  work.netPath = withExtension(drawing, "NET", PathSource::Native);
  // The path must fit the width the run files give it; a longer one stops the run before anything
  // is written.
  if (work.netPath.size() > kRunPathWidth) {
    const RimoMessage m = pathTooLong(simulationTitle(language), work.netPath, kRunPathWidth, language);
    tell(ui, {m.title, m.text});
    return 1;
  }
  setStatusText(s, kStatusSimulation);
  s.doc.table.curRow = 0;
  // An F12 run writes like a screen run; f12Run keeps the difference for the batch file below.
  if (mode == SIM_F12) {
    work.f12Run = 1;
    mode = SIM_SCREEN;
  }

  const std::string_view code = s.doc.control.record(CTL_SIMULATION).code.view();
  // Only the simulation codes "0 " and "1 " are accepted for a railway network.
  if (code != "0 " && code != "1 ") {
    tell(ui, instantaneousValuesOnly());
    return 1;
  }
  railwayLinePrePass(s);
  // Two lines whose parallel count is not a number make a coupled pair, which has no railway form.
  if (work.pairCount == 2) {
    tell(ui, coupledLinesNotSupported());
    return 1;
  }
  // A run-files callback that fails stops the run before the network file is opened.
  if (sv.runFiles && !sv.runFiles(s, ui, mode, kind)) return 1;

  LineSink sink(work.netPath, ownFilesFolder(drawing));
  // A write-protected network file stops the run before any card is written.
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;
  DeckWriter writer(s, ui, sink, simulationTitle(language));
  RailwayNameIndex names;
  InstrumentStemIndex stems;
  // The name index and the instrument stem index live as long as this run, so their groupings are
  // reused across all elements.
  ExportRun run{s, ui, writer, mode, kind, 0, &names};
  run.instrumentStems = &stems;
  // On a failed write the sink is not committed, and the message names the files written so far.
  if (!writeRailwayNetworkFile(run, sv.railway)) {
    tellRunStopped(ui, work.netPath, work.writtenFiles, language);
    return 1;
  }
  // The file reaches its path only through commit; a refusal there stops the run.
  if (!sink.commit(ui, s.texts, sv.replace)) return 1;
  // A files-only run ends here, with the network file written and nothing started.
  if (mode == SIM_FILES_ONLY) return 0;

  // The batch answers of an F12 run differ from those of a screen run.
  if (sv.batchFile && !sv.batchFile(s, ui, work.f12Run != 0 ? SIM_F12 : mode, kind)) return 1;
  // The COMTRADE folder must exist before the program runs, since the program writes its output
  // there.
  if (mode == SIM_COMTRADE) {
    // As in the three-phase run: the program is not started to write its
    // output where it cannot.
    if (const std::string failure = prepareComtradeFolder(work.netPath); !failure.empty()) {
      tell(ui, comtradeFolderFailed(failure, language));
      return 1;
    }
  }
  // started is false when the program could not be started, and then no viewer is opened.
  const bool started = VAST_CLC(s, sv.starter, ui, mode, kind);
  // The viewer shows what the program has just written; without a run of
  // the program it would show an earlier run's results.  It is set only in
  // the configuration file.
  const std::string viewer(trimRight(s.config.paths.comtradeViewer));
  // The viewer gets the configuration file of this run's network file as its argument.
  if (mode == SIM_COMTRADE && started && !viewer.empty())
    STARTPRG(s, sv.starter, ui, viewer, {comtradeConfigPath(work.netPath)}, 1, ProgramSource::ConfigurationFile);
  return 0;
}

}  // namespace kalviro
