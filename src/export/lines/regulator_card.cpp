/*
 * Writes the tap regulator card "1" of a controlled transformer. TRAFOREG reads every field of the
 * tap changer page through the writer's typed access, loops on the direction field until it is
 * usable, then formats each computed value into its column width through `formed` and the angle
 * through `angleCode`. Every value is checked before the card is built, so a refused value leaves
 * nothing written.
 */
#include "export/lines/regulator_card.h"

#include <cmath>
#include <string>

#include "core/files/five_columns.h"
#include "text/form.h"

namespace kalviro {

namespace {

constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kCode = ElementField::Code;
constexpr std::int32_t kPowerDirection = 12;

// A value by FORM in `width` columns; a value without room refuses the card.
bool formed(DeckWriter& w, float value, int width, CardField field, std::string& text) {
  const FormResult r = FORM(value, width);
  if (!r.fits) return w.refuseComputed(elementName(w.table(), w.head()), "1", field);
  text = r.text;
  return true;
}

// The angle of the additional voltage in steps of 30 degrees, two digits;
// blank for no angle.  Nothing when the step has no room in two digits.
std::optional<std::string> angleCode(float angle) {
  // A typed angle of exactly 0 gives the blank code. A negative angle is taken modulo one turn:
  // -30 gives (330) / 30 = 11, so "11"; 45 gives 1.5, truncated to "01".
  if (angle == 0.0f) return std::string("  ");
  const float steps = angle > 0.0f ? angle / 30.0f : (angle + 360.0f) / 30.0f;
  const float whole = std::trunc(steps);
  // Truncation toward zero can leave a negative step, as for -400 (-1.33 truncates to -1), or more
  // than two digits, as for 3000 (100). Both are refused, and so is NaN.
  if (!(whole >= 0.0f && whole <= 99.0f)) return std::nullopt;
  const int n = static_cast<int>(whole);
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

bool TRAFOREG(DeckWriter& w, std::int32_t tap, std::int32_t winding, char suffix) {
  const Name8& control = w.name(tap, 2);
  const Name8 node = control.isBlank() ? w.name(winding, 1) : control;
  const Name8& transformer = w.name(0, 3);
  // With a suffix, the first six characters, the dot and the suffix fill all eight characters.
  // "TRAFO123" with '2' becomes "TRAFO1.2".
  const Name8 branch = suffix == ' ' ? transformer
                                     : Name8::truncated(std::string(transformer.view().substr(0, 6)) + "." + suffix);

  float setpoint = 0;
  float lower = 0;
  float upper = 0;
  float perStep = 0;
  float angle = 0;
  if (!w.optionalValue(setpoint, tap, kParam, 1) || !w.optionalValue(lower, tap, kParam, 2) ||
      !w.optionalValue(upper, tap, kParam, 3) || !w.optionalValue(perStep, tap, kParam, 7) ||
      !w.optionalValue(angle, tap, kParam, 8))
    return false;

  // The direction of the active power: blank, zero or negative for none,
  // else it must read 12.
  bool power = false;
  // Zero, a negative value or a blank field means no power direction. The integer part must be 12,
  // so 12.7 passes. Any other positive value reopens the field's dialog and is read again.
  for (;;) {
    float direction = 0;
    if (!w.optionalValue(direction, tap, kCode, 1)) return false;
    if (direction <= 0.0f) break;
    if (std::trunc(direction) == static_cast<float>(kPowerDirection)) {
      power = true;
      break;
    }
    if (!w.askText(tap, kCode, 1)) return false;
  }
  float activePower = 0;
  if (power && !w.requiredValue(activePower, tap, kParam, 9)) return false;

  std::string setText;
  std::string lowerText;
  std::string upperText;
  std::string stepText5;
  // The set value is the power as typed in power mode, else the percentage over 100. The widths
  // are 8, 6, 6 and 5, and a failing value is refused in the card field it would fill.
  if (!formed(w, power ? activePower : setpoint / 100.0f, 8, CardField::Name2, setText) ||
      !formed(w, lower / 100.0f, 6, CardField::Value1, lowerText) ||
      !formed(w, upper / 100.0f, 6, CardField::Value2, upperText) ||
      !formed(w, perStep / 100.0f, 5, CardField::Value8, stepText5))
    return false;
  const std::optional<std::string> angleText = angleCode(angle);
  if (!angleText) return w.refuseComputed(elementName(w.table(), w.head()), "1", CardField::CardCode);

  InputCard card("1");
  card.name(1, node.view()).name(2, setText).name(3, branch.view()).code(power ? "12" : "  ");
  card.value(1, lowerText).value(2, upperText).value(3, power ? "-1.   " : "+1.   ");
  // The per-step change fills value 5 with a leading blank and value 8 without one.
  card.value(4, w.param(tap, 4).view()).value(5, " " + stepText5).value(6, " 0.0  ");
  // The largest step (parameter 5) goes in as typed. A refusal here also returns before the card
  // is written.
  if (!w.shortParam(card, CardField::Value7, tap, 5)) return false;
  card.value(8, stepText5).value(9, "0.0  ").cardCode(*angleText);
  return w.card(card);
}

}  // namespace kalviro
