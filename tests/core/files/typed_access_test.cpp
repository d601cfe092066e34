/*
 * Tests the dialog loops RCHECK, RCHECK2, TCHECK and TCHECK2, which check one field of the current
 * element and reopen the element dialog on it until the field passes or the user cancels. A
 * Session builds a two-element drawing, writes the stored text into a field and queues scripted
 * dialog rounds. Each OK round may type new text through store. Afterwards expectRounds checks
 * that each dialog was opened on the head element at that field, that each OK marked the drawing
 * modified, and that the current row was left alone. A return of 0 means the field passed and 1
 * means the user cancelled.
 */
#include "core/files/typed_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using Kind = ScriptedInteraction::Kind;

// Locates a field relative to the current element: rowOffset rows from curRow, one of the
// ElementField kinds, and a column that store and text use only for Name and Param.
struct Field {
  std::int32_t rowOffset;
  std::int32_t kind;
  std::int32_t column;
};

// What the user does in one dialog round that ends with OK: type a text into
// the marked field, or nothing (nullptr).
using Typed = std::vector<const char*>;

// A drawing whose current element is not the first one, so that a field read
// from the wrong rows shows.
class Session {
 public:
  // The GEN row is kept as head, the element the checks run on and the one every dialog must be
  // opened on; captionChanged counts the caption notices each OK causes.
  Session() {
    state.doc.table.appendElement(BUS, 2);
    head = state.doc.table.appendElement(GEN, 3);
    state.hooks.captionChanged = [this] { ++captionNotices; };
  }

  // value() is taken without a check, so every stored or typed text must be one the field's
  // fixed-width type accepts.
  void store(const Field& f, std::string_view text) {
    ElementTable& t = state.doc.table;
    const std::int32_t r = t.curRow + f.rowOffset;
    switch (f.kind) {
      case ElementField::Name: t.name(r, f.column) = Name8::fromBytes(text).value(); break;
      case ElementField::MidCode: t.midcode(r) = Code2::fromBytes(text).value(); break;
      case ElementField::Param: t.param(r, f.column) = Param6::fromBytes(text).value(); break;
      case ElementField::Code: t.code(r) = Code2::fromBytes(text).value(); break;
      default: throw std::logic_error("no such field kind");
    }
  }

  // Reads the field back trimmed, so tests can compare it with typed text rather than the padded
  // field.
  std::string text(const Field& f) const {
    const ElementTable& t = state.doc.table;
    const std::int32_t r = t.curRow + f.rowOffset;
    switch (f.kind) {
      case ElementField::Name: return std::string(t.name(r, f.column).trimmed());
      case ElementField::MidCode: return std::string(t.midcode(r).trimmed());
      case ElementField::Param: return std::string(t.param(r, f.column).trimmed());
      case ElementField::Code: return std::string(t.code(r).trimmed());
      default: throw std::logic_error("no such field kind");
    }
  }

  // Queues one OK round per entry: a non-null text is stored into the field before that OK, and a
  // nullptr round leaves the field as it was.
  void queueOks(const Field& f, const Typed& typed) {
    for (const char* t : typed) {
      if (t == nullptr)
        ui.queueElementDialog(DialogResult::Ok);
      else
        ui.queueElementDialog(DialogResult::Ok, [this, f, t] { store(f, t); });
    }
  }

  // Every dialog opened on the current element at the field concerned, and
  // every OK marked the drawing modified; without a dialog it stays saved.
  void expectRounds(const Field& f, std::size_t dialogs, std::size_t oks) const {
    // No scripted round may be left over, so the call ran exactly as many dialogs as the case
    // scripted.
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    ASSERT_EQ(ui.records().size(), dialogs);
    for (const auto& r : ui.records()) {
      EXPECT_EQ(r.kind, Kind::ElementDialog);
      EXPECT_EQ(r.headRow, head);
      // ElementField takes column before kind, while Field keeps kind before column, so the order
      // is swapped here on purpose.
      EXPECT_EQ(r.field, (ElementField{f.rowOffset, f.column, f.kind}));
    }
    EXPECT_EQ(captionNotices, static_cast<int>(oks));
    // One OK is enough to clear savedFlag and set the stamp's date to kChangedDate; with no OK
    // both keep their saved values.
    EXPECT_EQ(state.file.savedFlag, oks == 0 ? 1 : 0);
    EXPECT_EQ(state.file.stamp.date, oks == 0 ? 0 : ResultStamp::kChangedDate);
    EXPECT_EQ(state.doc.table.curRow, head) << "the accessors leave the current element alone";
  }

  AppState state;
  ScriptedInteraction ui;
  std::int32_t head = 0;
  int captionNotices = 0;
};

// Each field lies at a different row offset from the current element, so reading from the wrong
// row gives a wrong value.
constexpr Field kParam{1, ElementField::Param, 4};
constexpr Field kName{0, ElementField::Name, 3};
constexpr Field kMidCode{2, ElementField::MidCode, 0};
constexpr Field kCode{2, ElementField::Code, 0};

struct NumberCase {
  const char* name;
  Field field;
  std::int32_t optional;
  const char* stored;
  Typed typed;  // one entry per dialog round, all ending with OK
  float expected;
};

// RCHECK reads the field as a number written with a decimal point; a comma, or text that is not a
// number, reopens the dialog. A mandatory field must also be nonzero, so blank, 0, 0.0 and -0
// reopen it. An optional field accepts blank and zero as 0, and clearing it in the dialog also
// gives 0. Example: "1.25E+02" fills all eight name columns and reads as 125.
TEST(Rcheck, ReadsUsableNumbersAndAsksUntilTheFieldIsUsable) {
  const NumberCase cases[] = {
      {"mandatory 0", kParam, kMandatory, "0", {"7.5"}, 7.5f},
      {"mandatory 0.0", kParam, kMandatory, "0.0", {"7.5"}, 7.5f},
      {"mandatory -0", kParam, kMandatory, "-0", {"7.5"}, 7.5f},
      {"mandatory blank", kParam, kMandatory, "", {"7.5"}, 7.5f},
      {"optional blank", kParam, kOptional, "", {}, 0.0f},
      {"optional 0", kParam, kOptional, "0", {}, 0.0f},
      {"optional negative", kParam, kOptional, "-2.5", {}, -2.5f},
      {"decimal comma", kParam, kMandatory, "1,5", {"1.5"}, 1.5f},
      {"decimal comma, optional", kParam, kOptional, "1,5", {"1.5"}, 1.5f},
      {"point", kParam, kMandatory, "1.5", {}, 1.5f},
      {"whole number", kParam, kMandatory, "50", {}, 50.0f},
      {"exponent", kParam, kMandatory, "1.E-4", {}, 1.0e-4f},
      {"leading point", kParam, kMandatory, ".5", {}, 0.5f},
      {"not a number", kParam, kMandatory, "1.2.3", {"2"}, 2.0f},
      {"not a number, optional", kParam, kOptional, "abc", {"-1"}, -1.0f},
      {"optional field cleared in the dialog", kParam, kOptional, "x", {""}, 0.0f},
      {"middle code", kMidCode, kMandatory, "12", {}, 12.0f},
      {"code", kCode, kMandatory, "12", {}, 12.0f},
      {"code zero", kCode, kMandatory, "0", {"3"}, 3.0f},
      {"name, all 8 characters", kName, kMandatory, "1.25E+02", {}, 125.0f},
      {"comma in the last name column", kName, kOptional, "1.5    ,", {"1.5"}, 1.5f},
      // No message and no limit: the same field comes back until it is usable.
      {"wrong again after OK", kParam, kMandatory, "", {nullptr, "0", "1,5", "-0", "2"}, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.store(c.field, c.stored);
    s.queueOks(c.field, c.typed);
    // The value starts at -99, so a case where RCHECK never wrote it would show.
    float value = -99.0f;

    EXPECT_EQ(RCHECK(s.state, s.ui, value, c.field.rowOffset, c.field.kind, c.field.column, c.optional), 0);
    EXPECT_EQ(value, c.expected);
    // Each scripted round is one dialog ended by OK, so the dialog count and the OK count are both
    // typed.size().
    s.expectRounds(c.field, c.typed.size(), c.typed.size());
  }
}

struct AvoidCase {
  const char* name;
  std::int32_t optional;
  float avoided;
  const char* stored;
  Typed typed;
  float expected;
};

// RCHECK2 reads like RCHECK but also reopens the dialog while the value equals the avoided one.
// The comparison is numeric, so 5.0 and 5. both match an avoided 5. It has no zero test of its
// own: a mandatory blank or 0 passes unless 0 is avoided. An optional blank is not compared at
// all, but optional text such as -0 is, and it matches an avoided 0.
TEST(Rcheck2, AsksUntilTheValueDiffersFromTheAvoidedOne) {
  const AvoidCase cases[] = {
      {"avoided value kept, then changed", kMandatory, 5.0f, "5", {nullptr, "6"}, 6.0f},
      {"compared as numbers, not texts", kMandatory, 5.0f, "5.0", {"5.", "5.5"}, 5.5f},
      {"other value passes", kMandatory, 5.0f, "4.99", {}, 4.99f},
      {"no zero test", kMandatory, 5.0f, "0", {}, 0.0f},
      {"mandatory blank reads as 0", kMandatory, 5.0f, "", {}, 0.0f},
      {"mandatory blank with 0 avoided", kMandatory, 0.0f, "", {"1"}, 1.0f},
      {"optional blank is not compared", kOptional, 0.0f, "", {}, 0.0f},
      {"optional text is compared", kOptional, 0.0f, "-0", {"4"}, 4.0f},
      {"decimal comma", kMandatory, 9.0f, "1,5", {"1.5"}, 1.5f},
      {"decimal comma, optional", kOptional, 9.0f, "1,5", {"1.5"}, 1.5f},
      {"not a number", kMandatory, 9.0f, "1e", {"1e1"}, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.store(kParam, c.stored);
    s.queueOks(kParam, c.typed);
    float value = -99.0f;

    EXPECT_EQ(RCHECK2(s.state, s.ui, value, c.avoided, kParam.rowOffset, kParam.kind, kParam.column, c.optional),
              0);
    EXPECT_EQ(value, c.expected);
    s.expectRounds(kParam, c.typed.size(), c.typed.size());
  }
}

struct TextCase {
  const char* name;
  Field field;
  std::int32_t required;  // TCHECK only
  const char* stored;
  Typed typed;
};

// With required 1 the dialog reopens while the field is blank or holds a CR or LF, and a field
// that already passes shows no dialog. With required 0 the dialog is shown exactly once whatever
// the field holds, and its OK still marks the drawing modified.
TEST(Tcheck, RequiredTextMustNotBeBlankOtherwiseTheDialogShowsOnce) {
  const TextCase cases[] = {
      {"required name present", kName, 1, "N1", {}},
      {"required name blank until typed", kName, 1, "", {nullptr, "", "N7"}},
      {"required parameter text", kParam, 1, "", {"ABC"}},
      {"once on a well-filled field", kName, 0, "N1", {nullptr}},
      {"once on a blank field", kParam, 0, "", {nullptr}},
      // A line break would break the line of the input file.
      {"required name with a line break", kName, 1, "N\n1", {"N1"}},
      {"required code with a CR", kCode, 1, "1\r", {nullptr, "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.store(c.field, c.stored);
    s.queueOks(c.field, c.typed);

    EXPECT_EQ(TCHECK(s.state, s.ui, c.field.rowOffset, c.field.kind, c.field.column, c.required), 0);
    s.expectRounds(c.field, c.typed.size(), c.typed.size());
  }
}

// TCHECK2 compares the field with its text before the call and reopens the dialog until it
// differs. Retyping the same text is no change, while a change of case or blanking a filled field
// is. A blank field must get text, and a new text containing a line-end character is not accepted.
TEST(Tcheck2, AsksUntilTheFieldIsChanged) {
  const TextCase cases[] = {
      {"unchanged, retyped, then changed", kName, 0, "N1", {nullptr, "N1", "N2"}},
      {"blanking is a change", kName, 0, "N1", {""}},
      {"case is a change", kMidCode, 0, "ab", {"AB"}},
      {"a blank field must be filled", kParam, 0, "", {nullptr, "X"}},
      {"a change to a line break is none", kName, 0, "N1", {"N\r1", "N2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.store(c.field, c.stored);
    s.queueOks(c.field, c.typed);

    EXPECT_EQ(TCHECK2(s.state, s.ui, c.field.rowOffset, c.field.kind, c.field.column), 0);
    s.expectRounds(c.field, c.typed.size(), c.typed.size());
    // The field keeps the last typed text, or the stored text when the last round typed nothing.
    EXPECT_EQ(s.text(c.field), c.typed.back() ? c.typed.back() : c.stored);
  }
}

// Each call runs zero or more OK rounds and then a Cancel, and returns 1. The field keeps whatever
// the earlier OKs typed, even text that would not have passed, such as 0 in a mandatory number
// field or 5. where 5 is avoided.
TEST(TypedAccess, CancelEndsTheCallAndKeepsWhatEarlierOksStored) {
  struct Case {
    const char* name;
    Field field;
    const char* stored;
    Typed typedBeforeCancel;
    const char* left;  // the field after the call
    std::function<int(Session&, const Field&)> call;
  };
  // value is shared by reference among the RCHECK lambdas; only return codes and field texts are
  // checked here.
  float value = 0.0f;
  const Case cases[] = {
      {"RCHECK", kParam, "", {"0"}, "0",
       [&](Session& s, const Field& f) {
         return RCHECK(s.state, s.ui, value, f.rowOffset, f.kind, f.column, kMandatory);
       }},
      {"RCHECK at once", kParam, "1,5", {}, "1,5",
       [&](Session& s, const Field& f) {
         return RCHECK(s.state, s.ui, value, f.rowOffset, f.kind, f.column, kOptional);
       }},
      {"RCHECK2", kParam, "5", {"5."}, "5.",
       [&](Session& s, const Field& f) {
         return RCHECK2(s.state, s.ui, value, 5.0f, f.rowOffset, f.kind, f.column, kMandatory);
       }},
      {"TCHECK required", kName, "", {nullptr}, "",
       [](Session& s, const Field& f) { return TCHECK(s.state, s.ui, f.rowOffset, f.kind, f.column, 1); }},
      {"TCHECK once", kName, "N1", {}, "N1",
       [](Session& s, const Field& f) { return TCHECK(s.state, s.ui, f.rowOffset, f.kind, f.column, 0); }},
      {"TCHECK2", kName, "N1", {"N1"}, "N1",
       [](Session& s, const Field& f) { return TCHECK2(s.state, s.ui, f.rowOffset, f.kind, f.column); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.store(c.field, c.stored);
    s.queueOks(c.field, c.typedBeforeCancel);
    s.ui.queueElementDialog(DialogResult::Cancelled);

    // 1 is the cancel result of all four accessors.
    EXPECT_EQ(c.call(s, c.field), 1);
    EXPECT_EQ(s.text(c.field), c.left);
    // The cancelled round itself does not mark the drawing modified.
    s.expectRounds(c.field, c.typedBeforeCancel.size() + 1, c.typedBeforeCancel.size());
  }
}

// The MET element is appended after the head, and curRow is set back to head so the checks still
// address the GEN element. Each of the three OKs then calls fullRedraw once, matching the three
// caption notices.
TEST(TypedAccess, EveryOkRedrawsALiveMeterOnce) {
  Session s;
  s.state.doc.table.appendElement(MET, 1);
  s.state.doc.table.curRow = s.head;
  int redraws = 0;
  s.state.hooks.fullRedraw = [&] { ++redraws; };
  s.store(kName, "N1");
  s.queueOks(kName, {nullptr, nullptr, "N2"});

  EXPECT_EQ(TCHECK2(s.state, s.ui, kName.rowOffset, kName.kind, kName.column), 0);
  EXPECT_EQ(redraws, 3);
  EXPECT_EQ(s.captionNotices, 3);
}

TEST(TypedAccess, UnknownFieldKindIsAProgrammingErrorNotADialog) {
  Session s;
  float value = 0.0f;
  // Neither 0 nor 5 is a field kind the accessors accept; both throw invalid_argument before any
  // dialog is recorded.
  for (std::int32_t kind : {0, 5}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(RCHECK(s.state, s.ui, value, 0, kind, 1, kMandatory), std::invalid_argument);
    EXPECT_THROW(TCHECK2(s.state, s.ui, 0, kind, 1), std::invalid_argument);
  }
  EXPECT_TRUE(s.ui.records().empty());
}

}  // namespace
}  // namespace kalviro
