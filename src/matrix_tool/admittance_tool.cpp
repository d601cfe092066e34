/*
 * Gathers the nodes of the admittance matrix and opens the tool. collectMatrixNodeNames takes the
 * registered node names without the star points of active two-winding transformers, then adds one
 * internal node per active three-winding transformer. buildMatrixNodes keeps at most
 * kMaxMatrixNodes of these names in the session. resetMatrixDialog sets the dialog's fields,
 * export name and info-file path. AMATRIX runs these steps in that order, then the first
 * computation (YMAIN), and hands the session to the dialog runner only when YMAIN returns 2.
 */
#include "matrix_tool/admittance_tool.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "text/cp1252.h"
#include "text/paths.h"
#include "matrix_tool/computation.h"

namespace kalviro {

namespace {

// The drawing's file name without its last 4 bytes, as the native text.
std::string_view baseOfFileName(std::string_view drawingPath) {
  const std::string_view name = fileName(drawingPath, PathSource::Native);
  // A name of 4 bytes or fewer gives an empty base; "net.kvd" gives "net".
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string_view{};
}

}  // namespace

FixedText<30> drawingBaseName(std::string_view drawingPath) {
  return FixedText<30>::truncated(utf8ToCp1252Lossy(baseOfFileName(drawingPath)));
}

std::vector<Name8> collectMatrixNodeNames(AppState& state, std::int32_t& threeWindingCount) {
  ElementTable& t = state.doc.table;
  const ElementTable& ct = std::as_const(t);
  const NameList& registry = state.doc.nodeNames;
  std::vector<Name8> names;

  // A name used only as the star point of a transformer is no node of
  // the network's equations.
  std::vector<Name8> starPoints;
  ct.forEachLiveElement([&](std::int32_t h) {
    // The column-2 names of the head row and of the row after it are taken as the transformer's
    // star points.
    if (ct.typeOf(h) != TRF || ct.attr(h, 8) != 0) return;
    starPoints.push_back(ct.name(h, 2));
    starPoints.push_back(ct.name(h + 1, 2));
  });
  for (std::int32_t i = 1; i <= registry.count(); ++i)
    if (!containsName(starPoints, registry.entry(i))) names.push_back(registry.entry(i));

  std::vector<std::int32_t> threeWinding;
  ct.forEachLiveElement([&](std::int32_t h) {
    if (ct.typeOf(h) == TR3 && ct.attr(h, 8) == 0) threeWinding.push_back(h);
  });
  // Numbering restarts at 1 on every call. The name is also written into the table, where Assembly
  // later reads it back as name(4, 3).
  threeWindingCount = 0;
  for (std::int32_t h : threeWinding) {
    const Name8 internal = internalNodeName(++threeWindingCount);
    names.push_back(internal);
    t.name(h + 4, 3) = internal;
  }
  return names;
}

std::int32_t buildMatrixNodes(MatrixSession& s) {
  MatrixNodeList& nodes = s.nodes;
  nodes = MatrixNodeList{};
  const std::vector<Name8> names = collectMatrixNodeNames(s.state, s.threeWindingCount);
  const std::int32_t count = static_cast<std::int32_t>(names.size());
  // Names past the limit are dropped, but the full count is returned so that AMATRIX can refuse
  // the drawing.
  for (std::int32_t i = 0; i < count && i < kMaxMatrixNodes; ++i) nodes.node[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i)];
  nodes.n = std::min(count, kMaxMatrixNodes);
  return count;
}

void resetMatrixDialog(MatrixSession& s) {
  MatrixDialogState& d = s.dialog;
  d = MatrixDialogState{};
  MatrixToolSettings& m = s.settings();
  m.showPassiveSeriesImpedances = 0;
  m.inductionMachineMarks = {0, 1};
  d.statusUnit = FixedText<10>::truncated("Yad [pu]");

  const std::string& path = s.state.file.drawingPath;
  d.defaultExportName = drawingBaseName(path);
  d.exportName = d.defaultExportName;
  // This is built from the native file name rather than the Windows-1252 export name, so it
  // matches the file on disk. A name of 4 bytes or fewer gives just ".htm".
  const std::string infoName = std::string(baseOfFileName(path)) + ".htm";
  const std::string folder(folderOf(path, PathSource::Native));
  d.infoFilePath = folder + infoName;
  // Files copied from other systems may differ in letter case.
  if (const auto found = findCaseInsensitive(std::filesystem::path(folder.empty() ? std::string(".") : folder), infoName)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*found, ec)) {
      d.infoFilePath = folder + found->filename().string();
      d.infoFileExists = 1;
      d.infoFileNote = FixedText<18>::truncated(s.text("F1 f\xFCr Info-File", "F1 for info-file"));
    }
  }
}

int AMATRIX(AppState& state, UserInteraction& ui, const MatrixToolHooks& hooks, const MatrixDialogRunner& showDialog) {
  const std::int32_t registered = state.doc.nodeNames.count();
  if (registered < 1 || registered > kMaxMatrixNodes) return 2;
  MatrixSession session(state, ui);
  session.hooks = hooks;
  const std::int32_t count = buildMatrixNodes(session);
  // The count is checked again because internal nodes count too: 7 registered nodes and 2
  // three-winding transformers give 9, which is above the limit of 8.
  if (count < 1 || count > kMaxMatrixNodes) return 2;

  // The computation moves the table's current row through the elements, so the row is put back
  // afterwards.
  const std::int32_t savedRow = state.doc.table.curRow;
  resetMatrixDialog(session);
  if (YMAIN(session) == 2 && showDialog) showDialog(session);
  state.doc.table.curRow = savedRow;
  return 2;
}

}  // namespace kalviro
