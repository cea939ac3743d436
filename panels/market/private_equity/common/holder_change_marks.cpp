/*
 * Fetches the holding changes of one picked fund in a stock and puts them on the K-line chart.
 * Request tells the chart which request and fund name to expect, and OnReply later delivers the
 * data if that request is still the latest. The chart is looked up through a callback at both
 * moments, so it may be absent at either.
 */
#include "panels/market/private_equity/common/holder_change_marks.h"

#include <utility>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/common/row_cells.h"
#include "ui/controls/list_controls_ui.h"
#include "webapi/data_web.h"

namespace private_equity {

HolderChangeMarks::HolderChangeMarks(std::function<CKLineChartPanelUI*()> chart)
    : chart_(std::move(chart)),
      replies_(ui_data::web_answers::GetCirHolderChangeZbData{},
               [this](bool ok, const auto& reply) { OnReply(ok, reply); }) {}

void HolderChangeMarks::Request(int32_t stock, DuiLib::CControlUI* row) {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // One request counts at a time: picking another row drops the earlier one, whose late reply then
  // fails the id check in OnReply.
  if (request_) replies_.Forget(request_);
  request_ = web->GetCirHolderChangeZbData(stock, static_cast<int32_t>(row->GetTag()));
  replies_.Expect(request_);
  if (CKLineChartPanelUI* chart = chart_()) {
    // The cast is unchecked, so callers have to pass a non-null extended list row whose tag is the
    // id to send.
    const market_common::RowCells cells(static_cast<CListContainerElementExUI*>(row));
    DuiLib::CControlUI* name = cells.Find(L"sm_name");
    chart->OnHolderSeriesRequested(request_, WideToAnsi(name ? name->GetText().GetData() : L""));
  }
}

void HolderChangeMarks::OnReply(bool ok, const data_web_signal::GetCirHolderChangeZbDataRsp& reply) {
  if (reply.id != request_) return;
  replies_.Forget(request_);
  request_ = 0;
  CKLineChartPanelUI* chart = chart_();
  // A failed or empty reply returns before anything is removed, so the chart keeps what it shows.
  if (!ok || reply.data.empty() || !chart) return;
  // The chart shows the picked fund's changes alone; it sets the marks and adds the indicator.
  chart->DelAllZB();
  chart->OnCirHolderChangeZbData(1, reply);
}

}  // namespace private_equity
