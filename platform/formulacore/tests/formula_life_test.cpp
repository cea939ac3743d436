#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "formula_run_fixture.h"

// Counts allocations of this test program while a test asks; the warm-run test checks that the
// chart's per-run order allocates nothing.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using fc_test::FakePlug;
using fc_test::FormulaTest;
using fc_test::MakeBars;
using fc_test::MessageCapture;
using fc_test::ScopedRoot;

class FormulaLifeTest : public FormulaTest {
 protected:
  void Write(const std::string& body) {
    folder_.WriteGroup(0, "formula T\nid 1\nparam N 1 10 5\nbody\n" + body + "\nend\n");
  }
};

TEST_F(FormulaLifeTest, DescriptorsAreReadableBeforeCalcAndUnchangedByIt) {
  Write("X:C+N,COLORRED; STICKLINE(C>0,0,C,1,0);");
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  ASSERT_TRUE(k->SetFormula(1, 0, 0)) << k->GetLastError();
  int32_t count = 0;
  const fc::OutputRecord* before = k->GetOutputs(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(before[0].values, nullptr);
  std::vector<fc::OutputRecord> copy(before, before + count);
  const std::vector<fc::BarRecord> bars = MakeBars(4);
  ASSERT_TRUE(k->SetData(fc::kPDay, 1, "600000", bars.data(), 4, 0, 0));
  ASSERT_TRUE(k->Calc()) << k->GetLastError();
  const fc::OutputRecord* after = k->GetOutputs(&count);
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(after[i].kind, copy[i].kind);
    EXPECT_STREQ(after[i].name, copy[i].name);
    EXPECT_STREQ(after[i].function, copy[i].function);
    EXPECT_EQ(after[i].colour, copy[i].colour);
    EXPECT_EQ(after[i].call_id, copy[i].call_id);
    EXPECT_EQ(after[i].result_kind, copy[i].result_kind);
    EXPECT_EQ(after[i].arg_count, copy[i].arg_count);
    EXPECT_NE(after[i].values, nullptr);
  }
  EXPECT_EQ(after[0].values[3], 18.0f);
  // New bars void the old values.
  ASSERT_TRUE(k->SetData(fc::kPDay, 1, "600000", bars.data(), 4, 0, 0));
  EXPECT_EQ(k->GetOutputs(&count)[0].values, nullptr);
  fc::DelCalcKernel(k);
}

TEST_F(FormulaLifeTest, CalcClampsTheParameters) {
  Write("X:N;");
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  ASSERT_TRUE(k->SetFormula(1, 0, 0));
  const std::vector<fc::BarRecord> bars = MakeBars(2);
  k->SetData(fc::kPDay, 1, "600000", bars.data(), 2, 0, 0);
  int32_t count = 0;
  for (const auto& c : {std::pair<float, float>{50, 10}, {-3, 1}, {7, 7}}) {
    k->GetParams(&count)[0].value = c.first;
    ASSERT_TRUE(k->Calc());
    EXPECT_EQ(k->GetParams(&count)[0].value, c.second);
    EXPECT_EQ(k->GetOutputs(&count)[0].values[1], c.second);
  }
  fc::DelCalcKernel(k);
}

TEST_F(FormulaLifeTest, AThrowingFunctionFailsTheCalcWithoutOutputs) {
  Write("X:C; Y:BOOM;");
  MessageCapture messages;
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  ASSERT_TRUE(k->SetFormula(1, 0, 0));
  const std::vector<fc::BarRecord> bars = MakeBars(3);
  k->SetData(fc::kPDay, 1, "600000", bars.data(), 3, 0, 0);
  EXPECT_FALSE(k->Calc());
  EXPECT_NE(std::string(k->GetLastError()).find("BOOM threw: boom"), std::string::npos)
      << k->GetLastError();
  int32_t count = 0;
  const fc::OutputRecord* out = k->GetOutputs(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(out[0].values, nullptr);
  EXPECT_EQ(out[1].values, nullptr);
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"2 1 0"});
  fc::DelCalcKernel(k);
}

TEST_F(FormulaLifeTest, ABodyThatDoesNotCompileIsReportedResolvedAndRefused) {
  folder_.WriteGroup(0,
                     "formula GOOD\nid 1\nbody\nX:C;\nend\n"
                     "formula BAD\nid 2\nbody\nX:C;\nY:NOPE(C);\nend\n");
  MessageCapture messages;
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  EXPECT_NE(std::string(root->GetLoadReport()).find("group0.fml:10:3: unknown name NOPE"),
            std::string::npos)
      << root->GetLoadReport();
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"1 2 10"});
  EXPECT_EQ(root->FindFormula(0, "BAD"), 1);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  EXPECT_FALSE(k->SetFormula(2, 0, 0));
  EXPECT_EQ(std::string(k->GetLastError()), "group0.fml:10:3: unknown name NOPE");
  EXPECT_TRUE(k->SetFormula(1, 0, 0));
  fc::DelCalcKernel(k);
}

fc::ICalcKernel* g_kernel = nullptr;
fc::IFormulaRoot* g_root = nullptr;
std::vector<std::string> g_reentry;

void ReenterFromACall() {
  const std::vector<fc::BarRecord> bars = MakeBars(2);
  g_reentry.push_back(g_kernel->SetData(fc::kPDay, 1, "1", bars.data(), 2, 0, 0) ? "set" : "-");
  g_reentry.push_back(g_kernel->Calc() ? "calc" : "-");
  g_reentry.push_back(g_root->GetFormulaCount(0) > 0 ? "count" : "-");
  g_reentry.push_back(fc::NewCalcKernel() ? "new" : "-");
}

TEST_F(FormulaLifeTest, CallsIntoTheKernelDuringCalcAreRefused) {
  Write("X:ASK+C;");
  fc_test::LogCapture log;
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  g_root = root.get();
  g_kernel = fc::NewCalcKernel();
  g_reentry.clear();
  fc_test::g_during_call = &ReenterFromACall;
  ASSERT_TRUE(g_kernel->SetFormula(1, 0, 0));
  const std::vector<fc::BarRecord> bars = MakeBars(3);
  g_kernel->SetData(fc::kPDay, 1, "600000", bars.data(), 3, 0, 0);
  EXPECT_TRUE(g_kernel->Calc()) << g_kernel->GetLastError();
  EXPECT_EQ(g_reentry, (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_TRUE(log.Contains("ERROR [formulacore] Calc called during a Calc; refused"))
      << log.Joined();
  int32_t count = 0;
  EXPECT_EQ(g_kernel->GetOutputs(&count)[0].values[2], 12.0f);  // the outer run is intact
  fc::DelCalcKernel(g_kernel);
}

TEST_F(FormulaLifeTest, AWarmRunInTheChartsOrderAllocatesNothing) {
  Write("A:=MA(C,N); X:IF(C>O,(H-L)/C*100,0); Y:A+REF(C,1),COLORRED; STICKLINE(C>A,0,C,1,0);");
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  const std::vector<fc::BarRecord> bars = MakeBars(500);
  auto run = [&] {
    int32_t count = 0;
    return k->SetData(fc::kPDay, 1, "600000", bars.data(), 500, 0, 0) &&
           k->SetFormula(1, 0, 0) && k->GetParams(&count) && k->Calc() &&
           k->GetOutputs(&count) && count == 3;
  };
  ASSERT_TRUE(run()) << k->GetLastError();
  fc_test::g_record_calls = false;
  g_allocations = 0;
  g_counting = true;
  const bool ok = run();
  g_counting = false;
  fc_test::g_record_calls = true;
  EXPECT_TRUE(ok);
  EXPECT_EQ(g_allocations.load(), 0);
  fc::DelCalcKernel(k);
}

}  // namespace
