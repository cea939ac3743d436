/*
 * Checks how a root loads its plug-in and how the function table takes in and finds the plug-in's
 * rows. In the PluginLoadingTest cases a test fills FakePlug::Rows before it creates the root,
 * because registration runs while the root is being made, and then reads the results through
 * fc::FormulaRoot. FunctionTableTest needs neither root nor plug-in: it adds rows to a table
 * directly. Log and message captures are made before the step they watch, since they hear only
 * what comes after them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formulacore_test_support.h"
#include "platform/formulacore/formula_root.h"
#include "platform/formulacore/function_table.h"

namespace {

using fc_test::FakePlug;
using fc_test::LogCapture;
using fc_test::MakeRow;
using fc_test::MessageCapture;
using fc_test::ScopedRoot;
using fc_test::TempFolder;

// Distinct bodies, so the linker cannot fold them into one address.
void* FnA(fc::CalcKernelContext*, void* out, void* const*, int32_t) { return out; }
// The tests here compare these functions by address and do not call them, so the argument slots
// some of them read need not exist.
void* FnB(fc::CalcKernelContext*, void*, void* const*, int32_t) { return nullptr; }
void* FnC(fc::CalcKernelContext* c, void*, void* const*, int32_t) { return c; }
void* FnD(fc::CalcKernelContext*, void*, void* const* a, int32_t) { return a ? a[0] : nullptr; }
void* FnE(fc::CalcKernelContext*, void*, void* const* a, int32_t) { return a ? a[1] : nullptr; }
void* FnF(fc::CalcKernelContext*, void* out, void* const*, int32_t n) { return n ? out : nullptr; }
void* FnG(fc::CalcKernelContext* c, void*, void* const*, int32_t n) { return n ? c : nullptr; }
void* FnH(fc::CalcKernelContext*, void*, void* const* a, int32_t n) { return n ? a[2] : nullptr; }

class PluginLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakePlug::Reset();
    folder_.WriteGroup(0, "formula MA\nid 1001\n");
  }
  void TearDown() override { FakePlug::Reset(); }

  TempFolder folder_;
};

TEST_F(PluginLoadingTest, AFailedLoadLogsAnErrorSendsMessage3AndTheRootStillServes) {
  struct Case {
    std::string path;
    int32_t throws;
    std::string error;
  };
  // The cases fail at successive stages: opening the library, finding its exports, comparing
  // interface versions, and registering. Each must end in the same state, with no plug-in, no
  // functions and one message.
  const std::vector<Case> cases = {
      {std::string(FAKE_PLUG_DIR) + "/libabsent.so", 0, "cannot load the plug-in"},
      {FakePlug::Path("noexport"), 0, "lacks the export NotifyDelICalcKernel"},
      {FakePlug::Path("oldabi"), 0, "speaks interface version 2, the kernel 1"},
      {FakePlug::Path("good"), 1, "failed to register its functions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Clears the row and the throw setting left by the previous case.
    FakePlug::Reset();
    // A valid row is on offer, so an empty table afterwards shows that a failed load keeps
    // nothing, not merely that there was nothing to add.
    FakePlug::Rows().push_back(MakeRow("MA", "220", &FnA));
    FakePlug::Throws() = c.throws;
    LogCapture log;
    MessageCapture messages;
    ScopedRoot root(folder_.path(), c.path);
    ASSERT_NE(root.get(), nullptr);
    EXPECT_TRUE(log.Contains("ERROR [formulacore] ")) << log.Joined();
    EXPECT_TRUE(log.Contains(c.error)) << log.Joined();
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"3 0 0"});
    auto* impl = static_cast<fc::FormulaRoot*>(root.get());
    EXPECT_EQ(impl->plugin(), nullptr);
    EXPECT_EQ(impl->functions().size(), 0u);
    EXPECT_EQ(root->LoadGroup(0, 0), 1);
  }
}

TEST_F(PluginLoadingTest, Message3WaitsForTheFirstHandler) {
  // With no handler set, the failure has nobody to tell, and the message must wait until
  // MessageCapture registers one.
  fc::SetMsgHandle(nullptr);
  ScopedRoot root(folder_.path(), FakePlug::Path("oldabi"));
  MessageCapture messages;
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"3 0 0"});
  // This constructor empties the shared message list before it registers, so an empty list means
  // the waiting message was delivered once and not repeated.
  MessageCapture again;
  EXPECT_TRUE(again.messages().empty());
}

TEST_F(PluginLoadingTest, AGoodPluginSendsNoMessageAndAsksForNoPluginWithADash) {
  MessageCapture messages;
  {
    ScopedRoot root(folder_.path(), FakePlug::Path("good"));
    EXPECT_NE(static_cast<fc::FormulaRoot*>(root.get())->plugin(), nullptr);
    EXPECT_EQ(FakePlug::Events(), std::vector<std::string>({"register"}));
  }
  {
    // A dash asks for no plug-in, so plugin() is null as after a failed load, but no message is
    // sent.
    ScopedRoot root(folder_.path(), "-");
    EXPECT_EQ(static_cast<fc::FormulaRoot*>(root.get())->plugin(), nullptr);
  }
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PluginLoadingTest, TheDefaultPluginIsTheOneBesideTheFormulaFolder) {
  // NewSelfFace takes only the folder, so the library has to lie there under the default name.
  // ScopedRoot cannot be used because it passes a plug-in path, hence the deletion by hand at the
  // end.
  std::filesystem::copy_file(FakePlug::Path("good"), folder_.path() + "/libcalcplug.so");
  FakePlug::Rows().push_back(MakeRow("MA", "220", &FnA));
  MessageCapture messages;
  fc::IFormulaRoot* root = fc::NewSelfFace(folder_.path().c_str());
  ASSERT_NE(root, nullptr);
  auto* impl = static_cast<fc::FormulaRoot*>(root);
  ASSERT_NE(impl->plugin(), nullptr);
  EXPECT_EQ(impl->plugin()->path(), folder_.path() + "/libcalcplug.so");
  EXPECT_EQ(impl->functions().size(), 1u);
  EXPECT_TRUE(messages.messages().empty());
  fc::DelSelfFace(root);
}

TEST_F(PluginLoadingTest, RowsAreCopiedAndBadRowsRejectedWithTheirLines) {
  fc::CalcFunctionRecord unterminated = MakeRow("X", "20", &FnA);
  // Overwrites the terminator that MakeRow guarantees, so the table must limit its search to the
  // size of the field.
  std::memset(unterminated.name, 'U', sizeof unterminated.name);
  fc::CalcFunctionRecord bad_range = MakeRow("RANGED", "E2201", &FnA);
  bad_range.min_args = 4;
  bad_range.max_args = 3;
  // Six of these nine rows are rejected, leaving MA, DYN and FILLRGN. The first signature
  // character is the result and the rest are arguments, so "220" takes two. WIDE has 33 arguments
  // and is refused, while FILLRGN with 32 is kept.
  FakePlug::Rows() = {
      MakeRow("MA", "220", &FnA),
      MakeRow("1ABC", "20", &FnA),
      MakeRow("NOFN", "20", nullptr),
      MakeRow("BADSIG", "2Q", &FnA),
      MakeRow("WIDE", ("2" + std::string(33, '0')).c_str(), &FnA),
      unterminated,
      bad_range,
      MakeRow("DYN", "60", &FnB),
      MakeRow("FILLRGN", ("E" + std::string(32, '2')).c_str(), &FnC),
  };
  LogCapture log;
  ScopedRoot root(folder_.path(), FakePlug::Path("good"));
  const fc::FunctionTable& table = static_cast<fc::FormulaRoot*>(root.get())->functions();
  for (const char* line :
       {"plug-in row \"1ABC\" rejected: bad name", "plug-in row \"NOFN\" rejected: null function",
        "plug-in row \"BADSIG\" rejected: signature \"2Q\" holds 'Q'",
        "plug-in row \"WIDE\" rejected: 33 arguments", "rejected: a text field is not terminated",
        "plug-in row \"RANGED\" rejected: argument range 4-3"}) {
    EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Joined();
  }
  EXPECT_EQ(table.size(), 3u);
  // The kernel keeps its own copies: the plug-in's records may go away.
  FakePlug::Rows().clear();
  const fc::FunctionLookup ma = table.Lookup("MA", 2);
  ASSERT_EQ(ma.status, fc::LookupStatus::kFound);
  EXPECT_EQ(ma.row->signature, "220");
  EXPECT_EQ(ma.row->category, "test");
  const fc::FunctionLookup dyn = table.Lookup("DYN", 1);
  ASSERT_EQ(dyn.status, fc::LookupStatus::kFound);
  EXPECT_EQ(dyn.row->signature, "20");  // '6' is read as a series
  EXPECT_EQ(table.Lookup("FILLRGN", 32).status, fc::LookupStatus::kFound);
}

TEST(FunctionTableTest, LookupFollowsNameCaseAndArgumentCountRules) {
  fc::CalcFunctionRecord drawicon = MakeRow("DRAWICON", "E2201", &FnG);
  // The signature lists four arguments, but the range makes the last one optional: 3 and 4 are
  // found below, 2 is a wrong count.
  drawicon.min_args = 3;
  drawicon.max_args = 4;
  // Eleven rows become ten, because the two FINANCE(n) rows merge. The DMA rows differ in argument
  // count, two against one, so both can be reached. The TIE rows both take one argument, and the
  // first one added wins.
  const std::vector<fc::CalcFunctionRecord> rows = {
      MakeRow("STD", "220", &FnA),
      MakeRow("Std", "220", &FnB),
      MakeRow("Count", "220", &FnC),
      MakeRow("COUNT", "220", &FnC, "other"),
      MakeRow("FINANCE(1)", "20", &FnD),
      MakeRow("FINANCE(7)", "20", &FnD, "other"),
      MakeRow("DMA", "220", &FnE),
      MakeRow("DMA", "22", &FnF),
      drawicon,
      MakeRow("TIE", "20", &FnH),
      MakeRow("TIE", "22", &FnA),
  };
  LogCapture log;
  fc::FunctionTable table;
  for (const fc::CalcFunctionRecord& row : rows) {
    std::string why;
    ASSERT_TRUE(table.Add(row, &why)) << row.name << ": " << why;
  }
  // FINANCE(n) merges into one FINANCE row; a true tie is logged once, nothing else is.
  EXPECT_EQ(table.size(), 10u);
  EXPECT_EQ(log.Count("WARN"), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("plug-in rows TIE \"20\" and \"22\" take the same argument count"));

  struct Case {
    const char* name;
    int32_t nargs;
    fc::LookupStatus status;
    fc::CalcFn fn;
  };
  const fc::LookupStatus kFound = fc::LookupStatus::kFound;
  // An exact name wins over a match that ignores case. "std" fits both STD and Std, which have
  // different functions, so it is ambiguous; "count" also fits two rows, but they share FnC and it
  // is found.
  const Case cases[] = {
      {"STD", 2, kFound, &FnA},
      {"Std", 2, kFound, &FnB},
      {"std", 2, fc::LookupStatus::kAmbiguous, nullptr},
      {"count", 2, kFound, &FnC},
      {"COUNT", 2, kFound, &FnC},
      {"FINANCE", 1, kFound, &FnD},  // FINANCE(7): the 7 is the argument
      {"finance", 1, kFound, &FnD},
      {"DMA", 2, kFound, &FnE},
      {"DMA", 1, kFound, &FnF},
      {"DMA", 3, fc::LookupStatus::kWrongArgCount, nullptr},
      {"DRAWICON", 3, kFound, &FnG},
      {"DRAWICON", 4, kFound, &FnG},
      {"DRAWICON", 2, fc::LookupStatus::kWrongArgCount, nullptr},
      {"TIE", 1, kFound, &FnH},
      {"NOPE", 0, fc::LookupStatus::kUnknown, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.nargs));
    const fc::FunctionLookup found = table.Lookup(c.name, c.nargs);
    EXPECT_EQ(found.status, c.status);
    // A lookup that fails returns no row, which matches the null function in its case.
    EXPECT_EQ(found.row ? found.row->fn : nullptr, c.fn);
  }
}

}  // namespace
