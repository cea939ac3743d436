// The tool pages' opener against the real code table: each code-table type opens the page it
// should, in the window whose handler the page gives, after the paging command it should.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/tests/null_page_tag_handler.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/detail_paging.h"

namespace {

using market_tools::OpenToolStock;
using market_tools::SectorPageOpenerRules;

// Records the opening calls of one window, one line a call.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  // Ids count up from first_id, so windows given different starts hand out different ids.
  explicit RecordingHandler(int32_t first_id) : next_id_(first_id) {}
  // The handler owns the command and destroys it on return, so its kind is noted as text here. A
  // null command, or one of another type, is noted as "none". A list command also notes the
  // position it starts from.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    std::string kind = "none";
    if (auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get())) {
      kind = "list@" + std::to_string(list->Index());
    } else if (dynamic_cast<SingleDetailPanelJPJLEnter*>(command.get())) {
      kind = "code-table";
    }
    heard.push_back("paging " + kind);
    // A handler made with 100 returns 100, then 101, so no two paging commands of one window share
    // an id.
    return next_id_++;
  }
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t source, global::ZBConfigs) override {
    Add("single", market, code, name, id, source);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int, int source,
                      global::ZBConfigs) override {
    // This call has no market argument; 8 is filled in so that block lines read like the others.
    Add("block", 8, code, name, id, source);
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int, int source,
                      global::ZBConfigs) override {
    Add("index", market, code, name, id, source);
  }
  std::vector<std::string> heard;

 private:
  // Gives lines such as "index 8:971001 <name> #100 from 18", with the text in UTF-8 to match the
  // test's literals.
  void Add(const char* what, int market, const std::wstring& code, const std::wstring& name, int32_t id, int source) {
    heard.push_back(std::string(what) + " " + std::to_string(market) + ":" + WideToUtf8(code) + " " +
                    WideToUtf8(name) + " #" + std::to_string(id) + " from " + std::to_string(source));
  }
  int32_t next_id_;
};

class ToolStockOpenerTest : public qrvl_testing::AppFixture {};

TEST_F(ToolStockOpenerTest, EachTypeOpensItsPageInTheGivenWindow) {
  // The show and the log line need separate columns because they do not go in step: types 22 and
  // 31 open the block page, yet log ShowIndexStock. Types 5 and 11 open nothing.
  const struct Case {
    int16_t type;
    const char* show;  // empty: refused
    const char* log;   // the line after the show
  } cases[] = {
      {1, "index", "ShowIndexStock"},   {6, "index", "ShowIndexStock"},   {22, "block", "ShowIndexStock"},
      {31, "block", "ShowIndexStock"},  {2, "single", "ShowSingleStock"}, {4, "single", "ShowSingleStock"},
      {7, "single", "ShowSingleStock"}, {10, "single", "ShowSingleStock"}, {70, "single", "ShowSingleStock"},
      {75, "single", "ShowSingleStock"}, {5, "", ""},                     {11, "", ""},
  };
  auto* store = data_center::CPTDBEngine::GetInstance();
  std::vector<data_center::MarketCodeInfo> entries;
  for (const Case& c : cases) {
    data_center::MarketCodeInfo info;
    // Gives every type its own six-digit code, such as 971070 for type 70, so a code found in a
    // log or a call points to one row.
    info.sCode = "97" + std::to_string(1000 + c.type);
    // The table takes names in the ANSI code page, while the checks below compare in UTF-8, so a
    // wrong conversion on the way shows up as a wrong name.
    info.sName = Utf8ToAnsi("\xE6\xB5\x8B\xE8\xAF\x95" + std::to_string(c.type));  // 测试N
    info.shtType = c.type;
    entries.push_back(info);
  }
  store->UpdateMarketCodes(8, 1, "", entries);

  RecordingHandler main_window(100), secondary(500);
  // The full table runs against both handlers, since the opener must use the one it is given and
  // not some fixed main window.
  for (RecordingHandler* window : {&main_window, &secondary}) {
    const std::string first = window == &main_window ? "100" : "500";
    for (const Case& c : cases) {
      const std::string code = "97" + std::to_string(1000 + c.type);
      SCOPED_TRACE(code);
      window->heard.clear();
      // A new capture for each row, so the expected counts of 1 cover a single opening.
      ui_controls_test::ClientLogCapture log;
      const bool opened = OpenToolStock(window, SectorPageOpenerRules(), 8, code);
      const std::string name = "\xE6\xB5\x8B\xE8\xAF\x95" + std::to_string(c.type);
      // A refused type must leave the window alone, without even a paging command, and log one
      // line naming the type, market, code and name.
      if (!*c.show) {
        EXPECT_FALSE(opened);
        EXPECT_TRUE(window->heard.empty());
        EXPECT_EQ(1u, log.Holding("type[" + std::to_string(c.type) + "], setcode[8], code[" + code + "], name[" + name + "]."))
            << log.Joined();
        continue;
      }
      EXPECT_TRUE(opened);
      // Stops the test here if a call is absent, because both entries are read next. The order
      // matters too: paging comes first, then the show.
      ASSERT_EQ(2u, window->heard.size());
      EXPECT_EQ("paging code-table", window->heard[0]);
      // Cuts the line at " #", so the id and source do not take part in this comparison.
      EXPECT_EQ(std::string(c.show) + " 8:" + code + " " + name, window->heard[1].substr(0, window->heard[1].find(" #")));
      EXPECT_NE(std::string::npos, window->heard[1].find("from 18"));
      EXPECT_EQ(1u, log.Holding(std::string("[MarketMinePanel] OnNotifyThis ") + c.log + "[")) << log.Joined();
      EXPECT_EQ(1u, log.Holding("UpdateShowSingleDetailEnterInfo[")) << log.Joined();
    }
  }
  // The page's own rows page as a list from the opened one; an unknown code opens nothing.
  std::vector<StockCodeItem> rows;
  for (const char* code : {"971002", "971004", "971007"}) {
    StockCodeItem row;
    row.market = 8;
    row.code = Utf8ToWide(code);
    rows.push_back(row);
  }
  main_window.heard.clear();
  // 971004 is the second of the three rows, so paging starts at index 1. Passing rows is what
  // turns the code-table command into a list.
  EXPECT_TRUE(OpenToolStock(&main_window, SectorPageOpenerRules(), 8, "971004", &rows));
  ASSERT_FALSE(main_window.heard.empty());
  EXPECT_EQ("paging list@1", main_window.heard[0]);
  main_window.heard.clear();
  EXPECT_FALSE(OpenToolStock(&main_window, SectorPageOpenerRules(), 8, "979999"));
  // The code is a known one that opened above, so the null handler alone causes this refusal.
  EXPECT_FALSE(OpenToolStock(nullptr, SectorPageOpenerRules(), 8, "971002"));
  EXPECT_TRUE(main_window.heard.empty());
}

}  // namespace
