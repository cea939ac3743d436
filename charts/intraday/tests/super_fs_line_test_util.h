// What the compact intraday chart's tests share: the intraday fixture with the chart registered
// and its process-wide clock and time marks put back, a chart in a window as the order-book pane
// sets it up, hand-built quotes for the hub and pushed snapshots for the quote server.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "charts/intraday/super_fs_line_chart.h"
#include "charts/intraday/tests/super_fs_line_chart_peer.h"
#include "charts/intraday/tests/intraday_paint_util.h"
#include "data_center/structs/quote_push_records.h"

namespace intraday_tests {

// Prices come from the wire in ten-thousandths: compare them as prices.
inline bool SamePrice(double a, double b) { return std::fabs(a - b) < 1e-9; }

// Counts the quotes of Shanghai 600000 that the hub hands to windows.
struct SfsQuoteSpy : sigslot::has_slots<sigslot::multi_threaded_local> {
  int quotes = 0;
  void On(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const structs::ResultMsg&) {
    for (const auto& q : ans) quotes += q.shtMarket == 1 && q.sCode == "600000";
  }
};

class SuperFSLineTest : public IntradayTest {
 protected:
  void SetUp() override {
    IntradayTest::SetUp();
    RegisterSuperFSLineChartControl();
    CSuperFSLineChartUI::ResetSharedStateForTests();
    data_center::GetStockHqSignal().connect(&spy_, &SfsQuoteSpy::On);
  }
  void TearDown() override {
    window_.reset();
    CSuperFSLineChartUI::ResetSharedStateForTests();
    IntradayTest::TearDown();
  }

  // A chart in a window of its own, as the pane finds it: named "kline", period 100, bound to
  // Shanghai 600000, laid out over the window; shown only when `show`.
  CSuperFSLineChartUI* OpenChart(int width, int height, int simple_mode, bool show) {
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<VerticalLayout bkcolor=\"#FF090910\"><SuperFSLineChart name=\"kline\"/></VerticalLayout>", width, height));
    HWND hwnd = window_->Open(0, 0, width, height);
    PumpUntilIdle();
    auto* chart = Find<CSuperFSLineChartUI>(hwnd, L"kline");
    if (chart == nullptr) return nullptr;
    chart->SetHostWnd(hwnd);
    Peer(chart).m_nSimpleMode = simple_mode;
    Peer(chart).m_nPeriod = 100;
    chart->SetStock(1, L"600000", INT_MAX);
    chart->SetPos(chart->GetPos());
    if (show) chart->OnVisible(true);
    return chart;
  }

  // A chart without a window, bound, with `minutes` minutes of today from 09:30 and the
  // reference price 10, laid out over width x height.
  static void Fill(CSuperFSLineChartUI& chart, int trade_date, int minutes, int width = 800, int height = 400,
                   const std::function<double(int)>& price = [](int i) { return 10.0 + 0.01 * (i % 7); }) {
    if (Peer(chart).m_nMarket == -1) chart.SetStock(1, L"600000", INT_MAX);
    Peer(chart).m_mapDayMin[trade_date] = MinuteDay(minutes, price);
    Peer(chart).m_dPreClose = 10.0;
    chart.left = chart.top = 0;
    chart.right = width;
    chart.bottom = height;
    chart.Layout();
    chart.CalcRange();
    chart.ResetCurData();
  }

  static std::vector<structs::MinItem>& Day(CSuperFSLineChartUI* chart, int date) {
    return Peer(chart).m_mapDayMin[date];
  }

  // A quote as the store hands it over: day, hhmmss, price and the day's lots so far.
  structs::HStockHq Quote(int hhmmss, double price, int64_t lots, const char* code = "600000", int16_t market = 1) {
    structs::HStockHq q;
    q.shtMarket = market;
    q.sCode = code;
    q.dNowPrice = price;
    q.dHigh = q.dLow = price;
    q.dPreClose = 10.0;
    q.lVolume = lots;
    q.dAmount = 0;
    q.depth.dAvgPrice = price;
    q.depth.iDate = trade_date_;
    q.depth.iTime = hhmmss;
    q.depth.iMinute = hhmmss / 10000 * 60 + hhmmss / 100 % 100;
    q.depth.vBuyp.clear();
    q.depth.vBuyv.clear();
    q.depth.vSellp.clear();
    q.depth.vSellv.clear();
    return q;
  }
  static void Emit(const structs::HStockHq& q) {
    structs::RegStockHq_ans ans;
    ans.push_back(q);
    data_center::GetStockHqSignal().emit(ans, structs::RegStockHq_req(), structs::ResultMsg());
  }

  // Waits until the shown chart is registered and has merged everything the server sent so far:
  // a marker quote for the newest minute, pushed after the registration, reaches the chart last.
  // The server answers the minute query only once its market has traded a minute.
  // The registration's own quote comes first: the marker waits for it, or that quote could
  // arrive after the marker and change the minutes a test has just set. After a reconnect the
  // test zeroes spy_.quotes so that the new connection's quote is waited for.
  bool SettleFeed(CSuperFSLineChartUI* chart, wire::QuoteServer* server = nullptr) {
    if (!RunUntil([&] { return HqRef(kPufa, 120) == 1 && Peer(chart).m_nMinReqId == INT_MAX && spy_.quotes > 0; }))
      return false;
    const auto& day = Peer(chart).m_mapDayMin[trade_date_];
    const int last = day.empty() ? 570 : std::max<int>(day.back().shtMinute, 570);
    const int m = last == 570 ? 570 : last - 1;  // 09:30:00 ends in 570, hh:mm:30 in the next minute
    const int hhmmss = last == 570 ? 93000 : m / 60 * 10000 + m % 60 * 100 + 30;
    if (!RunUntil([&] { return PushSnapshot(hhmmss, 9.87, 0, kPufa, server) == 1; })) return false;
    const bool seen = RunUntil([&] {
      for (const auto& record : Peer(chart).m_mapDayMin[trade_date_]) {
        if (SamePrice(record.dPrice, 9.87)) return true;
      }
      return false;
    });
    PumpUntilIdle();
    return seen;
  }

  // A pushed price snapshot of Shanghai 600000 at hhmmss with the day's volume in lots.
  size_t PushSnapshot(int hhmmss, double price, int64_t lots, int32_t security = kPufa,
                      wire::QuoteServer* server = nullptr) {
    wire::Snapshot s;
    s.security = security;
    s.time = hhmmss * 1000;
    s.pre_close = 100000;
    s.open = s.high = s.low = s.last = static_cast<uint32_t>(price * 10000 + 0.5);
    s.volume = lots * 100;
    s.amount = static_cast<int64_t>(price * static_cast<double>(lots) * 100 * 100);
    return (server ? *server : quote_server()).PushQuote(100, security, wire::SnapshotPush(s));
  }

  SfsQuoteSpy spy_;
};

}  // namespace intraday_tests
