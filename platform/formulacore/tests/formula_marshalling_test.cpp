#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula_run_fixture.h"

namespace {

using fc_test::FormulaTest;
using fc_test::I;
using fc_test::RowCalls;
using fc_test::RowTexts;
using fc_test::Same;
using fc_test::Show;

TEST_F(FormulaTest, CallsGetTheArgumentsTheirRowsDeclare) {
  const struct {
    const char* body;
    std::vector<float> want;  // output 0
    const char* call;         // the row's record of its call
  } cases[] = {
      // A number goes as a whole series; the row reads element 0. Tails up to max_args are null.
      {"X:VARG(C,1);", {11, 11, 11}, "VARG nargs=4 null=0011"},
      {"X:VARG(C,1,2,3);", {16, 16, 16}, "VARG nargs=4 null=0000"},
      // Bars a row does not compute stay invalid.
      {"X:LAST(C);", {I, I, 12}, "LAST nargs=1 null=0"},
      // A number result is element 0, broadcast over the bars.
      {"X:FINANCE(7);", {700, 700, 700}, "FINANCE nargs=1 null=0"},
      {"X:TXT('ab');", {2, 2, 2}, "TXT nargs=1 null=0"},
  };
  for (const auto& c : cases) {
    RowCalls().clear();
    const auto out = Run(c.body);
    ASSERT_TRUE(out.calculated) << c.body << ": " << out.error;
    EXPECT_TRUE(Same(out.values[0], c.want)) << c.body << " gave " << Show(out.values[0]);
    ASSERT_EQ(RowCalls().size(), 1u) << c.body;
    EXPECT_EQ(RowCalls()[0], c.call);
  }
  EXPECT_EQ(RowTexts()[0], "ab" + std::string(254, '\0'));  // zero-padded 256-byte slot
}

TEST_F(FormulaTest, ANumberPassedAsASeriesReachesEveryBar) {
  // Bar counts around the buffer's minimum and its fill's steps, where a short fill would leave
  // the tail of the series unwritten.
  for (const int bars : {1, 8, 15, 16, 17, 33, 100, 1001}) {
    const auto out = Run("STICKLINE(2.5,0,C,6,0);", bars);
    ASSERT_TRUE(out.calculated) << bars << ": " << out.error;
    ASSERT_EQ(out.arg_values[0][0].size(), static_cast<size_t>(bars));
    for (int i = 0; i < bars; ++i) {
      ASSERT_EQ(out.arg_values[0][0][i], 2.5f) << bars << " bars, bar " << i;
      ASSERT_EQ(out.arg_values[0][3][i], 6.0f) << bars << " bars, bar " << i;
    }
  }
}

TEST_F(FormulaTest, TextsAreRepeatedOrCutToTheKindWanted) {
  const struct {
    const char* body;
    std::vector<std::string> texts;
  } cases[] = {
      {"X:BTXT('hi');", {"hi", "hi", "hi"}},         // a text repeated per bar
      {"X:BTXT(MKTXT);", {"b0", "b1", "b2"}},        // a per-bar text as it is
      {"X:TXT(MKTXT);", {std::string("b2") + std::string(254, '\0')}},  // its last bar
      // A per-bar text kept in a variable outlives the temporaries of later statements.
      {"T:=MKTXT; X:BTXT(T); Y:BTXT('zz'); Z:BTXT(T);", {"b0", "b1", "b2"}},
  };
  for (const auto& c : cases) {
    const auto out = Run(c.body);
    ASSERT_TRUE(out.calculated) << c.body << ": " << out.error;
    EXPECT_EQ(RowTexts(), c.texts) << c.body;
  }
}

TEST_F(FormulaTest, OnlyRowsThatWriteTheirArgumentsGetCopies) {
  auto out = Run("A:=C; X:FILLIN(A); Y:A; Z:FILLIN(C); W:C;");
  ASSERT_TRUE(out.calculated) << out.error;
  EXPECT_TRUE(Same(out.values[0], {7, 7, 7}));
  EXPECT_TRUE(Same(out.values[1], {10, 11, 12}));  // the variable is untouched
  EXPECT_TRUE(Same(out.values[3], {10, 11, 12}));  // and so is the column
  // A row that writes without saying so is caught in test runs.
  fc_test::MessageCapture messages;
  out = Run("X:BADW(C);");
  EXPECT_FALSE(out.calculated);
  EXPECT_NE(out.error.find("BADW wrote its argument 1"), std::string::npos) << out.error;
  ASSERT_EQ(out.values.size(), 1u);
  EXPECT_TRUE(out.values[0].empty());
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"2 1 0"});
}

TEST_F(FormulaTest, DrawingCallsGiveOneDescriptorWithTheirSlots) {
  const auto out = Run(
      "X:C;\nSTICKLINE(C>10,0,C,6,0),COLORRED;\nDRAWTEXT(C>0,L,'hi');\nDRAWTEXTABS(5,6,'t');\n"
      "DRAWRECTREL(1,2,3,4,5);");
  ASSERT_TRUE(out.calculated) << out.error;
  ASSERT_EQ(out.records.size(), 5u);
  const fc::OutputRecord& stick = out.records[1];
  EXPECT_EQ(stick.kind, fc::OutputKind::Drawing);
  EXPECT_STREQ(stick.function, "STICKLINE");
  EXPECT_EQ(stick.call_id, 1);
  EXPECT_EQ(stick.colour, 0xFF0000u);
  EXPECT_EQ(stick.result_kind, fc::OutputKind::Series);
  ASSERT_EQ(stick.arg_count, 5);
  EXPECT_TRUE(Same(out.values[1], {0, 1, 1}));  // slot 0
  EXPECT_EQ(stick.args[2].kind, fc::ArgKind::Series);
  EXPECT_TRUE(Same(out.arg_values[1][2], {10, 11, 12}));
  EXPECT_EQ(out.arg_values[1][3][0], 6.0f);

  const fc::OutputRecord& text = out.records[2];
  ASSERT_EQ(text.arg_count, 3);
  EXPECT_EQ(text.args[2].kind, fc::ArgKind::BarText);
  EXPECT_EQ(text.args[2].values, nullptr);
  EXPECT_EQ(out.arg_texts[2][2], "hi|hi|hi");

  const fc::OutputRecord& abs = out.records[3];
  EXPECT_EQ(abs.result_kind, fc::OutputKind::Number);
  ASSERT_EQ(abs.arg_count, 3);
  EXPECT_EQ(abs.args[0].kind, fc::ArgKind::Number);
  EXPECT_EQ(out.arg_values[3][1][0], 6.0f);
  EXPECT_EQ(abs.args[2].kind, fc::ArgKind::Text);
  EXPECT_EQ(out.arg_texts[3][2], "t");

  const fc::OutputRecord& rect = out.records[4];
  EXPECT_STREQ(rect.function, "DRAWRECTREL");
  EXPECT_EQ(rect.is_drawing, 1);
  ASSERT_NE(rect.values, nullptr);
  EXPECT_TRUE(Same(out.values[4], {1, 2, 3}));
}

TEST_F(FormulaTest, NonFiniteOutputsBecomeInvalid) {
  const auto out = Run("X:NANS; Y:1/0*0+NANS;");
  ASSERT_TRUE(out.calculated) << out.error;
  EXPECT_TRUE(Same(out.values[0], {I, I, I})) << Show(out.values[0]);
  EXPECT_TRUE(Same(out.values[1], {I, I, I})) << Show(out.values[1]);
}

}  // namespace
