/*
 * Asks the web client for the monthly counts once the layout is bound, and again on a retry click,
 * and turns the answer into the data of two line charts. Each request puts the tab on its loading
 * item, and the reply moves it to the charts or to the failure item. Requests and replies are
 * paired by id through the receiver, which drops the older id before a new one is expected.
 */
#include "panels/market/tools/exec/exec_position_per_month_page.h"

#include <utility>

#include "base/util/param_template.h"
#include "panels/market/tools/exec/exec_month_charts.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/line_chart_ui.h"
#include "webapi/data_web.h"

namespace exec_pages {

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolExecPositionPerMonthPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolExecPositionPerMonthPanel::OnNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolExecPositionPerMonthPanel::MarketHuShenToolExecPositionPerMonthPanel(const PageCreateContext& context)
    : MarketHuShenToolExecPositionPerMonthPanel(context, kLayout, nullptr) {}

// The receiver's callback captures this page. The receiver is declared after the fields OnReply
// writes, so it is destroyed before them.
MarketHuShenToolExecPositionPerMonthPanel::MarketHuShenToolExecPositionPerMonthPanel(const PageCreateContext& context,
                                                                                     std::wstring layout, DataWeb* web)
    : KitPageWith(context, std::move(layout)),
      web_(web ? web : DataWeb::GetInstance()),
      replies_(std::make_unique<ui_data::WebAnswerReceiver<data_web_signal::GetExecPerMonthPositionRsp>>(
          ui_data::web_answers::GetExecPerMonthPosition{},
          [this](bool ok, const data_web_signal::GetExecPerMonthPositionRsp& reply) { OnReply(ok, reply); })) {}

// Defaulted here because the header only forward-declares the receiver's template, and the
// unique_ptr needs the whole type to delete it.
MarketHuShenToolExecPositionPerMonthPanel::~MarketHuShenToolExecPositionPerMonthPanel() = default;

std::vector<page_kit::RoleBinding> MarketHuShenToolExecPositionPerMonthPanel::Roles() {
  // The tab is a required role, since Request and OnReply use it untested; a chart missing from
  // the layout leaves its pointer null, which OnReply checks.
  return {
      page_kit::Role("tab", L"tab_main", &tab_),
      page_kit::OptionalRole("increase", L"linechart_add", &increase_chart_),
      page_kit::OptionalRole("decrease", L"linechart_dec", &decrease_chart_),
  };
}

bool MarketHuShenToolExecPositionPerMonthPanel::OnCreated() {
  Request();
  return true;
}

void MarketHuShenToolExecPositionPerMonthPanel::Request() {
  tab_->SelectItem(kTabLoading);
  CParamTemplate params;
  HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST", params);
  // Only the latest request's reply is drawn.
  if (request_id_) replies_->Forget(request_id_);
  request_id_ = request.id;
  // The id is expected before the request is sent, so even an immediate reply finds it registered.
  replies_->Expect(request_id_);
  web_->GetExecPerMonthPosition(request);
}

void MarketHuShenToolExecPositionPerMonthPanel::OnReply(bool ok,
                                                        const data_web_signal::GetExecPerMonthPositionRsp& reply) {
  // A failed reply returns before months_ and the charts are touched, so both keep the data of the
  // last success.
  if (!ok) {
    fw::log::LogError(L"[MarketHuShenToolExecPositionPerMonthPanel] 高管每月加减仓统计请求失败");
    tab_->SelectItem(kTabFailed);
    return;
  }
  tab_->SelectItem(kTabCharts);
  months_ = reply.data;
  const ExecMonthCharts charts = BuildExecMonthCharts(months_);
  if (increase_chart_) increase_chart_->SetData(charts.axis, charts.increase, charts.increase_tips);
  if (decrease_chart_) decrease_chart_->SetData(charts.axis, charts.decrease, charts.decrease_tips);
}

void MarketHuShenToolExecPositionPerMonthPanel::OnNotify(DuiLib::TNotifyUI& msg) {
  // The message map routes clicks by type, not by control, so the sender's name has to be tested.
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && std::wstring(msg.pSender->GetName().GetData()) == L"retry_load") Request();
}

}  // namespace exec_pages
