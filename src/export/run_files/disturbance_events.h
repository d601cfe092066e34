#pragma once
// The event groups of the disturbance file: breakers that switch, the entry
// of the first and of a sequential fault, the trip that clears the fault,
// the auto-reclosing and the trip after an unsuccessful reclosing.
//
// The disturbance file writer holds the file's line sink and calls these
// writers in the order of the events' instants; they only append lines.
// They read the fault scenario (AppState::faultScenario) and the fault
// registry (Document::faults) as the run's derivation left them, and leave
// the fault branch, its nominal voltage and the reference node of the fault
// written last in the fault scenario for the writers that follow.
//
// An event group is a trigger card (time, voltage maximum, voltage level or
// opening card) and switch cards; the last card of a group carries the end
// mark "   ENDE" in columns 74-80.  The trigger card's columns 74-78 hold
// how long the state set up by the group lasts before the next group takes
// effect ("interval"): five blanks when no group follows.  The comment
// lines of the fault, trip and reclosing groups are German in every
// interface language, as the simulation program's users know them.
//
// Results: 0 the cards are written; 1 the run stops, because the user
// cancelled a data dialog or a value was refused with a message (an
// interval that has no room in its five columns, a fault a railway network
// cannot carry).  Groups written before a stop stay in the sink; the caller
// then abandons the whole file.  The writers restore CUR_ROW on every exit.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/files/line_sink.h"
#include "core/model/app_state.h"
#include "text/fixed_text.h"
#include "platform/user_interaction.h"

namespace kalviro {

using IntervalText = FixedText<5>;

// The resistance of a switch card: a closed and an open branch; the mark of
// an opening card.
inline constexpr std::string_view kSwitchClosed = "1.0E-6";
inline constexpr std::string_view kSwitchOpen = "1.0E+6";
inline constexpr std::string_view kOpeningMark = "99.";

struct DisturbanceEvents {
  AppState& state;
  UserInteraction& ui;
  LineSink& sink;
};

// An interval as the cards carry it: three decimals below 10 s (and for a
// negative span), two from 10 s, right-aligned in five columns.  Nothing
// when it has no room there: a span that rounds to 100 s or more, a
// negative one from -1 s on (it keeps three decimals), not a number.
std::optional<IntervalText> intervalText(float seconds);
// An interval text read back (five columns, the point of the text counts,
// blanks read as 0; a text that does not read counts as 0).
float intervalValue(const IntervalText& text);

// The cards the groups are made of, for the disturbance file writer's own
// groups.  A time card: `letter` in column 1, the interval in 74-78, "28".
void timeCard(DisturbanceEvents& ev, std::string_view letter, std::string_view interval);
// A switch card ("R"): the branch in 18-25, `code` in 26-27, the
// resistance in 34-39 and the nominal voltage text in 58-63; the last card
// of a group carries the end mark "   ENDE".
void switchCard(DisturbanceEvents& ev, const Name8& branch, std::string_view code, std::string_view resistance,
                std::string_view voltage, bool last);
// An opening card: `letter` ("*" all poles, blank single pole), one or two
// breakers' branch names, the pole code, `mark` in 58-63, the interval in
// 74-78 and the card code ("66", " +" for a card that goes on).
void openingCard(DisturbanceEvents& ev, std::string_view letter, const Name8& first, const Name8& second,
                 std::string_view code, std::string_view interval, std::string_view cardCode,
                 std::string_view mark = kOpeningMark);
// The message of an interval that has no room in its five columns.
void refuseInterval(DisturbanceEvents& ev, float seconds);

// A breaker that closes (BRK_ON) or opens (BRK_OFF): `breakerRow` is its
// head row, `interval` the seconds up to the next group the caller writes,
// negative when none follows.  BRK_ON checks the closing sequence and the
// pole delays first (a data dialog on a faulty field) and writes nothing
// when it stops.
int BRK_ON(DisturbanceEvents& ev, std::int32_t breakerRow, float interval);
int BRK_OFF(DisturbanceEvents& ev, std::int32_t breakerRow, float interval);

// The entry of the first fault (FEHLER1; FEHLER1B in a 16.7 Hz railway
// network) and of the sequential fault (FFEHLER, both network kinds), with
// the interval to the next event.  The fault's reference node must be a
// registered node name: the element's data dialog opens on it until it is.
int FEHLER1(DisturbanceEvents& ev, const IntervalText& interval);
int FEHLER1B(DisturbanceEvents& ev, const IntervalText& interval);
int FFEHLER(DisturbanceEvents& ev, const IntervalText& interval);

// The trip of the breakers the derivation found (AUSSCHALT1; AUSSCHALT1B in
// a railway network).  `poleMode` 3 opens all poles, 2 writes one opening
// card per breaker, any other value one card for both breakers with the
// faulted phases.  When the fault branch opens 5 ms after the breakers
// (clearance flag, arc voltage), the interval given is shortened by those
// 5 ms and written back.
void AUSSCHALT1(DisturbanceEvents& ev, IntervalText& interval, std::int16_t poleMode);
void AUSSCHALT1B(DisturbanceEvents& ev, IntervalText& interval);

// The reclosing of the tripped breakers (AWE1; AWE1B in a railway network);
// with an arc model and without clearance the fault returns 5 ms later, and
// the interval given is shortened by those 5 ms and written back.
void AWE1(DisturbanceEvents& ev, IntervalText& interval);
void AWE1B(DisturbanceEvents& ev, IntervalText& interval);

// The fault scenarios: the fault alone (ABSCHALT0), with its trip
// (ABSCHALT1), with trip and auto-reclosing (ABSCHALT2); each orders its
// events, a sequential fault among them, by their instants and calls the
// writers above.  All intervals are worked out before the first group is
// written, so a refused interval leaves no group of the scenario.
int ABSCHALT0(DisturbanceEvents& ev);
int ABSCHALT1(DisturbanceEvents& ev);
int ABSCHALT2(DisturbanceEvents& ev);

// The scenario the trip mode asks for (0, 1, 2); any other mode writes the
// ruler line in its place.
int writeFaultScenario(DisturbanceEvents& ev);

}  // namespace kalviro
