#pragma once
// The curve rows of the time-curve and locus dialogs: per row a quantity
// kind, two name lists (or two typed names in their place), the phase or
// machine-quantity code, maximum, label, unit and the options; and the
// three callbacks behind a row: CHGMODE (the kind changed), CHGNAM1 (a
// name of list 1 was chosen) and CHGNAM2 (a machine quantity was chosen).
//
// One block lives for one opening of a dialog.  The long lists (nodes,
// branches, power elements, machines: up to 2500 names after the blank
// first entry) are built once per opening and shared by every row that
// shows them, so that a view can give all those rows one model; each
// macro description file is read at most once per opening.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/app_state.h"

namespace kalviro::plot {

// Names a list offers after its blank first entry.
inline constexpr std::size_t kMaxListNames = 2500;

// The entries 1.. of a name list (entry 0 is the blank first item, or the
// typed name of a free-name row); trailing blanks removed.
using NameEntries = std::vector<std::string>;
using SharedNames = std::shared_ptr<const NameEntries>;

// The record a row edits, as it was stored when the dialog opened: the
// callbacks preselect by it and never write it.
struct StoredNames {
  Name8 first;
  Name8 second;
  Code2 code;
};

struct CurveRow {
  int kind = 1;      // list position 1..14
  int prevKind = 1;
  int sel1 = 1;      // list position; 1 = entry 0
  int sel2 = 1;
  bool codeOn = true;
  Code2 code;
  Param6 maximum;
  FixedText<16> label;
  std::string unit;  // shown, never stored
  std::int32_t perUnit = 0;
  std::int32_t colour = 1;
  std::int32_t grid = 0;
  std::int32_t range = 1;
  Name8 ref1Value;
  Name8 ref2Value;
  FixedText<12> ref1Text;
  FixedText<12> ref2Text;

  SharedNames list1;          // null: empty
  SharedNames list2;
  Name8 typed1;               // entry 0 of list 1: the first name box
  FixedText<20> typed2;       // entry 0 of list 2: the second name box
  bool boxesShown = false;    // the name boxes stand where the lists are
  // The two names last typed under each free-name kind (index: list position).
  std::array<std::pair<Name8, Name8>, 15> typedMemory{};

  // Entry i of list 1 or 2 (0 = the typed name), blank beyond the list.
  std::string entry1(int i) const;
  std::string entry2(int i) const;
  // The entries at the current selections.
  std::string chosen1() const { return entry1(sel1 - 1); }
  std::string chosen2() const { return entry2(sel2 - 1); }
  int list1Size() const { return list1 ? static_cast<int>(list1->size()) : 0; }
  int list2Size() const { return list2 ? static_cast<int>(list2->size()) : 0; }
};

class CurveRowBlock {
 public:
  // `rows` rows (36 for the time curves, 2 for the locus diagram), all
  // unused; `stored` holds each row's stored record (index 0 = row 1).
  CurveRowBlock(const AppState& state, std::vector<StoredNames> stored, bool locus);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  CurveRow& row(int n) { return rows_.at(static_cast<std::size_t>(n - 1)); }
  const CurveRow& row(int n) const { return rows_.at(static_cast<std::size_t>(n - 1)); }
  bool german() const { return german_; }
  bool locus() const { return locus_; }

  // Prepares row n from its stored kind code (0 = a curve of an older
  // file) as the dialogs do when they open; fills lists, selections, the
  // code field's state and the unit, not the other fields.
  void prepareStored(int n, std::int32_t storedKind);

  // CHGMODE: the first row whose kind differs from its previous kind is
  // prepared for its new kind; returns that row, 0 when none changed.
  int CHGMODE();
  // CHGNAM1 for row n: the sides of a chosen transformer (current) or the
  // terminal nodes of a chosen element (power) into list 2.
  void CHGNAM1(int n);
  // CHGNAM2: code and unit of every machine-variable row from its quantity.
  void CHGNAM2();
  // The unit of every row anew, as the options dialogs' OK sets it.
  void refreshUnits();

  // The lists of this opening (built at the first use).
  SharedNames nodeList();
  SharedNames branchList();
  SharedNames quantityList();
  // Description files read so far in this opening (for the tests).
  int descriptionReads() const { return descriptionReads_; }

 private:
  struct PowerList {
    SharedNames names;
    std::vector<std::int32_t> heads;
  };
  struct MachineList {
    SharedNames names;
    std::vector<bool> generator;  // a generator or motor, not a macro cell
  };

  const PowerList& powerList();
  // The machine list at opening ignores a macro whose "[MACHINES]" section
  // follows a "[LANGUAGE]" line; the one a kind change builds does not.
  const MachineList& machineList(bool opening);
  SharedNames oldMachineList();
  SharedNames terminalsOf(std::int32_t head);
  SharedNames sideList(bool threeWinding);
  struct MacroMachines {
    std::vector<int> cells;      // name cells 1..6, one per declaring line
    bool afterLanguage = false;  // the section follows a "[LANGUAGE]" line
  };
  // What the macro's "[MACHINES]" section declares; its file is read once
  // per macro name and opening.
  const MacroMachines& machineCells(std::int32_t head);

  void fillVoltage(CurveRow& r, const StoredNames& s, bool lastMatch);
  void fillCurrent(CurveRow& r, const StoredNames& s, bool lastMatch, bool sides);
  void fillPower(CurveRow& r, const StoredNames& s, bool lastMatch);
  void fillMachine(CurveRow& r, const StoredNames& s, bool lastMatch, std::optional<std::int32_t> quantity);
  void fillFrequency(CurveRow& r, const StoredNames& s, bool lastMatch);
  void emptyLists(CurveRow& r);

  const AppState& state_;
  std::vector<StoredNames> stored_;
  std::vector<CurveRow> rows_;
  bool german_;
  bool locus_;
  bool autoColours_;
  bool autoGrid_;

  SharedNames nodes_;
  SharedNames branches_;
  SharedNames quantities_;
  std::optional<PowerList> power_;
  std::array<std::optional<MachineList>, 2> machines_;
  SharedNames oldMachines_;
  std::array<SharedNames, 2> sides_;
  std::map<std::string, MacroMachines> machineCells_;
  int descriptionReads_ = 0;
};

// Position (1-based, entry 0 = 1) of the first or last entry equal to
// `name` (trailing blanks ignored) among entries 1..; 1 when none is.
int positionOf(const SharedNames& list, std::string_view name, bool last);

}  // namespace kalviro::plot
