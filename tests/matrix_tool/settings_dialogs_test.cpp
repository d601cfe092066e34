// What closing a settings dialog of the admittance-matrix dialog does.

#include "matrix_tool/settings_dialogs.h"

#include <gtest/gtest.h>

#include "matrix_tool/computation.h"
#include "matrix_tool/matrix_fixture.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;

// A feeder at A, a line A-B, and a fault location on the busbar of B.
void buildStub(MatrixDrawing& d) {
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"110", "", "5000", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"10", "0.1", "0.4", "", "", "110"}}});
  d.add(BUS, {{{"B", "", "BB"}, {"110"}}, {{"F1"}, {"RST"}}});
  d.state.doc.faults.faultLocationCount = 1;
  d.registerNodes();
  d.shortCircuit(1);
}

TEST(ShortCircuitParameters, OpeningAloneMakesTheNextRunDeriveTheListsAgain) {
  MatrixDrawing d;
  buildStub(d);
  ASSERT_EQ(YMAIN(d.session), 2);
  d.session.nodes.passiveNodes = {Name8::truncated("stale")};
  std::int32_t builtWhileOpen = -1;
  EXPECT_EQ(YKSPARAMETER(d.session, [&] { builtWhileOpen = d.session.dialog.listsBuilt; }), 2);
  EXPECT_EQ(builtWhileOpen, 0);
  EXPECT_EQ(d.session.dialog.listsBuilt, 1);
  EXPECT_TRUE(d.session.nodes.passiveNodes.empty());
}

TEST(Options, AFailedRecomputationKeepsTheDialogAndItsTexts) {
  MatrixDrawing d;
  buildStub(d);
  ASSERT_EQ(YMAIN(d.session), 2);
  const std::string before(d.session.dialog.cell(1, 2).realText.view());
  d.ui.queueAnswer(MessageAnswer::Ok);
  // The fault location disappears while the options are open.
  EXPECT_EQ(YOPTION(d.session, [&] { d.state.doc.faults.faultLocationCount = 0; }), 2);
  EXPECT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.session.dialog.cell(1, 2).realText.view(), before);
  EXPECT_EQ(d.session.dialog.modeLf, 1);
}

}  // namespace
}  // namespace kalviro
