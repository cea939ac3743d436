#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formula_run_fixture.h"
#include "platform/formulacore/formula_series_ops.h"

namespace {

using fc_test::FormulaTest;
using fc_test::Outcome;
using fc_test::I;
using fc_test::Same;
using fc_test::Show;

TEST_F(FormulaTest, ExpressionsGiveTheirValuesBarByBar) {
  // Some rows fix a choice that could have gone another way. 1-2-3 is -4 because minus groups from
  // the left; division by zero gives 0, not an invalid value; REF(C,1) is invalid on bar 0, which
  // has no earlier bar; SUM(C,0) adds up from the first bar, giving 10, 21, 33; and MA(C,2) is
  // invalid until it has two bars.
  const struct {
    std::string body;
    std::vector<float> want;  // output 0
  } cases[] = {
      {"X:" + std::string(64, '(') + "1" + std::string(64, ')') + ";", {1, 1, 1}},
      {"X:1-2-3;", {-4, -4, -4}},
      {"X:2+3*4>13 AND 1;", {1, 1, 1}},
      {"X:NOT 0 OR 0;", {1, 1, 1}},
      {"X:!1 || 0 && 1;", {0, 0, 0}},
      {"X:-C+2*3;", {-4, -5, -6}},
      {"X:C/0;", {0, 0, 0}},
      {"X:C/(C-C);", {0, 0, 0}},
      {"X:C>=11 == 1;", {0, 1, 1}},
      {"X:C<>11;", {1, 0, 1}},
      {"X:close-C+o-OPEN+h-HIGH+l-LOW;", {0, 0, 0}},
      {"X:VOL+V;", {20, 20, 20}},
      {"X:1.5e1+.5;", {15.5, 15.5, 15.5}},
      {"X:C {a comment} + 1; // another\n# and another", {11, 12, 13}},
      {"X:IF(C>10,C,-C);", {-10, 11, 12}},
      {"X:IF(REF(C,1)>0,1,2);", {I, 1, 1}},
      {"X:IF(C>=10,C,REF(C,5));", {10, 11, 12}},  // the branch not taken is never read
      {"X:IF(C>10,C,REF(C,5));", {I, 11, 12}},
      {"X:IF(1,2,3)+0*C;", {2, 2, 2}},
      {"X:STD(C,2);", {1, 1, 1}},
      {"X:Std(C,2);", {2, 2, 2}},
      {"X:count(C,2)+COUNT(C,2);", {6, 6, 6}},  // two spellings, one function
      {"X:FINANCE(7);", {700, 700, 700}},
      {"X:PICK(C,1);", {2, 2, 2}},
      {"X:PICK(C,1,2);", {3, 3, 3}},
      {"X:COLORRED=RGB(255,0,0) AND COLOR00FF80=RGB(0,255,128);", {1, 1, 1}},
      {"X:SUM(C,0);", {10, 21, 33}},
      {"X:MA(C,2);", {I, 10.5, 11.5}},
      {"收盘:=C; 均:收盘+1;", {11, 12, 13}},
  };
  for (const auto& c : cases) {
    const Outcome out = Run(c.body);
    // Stops here on failure so that the error text is shown and values[0] is not read from an
    // empty vector.
    ASSERT_TRUE(out.bound && out.calculated) << c.body << ": " << out.error;
    ASSERT_FALSE(out.values.empty()) << c.body;
    EXPECT_TRUE(Same(out.values[0], c.want)) << c.body << " gave " << Show(out.values[0]);
  }
}

// REF(C,1) is invalid on bar 0 and valid on bar 1, so one run shows both sides of the rule. AND
// and OR get no shortcut: 1 OR REF(C,1) is invalid on bar 0 although its left side already settles
// the truth.
TEST_F(FormulaTest, AnInvalidOperandMakesThatBarInvalidThroughEveryOperator) {
  for (const char* op : {"+", "-", "*", "/", "=", "==", "<>", "!=", "<", "<=", ">", ">=", "AND",
                         "OR", "&&", "||"}) {
    // Each side is tried alone, since an operator could test just one of its operands.
    for (const bool left : {true, false}) {
      const std::string body = left ? std::string("X:REF(C,1) ") + op + " 1;"
                                    : std::string("X:1 ") + op + " REF(C,1);";
      const Outcome out = Run(body);
      ASSERT_TRUE(out.calculated) << body << ": " << out.error;
      EXPECT_TRUE(fc::IsInvalid(out.values[0][0])) << body;
      EXPECT_FALSE(fc::IsInvalid(out.values[0][1])) << body;
    }
  }
  for (const char* body : {"X:-REF(C,1);", "X:NOT REF(C,1);"}) {
    const Outcome out = Run(body);
    EXPECT_TRUE(fc::IsInvalid(out.values[0][0])) << body;
    EXPECT_FALSE(fc::IsInvalid(out.values[0][1])) << body;
  }
}

// Long runs go through the operators in chunks of whole vectors and a scalar tail, with the wide
// loops and with the baseline ones; every bar must follow the same rules as a short run. The
// operands change validity, sign and zeroness at bars that fall inside vectors and chunks alike,
// and the bar count leaves a ragged tail.
TEST_F(FormulaTest, LongRunsFollowTheOperatorRulesAtEveryBar) {
  // Turns the wide loops back on however the test ends. A failed ASSERT returns early, and without
  // this the tests after it would run with the baseline loops.
  struct WideAgain {
    ~WideAgain() { fc::AllowWideSeriesOps(true); }
  } wide_again;
  using Value = std::optional<float>;  // empty: invalid
  // 531 leaves a remainder of 3 for vectors of 4, 8 or 16 floats. The closes run from 10 to 540.
  constexpr int kBars = 531;
  // REF(C,1000) looks back further than the run is long, so it is invalid on every bar and serves
  // to punch holes. A is invalid on bars 91 to 189 and zero on bar 290, where C is 300; B is
  // invalid on bars 241 to 389 and zero on bar 490, where C is 500.
  const std::string head =
      "A:=IF(C>100 AND C<200,REF(C,1000),C-300); B:=IF(C>250 AND C<400,REF(C,1000),500-C); X:";
  // a_at and b_at restate A and B in plain C++, one bar at a time, so the expected values do not
  // come from the operators under test.
  auto a_at = [](int i) -> Value {
    const float c = 10.0f + static_cast<float>(i);
    return c > 100 && c < 200 ? Value() : Value(c - 300);
  };
  auto b_at = [](int i) -> Value {
    const float c = 10.0f + static_cast<float>(i);
    return c > 250 && c < 400 ? Value() : Value(500 - c);
  };
  // Lifts a plain float function to the invalid rule: the result is empty unless both operands
  // hold a value.
  auto both = [](float (*f)(float, float)) {
    return [f](Value a, Value b) { return a && b ? Value(f(*a, *b)) : Value(); };
  };
  auto truth = [](bool t) { return t ? 1.0f : 0.0f; };
  const struct {
    const char* op;
    std::function<Value(Value, Value)> f;
  } ops[] = {
      {"+", both([](float a, float b) { return a + b; })},
      {"-", both([](float a, float b) { return a - b; })},
      {"*", both([](float a, float b) { return a * b; })},
      {"/", both([](float a, float b) { return b == 0 ? 0.0f : a / b; })},
      {"=", both([](float a, float b) { return a == b ? 1.0f : 0.0f; })},
      {"<>", both([](float a, float b) { return a != b ? 1.0f : 0.0f; })},
      {"<", both([](float a, float b) { return a < b ? 1.0f : 0.0f; })},
      {"<=", both([](float a, float b) { return a <= b ? 1.0f : 0.0f; })},
      {">", both([](float a, float b) { return a > b ? 1.0f : 0.0f; })},
      {">=", both([](float a, float b) { return a >= b ? 1.0f : 0.0f; })},
      {"AND", both([](float a, float b) { return a != 0 && b != 0 ? 1.0f : 0.0f; })},
      {"OR", both([](float a, float b) { return a != 0 || b != 0 ? 1.0f : 0.0f; })},
  };
  // The result follows the chosen branch alone, and an invalid condition gives an invalid result.
  // On bar 290 IF(A,B,3) is 3: A is 0 there, so it does not matter that B is invalid.
  auto choose = [](Value c, Value a, Value b) { return c ? (*c != 0 ? a : b) : Value(); };
  struct Case {
    std::string expr;
    std::function<Value(int)> want;
  };
  std::vector<Case> cases;
  // Every operator runs in three shapes: two series, a constant on the right and a constant on the
  // left. The 0 on the left also makes the zero rules of AND, OR and division apply on every valid
  // bar.
  for (const auto& op : ops) {
    auto f = op.f;
    cases.push_back({std::string("A ") + op.op + " B", [=](int i) { return f(a_at(i), b_at(i)); }});
    cases.push_back({std::string("A ") + op.op + " 2", [=](int i) { return f(a_at(i), 2.0f); }});
    cases.push_back({std::string("0 ") + op.op + " B", [=](int i) { return f(0.0f, b_at(i)); }});
  }
  cases.push_back({"-A", [=](int i) { return a_at(i) ? Value(-*a_at(i)) : Value(); }});
  cases.push_back(
      {"NOT A", [=](int i) { return a_at(i) ? Value(truth(*a_at(i) == 0)) : Value(); }});
  cases.push_back({"IF(A,B,3)", [=](int i) { return choose(a_at(i), b_at(i), 3.0f); }});
  cases.push_back({"IF(B,7,A)", [=](int i) { return choose(b_at(i), 7.0f, a_at(i)); }});
  cases.push_back({"IF(A>0,A,B)", [=](int i) {
                     const Value a = a_at(i);
                     return choose(a ? Value(truth(*a > 0)) : Value(), a, b_at(i));
                   }});
  // Products past the float range are infinite, and infinite outputs are invalid.
  cases.push_back({"A*1e37", [=](int i) {
                     // The largest float is about 3.4e38, so A = 34 still gives a finite product
                     // and A = 35 does not. Bar 0, with A = -290, overflows to minus infinity and
                     // must read as invalid.
                     const Value a = a_at(i);
                     return a && std::isfinite(*a * 1e37f) ? Value(*a * 1e37f) : Value();
                   }});
  // The same cases run with the wide loops allowed and then refused; both must match the model
  // exactly.
  for (const bool wide : {true, false}) {
    fc::AllowWideSeriesOps(wide);
    for (const Case& c : cases) {
      const Outcome out = Run(head + c.expr + ";", kBars);
      ASSERT_TRUE(out.calculated) << c.expr << ": " << out.error;
      ASSERT_EQ(out.values.size(), 1u) << c.expr;
      int wrong = 0;
      // Gives up on an expression after three wrong bars, so that a broken operator does not print
      // hundreds of failures.
      for (int i = 0; i < kBars && wrong < 3; ++i) {
        const Value want = c.want(i);
        const float got = out.values[0][static_cast<size_t>(i)];
        // Equality is exact, without a tolerance. It does accept -0 for 0, which is what -A yields
        // on bar 290.
        const bool same = want ? !fc::IsInvalid(got) && got == *want : fc::IsInvalid(got);
        if (!same) {
          ++wrong;
          ADD_FAILURE() << c.expr << (wide ? "" : " (baseline)") << " at bar " << i << ": got "
                        << (fc::IsInvalid(got) ? std::string("invalid") : std::to_string(got))
                        << ", want " << (want ? std::to_string(*want) : std::string("invalid"));
        }
      }
    }
  }
}

// A := statement gives no output, so four statements leave three records. A is 20, 22, 24, and the
// first output, which has no name, is one more on each bar.
TEST_F(FormulaTest, StatementsGiveOutputsInOrderWithTheirAttributes) {
  const Outcome out =
      Run("A:=C*2; A+1,COLORRED,LINETHICK3; 强:A,COLORSTICK,COLORFF00FF; N:5,NODRAW;");
  ASSERT_TRUE(out.calculated) << out.error;
  ASSERT_EQ(out.records.size(), 3u);
  EXPECT_STREQ(out.records[0].name, "");
  EXPECT_TRUE(Same(out.values[0], {21, 23, 25}));
  EXPECT_EQ(out.records[0].own_colour, 1);
  EXPECT_EQ(out.records[0].colour, 0xFF0000u);
  EXPECT_EQ(out.records[0].line_width, 3);
  EXPECT_EQ(out.records[0].kind, fc::OutputKind::Series);
  EXPECT_STREQ(out.records[1].name, "\xC7\xBF");  // 强 in GBK
  EXPECT_EQ(out.records[1].line_type, 2);
  EXPECT_EQ(out.records[1].colour, 0xFF00FFu);
  // A constant expression is marked as a Number rather than a Series, yet its values are still
  // filled in for every bar.
  EXPECT_EQ(out.records[2].kind, fc::OutputKind::Number);
  EXPECT_EQ(out.records[2].line_type, 255);
  EXPECT_TRUE(Same(out.values[2], {5, 5, 5}));
  // Record 0 has a colour of its own, so a sum of 1 means that record 2, which names none, has 0
  // here.
  EXPECT_EQ(out.records[0].own_colour + out.records[2].own_colour, 1);
  EXPECT_EQ(out.records[0].call_id, 1);
  EXPECT_EQ(out.records[1].call_id, 2);
  EXPECT_EQ(out.records[2].call_id, 3);
}

// The parameter line gives N a range of 1 to 10 and the value 2. The fragment's Y is an output as
// well and comes first, so Z is output 1: on bar 0, (10 + 1) * 2 = 22.
TEST_F(FormulaTest, ParametersAndFragmentsResolve) {
  const Outcome out = Run("use PLUS;\nZ:Y*N;", 3, "param N 1 10 2\n",
                          "fragment PLUS\nY:C+1;\nend\n");
  ASSERT_TRUE(out.calculated) << out.error;
  ASSERT_EQ(out.records.size(), 2u);
  EXPECT_TRUE(Same(out.values[1], {22, 24, 26}));
  // An error inside a fragment points into the fragment's lines.
  const Outcome bad = Run("use BAD;", 3, "", "fragment BAD\nY:C+;\nend\n");
  EXPECT_FALSE(bad.bound);
  EXPECT_NE(bad.error.find("group0.fml:7:5:"), std::string::npos) << bad.error;
}

// Positions are line and column, both counted from 1, and point at the offending token rather than
// at the start of the statement.
TEST_F(FormulaTest, EachCompileErrorNamesItsPlace) {
  const std::string s255(255, 'a'), s256(256, 'a');
  // The limit is 64 levels, so 65 parentheses go one too deep. The error points at the 65th, in
  // column 67 after the two characters of X: in front.
  const std::string deep = "X:" + std::string(65, '(') + "1" + std::string(65, ')') + ";";
  // Names match without regard to case, but an exact spelling wins: STD and Std are separate
  // functions that both resolve, while std fits both equally and is refused. Output names clash
  // the same way, so x after X is a duplicate.
  const struct {
    std::string body, error;
  } cases[] = {
      {"X:FOO;", "group0.fml:4:3: unknown name FOO"},
      {"X:std(C,2);", "group0.fml:4:3: ambiguous name std"},
      {"X:PICK(C);", "group0.fml:4:3: wrong argument count"},
      {"X:IF(C,1);", "group0.fml:4:3: wrong argument count"},
      {"X:'a'+1;", "group0.fml:4:6: text used as a number"},
      {"X:'a';", "group0.fml:4:3: text used as a number"},
      {"X:TXT(C);", "group0.fml:4:7: a number where TXT wants a text"},
      {"X:STICKLINE(C,0,C,1,0)+1;", "group0.fml:4:3: drawing call inside an expression"},
      {"X:=STICKLINE(C,0,C,1,0);", "group0.fml:4:4: drawing call inside an expression"},
      {"X:TXT(STICKLINE(C,0,C,1,0));", "group0.fml:4:7: drawing call inside an expression"},
      {"X:C;\nx:C;", "group0.fml:5:1: duplicate name x"},
      {"CLOSE:C;", "group0.fml:4:1: reserved name CLOSE"},
      {"X:" + std::string(64, '-') + "-1;", "group0.fml:4:67: nesting deeper than 64"},
      {deep, "group0.fml:4:67: nesting deeper than 64"},
      {"X:TXT('" + s256 + "');", "group0.fml:4:7: string longer than 255 bytes"},
      {"X:C,THICK;", "group0.fml:4:5: unknown attribute THICK"},
      {"X:C+;", "group0.fml:4:5: expected a value"},
      {"X:(C;", "group0.fml:4:5: expected ')'"},
      {"X:'abc;", "group0.fml:4:3: unterminated string"},
      {"use NONE;", "group0.fml:4:5: unknown fragment NONE"},
  };
  for (const auto& c : cases) {
    const Outcome out = Run(c.body);
    EXPECT_FALSE(out.bound) << c.body;
    // Finding the text at index 0 means the message must begin with the position; anything may
    // follow it.
    EXPECT_EQ(out.error.find(c.error), 0u) << c.body << " gave: " << out.error;
  }
  // The longest text allowed, one byte shorter than the refused one above; TXT gives back its
  // length.
  const Outcome longest = Run("X:TXT('" + s255 + "');");
  ASSERT_TRUE(longest.calculated) << longest.error;
  EXPECT_TRUE(Same(longest.values[0], {255, 255, 255}));
}

// Each cap is tried at its limit, which must pass, and one past it, which must fail. The 512
// statements use := so that they make no outputs and cannot run into the output cap first.
TEST_F(FormulaTest, TheStatementAndOutputCapsHold) {
  std::string outputs, statements;
  for (int i = 0; i < 64; ++i) outputs += "X" + std::to_string(i) + ":C;";
  for (int i = 0; i < 512; ++i) statements += "Y" + std::to_string(i) + ":=C;";
  EXPECT_TRUE(Run(outputs).calculated);
  EXPECT_NE(Run(outputs + "Z:C;").error.find("more than 64 outputs"), std::string::npos);
  EXPECT_TRUE(Run(statements).calculated);
  EXPECT_NE(Run(statements + "Z:C;").error.find("more than 512 statements"), std::string::npos);
}

}  // namespace
