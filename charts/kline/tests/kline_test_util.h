// What the K-line chart tests share: the intraday tests' application fixture (code table,
// trading clock, local quote and web servers) with the K-line control registered, the chart's
// today set to the quote server's trading day, and helpers that read the server's recorded
// frames, the oracle of every request test.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/intraday/tests/intraday_test_util.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/hq_request.h"

namespace kline_tests {

namespace wire = qrvl_testing::quote;
namespace structs = data_center::structs;

constexpr int32_t kCmdKLineDay = 90;
constexpr int32_t kCmdKLineWeek = 91;
constexpr int32_t kCmdMoneyFlowByDay = 99;
constexpr int32_t kCmdMoneyFlowByDayEx = 380;

// The host's listener: records the periods the chart reports.
class RecordingListener : public IChartInfoChangedInterface {
 public:
  void OnChartInfoChanged() override { ++infoChanges; }
  void OnChartPeriodChanged(int period) override { periods.push_back(period); }
  int infoChanges = 0;
  std::vector<int> periods;
};

class KLineTest : public intraday_tests::IntradayTest {
 protected:
  void SetUp() override {
    IntradayTest::SetUp();
    RegisterKLineChartControls();
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(
        0, 1, "",
        {intraday_tests::CodeEntry("000001", 7, L"平安银行"), intraday_tests::CodeEntry("200002", 8, L"万科B"),
         intraday_tests::CodeEntry("000002", 7, L"万科A"), intraday_tests::CodeEntry("399001", 1, L"深证成指")});
    kline::SetTodayForTesting(trade_date_);
  }
  void TearDown() override {
    kline::SetTodayForTesting(0);
    IntradayTest::TearDown();
  }

  // A chart in full mode at the day period, bound to `code` and connected; waits for the day
  // period's push answer.
  // A chart on the fixture's web client, whose downloads end with the test.
  std::unique_ptr<CKLineChartPanelUI> NewChart() {
    auto chart = std::make_unique<CKLineChartPanelUI>();
    chart->SetWebClient(&web_client());
    return chart;
  }
  std::unique_ptr<CKLineChartPanelUI> DayChart(int16_t market, const wchar_t* code, int mode = 0) {
    auto chart = NewChart();
    chart->SetShowMode(mode);
    chart->SetPeriod(kline::kPeriodDay);
    chart->SetStock(market, code, true, INT_MAX, 0);
    return chart;
  }
  bool WaitForPushAnswer(CKLineChartPanelUI& chart, int period = kline::kPeriodDay) {
    return RunUntil([&] {
      const CycleData* data = chart.GetPeriodData(period);
      return data && data->nSyncPushReqID == INT_MAX && !data->bars.empty();
    });
  }

  // Frames of the server recorded after `skip` with this command whose text matches entirely.
  static std::vector<wire::ClientMessage> Commands(wire::QuoteServer& server, int32_t command,
                                                   const std::string& pattern = ".*", size_t skip = 0) {
    const std::regex re("^" + pattern + "$");
    std::vector<wire::ClientMessage> out;
    const std::vector<wire::ClientMessage> frames = server.Frames();
    for (size_t i = skip; i < frames.size(); ++i) {
      if (frames[i].command == command && std::regex_match(frames[i].text, re)) out.push_back(frames[i]);
    }
    return out;
  }
  std::vector<wire::ClientMessage> Commands(int32_t command, const std::string& pattern = ".*", size_t skip = 0) {
    return Commands(quote_server(), command, pattern, skip);
  }
  size_t FrameCount() { return quote_server().Frames().size(); }
  // The request of an answer of 600000's day bars, as the hub hands it to the chart.
  static structs::RegKLine_req PufaDayRequest(int32_t pushFlag) {
    structs::RegKLine_req req;
    req.market = 1;
    req.code = "600000";
    req.eLineType = 0;
    req.ePushFlag = pushFlag;
    req.iWantNum = 300;
    return req;
  }
  // Sends a marker request (a money-flow query of 600036) and waits until the server has it:
  // every request the chart sent before it has arrived too. Returns the server's frame count
  // before the marker.
  size_t Barrier() {
    structs::GetStockMFlowByDay_req req;
    req.market = 1;
    req.code = "600036";
    req.iDate = 19990101;
    req.shtNum = 1;
    int32_t id = 0;
    const size_t before = FrameCount();
    EXPECT_TRUE(data_center::net::HQ_GetStockMFlowByDay(req, &id));
    const auto marker = quote_server().WaitForFrame({-1, kCmdMoneyFlowByDay, "=19990101,1$"}, before);
    EXPECT_TRUE(marker.has_value());
    const std::vector<wire::ClientMessage> frames = quote_server().Frames();
    for (size_t i = before; i < frames.size(); ++i) {
      if (frames[i].command == kCmdMoneyFlowByDay && frames[i].text.find("=19990101,1") != std::string::npos) return i;
    }
    return frames.size();
  }

  std::string DayKeyText(int date) const { return std::to_string(date); }
};

}  // namespace kline_tests
