/*
 * Fills a small window from two sources: the web reply says which stocks to list and how hot each
 * is, and the quote store supplies names and prices when the rows are built. ShowForBlock places
 * the window, sets the header and sends the request; the answer returns through replies_ to
 * OnConstituentStockHot, which keeps it in items_ and rebuilds the list. request_id_ joins the two
 * halves. Control pointers found in the constructor may be null, so their users test them first.
 */
#include "panels/market/tools/sector/constituent_ranking_frame.h"

#include <cstdio>

#include "shell/floating_frame_messages.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

namespace {

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

constexpr int16_t kSectorMarket = 8;
constexpr DWORD kNoPriceGrey = 0xFF999999;
// Colours are opaque ARGB; a rise is red and a fall green, as is usual on mainland Chinese
// markets.
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF31ED24;
constexpr DWORD kFlat = 0xFFE6E6E6;
constexpr const wchar_t* kRowLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_cfg_heat_ranking_item.xml";

bool IsNoCode(const std::string& code) { return code.empty() || code == "--"; }

}  // namespace

MarketBlockConstituentStockRankingFrame::MarketBlockConstituentStockRankingFrame(HWND owner)
    : owner_(owner),
      row_layout_(kRowLayout),
      replies_(ui_data::web_answers::GetBlockConstituentStockHot{},
               [this](bool ok, const data_web_signal::GetBlockConstituentStockHotRsp& r) { OnConstituentStockHot(ok, r); }) {
  // Created with no size: PlaceBesideCell sets size and position on each ShowForBlock.
  Create(owner, L"MarketBlockTrendConstituentStockFrame", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0);
  DuiLib::CPaintManagerUI& pm = GetPaintManager();
  name_label_ = pm.FindControl(L"label_block_name");
  heat_label_ = pm.FindControl(L"label_block_heat");
  list_ = dynamic_cast<DuiLib::CListUI*>(pm.FindControl(L"block_trend_constiuent_stock_list"));
  tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(pm.FindControl(L"block_trend_constiuent_stocks_tab"));
  // The height set in the layout, read once here; RefreshRows derives its row limit from it.
  list_height_ = list_ ? list_->GetFixedHeight() : 0;
}

MarketBlockConstituentStockRankingFrame::~MarketBlockConstituentStockRankingFrame() = default;

DuiLib::CDuiString MarketBlockConstituentStockRankingFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_cfg_heat_ranking_frame.xml";
}

bool MarketBlockConstituentStockRankingFrame::IsShown() const {
  return m_hWnd && IsWindow(m_hWnd) && IsWindowVisible(m_hWnd);
}

void MarketBlockConstituentStockRankingFrame::ShowTab(int page) {
  if (tab_) tab_->SelectItem(page);
}

void MarketBlockConstituentStockRankingFrame::ShowForBlock(const ConstituentHoverInfo& hover) {
  PlaceBesideCell(hover.cell);
  UpdateHeader(hover);
  const std::string code = WideToAnsi(hover.blockCode.GetData());
  block_code_ = code;
  // The placement and block_code_ have already changed by now; only the request and the showing
  // are skipped.
  if (IsNoCode(code)) return;
  // Selected before the request goes out, so the loading page cannot cover the page that a reply
  // selects.
  ShowTab(kLoadingTab);
  RequestConstituents(code);
  ShowWindow(true, false);
  if (::GetWindow(m_hWnd, GW_HWNDFIRST) != m_hWnd) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void MarketBlockConstituentStockRankingFrame::Hide() {
  ShowWindow(false, false);
  // Only the expected reply is dropped; items_ stays, so RefreshRows can still rebuild the last
  // rows.
  if (request_id_) replies_.Forget(request_id_);
}

void MarketBlockConstituentStockRankingFrame::PlaceBesideCell(const RECT& cell) {
  POINT top_left{cell.left, cell.top};
  POINT bottom_right{cell.right, cell.bottom};
  ::ClientToScreen(owner_, &top_left);
  ::ClientToScreen(owner_, &bottom_right);
  RECT owner{};
  ::GetWindowRect(owner_, &owner);
  int x = bottom_right.x + kGap;
  // True when the window would pass the owner's right edge, since kLeftShift is kGap + kWidth.
  // With the owner's edge at 1000, a cell ending at 600 gives x = 610 and the window ends at 947;
  // a cell from 600 to 700 would need 1047, so x = 600 - 347 = 253, ending 10 left of the cell.
  if (owner.right < bottom_right.x + kLeftShift) x = top_left.x - kLeftShift;
  // The height depends on the owner alone, not on the cell: an owner bottom of 900 puts the window
  // at 313 to 816.
  const int y = owner.bottom - kAboveOwnerBottom;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, kWidth, kHeight, SWP_NOREDRAW | SWP_NOACTIVATE);
}

void MarketBlockConstituentStockRankingFrame::UpdateHeader(const ConstituentHoverInfo& hover) {
  structs::MarketCodeInfo info;
  // When the lookup fails, both labels keep their former text.
  if (!CPTDBEngine::GetInstance()->GetMarketCodeInfo(kSectorMarket, WideToAnsi(hover.blockCode.GetData()), info)) return;
  if (name_label_) name_label_->SetText(AnsiToWide(info.sName).c_str());
  if (heat_label_) heat_label_->SetText(hover.hotText);
}

void MarketBlockConstituentStockRankingFrame::RequestConstituents(const std::string& code) {
  CParamTemplate params;
  // The code comes from a web reply: encoded, so that "&" or "#" in it cannot change the query.
  params.SetParam(L"BLOCKCODE", UrlEncodeTypedText(AnsiToWide(code)).c_str());
  params.SetParamInt(L"LIMIT", 20);
  DataWeb* web = DataWeb::GetInstance();
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", params);
  // The old id must be forgotten before request_id_ is overwritten, and the new one expected
  // before the call is sent, so that its reply finds a receiver.
  if (request_id_) replies_.Forget(request_id_);
  request_id_ = request.id;
  replies_.Expect(request_id_);
  web->GetBlockConstituentStockHot(request);
}

void MarketBlockConstituentStockRankingFrame::OnConstituentStockHot(bool ok,
                                                                     const data_web_signal::GetBlockConstituentStockHotRsp& reply) {
  if (reply.id != request_id_) return;
  if (!ok) {
    ShowTab(kFailedTab);
    return;
  }
  ShowTab(kListTab);
  // Copied because RefreshRows may run again long after the reply is gone.
  items_ = reply.blocks;
  RefreshRows();
}

void MarketBlockConstituentStockRankingFrame::RefreshRows() {
  if (!list_) return;
  list_->RemoveAll();
  // A height of 420 gives 420 / 59 = 7, and the loop below stops once 8 rows are in.
  const int rows = list_height_ / kRowHeight;
  // One row past what fits, so a list lower than a row still shows one.
  int added = 0;
  for (const data_web_signal::BlockHotItem& entry : items_) {
    if (added > rows) break;
    DuiLib::CControlUI* item = row_layout_.Build(&GetPaintManager());
    if (!item) continue;
    FillRow(item, entry);
    // Counts only rows the list took, so an entry whose item could not be built does not use up
    // the limit.
    if (list_->Add(item)) ++added;
  }
}

void MarketBlockConstituentStockRankingFrame::FillRow(DuiLib::CControlUI* item, const data_web_signal::BlockHotItem& entry) {
  DuiLib::CPaintManagerUI& pm = GetPaintManager();
  auto* name = dynamic_cast<DuiLib::CLabelUI*>(pm.FindSubControlByName(item, L"name"));
  auto* price = dynamic_cast<DuiLib::CLabelUI*>(pm.FindSubControlByName(item, L"nowPricce"));
  auto* hot = dynamic_cast<DuiLib::CLabelUI*>(pm.FindSubControlByName(item, L"hotVal"));
  // Without all three labels the row is still added by RefreshRows, with the texts of its layout.
  if (!name || !price || !hot) return;
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  const int16_t market = static_cast<int16_t>(entry.market);
  structs::MarketCodeInfo info;
  // The converted name is a temporary that lives to the end of this statement; its pointer must
  // not be kept in a variable.
  name->SetText(store->GetMarketCodeInfo(market, entry.blockCode, info) ? AnsiToWide(info.sName).c_str() : L"--");
  structs::HStockHq hq;
  store->GetCurrStockData(market, entry.blockCode, hq);
  // Zero, negative and invalid prices all count as no price, which also covers a failed read,
  // whose result is not tested.
  if (hq.dNowPrice < 0.00001 || hq.dNowPrice == structs::kInvalidDouble) {
    price->SetText(L"---");
    price->SetTextColor(kNoPriceGrey);
  } else {
    price->SetText(FormatDecimal(2, hq.dNowPrice).c_str());
    // With a previous close of 10.00, a price of 10.20 is kRise, 9.80 is kFall and 10.00 is kFlat.
    const double change = hq.dNowPrice - hq.dPreClose;
    price->SetTextColor(change > 0 ? kRise : change < 0 ? kFall : kFlat);
  }
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", entry.blockHotValue);
  hot->SetText(text);
}

void MarketBlockConstituentStockRankingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"closebtn") {
    Hide();
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT MarketBlockConstituentStockRankingFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The shared handler sees each message first, and the base only what it leaves. It gets Hide
  // rather than a plain window call, so that hiding also drops the pending reply.
  if (duilib_base::HandleFloatingFrameMessage(m_hWnd, owner_, uMsg, wParam, lParam, [this] { Hide(); }, result))
    return result;
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}
