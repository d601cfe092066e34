/*
 * Drives every simulation run through VASTRON. It first checks the configured program path and,
 * for runs that start the program, that the program can be found. A drawing whose threePhaseFlag
 * is 0 is handed whole to VAST167. Otherwise it names the network file, runs the measuring element
 * pass, the line pre-pass, the coupled pair and the run files. It then writes the network file
 * into a LineSink that replaces the file on disk only on commit, followed by the batch answers,
 * the COMTRADE folder and the start. Every exit passes through endRun or abortRun, and the VAST
 * commands only choose mode and kind.
 */
#include "export/simulation_run.h"

#include <filesystem>
#include <system_error>

#include "core/files/line_sink.h"
#include "core/files/own_file.h"
#include "core/files/run_folder.h"
#include "core/shell/menu_model.h"
#include "core/shell/status_line.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "export/lines/coupled_pair.h"
#include "export/network_file/line_prepass.h"
#include "export/export_indexes.h"
#include "export/measuring_pass.h"
#include "export/network_file/probex_channels.h"
#include "export/run_files/simulation_start.h"
#include "export/common/simulation_texts.h"
#include "external_runs/rimo_run.h"

namespace kalviro {

namespace {

// The numbers handed to setStatusText: the edit modes' texts, and the text shown while a run is
// busy.
constexpr int kStatusModify = 1;
constexpr int kStatusDelete = 2;
constexpr int kStatusSimulation = 20;

// The subfolder beside the drawing that takes the macro form (kind KIND_NETWORK_DATA) of the
// network file.
constexpr std::string_view kMacroFolder = "MACRO";

// The end every run takes: CUR_ROW back, the status bar showing the edit
// mode again (or keeping the run's text), and a redraw after a run whose
// results the drawing shows.
void endRun(AppState& s) {
  // savedRow is taken at the start of VASTRON, before the run sets CUR_ROW to 0 and walks the
  // table, so every exit gives the user's row back.
  s.doc.table.curRow = s.exportWork.savedRow;
  if (s.edit.editMode == EDIT_MODIFY) {
    setStatusText(s, kStatusModify);
  } else if (s.edit.editMode == EDIT_DELETE) {
    setStatusText(s, kStatusDelete);
  } else {
    s.hooks.notifyStatus();
  }
  // The batch answer writer sets redrawAfterRun for runs whose results the drawing shows.
  if (s.exportWork.redrawAfterRun != 0) s.hooks.redrawAll();
}

void abortRun(AppState& s) {
  // abortFlag is the outcome callers read in exportWork; the rest of the ending is the same as for
  // a run that succeeded.
  s.exportWork.abortFlag = 1;
  endRun(s);
}

// Walks CUR_ROW over the elements of the kinds `wanted` accepts, in table
// order; an empty writer makes the walk unnecessary.
template <typename Wanted>
bool eachElement(ExportRun& run, const ElementCards& cards, Wanted&& wanted) {
  // An unset section writer counts as written: the section keeps its head, ruler and closing line
  // with no cards.
  if (!cards) return true;
  // The walk's result is the section's result; false makes writeNetworkFile stop at once.
  return forEachCalculatedElement(run.writer, wanted, [&](std::int32_t type) { return cards(run, type); });
}

bool ofType(std::int32_t type, std::int32_t wanted) { return type == wanted; }

// Generators first, then induction motors.
bool eachMachine(ExportRun& run, const ElementCards& cards) {
  // `&&` skips the motors once the generators' walk has returned false.
  return eachElement(run, cards, [](std::int32_t t) { return ofType(t, GEN); }) &&
         eachElement(run, cards, [](std::int32_t t) { return ofType(t, MOT); });
}

// An unset block counts as written.
bool blockOf(ExportRun& run, const FileBlock& block) { return !block || block(run); }

// The saturation warning after the non-linearities: the simulation step
// must be small enough for them.  An unreadable step gives no warning.
void saturationWarning(ExportRun& run) {
  // Parameter 2 of the simulation record holds the step as typed, in Fortran number form.
  const Param6& text = run.state.doc.control.record(CTL_SIMULATION).param[1];
  const std::optional<float> step = fortran::readReal(text.view());
  // The comparison is strict: "0.2" warns, while "0.1" and "0.05" do not.
  if (step && *step > 0.1f) {
    const SimulationMessage m = saturationStepWarning(run.state.language());
    run.writer.warn(m.title, m.text);
  }
}

// The elements whose saturation data go into the file, in table order: two-
// winding transformers always; instrument transformers, loads and serial
// impedances as the run and the measuring element allow.
bool nonlinearKind(const ExportRun& run, std::int32_t type) {
  const ExportWorkBlock& w = run.state.exportWork;
  // Only calculation modes 0 and 2 admit loads, serial impedances and instrument transformers.
  const bool openLoopOrNone = w.calculationMode == 0 || w.calculationMode == 2;
  // Eigenvalue and load-flow runs write saturation data for two-winding transformers alone.
  const bool simulation = run.kind != KIND_EIGENVALUES && run.kind != KIND_LOADFLOW;
  switch (type) {
    case TRF: return true;
    // The IEC and ANSI short-circuit modes also leave instrument transformers out.
    case WDL: return simulation && openLoopOrNone && run.mode != SIM_IEC && run.mode != SIM_ANSI;
    case LOD:
    case SER: return simulation && openLoopOrNone;
    // Every other kind, three-winding transformers included, writes no saturation data.
    default: return false;
  }
}

bool writeNonlinearities(ExportRun& run, const NetworkSections& sections) {
  // Both the test and the card writer must be set, or the whole section is left out.
  if (!sections.hasNonlinearity || !sections.nonlinearCards) return true;
  const bool macroForm = run.kind == KIND_NETWORK_DATA;
  const bool german = run.state.language() == Language::German;
  bool headWritten = false;
  const bool ok = forEachCalculatedElement(
      run.writer, [&](std::int32_t t) { return nonlinearKind(run, t); },
      [&](std::int32_t type) {
        const std::optional<bool> has = sections.hasNonlinearity(run, type);
        // No answer means the user cancelled; returning false stops the walk and with it the file.
        if (!has) return false;
        if (!*has) return true;
        // The head is written lazily before the first element that has cards, so a drawing without
        // any gets no section at all.
        if (!headWritten) {
          if (macroForm) run.writer.line("##7.");
          run.writer.line(german ? "$ Nichtlinearit\xE4ten" : "$ Non-linearities");
          headWritten = true;
        }
        return sections.nonlinearCards(run, type);
      });
  if (!ok) return false;
  // The step warning and the closing line come only with a head: "##" closes the macro form, "E"
  // the plain file.
  if (headWritten) {
    saturationWarning(run);
    run.writer.line(macroForm ? "##" : "E");
  }
  return true;
}

}  // namespace

std::function<bool(AppState&, UserInteraction&)> coupledPairWriter(const SimulationRunServices& services) {
  // The returned function holds `services` by reference and reads `services.replace` at each call,
  // so it must not outlive the services.
  return [&services](AppState& s, UserInteraction& ui) { return PARLINE1(s, ui, services.replace); };
}

std::string simulationFilePath(std::string_view drawingPath, std::int32_t kind) {
  if (drawingPath.empty()) return {};
  // For example "/d/plan.x" with kind 0 gives "/d/plan.NET".
  if (kind != KIND_NETWORK_DATA) return withExtension(drawingPath, "NET", PathSource::Native);
  const std::filesystem::path drawing(drawingPath);
  // For kind 3, "/d/plan.x" becomes "/d/MACRO/plan.x" here and "/d/MACRO/plan.MAC" below.
  const std::filesystem::path inFolder = drawing.parent_path() / kMacroFolder / drawing.filename();
  return withExtension(inFolder.string(), "MAC", PathSource::Native);
}

std::int32_t shortCircuitFaultType(const AppState& state, std::int32_t mode) {
  int record = 0;
  if (mode == SIM_IEC) record = CTL_SIM_IEC;
  if (mode == SIM_ANSI) record = CTL_SIM_ANSI;
  // Every mode except IEC and ANSI returns 0 without reading a record.
  if (record == 0) return 0;
  const std::optional<std::int32_t> type = fortran::readInt(state.doc.control.record(record).name[0].view());
  // For example name field 1 reading "2" gives 2, while blank, "0" or text gives 3.
  if (!type || *type == 0) return 3;
  return *type;
}

bool writeNetworkFile(ExportRun& run, const NetworkSections& sections) {
  DeckWriter& w = run.writer;
  const NetworkHeads& h = networkHeads(run.state.language());
  const bool macroForm = run.kind == KIND_NETWORK_DATA;
  // Fault types 1 and 2 wrap the network data in positive-, negative- and zero-sequence blocks;
  // type 3 and runs without a short circuit write them unframed.
  const bool framed = run.faultType == 1 || run.faultType == 2;

  // The macro form opens each section with a "##" label where the plain file has its own head
  // lines, and it closes sections with "##" instead of "E".
  w.line(macroForm ? "##4." : "****");
  w.line(h.sourceData);
  w.ruler();
  // The source data take feeders only; every element walk runs in table order over its own kinds.
  if (!eachElement(run, sections.sourceData, [](std::int32_t t) { return t == NET; })) return false;
  w.line(macroForm ? "##" : "E");
  if (macroForm) w.line("##5.1");
  w.line(h.machineData);
  w.ruler();
  if (!eachMachine(run, sections.machineData)) return false;
  w.line(macroForm ? "##" : "E");

  w.line(h.networkData);
  w.ruler();
  if (framed) {
    w.line("$");
    w.line(h.positiveSequence);
    w.line("OEINPHAS POSITIVECOMPLEX");
    w.line("$");
  }
  w.line(h.sources);
  if (!eachElement(run, sections.netSources, [](std::int32_t t) { return t == NET; })) return false;
  w.line(h.machines);
  if (!eachMachine(run, sections.netMachines)) return false;
  w.line(h.transformers);
  if (!eachElement(run, sections.netTransformers, [](std::int32_t t) { return t == TRF || t == TR3; }))
    return false;
  w.line(h.breakers);
  if (!eachElement(run, sections.netBreakers, [](std::int32_t t) { return t == BRK; })) return false;
  w.line(h.lines);
  if (!eachElement(run, sections.netLines, [](std::int32_t t) { return t == LIN || t == BUS; })) return false;
  w.line(h.serialImpedances);
  if (!eachElement(run, sections.netSerial, [](std::int32_t t) { return t == SER; })) return false;
  w.line(h.loads);
  if (!eachElement(run, sections.netLoads, [](std::int32_t t) { return t == LOD; })) return false;
  // The macro writer heads its own section, the same in every language.
  if (sections.macros) {
    if (!sections.macros(run)) return false;
  } else {
    w.line("$--- Macros");
  }
  w.line(h.instrumentTransformers);
  if (!eachElement(run, sections.netInstruments, [](std::int32_t t) { return t == WDL; })) return false;
  // The negative-sequence block gets no cards here; in the plain file the "E" below closes the
  // zero-sequence block.
  if (framed) {
    w.line("E");
    w.line("$");
    w.line(h.negativeSequence);
    w.line("OEINPHAS NEGATIVECOMPLEX");
    w.line("E");
    w.line("$");
    w.line(h.zeroSequence);
    w.line("OEINPHAS ZERO    COMPLEX P");
  }
  // The macro form closes no network data section; its next "##" label begins the next one.
  if (!macroForm) w.line("E");

  if (!writeNonlinearities(run, sections)) return false;

  if (macroForm) {
    w.line("##8.2");
  } else {
    w.line(h.controllersInLoadflow);
    w.line("E");
  }
  w.line(h.controllerData);
  // Both blocks are set by the application; an unset one writes nothing.
  if (!blockOf(run, sections.measuringControllers) || !blockOf(run, sections.arcModel)) return false;
  // The macro form ends after the controller data, without load torques or "ENDE".
  if (macroForm) {
    w.line("##");
    return true;
  }
  w.line("E");
  w.line(h.loadTorques);
  w.ruler();
  w.line("ENDE");
  return true;
}

void VASTRON(AppState& s, SimulationRunServices& sv, std::int32_t mode, std::int32_t kind) {
  UserInteraction& ui = sv.ui;
  ExportWorkBlock& work = s.exportWork;
  // Nothing of an earlier run is exported again.
  work.startRun();
  s.faultScenario.clear();
  // Taken before any step changes CUR_ROW, so that endRun can restore it on every path.
  work.savedRow = s.doc.table.curRow;
  const Language language = s.language();

  // The configured path is a padded field, so trailing blanks are cut before it is tested.
  const std::string program(trimRight(s.config.paths.vastron));
  // A name without a folder is looked for on PATH; a path relative to some
  // folder would depend on where the run happens to start.
  const bool bareName = program.find('/') == std::string::npos;
  // For example "vast" and "/opt/vast" pass, while "bin/vast" is refused as not absolute.
  if (program.empty() || (!bareName && !std::filesystem::path(program).is_absolute())) {
    tell(ui, program.empty() ? vastronPathMissing(language) : vastronPathNotAbsolute(program, language));
    abortRun(s);
    return;
  }
  // A run that ends in starting the program learns that the program is
  // missing before it writes anything.
  if (kind != KIND_NETWORK_DATA && mode != SIM_FILES_ONLY) {
    const ProgramLookup found = findStartProgram(s, program);
    if (found.error != StartError::None) {
      tellStartFailure(s, ui, program, ProgramSource::Pathnames, found);
      abortRun(s);
      return;
    }
  }
  // A flag of 0 is set by the control data sheet when the frequency reads "16.7  ". VAST167 then
  // does the whole run, and a nonzero return means it failed.
  if (s.doc.threePhaseFlag == 0) {
    if (VAST167(s, {sv, sv.runFiles, sv.batchFile, sv.railway}, mode, kind) != 0) {
      abortRun(s);
    } else {
      endRun(s);
    }
    return;
  }

  work.netPath = simulationFilePath(s.file.drawingPath, kind);
  // An untitled drawing has no path; the run ends quietly without setting abortFlag.
  if (work.netPath.empty()) {
    endRun(s);
    return;
  }
  // The path must fit the run files' fixed field; a longer one is refused before anything is
  // written.
  if (work.netPath.size() > kRunPathWidth) {
    const RimoMessage m = pathTooLong(simulationTitle(language), work.netPath, kRunPathWidth, language);
    tell(ui, {m.title, m.text});
    abortRun(s);
    return;
  }
  // Only the macro form needs its MACRO folder made; the NET file goes beside the drawing in a
  // folder that exists.
  if (kind == KIND_NETWORK_DATA && !makeRunFolder(std::filesystem::path(work.netPath).parent_path(), ui, s.texts)) {
    abortRun(s);
    return;
  }
  setStatusText(s, kStatusSimulation);
  s.doc.table.curRow = 0;
  // The F12 mark is kept in f12Run and the run goes on as a screen run; the mark later selects the
  // F12 batch answers.
  if (mode == SIM_F12) {
    work.f12Run = 1;
    mode = SIM_SCREEN;
  }
  // A cancel is told here together with the files written so far; a stop has already been told by
  // the pass itself.
  switch (measuringElementPass(s, ui)) {
    case MeasuringPassResult::Done: break;
    case MeasuringPassResult::Cancelled:
      tellRunStopped(ui, work.netPath, work.writtenFiles, language);
      abortRun(s);
      return;
    case MeasuringPassResult::Stopped:  // told by the pass
      abortRun(s);
      return;
  }

  linePrePass(s);
  // A pairCount of 2 is how the pre-pass reports a valid coupled pair.
  if (work.pairCount == 2 && sv.coupledPair && !sv.coupledPair(s, ui)) {
    abortRun(s);
    return;
  }
  // Run files are written for every kind but network data, files-only runs included.
  if (kind != KIND_NETWORK_DATA && sv.runFiles && !sv.runFiles(s, ui, mode, kind)) {
    abortRun(s);
    return;
  }
  // The measuring element's channel table; without it the run goes on.
  if (kind != KIND_NETWORK_DATA && mode >= 0) PRBE_TXT(s, ui, sv.replace);

  // Lines are kept in memory; the file on disk changes only at commit.
  LineSink sink(work.netPath, ownFilesFolder(s.file.drawingPath));
  if (!sink.checkWriteProtection(ui, s.texts)) {
    abortRun(s);
    return;
  }
  DeckWriter writer(s, ui, sink, simulationTitle(language));
  work.shortCircuitFaultType = shortCircuitFaultType(s, mode);
  ExportIndexes indexes;
  // `indexes` lives on this stack frame, and `run` holds only pointers to it, so `run` must not
  // outlive this function.
  ExportRun run{s,
                ui,
                writer,
                mode,
                kind,
                work.shortCircuitFaultType,
                nullptr,
                &indexes.phaseNodes,
                &indexes.internalNames,
                &indexes.nodeTransformers,
                &indexes.generatorNodes};
  // A section writer that returns false leaves the sink uncommitted, so the previous file stays as
  // it was.
  if (!writeNetworkFile(run, sv.sections)) {
    tellRunStopped(ui, work.netPath, work.writtenFiles, language);
    abortRun(s);
    return;
  }
  // A failed commit has already been reported by the sink.
  if (!sink.commit(ui, s.texts, sv.replace)) {
    abortRun(s);
    return;
  }
  if (kind != KIND_NETWORK_DATA && mode != SIM_FILES_ONLY) {
    // The batch answers of an F12 run differ from those of a screen run.
    if (sv.batchFile && !sv.batchFile(s, ui, work.f12Run != 0 ? SIM_F12 : mode, kind)) {
      abortRun(s);
      return;
    }
    // The folder is prepared only after the network file and the batch answers have been written.
    if (mode == SIM_COMTRADE) {
      const std::string failure = prepareComtradeFolder(work.netPath);
      if (!failure.empty()) {
        tell(ui, comtradeFolderFailed(failure, language));
        abortRun(s);
        return;
      }
    }
    // A program that did not run leaves no results: whatever follows the
    // run (the distance-protection feed) must not take those of an earlier
    // one.
    if (!VAST_CLC(s, sv.starter, ui, mode, kind)) work.abortFlag = 1;
  }
  endRun(s);
}

namespace {

int simulation(AppState& s, SimulationRunServices& sv, std::int32_t mode) {
  // The files-only option turns any dynamic simulation into one that writes its files without
  // starting the program.
  VASTRON(s, sv, s.options.fileOnly != 0 ? SIM_FILES_ONLY : mode, KIND_DYNAMIC);
  return kStayOpen;
}

}  // namespace

int VAST1(AppState& s, SimulationRunServices& sv) { return simulation(s, sv, SIM_SCREEN); }
int VAST2(AppState& s, SimulationRunServices& sv) { return simulation(s, sv, SIM_PRINTER); }
int VAST3(AppState& s, SimulationRunServices& sv) { return simulation(s, sv, SIM_METAFILE); }
int VAST4(AppState& s, SimulationRunServices& sv) { return simulation(s, sv, SIM_COMTRADE); }

int VAST7(AppState& s, SimulationRunServices& sv) {
  // The code is a two-character field; only "4 " lets the eigenvalue run start, and any other code
  // gets a message instead.
  if (s.doc.control.record(CTL_SIMULATION).code == "4 ") {
    VASTRON(s, sv, SIM_SCREEN, KIND_EIGENVALUES);
  } else {
    tell(sv.ui, eigenvaluesNeedStability(s.language()));
  }
  return kStayOpen;
}

int VAST8(AppState& s, SimulationRunServices& sv) {
  VASTRON(s, sv, SIM_F12, KIND_DYNAMIC);
  return kStayOpen;
}

int VAST10(AppState& s, SimulationRunServices& sv) {
  // The same save question as the graphic runs of the load flow: No runs on
  // the drawing as it is, which stays modified.
  RimoRunServices save{sv.ui, sv.starter, sv.files, sv.replace};
  // When the save question is cancelled, nothing runs.
  if (!graphicRunSavePrompt(s, save)) return kStayOpen;
  // The first marked kind wins, in the order load flow, IEC, ANSI; with none marked, nothing runs.
  const auto& kind = s.options.resultKindMarks;
  if (kind[0] != 0) {
    VASTRON(s, sv, SIM_SCREEN, KIND_LOADFLOW);
  } else if (kind[1] != 0) {
    VASTRON(s, sv, SIM_IEC, KIND_DYNAMIC);
  } else if (kind[2] != 0) {
    VASTRON(s, sv, SIM_ANSI, KIND_DYNAMIC);
  }
  return kStayOpen;
}

int VAST11(AppState& s, SimulationRunServices& sv) {
  VASTRON(s, sv, SIM_FILES_ONLY, KIND_NETWORK_DATA);
  return kStayOpen;
}

}  // namespace kalviro
