/*
 * Shows a fund's trade results as six bars with loss and profit totals, taken from one web reply.
 * The caller runs SetFund, Reset and Load in that order: SetFund only stores the ids, Reset blanks
 * what the last fund left, and Load sends the request and registers its id with the receiver.
 * OnReply then sums the buckets, scales the chart through ShowBuckets and makes the result
 * visible. The object deletes itself in OnFinalMessage, so it must be made with new.
 */
#include "panels/market/private_equity/common/reward_frame.h"

#include <algorithm>
#include <string>

#include "ui/controls/bar_chart_ui.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_kinds.h"

namespace private_equity {

namespace {

constexpr const wchar_t* kRewardLayout =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/private_equity_reward_frame.xml";
constexpr double kResetMaximum = 11;
constexpr double kLeastMaximum = 10;
constexpr charts::BarSegmentColors kLossBar{0xFF59EC59, 0xFF007A00};
constexpr charts::BarSegmentColors kProfitBar{0xFFFF5E71, 0xFF920011};

}  // namespace

PERewardFrame::PERewardFrame(HWND owner)
    : replies_(ui_data::web_answers::GetCirHolderReturnInvestList{},
               [this](bool ok, const auto& reply) { OnReply(ok, reply); }) {
  // Runs in the body, when every member is ready, because InitWindow is called during it and
  // already fills the controls and the chart data.
  Create(owner, L"PERewardFrame", WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, WS_EX_TOOLWINDOW);
}

PERewardFrame::~PERewardFrame() = default;

DuiLib::CDuiString PERewardFrame::GetSkinFile() { return kRewardLayout; }

void PERewardFrame::InitWindow() {
  result_ = m_PaintManager.FindControl(L"vlayout_rewardframe");
  chart_ = dynamic_cast<CBarChartUI*>(m_PaintManager.FindControl(L"barchart_sm_reward"));
  loss_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"lbl_loss"));
  profit_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"lbl_profit"));
  date_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"lbl_date"));
  Reset();
}

void PERewardFrame::SetFund(int32_t holder_id, int32_t company_id, int32_t products_id, int32_t links_type) {
  holder_id_ = holder_id;
  company_id_ = company_id;
  products_id_ = products_id;
  links_type_ = links_type;
}

void PERewardFrame::Reset() {
  if (result_) result_->SetVisible(false);
  if (loss_) loss_->SetText(L"0");
  if (profit_) profit_->SetText(L"0");
  if (date_) date_->SetText(L"0000-00-00");
  ShowBuckets(data_web_signal::CirHolderReturnInvestItem(), kResetMaximum);
}

void PERewardFrame::Load() {
  if (holder_id_ == -1 || company_id_ == -1 || products_id_ == -1 || links_type_ == -1) return;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // A request still open for the previous fund is forgotten, so its answer cannot overwrite the
  // new fund's figures. An id of 0 means none was sent yet.
  if (request_id_) replies_.Forget(request_id_);
  // The reply is posted to this thread, so it cannot arrive before the id is expected.
  request_id_ = web->GetCirHolderReturnInvestList(holder_id_, company_id_, products_id_, links_type_);
  replies_.Expect(request_id_);
}

void PERewardFrame::ShowBuckets(const data_web_signal::CirHolderReturnInvestItem& counts, double max_value) {
  const struct {
    const wchar_t* legend;
    int32_t count;
    charts::BarSegmentColors colours;
  } buckets[] = {
      {L"<-50%", counts.lossBeyond50, kLossBar}, {L"20-50%", counts.loss50, kLossBar},
      {L"0-20%", counts.loss20, kLossBar},       {L"0-20%", counts.profit20, kProfitBar},
      {L"20-50%", counts.profit50, kProfitBar},  {L">50%", counts.profitBeyond50, kProfitBar},
  };
  charts::BarChartData data;
  for (const auto& b : buckets) {
    charts::BarChartItem item;
    item.label = b.legend;
    item.valueText = std::to_wstring(b.count);
    item.segments[b.count] = b.colours;
    data.items.push_back(item);
  }
  data.minValue = 0;
  data.maxValue = max_value;
  // Kept even when the layout has no chart, so chart_data() still tells what was computed last.
  chart_data_ = data;
  if (chart_) chart_->SetData(data);
}

void PERewardFrame::OnReply(bool, const data_web_signal::GetCirHolderReturnInvestListRsp& reply) {
  // Only the number of records tells: one is the fund's outcome.
  if (reply.data.size() != 1) {
    if (result_) result_->SetVisible(false);
    return;
  }
  const data_web_signal::CirHolderReturnInvestItem& r = reply.data[0];
  if (loss_) loss_->SetText(std::to_wstring(r.loss20 + r.loss50 + r.lossBeyond50).c_str());
  if (profit_) profit_->SetText(std::to_wstring(r.profit20 + r.profit50 + r.profitBeyond50).c_str());
  if (date_) date_->SetText(r.updateTime.c_str());
  const int32_t largest =
      std::max({r.lossBeyond50, r.loss50, r.loss20, r.profit20, r.profit50, r.profitBeyond50});
  // Leaves a third of the height free above the tallest bar: a largest count of 20 gives 30. Small
  // counts are held at 10, as 1.5 * 3 = 4.5 would be, and 7 is the first to pass it with 10.5.
  ShowBuckets(r, std::max(kLeastMaximum, 1.5 * largest));
  if (result_) result_->SetVisible(true);
}

LRESULT PERewardFrame::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_ACTIVATE) {
    // Clicking elsewhere puts the pop-up away.
    if (LOWORD(wparam) == WA_INACTIVE) ShowWindow(false);
    return 0;
  }
  return FrameBase::HandleMessage(msg, wparam, lparam);
}

// The base class finishes first, since nothing may touch the object after the delete.
void PERewardFrame::OnFinalMessage(HWND hwnd) {
  FrameBase::OnFinalMessage(hwnd);
  delete this;
}

}  // namespace private_equity
