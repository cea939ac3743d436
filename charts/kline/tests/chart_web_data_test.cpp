// The web-fed indicator series on the K-line chart: a reply reaches the indicator manager and
// the chart's formulas only when it answers the chart's own request for its own security; the
// kinds that no request asks for yet take the same road; the reference security of the
// strength series is kept subscribed.
#include <fstream>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"
#include "webapi/web_records.h"

namespace kline_tests {
namespace {

// A formula reading the indicator-data series (request 601).
const char kWebDataFormulas[] = R"(
formula KSHX
id 9301
desc shx series
region sub
body
S:GPJYVALUE(1,0,0);
end
)";

class KLineWebDataTest : public KLineChartTest {
 protected:
  const char* ExtraFormulas() const override { return kWebDataFormulas; }

  // The values of the region's first output over the bars of the last calculation.
  static std::vector<float> Output(CKLineChartPanelUI& chart, int region) {
    const tagTREGION* r = chart.RegionList()->GetRegion(region);
    const ZBModul* zb = r ? r->GetZBAt(0) : nullptr;
    if (!zb || zb->outputs.empty()) return {};
    const std::vector<float>& values = zb->outputs[0];
    return std::vector<float>(values.begin(), values.begin() + std::min<size_t>(values.size(), zb->data_length));
  }
};

TEST_F(KLineWebDataTest, AShxReplyFeedsTheFormulasOnlyForTheChartsRequestAndSecurity) {
  const KLineBarMap bars = DayBars(6);
  auto chart = FedChart(bars);
  BindQuietly(*chart, 1, L"600000");
  ASSERT_TRUE(chart->AddZB(L"KSHX"));
  const int region = chart->RegionList()->GetRegionCount() - 1;
  Peer(chart).m_nZbFileReqID = 42;
  std::vector<int32_t> dates;
  for (const auto& bar : bars) dates.push_back(bar.second.iDate);
  data_web_signal::GetZbDataShxRsp rsp;
  rsp.id = 42;
  rsp.stockId = 100600000;
  rsp.table[dates[1]].value64 = 7;
  rsp.table[dates[4]].value64 = 9;
  const std::vector<float> none(dates.size(), 0.0f);
  ASSERT_EQ(none, Output(*chart, region));

  struct Case {
    const char* name;
    int ok;
    int64_t id;
    int32_t security;
  } ignored[] = {
      {"the request before a rebinding", 1, 41, 100600000},
      {"another security", 1, 42, 100600036},
      {"a failed reply", 0, 42, 100600000},
  };
  for (const Case& c : ignored) {
    SCOPED_TRACE(c.name);
    data_web_signal::GetZbDataShxRsp other = rsp;
    other.id = c.id;
    other.stockId = c.security;
    chart->OnZbDataShx(c.ok, other);
    EXPECT_EQ(none, Output(*chart, region));
  }
  // The chart's own reply: every bar reads the record of its date or the one before it.
  chart->OnZbDataShx(1, rsp);
  EXPECT_EQ((std::vector<float>{0, 7, 7, 7, 9, 9}), Output(*chart, region));
}

TEST_F(KLineWebDataTest, TheStrengthReplyKeepsItsReferenceSecuritySubscribed) {
  ASSERT_TRUE(RunUntil([] { return data_center::net::HqConnection::GetInstance()->connected(); }));
  auto chart = FedChart(DayBars(6));
  BindQuietly(*chart, 1, L"600000");
  Peer(chart).m_nCIReqID = 5;
  data_web_signal::GetZbDataCIRsp rsp;
  rsp.id = 5;
  rsp.stockId = 100600000;
  rsp.data[20240102] = {100600036, 100000001, 1, 2};
  const int32_t ref = data_center::GetSecurityID(1, "600036");
  chart->OnZbDataCI(1, rsp);
  EXPECT_TRUE(chart->IsRelatedSecurity(1, "600036"));
  EXPECT_TRUE(RunUntil([&] { return HqRef(ref, 100) > 0; }));
  // The next reply names another: the first one is released.
  rsp.data[20240102].security1 = 200000001;
  chart->OnZbDataCI(1, rsp);
  EXPECT_TRUE(chart->IsRelatedSecurity(0, "000001"));
  EXPECT_FALSE(chart->IsRelatedSecurity(1, "600036"));
  EXPECT_TRUE(RunUntil([&] { return HqRef(ref, 100) == 0; }));
  // A reply of a request that was never sent changes nothing.
  rsp.id = 0;
  rsp.data[20240102].security1 = 100600036;
  chart->OnZbDataCI(1, rsp);
  EXPECT_TRUE(chart->IsRelatedSecurity(0, "000001"));
}

}  // namespace
}  // namespace kline_tests
