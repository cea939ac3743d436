/*
 * Follows calculation kernels through their life: a test writes a formula group, loads it through
 * a root, picks a formula with SetFormula, feeds bars with SetData, runs Calc and reads the
 * outputs. The tests check what stays valid between those calls, how failures are reported, and
 * that kernels do not disturb one another. Global new and delete are replaced for the whole
 * program, with counting switched on only around the warm run. Kernels come from NewCalcKernel and
 * go back through DelCalcKernel before their root leaves scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "formula_run_fixture.h"
#include "platform/formulacore/calc_kernel.h"

// Counts allocations of this test program while a test asks; the warm-run test checks that the
// chart's per-run order allocates nothing.
namespace {
// Off except during the measured runs, so allocations by the test framework and by test setup do
// not count. Both variables are atomic because an allocation may come from any thread.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Every ordinary form, so that an array or nothrow allocation is counted too and no form of the
// library's (or a sanitizer run time's) is left beside these.
namespace {
// The one path behind all the forms of new below. It returns null on failure and leaves it to the
// caller to throw or pass the null on. A request for 0 bytes asks for 1, because malloc(0) may
// return null, which would look like a failure.
void* Counted(std::size_t n) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
  return std::malloc(n ? n : 1);
}
}  // namespace
void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
// All forms of delete use free, since all the memory handed out above comes from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using fc_test::FakePlug;
using fc_test::FormulaTest;
using fc_test::MakeBars;
using fc_test::MessageCapture;
using fc_test::ScopedRoot;

class FormulaLifeTest : public FormulaTest {
 protected:
  // Wraps the body as formula 1 of group 0, with a parameter N that runs from 1 to 10 and starts
  // at 5. The group must be written before the root loads it.
  void Write(const std::string& body) {
    folder_.WriteGroup(0, "formula T\nid 1\nparam N 1 10 5\nbody\n" + body + "\nend\n");
  }
};

// SetFormula alone is enough to describe the outputs, including the drawing call, which has a
// record of its own; only the values have to wait for Calc.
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
  // Copied so that the comparison still means something if Calc writes into the very records that
  // before points at.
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
  // Bar 3 closes at 13 and N is 5.
  EXPECT_EQ(after[0].values[3], 18.0f);
  // New bars void the old values.
  ASSERT_TRUE(k->SetData(fc::kPDay, 1, "600000", bars.data(), 4, 0, 0));
  // The bars are the same as before, yet the values still go: it is the SetData call that voids
  // them, not a difference in the data.
  EXPECT_EQ(k->GetOutputs(&count)[0].values, nullptr);
  fc::DelCalcKernel(k);
}

// The caller writes parameters straight into the array that GetParams returns. Calc limits them to
// the declared range, and the limited value is both used and written back.
TEST_F(FormulaLifeTest, CalcClampsTheParameters) {
  Write("X:N;");
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  ASSERT_TRUE(k->SetFormula(1, 0, 0));
  const std::vector<fc::BarRecord> bars = MakeBars(2);
  k->SetData(fc::kPDay, 1, "600000", bars.data(), 2, 0, 0);
  int32_t count = 0;
  // 50 is brought down to 10, -3 up to 1, and 7 is left alone. The bars are set once, so Calc can
  // be repeated after a parameter change without a new SetData.
  for (const auto& c : {std::pair<float, float>{50, 10}, {-3, 1}, {7, 7}}) {
    k->GetParams(&count)[0].value = c.first;
    ASSERT_TRUE(k->Calc());
    EXPECT_EQ(k->GetParams(&count)[0].value, c.second);
    EXPECT_EQ(k->GetOutputs(&count)[0].values[1], c.second);
  }
  fc::DelCalcKernel(k);
}

// A run counts as a whole: X needs nothing from BOOM, but when Y fails no output keeps values. The
// descriptors remain, so the count is still 2.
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
  // Comparing the whole list also checks that the failure sends exactly one message.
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
  // A refused SetFormula does not spoil the kernel; it can still take a good formula.
  EXPECT_TRUE(k->SetFormula(1, 0, 0));
  fc::DelCalcKernel(k);
}

// The hook is a function without arguments, so the kernel and root it calls into, and the list of
// what came back, have to be globals.
fc::ICalcKernel* g_kernel = nullptr;
fc::IFormulaRoot* g_root = nullptr;
std::vector<std::string> g_reentry;

// Runs inside a formula function while Calc is still on the stack. Each attempt adds its own word
// if it got through and a dash if it was refused, so a failure shows which call slipped past.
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
  // Must be set before Calc, as the hook is reached from the ASK call in the formula.
  fc_test::g_during_call = &ReenterFromACall;
  ASSERT_TRUE(g_kernel->SetFormula(1, 0, 0));
  const std::vector<fc::BarRecord> bars = MakeBars(3);
  g_kernel->SetData(fc::kPDay, 1, "600000", bars.data(), 3, 0, 0);
  EXPECT_TRUE(g_kernel->Calc()) << g_kernel->GetLastError();
  // Four dashes mean that all four calls were refused, and also that the hook ran once for the
  // whole run, not once per bar.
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
  std::vector<fc::BarRecord> bars = MakeBars(500);
  // Data goes in before the formula is chosen, and both are given again on every run. The count is
  // 3 because A is assigned with := and makes no output.
  auto run = [&] {
    int32_t count = 0;
    return k->SetData(fc::kPDay, 1, "600000", bars.data(), 500, 0, 0) &&
           k->SetFormula(1, 0, 0) && k->GetParams(&count) && k->Calc() &&
           k->GetOutputs(&count) && count == 3;
  };
  // The first run may allocate as much as it needs; only the runs after it are measured.
  ASSERT_TRUE(run()) << k->GetLastError();
  // Recording calls would allocate on the test's own account and spoil the count.
  fc_test::g_record_calls = false;
  g_allocations = 0;
  g_counting = true;
  // The result is kept in ok and checked only after counting stops, because the checks themselves
  // may allocate.
  bool ok = run();
  // With a changed close the bars no longer equal the previous ones, so this run cannot pass
  // merely by noticing that nothing is new.
  bars[499].close += 0.5f;  // a new tick: the same count, the newest bar changed
  ok = ok && run();
  g_counting = false;
  fc_test::g_record_calls = true;
  EXPECT_TRUE(ok);
  EXPECT_EQ(g_allocations.load(), 0);
  fc::DelCalcKernel(k);
}

TEST_F(FormulaLifeTest, KernelsGivenTheSameBarsEachKeepTheBarsTheyWereGiven) {
  // Kernels given bitwise equal bars may share them; what one kernel is given later must never
  // show through another. Each step feeds one kernel, then every kernel must still compute
  // over exactly the bars it was given last.
  Write("X:C; Y:VOL;");
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  root->LoadGroup(0, 0);
  const std::vector<fc::BarRecord> x = MakeBars(40), z = MakeBars(41);
  // y and w differ from x in a single bar at opposite ends, and z differs in length, so comparing
  // only the count, the first bar or the last bar would take two different sets for the same.
  std::vector<fc::BarRecord> y = x, w = x;
  y[39].close = 99.0f;  // the newest bar changed
  y[39].volume = 12345;
  w[0].close = 5.0f;    // the oldest bar changed
  const std::vector<fc::BarRecord>* const sets[] = {&x, &y, &z, &w};
  enum { X, Y, Z, W };
  // The first three steps give all kernels the same bars; the later ones move kernels away from a
  // set that others still hold, bring them back, and replace one kernel altogether.
  const struct {
    int kernel;  // 3: delete kernel 2 and make a new one in its place
    int set;
  } steps[] = {{0, X}, {1, X}, {2, X}, {1, Y}, {0, Y}, {2, X}, {2, W}, {1, X}, {0, X},
               {0, Z}, {0, Y}, {0, X}, {3, W}, {2, X}, {1, Z}, {1, X}, {2, Y}, {0, Y}};
  fc::ICalcKernel* kernels[3] = {};
  int given[3] = {-1, -1, -1};  // the set each kernel was given last
  for (int i = 0; i < 3; ++i) {
    kernels[i] = fc::NewCalcKernel();
    ASSERT_TRUE(kernels[i]->SetFormula(1, 0, 0));
  }
  for (size_t s = 0; s < sizeof steps / sizeof steps[0]; ++s) {
    int k = steps[s].kernel;
    if (k == 3) {
      fc::DelCalcKernel(kernels[2]);
      kernels[2] = fc::NewCalcKernel();
      ASSERT_TRUE(kernels[2]->SetFormula(1, 0, 0));
      // The new kernel has no bars yet, so the checks would skip it until it is fed, which happens
      // later in this same step.
      given[2] = -1;
      k = 2;
    }
    const std::vector<fc::BarRecord>& bars = *sets[steps[s].set];
    ASSERT_TRUE(kernels[k]->SetData(fc::kPDay, 1, "600000", bars.data(),
                                    static_cast<int32_t>(bars.size()), 0, 0));
    given[k] = steps[s].set;
    // All kernels that hold bars are checked after each step, not just the one fed, because a
    // mix-up would show in the others.
    for (int j = 0; j < 3; ++j) {
      if (given[j] < 0) continue;
      SCOPED_TRACE("step " + std::to_string(s) + ", kernel " + std::to_string(j));
      const std::vector<fc::BarRecord>& want = *sets[given[j]];
      // The cast reaches the kernel's own context, so the bars it holds are compared directly as
      // well as through the outputs.
      const fc::CalcKernelContext& ctx = *static_cast<fc::CalcKernel*>(kernels[j])->context();
      ASSERT_EQ(ctx.bar_count, static_cast<int32_t>(want.size()));
      ASSERT_TRUE(kernels[j]->Calc()) << kernels[j]->GetLastError();
      int32_t count = 0;
      const fc::OutputRecord* out = kernels[j]->GetOutputs(&count);
      ASSERT_EQ(count, 2);
      for (size_t b = 0; b < want.size(); ++b) {
        ASSERT_EQ(ctx.bars[b].close, want[b].close) << "bar " << b;
        ASSERT_EQ(out[0].values[b], want[b].close) << "bar " << b;
        // VOL is the bar's volume divided by 100.
        ASSERT_EQ(out[1].values[b], static_cast<float>(want[b].volume / 100)) << "bar " << b;
      }
    }
  }
  for (fc::ICalcKernel* k : kernels) fc::DelCalcKernel(k);
}

}  // namespace
