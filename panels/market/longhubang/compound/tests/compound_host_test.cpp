// The compound-filter rows in the test host on the page fixture, against the seeded market: the
// web service's day list as rows, their quote cells kept live from the quote server by the
// controller, the header and its sort, and the controller's subscriptions as the quote server
// records them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/row_cells.h"
#include "platform/gdi.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/compound/seat_name_width.h"
#include "testing/quote_server/board_subscriptions.h"
#include "panels/market/longhubang/compound/tests/compound_test_host.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/lhb_replies.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/controls/tests/log_capture.h"

namespace longhubang_test {
namespace {

namespace web = qrvl_testing::web;
using longhubang::DateRelation;
namespace column = longhubang::column;

std::wstring CellText(CListContainerElementExUI* row, const wchar_t* name) {
  DuiLib::CLabelUI* label = row ? market_common::RowCells(row).Label(name) : nullptr;
  return label ? label->GetText().str() : L"<none>";
}

class CompoundHostTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // Real fonts only for a picture: fontconfig keeps caches the leak checker reports.
    if (std::getenv("QRVL_TEST_PNG_DIR")) {
      platform::gdi::SetBoxFontMode(false);
    } else {
      longhubang::SetSeatNameMeasure([](const std::wstring& text, int) { return 10.0f * static_cast<float>(text.size()); });
    }
  }
  void TearDown() override {
    longhubang::SetSeatNameMeasure(nullptr);
    SeededMarketPageFixture::TearDown();
  }
  // Opens the host and waits for its rows.
  CompoundTestHost* OpenLoaded() {
    auto* host = dynamic_cast<CompoundTestHost*>(OpenPage(CompoundTestHost::kType));
    if (!host) return nullptr;
    const bool loaded = TickUntil([&] { return host->list()->GetCount() > 0; }, 20);
    return loaded ? host : nullptr;
  }
  std::vector<const qrvl_testing::market::Security*> Listed() const { return web::TopTraderListed(*Model()); }
  void ClickHeader(CompoundTestHost* host, int item) {
    DuiLib::CControlUI* header = host->list()->GetHeader()->GetItemAt(item);
    header->GetManager()->SendNotify(header, DUI_MSGTYPE_HEADERCLICK, static_cast<WPARAM>(item), 0, false);
  }
  // The arrow a header item shows as its fore image (it has no arrow child).
  static std::wstring HeaderArrow(CompoundTestHost* host, int item) {
    const wchar_t* image = host->list()->GetHeader()->GetItemAt(item)->GetForeImage();
    return image ? image : L"";
  }
  // Closes the quote link and waits until a request is refused.
  void DropQuoteLink() {
    quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
    ASSERT_TRUE(RunUntil([] {
      data_center::structs::RegType2StockSimple_req probe;
      probe.eBlockType = 10;
      probe.ePushFlag = data_center::structs::kPushGet;
      int32_t id = 0;
      return !data_center::net::HQ_RegType2StockSimple(probe, &id);
    }));
  }
  // The codes of the host's rows in display order.
  static std::vector<std::wstring> ShownCodes(CompoundTestHost* host) {
    std::vector<std::wstring> codes;
    for (int i = 0; i < host->list()->GetCount(); ++i) codes.push_back(CellText(host->Row(i), L"code"));
    return codes;
  }

  page_kit::ScopedPageRegistration page_{CompoundTestHost::kType, page_kit::KitPageCreator<CompoundTestHost>()};
};

TEST_F(CompoundHostTest, TheDaysListShowsAsCompoundRowsLiveFromTheQuoteServer) {
  CompoundTestHost* host = OpenLoaded();
  ASSERT_NE(nullptr, host);
  const auto listed = Listed();
  ASSERT_EQ(static_cast<int>(listed.size()), host->list()->GetCount());
  EXPECT_FALSE(host->next_day_available()) << "the latest day has no next-day values yet";

  // The header as the user reads it.
  const std::vector<std::wstring> titles = {L"代码", L"名称", L"涨幅", L"最新", L"买入席位", L"买入榜关注席位", L"换手率",
                                            L"席位净买量", L"涨停标签", L"高低位", L"我的自选", L"上榜买比", L"行业分类",
                                            L"概念分类（右键查看全部）", L"成交额", L"买入", L"卖出", L"上榜类型"};
  DuiLib::CListHeaderUI* header = host->list()->GetHeader();
  for (size_t i = 0; i < titles.size(); ++i)
    EXPECT_EQ(titles[i], header->GetItemAt(static_cast<int>(i + 1))->GetText().str()) << i;
  EXPECT_EQ(90, static_cast<int>(header->GetItemAt(5)->GetTag()));
  EXPECT_EQ(L"次日主力净买", header->GetItemAt(20)->GetText().str()) << "the items past the columns are the layout's";
  EXPECT_EQ(212, static_cast<int>(header->GetItemAt(20)->GetTag()));

  // Live: the whole market's pushes reach the rows through the controller, with no call of the
  // test's: every row comes to show a price.
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) > 0; }, 20));
  const int before = host->quote_refreshes();
  ASSERT_TRUE(TickUntil([&] {
    if (host->quote_refreshes() <= before + 1) return false;
    for (int i = 0; i < host->list()->GetCount(); ++i)
      if (CellText(host->Row(i), L"price") == L"---") return false;
    return true;
  }, 20));

  // Held still (no pushes once the boards are released), the cells read what the store holds;
  // today as the list's next day, the next-day cell and its criterion read the live money flow.
  host->controller().StopGetData();
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) == 0; }, 20));
  ASSERT_TRUE(WaitForServerToCatchUp());
  PumpUntilIdle();
  host->set_relation(DateRelation::kSecondLatest);
  // Pushes the server sent before it let the boards go may still be on their way into the store:
  // the rows are compared with it once a refresh leaves nothing to differ.
  struct Expected {
    std::wstring price, next_day;
  };
  const auto expected_of = [&](int i) {
    const auto& stock = host->stocks()[static_cast<size_t>(host->RecordOf(i))];
    data_center::structs::HStockHq quote;
    data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(stock.market), stock.code, quote);
    data_center::MarketCodeInfo info;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(stock.market), stock.code, info);
    const double shown = quote.depth.shtTradeStatus == 9 ? quote.dPreClose : quote.dNowPrice;
    const double live = host->GetQuoteValue(static_cast<int16_t>(stock.market), stock.code);
    return Expected{FormatDecimal(info.cDecimals, shown),
                    live == data_center::structs::kInvalidDouble ? L"none" : FormatNumberWithUnit(live)};
  };
  for (int i = 0; i < host->list()->GetCount(); ++i) ASSERT_GE(host->RecordOf(i), 0);
  // Compared in the same moment as the refresh: a push still on its way may change the store
  // again afterwards, until the next refresh.
  const auto rows_match = [&] {
    for (int i = 0; i < host->list()->GetCount(); ++i) {
      const Expected e = expected_of(i);
      if (e.next_day == L"none" || e.price != CellText(host->Row(i), L"price") ||
          e.next_day != CellText(host->Row(i), L"next_day_main_net_in"))
        return false;
    }
    return true;
  };
  const bool matched = RunUntil([&] {
    host->OnQuotesUpdated();
    return rows_match();
  });
  EXPECT_TRUE(matched) << "the rows never read what the store holds";
  for (int i = 0; !matched && i < host->list()->GetCount(); ++i) {
    CListContainerElementExUI* row = host->Row(i);
    SCOPED_TRACE(host->stocks()[static_cast<size_t>(host->RecordOf(i))].code);
    const Expected e = expected_of(i);
    EXPECT_EQ(e.price, CellText(row, L"price"));
    EXPECT_NE(L"none", e.next_day);
    EXPECT_EQ(e.next_day, CellText(row, L"next_day_main_net_in"));
  }
  std::vector<std::string> rising;
  for (const auto& stock : host->stocks()) {
    if (host->GetQuoteValue(static_cast<int16_t>(stock.market), stock.code) > 0) rising.push_back(stock.code);
  }
  longhubang::LhbZxsbCriteriaNextDayMainZj next_day(host);
  longhubang::ZxsbRows all = host->stocks();
  std::vector<std::string> kept;
  for (const auto& stock : next_day.Filter(all)) kept.push_back(stock.code);
  EXPECT_EQ(rising, kept);
  EXPECT_FALSE(rising.empty());

  // The canned stocks as the user reads them: names, stars, seat icons, shares, blocks.
  for (int i = 0; i < host->list()->GetCount(); ++i) {
    CListContainerElementExUI* row = host->Row(i);
    ASSERT_GE(host->RecordOf(i), 0);
    const size_t at = static_cast<size_t>(host->RecordOf(i));
    const auto& s = *listed[at];
    SCOPED_TRACE(s.CodeText());
    const auto& stock = host->stocks()[at];
    EXPECT_EQ(std::to_wstring(data_center::GetSecurityID(static_cast<int16_t>(s.market), s.CodeText())),
              row->GetUserData().str());
    EXPECT_EQ(static_cast<UINT_PTR>(stock.waveType), row->GetTag());
    EXPECT_EQ(Utf8ToWide(s.name), CellText(row, L"name"));
    static const wchar_t* const kStars[] = {L"---", L"一星", L"二星", L"三星"};
    EXPECT_EQ(kStars[at % 4], CellText(row, L"star"));
    EXPECT_NE(std::wstring::npos, CellText(row, L"buy_seat").find(L"{i panel_layout/res/lhpxw.png 6 " +
                                                                 std::to_wstring(at % 5) + L"}"));
    wchar_t share[32];
    std::swprintf(share, 32, L"%.2f%%", stock.buyAllMoney / stock.tradeMoney * 100);
    EXPECT_EQ(share, CellText(row, L"buy_rate"));
    if (s.sw_level1 >= 0 && s.sw_level2 >= 0) {
      EXPECT_EQ(Utf8ToWide(Model()->blocks()[s.sw_level1].name) + L"-" + Utf8ToWide(Model()->blocks()[s.sw_level2].name),
                CellText(row, L"hy_catefory"));
    }
    EXPECT_NE(L"", CellText(row, L"gn_catefory"));
  }
  // What the window draws: the first stock's name and the header's titles.
  const std::vector<std::wstring> drawn = TextsOf("");
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), Utf8ToWide(listed[0]->name)));
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), L"上榜买比"));
  SavePagePng("compound_filter_rows");
}

TEST_F(CompoundHostTest, HeaderClicksSortByTheColumnsValues) {
  CompoundTestHost* host = OpenLoaded();
  ASSERT_NE(nullptr, host);
  // The rows keep their order while values would move them: values of the test's own.
  const int n = host->list()->GetCount();
  ASSERT_GE(n, 4);
  for (int i = 0; i < n; ++i) {
    CListContainerElementExUI* row = host->Row(i);
    row->SetItemValue(column::kSeatNetBuy, MakeFloatVariant(static_cast<float>(i % 3)));
    row->SetItemValue(column::kLimitUp, MakeIntVariant(i));
  }
  const std::vector<std::wstring> start = ShownCodes(host);
  const auto values_of = [&](int key) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      const VARIANT* value = host->Row(i)->GetItemValue(key);
      v.push_back(value->vt == VT_R4 ? value->fltVal : value->lVal);
    }
    return v;
  };

  ClickHeader(host, 8);  // seat net buy: descending first
  std::vector<double> v = values_of(column::kSeatNetBuy);
  EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
  EXPECT_EQ(column::kSeatNetBuy, host->sort().column());
  EXPECT_FALSE(host->sort().ascending());
  EXPECT_EQ(L"1", CellText(host->Row(0), L"index"));
  EXPECT_EQ(std::to_wstring(n), CellText(host->Row(n - 1), L"index"));
  EXPECT_NE(L"", HeaderArrow(host, 8));
  ClickHeader(host, 8);  // again: ascending
  v = values_of(column::kSeatNetBuy);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_TRUE(host->sort().ascending());
  ClickHeader(host, 9);  // another column keeps the direction
  v = values_of(column::kLimitUp);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_TRUE(host->sort().ascending());
  EXPECT_EQ(L"", HeaderArrow(host, 8)) << "the arrow moved";
  EXPECT_NE(L"", HeaderArrow(host, 9));

  const std::vector<std::wstring> sorted = ShownCodes(host);
  ClickHeader(host, 0);   // the number column
  ClickHeader(host, 14);  // the concept column
  EXPECT_EQ(sorted, ShownCodes(host));
  EXPECT_EQ(column::kLimitUp, host->sort().column());
  EXPECT_NE(start.size(), 0u);
}

TEST_F(CompoundHostTest, CompareRowsTiesFloatsWithin1e6AndMismatchedValues) {
  CompoundTestHost* host = OpenLoaded();
  ASSERT_NE(nullptr, host);
  CListContainerElementExUI* a = host->Row(0);
  CListContainerElementExUI* b = host->Row(1);
  ClickHeader(host, 8);  // seat net buy, descending
  const struct {
    const char* what;
    VARIANT va, vb;
    int descending;
  } cases[] = {
      {"floats 1e-7 apart tie", MakeFloatVariant(0.5f), MakeFloatVariant(0.5f + 1.2e-7f), 0},
      {"floats apart", MakeFloatVariant(2.0f), MakeFloatVariant(1.0f), -1},
      {"ints", MakeIntVariant(1), MakeIntVariant(3), 1},
      {"types that differ", MakeIntVariant(1), MakeFloatVariant(3.0f), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a->SetItemValue(column::kSeatNetBuy, c.va);
    b->SetItemValue(column::kSeatNetBuy, c.vb);
    EXPECT_EQ(c.descending, host->sort().CompareRows(a, b));
  }
  a->SetItemText(column::kSeatNetBuy, L"b");
  b->SetItemText(column::kSeatNetBuy, L"a");
  EXPECT_EQ(-1, host->sort().CompareRows(a, b)) << "text, descending";
  EXPECT_EQ(0, host->sort().CompareRows(a, nullptr));
  EXPECT_EQ(0, host->sort().CompareRows(a, host->list()->GetHeader()));

  // The list's own item sort through the comparison hook, descending by the values set here.
  const int n = host->list()->GetCount();
  for (int i = 0; i < n; ++i) host->Row(i)->SetItemValue(column::kSeatNetBuy, MakeIntVariant(i));
  const std::vector<std::wstring> before = ShownCodes(host);
  ASSERT_TRUE(host->list()->SortItems(longhubang::CompareListRows, 0));
  EXPECT_EQ(before, ShownCodes(host)) << "no sort given: every pair ties";
  ASSERT_TRUE(host->list()->SortItems(longhubang::CompareListRows, reinterpret_cast<UINT_PTR>(&host->sort())));
  std::vector<std::wstring> reversed(before.rbegin(), before.rend());
  EXPECT_EQ(reversed, ShownCodes(host));
}

TEST_F(CompoundHostTest, TheControllerSubscribesOncePerBoardAndReleasesWhatItHeld) {
  CompoundTestHost* host = OpenLoaded();
  ASSERT_NE(nullptr, host);
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) > 0; }, 20));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(2u, BoardFrames(quote_server(), '+'));
  host->controller().StartGetData();  // shown and started again: nothing more goes out
  Tick();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(2u, BoardFrames(quote_server(), '+'));

  host->controller().StopGetData();
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) == 0; }, 20));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(2u, BoardFrames(quote_server(), '-'));
  host->controller().StopGetData();  // stopped twice: once released
  Tick();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(2u, BoardFrames(quote_server(), '-'));

  // A controller never started releases nothing.
  {
    longhubang::MarketLongHuBangZxsbCompoundFilterController idle;
    idle.StopGetData();
  }
  Tick();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(2u, BoardFrames(quote_server(), '-'));
  EXPECT_EQ(2u, BoardFrames(quote_server(), '+'));
}

TEST_F(CompoundHostTest, StartedWhileOfflineTheControllerGoesLiveAtTheFirstConnect) {
  CompoundTestHost* host = OpenLoaded();
  ASSERT_NE(nullptr, host);
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) > 0; }, 20));
  host->controller().StopGetData();
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) == 0; }, 20));
  DropQuoteLink();
  host->controller().StartGetData();  // refused: the link is down
  EXPECT_TRUE(host->controller().started());
  EXPECT_FALSE(host->controller().feed().registered(0));
  ASSERT_TRUE(TickUntil([&] { return HoldingBoth(quote_server()) > 0; }, 60)) << "registered at the reconnect";
  const int before = host->quote_refreshes();
  ASSERT_TRUE(TickUntil([&] { return host->quote_refreshes() > before; }, 20));
}

class CountingHandler : public longhubang::IHqZxsbCompoundFilterHandlder {
 public:
  void OnQuotesUpdated() override { ++calls; }
  int calls = 0;
};

TEST_F(CompoundHostTest, AnAnswerWithAFailureCodeIsOnlyLogged) {
  ASSERT_NE(nullptr, OpenLoaded());
  CountingHandler handler;
  longhubang::MarketLongHuBangZxsbCompoundFilterController controller;
  controller.SetHandler(&handler);
  controller.StartGetData();
  ASSERT_TRUE(TickUntil([&] { return handler.calls > 0; }, 20));
  const int calls = handler.calls;
  ui_controls_test::ClientLogCapture log;
  data_center::structs::RegType2StockSimple_ans answer;
  answer.resize(3);
  data_center::structs::ResultMsg failed;
  failed.code = -1;
  data_center::GetType2StockSimpleSignal().emit(answer, {}, failed);
  EXPECT_EQ(calls, handler.calls);
  EXPECT_TRUE(log.Contains(
      "MarketLongHuBangZxsbCompoundFilterController::OnType2StockSimpleHQInfoCallback|Enter, All market data ans size=3"));
  controller.StopGetData();
}

}  // namespace
}  // namespace longhubang_test
