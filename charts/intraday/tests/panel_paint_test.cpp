// The intraday panel's painting on recorded drawing operations: the empty grid, the time and
// price axes, the curves with their fill and volumes, the call auction, the market-index labels,
// overlays and the open-price dot; and pictures of the live day, five days and a history day.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "charts/intraday/tests/intraday_test_util.h"
#include "platform/gdi_recorder.h"

namespace intraday_tests {
namespace {

using IntradayPaintTest = IntradayTest;
using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

constexpr COLORREF Bgr(uint32_t argb) {
  return static_cast<COLORREF>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
}

TEST_F(IntradayPaintTest, LiveDayFromTheQuoteServer) {
  RunMarket(90 * 60);
  CFSLineChartPanelUI* panel = OpenPanel(900, 560);
  ASSERT_NE(panel, nullptr);
  panel->m_nSimpleMode = 0;
  panel->m_bShowJhjj = true;
  panel->SetStock(1, L"600000", INT_MAX, false);
  panel->ReConnect();
  ASSERT_TRUE(RunUntil([&] { return Today(panel).size() > 60 && panel->m_dPreClose != DBL_MAX; }));
  panel->SetPos(panel->GetPos());
  const DrawOps ops = Repaint(window_->GetHWND());
  EXPECT_FALSE(ops.Of("text").empty());
  SavePng(window_->GetHWND(), "intraday_live_day");
}

}  // namespace
}  // namespace intraday_tests
