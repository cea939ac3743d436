// The process-wide date-file store's own rules: what an unreadable local copy leaves, and the
// size above which a date file is not read.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "base/text/encoding.h"
#include "charts/kline/marks/date_files.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/tests/log_capture.h"

namespace kline_marks {
namespace {

// Puts small XML files where a store expects its local copy and checks what ReadLocalFile makes of
// them. DateFileStore::Get hands out stores that outlive a single test, so the fixture resets them
// before and after each one. Each check compares the return value with what the store holds, and
// the first test also counts the changed signal, because a refused read must show in none of the
// stored data.
class DateFileStoreTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    DateFileStore::ResetAllForTesting();
  }
  void TearDown() override {
    DateFileStore::ResetAllForTesting();
    UiTest::TearDown();
  }
  // The folder is made first because an ofstream does not create directories. The temporary stream
  // truncates any earlier file and closes at the end of the statement, so the whole text is on
  // disk before the next read.
  static void Write(const DateFileStore& store, const std::string& text) {
    std::filesystem::create_directories(WideToUtf8(store.Folder()));
    std::ofstream(WideToUtf8(store.XmlPath()), std::ios::binary) << text;
  }
};

TEST_F(DateFileStoreTest, ASyntaxErrorKeepsTheStoreAndLogsItsLine) {
  struct Case {
    DateFileKind kind;
    const char* good;
    const char* line;
  } const cases[] = {
      {DateFileKind::kTopTrader,
       "<list><StockHeroOnListDate><stockCode>600000</stockCode><listDates>20261216</listDates></StockHeroOnListDate></list>",
       "CKLineChartPanelUI::ParseLhbDateFile解析xml文件错误"},
      {DateFileKind::kExec, "<list><manageOnListDate><stockCode>600000</stockCode><incrListDates>20261216</incrListDates></manageOnListDate></list>",
       "CKLineChartPanelUI::ParseManagerDateFile解析xml文件错误"},
      {DateFileKind::kPublicFund,
       "<list><publicFundOnListDateVO><stockCode>600000</stockCode><listDates>20261216-20260930</listDates></publicFundOnListDateVO></list>",
       "CKLineChartPanelUI::ParsePublicOfferingDateFile解析xml文件错误："},
      {DateFileKind::kBlockTrade,
       "<list><BlockTradeOnListDate><stockCode>600000</stockCode><listDates>20261216-1</listDates></BlockTradeOnListDate></list>",
       "CKLineChartPanelUI::ParseBlockTradeDateFile解析xml文件错误："},
  };
  for (const Case& c : cases) {
    DateFileStore& store = DateFileStore::Get(c.kind);
    SCOPED_TRACE(c.line);
    Write(store, c.good);
    int changes = 0;
    // The store outlives this loop pass, but the has_slots destructor disconnects the slot, so no
    // later signal reaches a dead counter or the local it points to.
    struct Counter : sigslot::has_slots<> {
      int* n;
      void On(int) { ++*n; }
    } counter;
    counter.n = &changes;
    store.changed.connect(&counter, &Counter::On);
    ASSERT_TRUE(store.ReadLocalFile());
    EXPECT_EQ(1, changes);
    // Summing the four containers lets one check serve each kind, and an entry that landed in
    // another kind's container would still be counted.
    auto items = [&] {
      return store.topTrader().size() + store.exec().size() + store.publicFund().size() + store.blockTrade().size();
    };
    ASSERT_EQ(1u, items());
    ui_controls_test::ClientLogCapture log;
    // Forty bytes end each sample before its closing tags: the top-trader text stops after
    // "<stockCode>60", the public-fund text inside the "<stockCode" tag itself.
    Write(store, std::string(c.good).substr(0, 40));
    EXPECT_FALSE(store.ReadLocalFile());
    EXPECT_EQ(1u, items());
    EXPECT_EQ(1, changes);  // no redraw for a file that was not read
    EXPECT_TRUE(log.Contains(WideToUtf8(Utf8ToWide(c.line)))) << log.Joined();
    // A missing file and one without "list" leave the store too, without an error line.
    Write(store, "<other/>");
    EXPECT_FALSE(store.ReadLocalFile());
    std::filesystem::remove(WideToUtf8(store.XmlPath()));
    EXPECT_FALSE(store.ReadLocalFile());
    EXPECT_EQ(1u, items());
  }
}

TEST_F(DateFileStoreTest, AFileAboveTheCapIsNotRead) {
  DateFileStore& store = DateFileStore::Get(DateFileKind::kTopTrader);
  Write(store, "<list><StockHeroOnListDate><stockCode>1</stockCode><listDates>20261216</listDates></StockHeroOnListDate></list>");
  // Growing the file pads it with zero bytes, so the document at its front is still well formed
  // and the one byte over the cap is the reason for the refusal.
  std::filesystem::resize_file(WideToUtf8(store.XmlPath()), DateFileStore::kMaxFileBytes + 1);
  EXPECT_FALSE(store.ReadLocalFile());
  EXPECT_TRUE(store.topTrader().empty());
  std::filesystem::resize_file(WideToUtf8(store.XmlPath()), DateFileStore::kMaxFileBytes);
  // At the cap the file is read (its zero bytes after the document end the text).
  EXPECT_TRUE(store.ReadLocalFile());
  EXPECT_EQ(1u, store.topTrader().size());
}

}  // namespace
}  // namespace kline_marks
