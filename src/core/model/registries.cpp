// Maintenance of the node, branch and voltage-level registries.

#include <algorithm>

#include "core/model/automatic_names.h"
#include "core/model/document.h"
#include "text/fortran_number.h"

namespace kalviro {

namespace {

// Each pair is a row offset from the head row and a column holding a node name: a three-winding
// transformer keeps its nodes in column 1 of rows 0, 2 and 4, and a line has two on the head row
// and one on the next row.
constexpr NodeCell kOneNode[] = {{0, 1}};
constexpr NodeCell kTransformer2[] = {{0, 1}, {1, 1}};
constexpr NodeCell kTransformer3[] = {{0, 1}, {2, 1}, {4, 1}};
constexpr NodeCell kLineLike[] = {{0, 1}, {0, 2}, {1, 1}};
constexpr NodeCell kTwoNodes[] = {{0, 1}, {0, 2}};

bool allBlank(std::string_view s) { return trimmedLength(s) == 0; }

}  // namespace

std::span<const NodeCell> nodeCellsOf(std::int32_t type) {
  switch (type) {
    case GEN: case BUS: case LOD: case NET: case MOT: return kOneNode;
    case TRF: return kTransformer2;
    case TR3: return kTransformer3;
    case LIN: case WDL: return kLineLike;
    case BRK: case SER: return kTwoNodes;
    // Kinds without node cells give an empty span, so DELNAM finds no use of a node in them.
    default: return {};
  }
}

void updateMatrixAvailable(Document& doc) {
  const std::int32_t nodes = doc.nodeNames.count();
  const std::int32_t star = doc.table.typeCounts[TR3];
  // Each three-winding transformer adds one to the node count: 6 nodes and 2 of them give 8 and
  // allow the matrix, while 7 and 2 do not.
  doc.matrixAvailable = (doc.threePhaseFlag == 1 && nodes >= 1 && nodes + star <= 8) ? 1 : 0;
}

void ADDNAM(Document& doc, std::string_view name) {
  if (allBlank(name)) return;
  const Name8 entry = Name8::truncated(name);
  // A name already registered changes neither the flag nor the counter.
  if (!doc.nodeNames.add(entry)) return;
  updateMatrixAvailable(doc);
  // Names of an automatic form keep the automatic counter clear of names
  // already in use.
  if (auto n = automaticNodeNumber(entry.view())) doc.autoNodeCounter = std::max(doc.autoNodeCounter, *n);
}

void DELNAM(Document& doc, std::string_view name) {
  if (allBlank(name)) return;
  const Name8 target = Name8::truncated(name);
  const ElementTable& t = doc.table;
  bool used = false;
  for (std::int32_t h = 1; h <= t.rowsInUse && !used; ++h) {
    const ElementRow& head = t.row(h);
    // Only live elements count as users, so a name used only by deleted elements is removed.
    if (head.attr[1] <= 0) continue;
    for (const NodeCell& cell : nodeCellsOf(head.attr[2])) {
      const std::int32_t r = h + cell.rowOffset;
      // A cell that would lie past the table's capacity is skipped.
      if (r <= t.capacity() && t.name(r, cell.column) == target) {
        used = true;
        break;
      }
    }
  }
  if (used) return;
  if (doc.nodeNames.remove(target)) updateMatrixAvailable(doc);
}

void ADDZWG(Document& doc, std::string_view name) {
  // The text element keeps a NUL mark in its first name cell.
  if (allBlank(name) || name.front() == '\0') return;
  doc.branchNames.add(Name8::truncated(name));
}

void DELZWG(Document& doc, std::string_view name) {
  if (allBlank(name)) return;
  doc.branchNames.remove(Name8::truncated(name));
}

void ADDSPG(Document& doc, std::string_view text) {
  const Param6 field = Param6::truncated(text);
  if (field.isBlank() || field[0] == '\0') return;
  const auto value = fortran::readReal(field.view());
  if (!value) return;
  const float v = *value;
  VoltageLevelList& L = doc.levels;
  constexpr int n = VoltageLevelList::kSlots;

  // A value equal to a level only marks that level in use.
  for (int i = 1; i <= n; ++i) {
    if (L.slot(i).kv == v) {
      L.slot(i).inUse = 1;
      return;
    }
  }
  int q = 0;
  // q is the first level below v, where v belongs in falling order: with the default levels 150
  // gives q = 3 (110), and 0.2 gives none.
  for (int i = 1; i <= n; ++i) {
    if (L.slot(i).kv < v) {
      q = i;
      break;
    }
  }
  if (q == 0) return;  // below every level: not registered
  // An unused level at q is replaced, so 110 gives way to 150.
  if (L.slot(q).inUse == 0) {
    L.slot(q) = {v, 1};
    return;
  }
  // Otherwise the nearest unused level above q is given up: the levels between it and q move up
  // one slot and v goes just above q, so with slot 2 (220) unused, 150 takes slot 2.
  for (int k = q - 1; k >= 1; --k) {
    if (L.slot(k).inUse == 0) {
      for (int r = k + 1; r <= q - 1; ++r) L.slot(r - 1) = L.slot(r);
      L.slot(q - 1) = {v, 1};
      return;
    }
  }
  // Failing that, the lowest unused slot below q is freed by moving slots q onward down one; when
  // every slot is in use, v overwrites slot q.
  int r0 = 0;
  for (int r = n; r >= q + 1; --r) {
    if (L.slot(r).inUse == 0) {
      r0 = r;
      break;
    }
  }
  if (r0 != 0)
    for (int r = r0; r >= q + 1; --r) L.slot(r) = L.slot(r - 1);
  L.slot(q) = {v, 1};
}

}  // namespace kalviro
