// A lost quote connection with a history pull pending, the reconnection to the next server,
// and an error answer of a pending request.
#include <climits>
#include <string>

#include "charts/kline/tests/kline_test_util.h"
#include "data_center/datacenter_manager.h"

namespace kline_tests {
namespace {

using KLineReconnectTest = KLineTest;

bool TodayMovedWithTheQuote(CKLineChartPanelUI& chart, int trade_date) {
  structs::HStockHq quote;
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", quote)) return false;
  const auto& bars = chart.GetPeriodData(0)->bars;
  const auto it = bars.find(kline::DayKey(trade_date));
  return it != bars.end() && quote.lVolume > 0 && it->second.lVolume == quote.lVolume;
}

TEST_F(KLineReconnectTest, APullPendingWhenTheServerDiesDoesNotBlockTheNewConnection) {
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  structs::ServerAddrInfo next{"127.0.0.1", second.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  // The first server stops answering; a history pull is left pending when it dies.
  quote_server().InjectFault(wire::QuoteServer::Fault::kSilence);
  const size_t before = FrameCount();
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  ASSERT_TRUE(quote_server().WaitForFrame({-1, kCmdKLineDay, ",300$"}, before));
  ASSERT_NE(INT_MAX, chart->GetPeriodData(0)->nHisReqID);
  quote_server().Stop();
  ASSERT_TRUE(WaitForLinkUp(2));
  // On the new connection: one subscription and one push registration.
  const std::string today = std::to_string(trade_date_);
  ASSERT_TRUE(RunUntil([&] {
    return SubscribeFrames(second, R"(100600000=\+100,\+102,\+120,\+123)") == 1 &&
           Commands(second, kCmdKLineDay, "100600000=" + today + ",300").size() == 1;
  })) << SubscribeFrames(second, ".*") << " " << Commands(second, kCmdKLineDay).size() << " "
      << (second.Frames().empty() ? "" : second.Frames().back().text);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  EXPECT_EQ(INT_MAX, chart->GetPeriodData(0)->nHisReqID);
  EXPECT_EQ(600000, Peer(chart).m_nHqReqID);
  // Pushes move the last bar again, and history pulls go out again.
  for (int i = 0; i < 3; ++i) second.Tick();
  ASSERT_TRUE(RunUntil([&] { return TodayMovedWithTheQuote(*chart, trade_date_); }));
  const size_t pulls = second.Frames().size();
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  EXPECT_TRUE(second.WaitForFrame({-1, kCmdKLineDay, ",300$"}, pulls));
  EXPECT_EQ(1u, SubscribeFrames(second, R"(100600000=\+100,\+102,\+120,\+123)"));
}

TEST_F(KLineReconnectTest, AnErrorAnswerClearsItsPendingIdAndTheNextPullIsSent) {
  auto chart = DayChart(1, L"600000");
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  quote_server().InjectFault(wire::QuoteServer::Fault::kSilence);
  size_t before = FrameCount();
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  ASSERT_TRUE(quote_server().WaitForFrame({-1, kCmdKLineDay, ",300$"}, before));
  const int32_t pending = chart->GetPeriodData(0)->nHisReqID;
  ASSERT_NE(INT_MAX, pending);
  // While it is pending, a further pull sends nothing.
  before = FrameCount();
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  size_t marker = Barrier();
  EXPECT_EQ(Commands(kCmdKLineDay, ".*", before).size(), Commands(kCmdKLineDay, ".*", marker).size());
  structs::RegKLine_req req = PufaDayRequest(0);
  structs::ResultMsg error;
  error.code = 5;
  error.nReqId = pending;
  data_center::GetRegKLineSignal().emit(structs::RegKLine_ans(), req, error);
  EXPECT_EQ(INT_MAX, chart->GetPeriodData(0)->nHisReqID);
  before = FrameCount();
  chart->KLineDataReq(KLStruct::eShiftLeft, false);
  EXPECT_TRUE(quote_server().WaitForFrame({-1, kCmdKLineDay, ",300$"}, before));
}

}  // namespace
}  // namespace kline_tests
