#pragma once
// Connection by geometry: terminals of different elements that meet on a
// grid point share one node name.  The drawing keeps no node objects;
// these routines give a terminal the name found where it lies, ask the
// user where two names meet, name new nodes automatically, link the
// protection relay to its breakers and instrument transformer, and carry a
// renamed node to every terminal on its point and along busbar chains.
//
//   KNCHECK   what lies at one point: the node name and voltage found there,
//             or the terminal's own name, a new automatic name or blanks
//   KNSET     takes a found name into a node cell, asking when the cell
//             holds another name
//   KNOTEN10  connects every terminal of the current element (CUR_ROW)
//   KNOTEN1   the protection relay's links; a macro's first node from the
//             element on its point 2
//   KNOTEN2   carries the current element's new node name on
//
// One NodeConnection lives as long as the editor: it keeps the index of
// the terminals by point and by name (terminal_index.h) and the macros'
// terminals read from their description files (macro_terminal_cache.h),
// and brings both up to date at the start of every call.
//
// Where the grid pitch (15, 10 or 5 pixels by zoom) served as a distance in
// model units (the busbar's reach, the busbar chain), one grid step of 15
// model units is taken, so both work alike at every zoom.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/model/app_state.h"
#include "editor/connection/macro_terminal_cache.h"
#include "editor/connection/terminal_index.h"
#include "platform/sound_player.h"
#include "platform/user_interaction.h"

namespace kalviro {

class EditorView;

// What KNCHECK tells about one terminal.
struct TerminalCheck {
  Name8 name;      // the node name the terminal shall carry
  Name8 branch;    // the automatic branch name proposed, or blanks
  Param6 voltage;  // voltage text of the terminal found, or blanks
  // 1 when a terminal was found at the point or the terminal's own name was
  // kept; 0 when the name is a new automatic one or blank.
  std::int32_t kept = 1;
};

// The normal return and the abort exit (the user declined to join two
// differently named nodes).
enum class ConnectionResult { Done, Refused };

class NodeConnection {
 public:
  NodeConnection(AppState& state, UserInteraction& ui, SoundPlayer& sound);
  NodeConnection(const NodeConnection&) = delete;
  NodeConnection& operator=(const NodeConnection&) = delete;

  // The terminal digit (1 to 3) of the element of CUR_ROW at point (x, y),
  // whose node cell holds `name`.  May set a connecting busbar's
  // orientation and raise the automatic node counter.
  TerminalCheck KNCHECK(std::int32_t x, std::int32_t y, std::int32_t digit, const Name8& name);

  // Takes `found` into `cell`: at once when the cell is blank or already
  // holds it, else after the user said Yes.  Refused (cell unchanged) on No.
  ConnectionResult KNSET(Name8& cell, const Name8& found);

  // Connects every terminal of the element of CUR_ROW (generator,
  // transformers, busbar, line, load, feeder, breaker, motor, macro,
  // instrument transformer, serial impedance; other kinds: Done at once).
  // Refused when the user declined a name: terminals handled before keep
  // what they took, later ones are not looked at, no click is played.
  ConnectionResult KNOTEN10();

  // For a protection relay at CUR_ROW: its breaker names, the instrument
  // transformer's data and the protected object, and their rows in
  // PROBEX_LINK_ROWS.  For a macro: its first node name from the element
  // whose terminal lies on the macro's point 2.  Refused only when the user
  // declined the macro's name.  Other kinds: Done at once.
  ConnectionResult KNOTEN1();

  // The connection the data step runs before its dialog, for the element of
  // CUR_ROW: KNOTEN1 for a protection relay; KNOTEN10 and then KNOTEN1 for
  // a macro (the second runs even after a refusal in the first); KNOTEN10
  // for every other kind.  False when the user refused a name (for the
  // macro and the three-winding transformer the dialog goes on anyway: the
  // caller decides).
  bool connectCurrentElement();

  // Carries the node name of terminal `terminal` (1 to 3) of the element of
  // CUR_ROW, already stored in its node cell, to every other terminal on
  // its point, and from a busbar there along the chain of busbar pieces two
  // grid steps apart.  The busbar pieces that received the name are
  // repainted on `view` when one is given.  Leaves the name registries
  // alone.
  void KNOTEN2(std::int32_t terminal, EditorView* view);

  const TerminalIndex& index() const { return index_; }
  const MacroTerminalCache& macros() const { return macros_; }

 private:
  struct Pass;

  void refresh();
  TerminalCheck check(ModelPoint p, std::int32_t digit, const Name8& name);
  bool userTakes(const Name8& present, const Name8& found);
  ConnectionResult adopt(CellRef cell, const Name8& found);
  void applyVoltage(CellRef own, const Param6& found, VoltageRule rule);
  void nameInstrumentSecondary(std::int32_t h);
  Name8 nextAutomaticNode();
  ConnectionResult connectMacroToPoint2(std::int32_t h);
  void linkProtectionRelay(std::int32_t h);
  void renamePass(std::int32_t source, ModelPoint p, const Name8& name, Pass& pass, EditorView* view);
  void redrawBusbar(std::int32_t row, EditorView* view);

  AppState& state_;
  UserInteraction& ui_;
  SoundPlayer& sound_;
  MacroTerminalCache macros_;
  TerminalIndex index_;
};

// The question KNSET asks, in the interface language.
struct NameQuestion {
  std::string title;
  std::string text;
};
NameQuestion nameQuestion(const UiTexts& texts, const Name8& cell, const Name8& found);

// The first six characters of a name, padded to eight, as a name key: the
// export builds phase nodes from them, so names must differ there.
std::uint64_t prefixKey(const Name8& name);

// A name for the secondary node of the instrument transformer with head
// row h whose first six characters no other node uses (`taken` holds their
// prefixKey): "W", a number (from h on) in three or four digits and "3"
// (W0233 for row 23).  Never of the automatic form "N" and digits.
// Nothing when every number is taken.
std::optional<Name8> freeSecondaryName(std::int32_t h, const std::unordered_set<std::uint64_t>& taken);

}  // namespace kalviro
