// The money-flow page opened in the main window on the seeded market: the page fixture with
// the page registered and a fresh trading-day calendar, and the steps its tests share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/block_money_flow_page.h"
#include "shell/page_tag_handler.h"
#include "shell/tests/null_page_tag_handler.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "win32/format.h"

namespace money_flow_test {

using MoneyFlowPage = MarketHuShenToolBlockMoneyFlowPanel;
constexpr const char* kDaysKey = "IDR_URL_GET_HIS_MFLOW_TRADE_DATE";
constexpr const char* kBlocksKey = "IDR_URL_GET_BLOCK_HIS_MFLOW";
constexpr const char* kStocksKey = "IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW";

// What the page asks the window to open: each paging command (its start and list) and each
// show with its indicator request.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  // Notes the command and hands out ids 1, 2, 3 in turn. ShowSingleStock and ShowBlockStock write
  // the id they receive after "#", so a test can match a show to the command before it. A list
  // command reads like "list 1 of 1:600000 0:000001".
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    // The cast gives null both for another kind of command and for none at all, so the else branch
    // tells these apart.
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
    if (list) {
      std::wstring codes;
      for (const StockCodeItem& item : list->List()) codes += platform::FormatW(L" %d:%s", item.market, item.code.c_str());
      calls.push_back(platform::FormatW(L"list %d of", list->Index()) + codes);
    } else {
      calls.push_back(command ? L"code order" : L"no command");
    }
    return ++ids;
  }
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int reserved,
                       uint16_t source, global::ZBConfigs configs) override {
    std::wstring indicators;
    // An indicator adds its key and two digits, show and then addOnly, so "[key 10]" is shown and
    // not add-only.
    for (const auto& [key, item] : configs.items)
      indicators += platform::FormatW(L" [%s %d%d]", key.c_str(), item.show ? 1 : 0, item.addOnly ? 1 : 0);
    calls.push_back(platform::FormatW(L"single %d:%s '%s' #%d %d %d switch %d", market, code.c_str(), name.c_str(), id,
                                      reserved, source, configs.switchStock ? 1 : 0) +
                    indicators);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int, int source,
                      global::ZBConfigs configs) override {
    calls.push_back(platform::FormatW(L"block %s '%s' #%d %d items %d", code.c_str(), name.c_str(), id, source,
                                      static_cast<int>(configs.items.size())));
  }
  std::vector<std::wstring> calls;
  int32_t ids = 0;
};

// The real controller, noting when the page loads, subscribes and releases it; a subscription
// notes what |note| tells when it is set (the page's state at that moment).
class RecordingController : public MarketBlockMoneyFlowController {
 public:
  using Note = std::shared_ptr<std::function<std::string()>>;
  // The record and the note are shared with the fixture, so they live on when the page destroys
  // its controller.
  RecordingController(std::shared_ptr<std::vector<std::string>> calls, Note note)
      : calls_(std::move(calls)), note_(std::move(note)) {}
  void LoadLists() override {
    // Noted before the real work, so the record keeps the order of the calls even if one leads to
    // another.
    calls_->push_back("LoadLists");
    MarketBlockMoneyFlowController::LoadLists();
  }
  void Subscribe() override {
    // The shared function is empty until a test sets it. It runs before the real subscription, so
    // it tells the state the page had on the way in.
    calls_->push_back(*note_ ? "Subscribe " + (*note_)() : "Subscribe");
    MarketBlockMoneyFlowController::Subscribe();
  }
  void Unsubscribe() override {
    calls_->push_back("Unsubscribe");
    MarketBlockMoneyFlowController::Unsubscribe();
  }

 private:
  std::shared_ptr<std::vector<std::string>> calls_;
  Note note_;
};

class BlockMoneyFlowPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // The days and the history rows are the seeded market's.
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    // The calendar is a singleton: it is cleared before the page fixture starts and again after it
    // ends, so no test inherits another's days.
    TradeDayMgr::GetInstance()->Clear();
    SeededMarketPageFixture::SetUp();
  }
  void TearDown() override {
    // The window gets its own handler back before the base tears down, since handler_ is a member
    // and goes with this fixture.
    if (handler_taken_) RegisterPageTagHandler(window(), window_handler_);
    SeededMarketPageFixture::TearDown();
    TradeDayMgr::GetInstance()->Clear();
  }
  // Null when the page did not open or is of another type, so callers have to check the result
  // before using it.
  MoneyFlowPage* Open() {
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(MoneyFlowPage::kType)) return nullptr;
    auto* page = dynamic_cast<MoneyFlowPage*>(qrvl_testing::PageFixture::Page());
    // The day list has come and made its last day the page's.
    if (page) {
      EXPECT_TRUE(RunUntil([&] { return page->trade_date() != 0; })) << "no trading day arrived";
    }
    return page;
  }
  template <class T = DuiLib::CControlUI>
  T* Find(MoneyFlowPage* page, const wchar_t* name) {
    return dynamic_cast<T*>(page->GetManager()->FindSubControlByName(page, name));
  }
  void Click(MoneyFlowPage* page, const wchar_t* name) {
    page->GetManager()->SendNotify(Find(page, name), DUI_MSGTYPE_CLICK, 0, 0, false);
    PumpUntilIdle();
  }
  void Choose(MoneyFlowPage* page, const wchar_t* option) {
    Find<DuiLib::COptionUI>(page, option)->Selected(true);
    PumpUntilIdle();
  }
  int TabOf(MoneyFlowPage* page, const wchar_t* name) { return Find<DuiLib::CTabLayoutUI>(page, name)->GetCurSel(); }
  std::wstring Label(MoneyFlowPage* page) { return Find(page, L"block_name_label")->GetText().GetData(); }
  static qrvl_testing::HttpReply Reply(int status, const std::string& body) {
    qrvl_testing::HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
  }
  size_t Sent(const char* key) { return web_service().RequestsFor(key).size(); }
  std::string LastBody(const char* key) {
    const auto got = web_service().RequestsFor(key);
    return got.empty() ? "<none>" : got.back().body;
  }
  // The count is a total, not an increase: to wait for one more request, take Sent(key) first and
  // pass that plus 1.
  bool WaitSent(const char* key, size_t count) { return RunUntil([&] { return Sent(key) >= count; }); }
  // The chart is asked for items from 0 up until it refuses; a missing chart counts as 0 bars.
  int Bars(MoneyFlowPage* page) {
    auto* chart = Find<CBarChartExUI>(page, L"swyj_block_money_flow_bar");
    charts::BarChartExItem item;
    int n = 0;
    while (chart && chart->GetItem(n, item)) ++n;
    return n;
  }

  // The window's page-tag handler replaced by the recording one, after the window opened.
  void RecordOpenings() {
    // Call this once in a test: a second call would keep the recorder as the handler to restore.
    window_handler_ = FindPageTagHandler(window());
    handler_taken_ = true;
    RegisterPageTagHandler(window(), &handler_);
  }

  RecordingHandler handler_;
  global::IPageTagHandler* window_handler_ = nullptr;
  // A flag of its own, so that even a null window handler would be put back.
  bool handler_taken_ = false;
  // The controller's calls, taken and cleared by Calls().
  std::vector<std::string> Calls() {
    std::vector<std::string> taken;
    // The swap empties the shared vector in place; the controller goes on writing to the same one.
    taken.swap(*controller_calls_);
    return taken;
  }
  MarketPageCreator RecordingCreator() {
    return [calls = controller_calls_, note = subscribe_note_](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
      return std::make_unique<MoneyFlowPage>(context, std::make_unique<RecordingController>(calls, note));
    };
  }

  std::shared_ptr<std::vector<std::string>> controller_calls_ = std::make_shared<std::vector<std::string>>();
  RecordingController::Note subscribe_note_ = std::make_shared<std::function<std::string()>>();
  // Must stay below the two pointers above: members are initialised in declaration order, and
  // RecordingCreator() copies both of them, so they have to be built by then.
  page_kit::ScopedPageRegistration page_{MoneyFlowPage::kType, RecordingCreator()};
};

}  // namespace money_flow_test
