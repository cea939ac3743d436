// The detail pane of MarketForeignBranchListPanel: the picked organisation's base information,
// charts, positions, trades and follow buttons.
#include <cwchar>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "panels/market/longhubang/foreign/branch_list_panel.h"
#include "panels/market/longhubang/foreign/profit_charts.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/holder_models.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"
#include "webapi/strategy_requests.h"

namespace longhubang_foreign {

namespace {

// Column both detail grids are sorted by from the start; PrepareDetailGrid sets it as the default
// and as the current sort.
constexpr int kDetailSortColumn = 2;
// Colours are alpha, red, green, blue: an opaque red for a gain and an opaque green otherwise, as
// is usual on Chinese markets.
constexpr DWORD kRising = 0xFFEA2827;
constexpr DWORD kFalling = 0xFF31ED24;
constexpr int kIconOk = 1;
constexpr int kIconError = 4;

void SetTextOf(DuiLib::CControlUI* control, const std::wstring& text) {
  if (control) control->SetText(text.c_str());
}

// The value is taken as a percentage already and is not scaled: 12.5 shows as "12.50%". Only a
// value above zero gets kRising, so zero is drawn in kFalling.
void ShowRatio(DuiLib::CControlUI* label, double value) {
  if (!label) return;
  wchar_t text[64];
  std::swprintf(text, 64, L"%0.2f%%", value);
  label->SetText(text);
  // The members are held as plain controls, which have no text colour; one that is not a label
  // still gets its text.
  if (auto* coloured = dynamic_cast<DuiLib::CLabelUI*>(label)) coloured->SetTextColor(value > 0 ? kRising : kFalling);
}

// The old slices are cleared first, or those of the organisation shown before would stay in the
// pie. Slices carry "--" as their name, since the industry names go to the two labels beside it.
void PreparePie(CChartPieUI* pie, const std::vector<PieSlice>& slices) {
  if (!pie) return;
  pie->ClearItems();
  for (const PieSlice& slice : slices) pie->AddItem(slice.weight, L"--", slice.colour);
  pie->Invalidate();
}

// Common setup of the position and trade grids. A missing grid is skipped, and each further step
// is taken only if the control offers it.
void PrepareDetailGrid(CGridCtrlUI* grid, DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* owner,
                       const wchar_t* no_data) {
  if (!grid) return;
  if (auto* common = dynamic_cast<CCommonGridUI*>(grid)) common->Init(manager, owner);
  if (GridCtrl* inner = grid->GetGrid()) {
    inner->SetDefaultSortColumn(kDetailSortColumn);
    inner->SetSortColumn(kDetailSortColumn, false);
  }
  grid->SetNoDataTips(no_data);
}

// bar, label, up, down: "第n/m页", the buttons that may go, shown only with more than one page.
void ShowPager(DuiLib::CControlUI* const (&pager)[4], const data_web_signal::PagedRecord& page) {
  // Without the bar nothing of the pager is touched; the other three controls may each be missing.
  if (!pager[0]) return;
  wchar_t text[64];
  // Page 2 of 5 reads "第2/5页".
  std::swprintf(text, 64, L"第%d/%d页", page.pageNum, page.pages);
  SetTextOf(pager[1], text);
  if (pager[2]) pager[2]->SetEnabled(page.hasPreviousPage);
  if (pager[3]) pager[3]->SetEnabled(page.hasNextPage);
  // An empty reply with 0 pages hides the bar just as a single page does.
  pager[0]->SetVisible(page.pages > 1);
}

}  // namespace

// Called once from OnCreated, before any organisation is picked, so the charts start with
// placeholder data. Binding the grids here is what lets ShowPositions and ShowTrades hand over
// later models through position_list_ and trade_list_.
void MarketForeignBranchListPanel::InitDetailPane() {
  PreparePie(pie_, EmptyIndustryPie());
  if (bars_) {
    bars_->SetData(EmptyProfitBars());
    bars_->Invalidate();
  }
  PrepareDetailGrid(position_grid_, GetManager(), this, L"暂无近期持股");
  PrepareDetailGrid(trade_grid_, GetManager(), this, L"暂无作战记录");
  position_list_.Bind(position_grid_);
  trade_list_.Bind(trade_grid_);
}

// The code is stored first because ShowFollowButtons reads it. The three requests run
// independently, and each replaces the awaited id of its kind, so replies for an organisation
// picked earlier are dropped.
void MarketForeignBranchListPanel::OnHolderSelected(const CirHolderHeroInfo& holder) {
  cur_org_code_ = holder.orgCode;
  SetTextOf(holder_name_, AnsiToWide(holder.holderName));
  ShowFollowButtons();
  RequestBaseInfo(cur_org_code_);
  RequestPositions(cur_org_code_, 1, kDetailPageSize);
  RequestTrades(cur_org_code_, 1, kDetailPageSize);
}

void MarketForeignBranchListPanel::ShowFollowButtons() {
  // With only one of the two buttons in the layout neither is changed, so the pair always flips
  // together.
  if (!add_like_ || !del_like_ || cur_org_code_.empty()) return;
  const bool followed = likes_.count(cur_org_code_) != 0;
  add_like_->SetVisible(!followed);
  del_like_->SetVisible(followed);
}

void MarketForeignBranchListPanel::RequestBaseInfo(const std::string& code) {
  CParamTemplate params;
  // The code is the data file's text: encoded, it cannot add to or change the query.
  params.SetParam(L"CODE", UrlEncodeTypedText(AnsiToWide(code)).c_str());
  const HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_CIRHOLDER_BASE_INFO", params);
  // An id of 0 means nothing was asked yet. The earlier request is forgotten and the new id
  // expected before the send, so the reply finds its receiver ready and an older one is not taken
  // for it.
  if (base_info_id_) base_info_replies_.Forget(base_info_id_);
  base_info_id_ = request.id;
  base_info_replies_.Expect(base_info_id_);
  web_->GetCirHolderBaseInfo(request);
}

void MarketForeignBranchListPanel::RequestPositions(const std::string& code, int32_t page, int32_t page_size) {
  // The tab shows its loading page until OnPositionRsp picks another. This also runs when the user
  // turns a page.
  SelectTab(position_tab_, 1);
  CParamTemplate params;
  params.SetParam(L"CODE", UrlEncodeTypedText(AnsiToWide(code)).c_str());
  params.SetParam(L"HOLDERDIRECTIONSTR", L"0,1,2,3,4");
  params.SetParamInt(L"PAGENO", page);
  params.SetParamInt(L"PAGESIZE", page_size);
  const HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_CIRHOLDER_LAST_POSITION", params);
  if (position_id_) position_replies_.Forget(position_id_);
  position_id_ = request.id;
  position_replies_.Expect(position_id_);
  web_->GetCirHolderLastPosition(request);
}

// Works as RequestPositions but with its own id, receiver and tab, so paging the trades does not
// disturb a position request still on its way.
void MarketForeignBranchListPanel::RequestTrades(const std::string& code, int32_t page, int32_t page_size) {
  SelectTab(trade_tab_, 1);
  CParamTemplate params;
  params.SetParam(L"CODE", UrlEncodeTypedText(AnsiToWide(code)).c_str());
  params.SetParamInt(L"PAGENO", page);
  params.SetParamInt(L"PAGESIZE", page_size);
  const HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_CIRHOLDER_TRADE_RECORD", params);
  if (trade_id_) trade_replies_.Forget(trade_id_);
  trade_id_ = request.id;
  trade_replies_.Expect(trade_id_);
  web_->GetCirHolderTradeRecord(request);
}

void MarketForeignBranchListPanel::RequestAddLike(const std::string& code) {
  // Before any pick there is nothing to follow.
  if (code.empty()) return;
  // The true asks to follow; RequestDelLike passes false. The buttons and likes_ change only when
  // the reply reports success.
  const HttpRequestInfo request = strategy_requests::Like(*web_, true, user_id_(), AnsiToWide(code), kLikeModule);
  if (add_like_id_) add_like_replies_.Forget(add_like_id_);
  add_like_id_ = request.id;
  add_like_replies_.Expect(add_like_id_);
  web_->GetAddLike(request);
}

void MarketForeignBranchListPanel::RequestDelLike(const std::string& code) {
  if (code.empty()) return;
  const HttpRequestInfo request = strategy_requests::Like(*web_, false, user_id_(), AnsiToWide(code), kLikeModule);
  if (del_like_id_) del_like_replies_.Forget(del_like_id_);
  del_like_id_ = request.id;
  del_like_replies_.Expect(del_like_id_);
  web_->GetDelLike(request);
}

void MarketForeignBranchListPanel::OnBaseInfoRsp(bool ok, const data_web_signal::GetCirHolderBaseInfoRsp& reply) {
  // This part has no failure page, so a failed reply redraws nothing.
  if (reply.id != base_info_id_ || !ok) return;
  base_info_ = reply;
  ShowHolderBaseInfo();
}

void MarketForeignBranchListPanel::ShowHolderBaseInfo() {
  ShowRatio(avg_profit_, base_info_.avgProfitRatio);
  ShowRatio(high_profit_, base_info_.maxProfitRatio);
  if (pie_) {
    DuiLib::CControlUI* const labels[2] = {industry_1_, industry_2_};
    // Both labels are reset first: with a single slice the second would otherwise keep the
    // previous organisation's industry.
    for (DuiLib::CControlUI* label : labels) SetTextOf(label, L"--");
    const std::vector<PieSlice> slices = IndustryPie(base_info_);
    for (size_t k = 0; k < slices.size(); ++k) {
      if (!labels[k]) continue;
      labels[k]->SetText(slices[k].industry.c_str());
      labels[k]->SetToolTip(slices[k].industry.c_str());
    }
    PreparePie(pie_, slices);
  }
  if (bars_) {
    bars_->SetData(ProfitBars(base_info_));
    bars_->Invalidate();
  }
}

void MarketForeignBranchListPanel::OnPositionRsp(bool ok, const data_web_signal::GetCirHolderLastPositionRsp& reply) {
  // A reply to an earlier pick or page must not replace what was asked last, not even with the
  // failure page.
  if (reply.id != position_id_) return;
  if (!ok) {
    SelectTab(position_tab_, 3);
    return;
  }
  // Kept beyond drawing, because OnClick reads the neighbouring page numbers and the page size
  // from it.
  positions_ = reply;
  ShowPositions();
}

void MarketForeignBranchListPanel::ShowPositions() {
  // The count is the reply's total, not the number of rows on this page.
  SetTextOf(position_count_, std::to_wstring(positions_.total));
  if (position_grid_) {
    auto* model = new GridModelCirHolderPositionStock;
    model->SetData(positions_.list, false);
    position_list_.Replace(model, 2);
  }
  ShowPager(position_pager_, positions_);
  // Page 2 is the empty page, page 0 the grid.
  SelectTab(position_tab_, positions_.list.empty() ? 2 : 0);
}

void MarketForeignBranchListPanel::OnTradeRsp(bool ok, const data_web_signal::GetCirHolderTradeRecordRsp& reply) {
  // Same rules as OnPositionRsp, checked against the trade request's id.
  if (reply.id != trade_id_) return;
  if (!ok) {
    SelectTab(trade_tab_, 3);
    return;
  }
  trades_ = reply;
  ShowTrades();
}

void MarketForeignBranchListPanel::ShowTrades() {
  // The one total feeds two labels, the operation count and the heading of the trade list.
  SetTextOf(operate_count_, std::to_wstring(trades_.total));
  SetTextOf(trade_count_, std::to_wstring(trades_.total));
  if (trade_grid_) {
    auto* model = new GridModelCirHolderTradeRecord;
    model->SetData(trades_.list, false);
    trade_list_.Replace(model, 2);
  }
  ShowPager(trade_pager_, trades_);
  SelectTab(trade_tab_, trades_.list.empty() ? 2 : 0);
}

void MarketForeignBranchListPanel::OnAddLikeRsp(bool ok, const data_web_signal::GetAddLikeRsp& reply) {
  if (reply.id != add_like_id_) return;
  if (!ok) {
    ShowMessage(L"关注失败，请重试", kIconError);
    return;
  }
  // The code comes from the reply, as the user may have picked another organisation since. If A
  // was followed and B is picked when the reply comes, likes_ gains A and the buttons, now B's,
  // stay as they are.
  likes_.insert(reply.followContent);
  if (reply.followContent == cur_org_code_) ShowFollowButtons();
  ShowMessage(L"关注成功", kIconOk);
}

void MarketForeignBranchListPanel::OnDelLikeRsp(bool ok, const data_web_signal::GetDelLikeRsp& reply) {
  if (reply.id != del_like_id_) return;
  if (!ok) {
    ShowMessage(L"取消关注失败，请重试", kIconError);
    return;
  }
  likes_.erase(reply.followContent);
  if (reply.followContent == cur_org_code_) ShowFollowButtons();
  // The list is filtered again because in the followed-only view the organisation just dropped
  // must disappear from it.
  ShowHolderList();
  ShowMessage(L"取消关注成功", kIconOk);
}

void MarketForeignBranchListPanel::ShowMessage(const wchar_t* text, int icon) const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  // The box is owned by the panel's window, or has no owner while the panel has no paint manager.
  ShowMsgBox(manager ? manager->GetPaintWindow() : nullptr, caption.c_str(), nullptr, text, 0, icon);
}

}  // namespace longhubang_foreign
