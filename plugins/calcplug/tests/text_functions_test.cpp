// Number formatting, text joining and the constant of the last bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

class TextFunctions : public ::testing::Test {
 protected:
  void SetUp() override { kernel_->SetBarCount(3); }
  calc_host::CallResult Call(const std::string& name, const std::vector<Arg>& args) {
    calc_host::CallResult r = host_.Call(*kernel_, name, args);
    EXPECT_TRUE(r.called) << name;
    return r;
  }
  // Each bar owns a 256-byte slot in the text output, so bar 2 starts at byte 512. strnlen keeps
  // the read inside that slot.
  static std::string Text(const calc_host::CallResult& r, size_t bar = 0) {
    const char* p = reinterpret_cast<const char*>(r.text_out.data()) + bar * 256;
    return std::string(p, strnlen(p, 256));
  }
  // host_ must stay declared before kernel_, because members are initialised in declaration order
  // and kernel_ is created from host_.
  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  const float invalid_ = calcplug::InvalidValue();
};

TEST_F(TextFunctions, NumberToTextClampsDecimals) {
  struct Row { float last; float n; const char* expected; };
  const Row rows[] = {
      {10.456f, 2, "10.46"}, {10.456f, 0, "10"},  {10.456f, 9, "10"},
      {10.456f, -1, "10"},   {1.5f, 6, "1.500000"}, {0, 2, "0.00"},
  };
  for (const Row& row : rows) {
    // Only the last bar should be formatted; 99 and 98 would show up if another were used. Decimal
    // counts of 9 and -1 give the same text as 0.
    const auto r = Call("NUMTOSTR", {Arg::Series({99, 98, row.last}), Arg::Number(row.n)});
    EXPECT_EQ(Text(r), row.expected) << row.last << " " << row.n;
  }
  // An invalid value becomes a bare "0", even though two decimals are requested.
  EXPECT_EQ(Text(Call("NUMTOSTR", {Arg::Series({1, 2, invalid_}), Arg::Number(2)})), "0");
}

TEST_F(TextFunctions, SeriesToTextPerBar) {
  struct Row { float n; std::vector<std::string> expected; };
  const Row rows[] = {
      {2, {"1.25", "0", "-3.00"}},
      {9, {"1", "0", "-3"}},
      {-2, {"1", "0", "-3"}},
  };
  for (const Row& row : rows) {
    const auto r = Call("VAR2STR", {Arg::Series({1.25f, invalid_, -3}), Arg::Number(row.n)});
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Text(r, k), row.expected[k]) << row.n;
  }
}

// A slot holds 255 bytes and a terminator, so 200 x's leave room for 55 of the 200 y's.
TEST_F(TextFunctions, JoinIsCutAt255Bytes) {
  struct Row { std::string a, b; std::string expected; };
  const std::string x200(200, 'x'), y200(200, 'y'), z255(255, 'z');
  const Row rows[] = {
      {"MA", "5", "MA5"},
      {"", "", ""},
      {x200, y200, x200 + std::string(55, 'y')},
      {z255, "tail", z255},
  };
  for (const Row& row : rows) {
    const auto r = Call("VARCAT", {Arg::Text(row.a), Arg::Text(row.b)});
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(Text(r, k), row.expected);
    EXPECT_EQ(r.text_out[row.expected.size()], 0) << "terminated inside its slot";
  }
}

// The result goes into the first output element alone. The prefilled sevens show that the others
// are left untouched, and an invalid last bar gives 0.
TEST_F(TextFunctions, ConstantOfTheLastBar) {
  std::vector<float> prefill = {7, 7, 7};
  auto r = host_.Call(*kernel_, "TOCONST", {Arg::Series({1, 2, 3.5f})}, &prefill);
  EXPECT_EQ(r.out, (std::vector<float>{3.5f, 7, 7}));
  r = host_.Call(*kernel_, "TOCONST", {Arg::Series({1, 2, invalid_})}, &prefill);
  EXPECT_EQ(r.out, (std::vector<float>{0, 7, 7}));
}

}  // namespace
