// The followed-stocks tab of MarketPrivateEquityMyConcernPanel: its list and live cells, the
// selected stock's chart and holders, the holders' position changes on the chart, and the
// follows changed from there.
#include <cwchar>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/common/holder_analysis_list.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/common/stock_detail_opener.h"
#include "panels/market/private_equity/concern/concern_looks.h"
#include "panels/market/private_equity/concern/followed_stock_change.h"
#include "panels/market/private_equity/concern/my_concern_panel.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "webapi/data_web.h"

namespace private_equity {

using namespace concern;

namespace {

// Keeps the followed-stock rows in step with the web service and the live quotes.
// RequestFollowedStocks notes the newest request's id; OnStockList drops any other reply, rebuilds
// the rows and selects the first. For a chosen row SelectStock binds the chart and asks for the
// stock's holders, OnHolders fills their list, and SelectHolder has marks_ fetch one holder's
// changes. The handlers identify a row by what FillFollowedStockRow left on it: stock id as user
// data, holder id as tag. Follow changes patch rows in place, go out through Tell and set a stale
// flag.
constexpr const wchar_t kStockRowLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"pe_myconcern_stock_panel_Item.xml";
// Colours are ARGB with full alpha. A loss is a green (0xFF0FBA0F), as falling prices are on
// Chinese market screens.
constexpr DWORD kNoFigure = 0xFF999999;
constexpr DWORD kLoss = 0xFF0FBA0F;
constexpr DWORD kFlat = 0xFFBCBFC4;
constexpr DWORD kIndustry = 0xFFF4F636;
// The chart's binding: the newest bars, no date limit.
constexpr int kChartConnect = 1;
// The largest 32-bit int, so a date held as an int cannot lie beyond it.
constexpr int kChartDate = 2147483647;

// Reads the leading number and stops at the first other character. Text without a number gives 0,
// so a row without user data matches no positive stock id.
int32_t IntOf(const DuiLib::CDuiString& text) { return static_cast<int32_t>(std::wcstol(text.GetData(), nullptr, 10)); }

}  // namespace

void MarketPrivateEquityMyConcernPanel::RequestFollowedStocks() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The superseded request is given up before its id is overwritten; afterwards nothing here could
  // name it, and OnStockList compares with the new id only.
  if (stocks_request_) stock_lists_.Forget(stocks_request_);
  stocks_request_ = web->GetCirHolderAttentionStockStatsList();
  stock_lists_.Expect(stocks_request_);
}

// Expects a row that is not yet in the list: the index is taken from the current count, so the
// first row gets 0 + 1 = 1. Whatever the quote refresh and the button handlers read later is left
// here in tags, user data and stored values.
void MarketPrivateEquityMyConcernPanel::FillFollowedStockRow(DuiLib::CListUI* list, CListContainerElementExUI* row,
                                                             const FollowedStock& stock) {
  if (!row) return;
  const market_common::RowCells cells(row);
  const data_center::structs::StkInfo security = data_center::SecurityIDToStock(stock.stockId);
  data_center::structs::MarketCodeInfo info;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(security.market, security.code, info);
  const std::wstring code = AnsiToWide(info.sCode);
  const std::wstring name = AnsiToWide(info.sName);
  IGridWatchList* watch = GetGridWatchList();
  // A stock whose lookup left the code empty is not searched for in the watch list and gets the
  // ordinary name colour.
  const bool watched = watch && !info.sCode.empty() && watch->IsInZxg(security.market, code, -1);
  const DWORD name_colour = watched ? market_common::kFollowedNameColour : market_common::kFundNameColour;

  // Returns the label so that the caller can store a value for the same cell; a cell absent from
  // the layout yields null, and both steps are skipped.
  const auto label = [&](const wchar_t* cell, const std::wstring& text, DWORD colour) {
    DuiLib::CLabelUI* l = cells.Label(cell);
    if (l) market_common::SetCellText(l, text, colour);
    return l;
  };
  label(L"index", std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);
  if (DuiLib::CLabelUI* l = label(L"code", code, name_colour)) cells.StoreText(l, code);
  if (DuiLib::CLabelUI* l = label(L"name", name, name_colour)) cells.StoreText(l, name);
  if (DuiLib::CControlUI* fund = cells.Find(L"gssmmc_btn")) {
    fund->SetText(stock.holderName.c_str());
    fund->SetToolTip(stock.holderName.c_str());
    fund->SetTag(static_cast<UINT_PTR>(stock.holderType));
    cells.StoreText(fund, stock.holderName);
  }
  // The label gets shortened text with a unit, while the cell's stored value is the plain number,
  // as a FLOAT good for about seven digits.
  if (DuiLib::CLabelUI* l = label(L"zdcccb", FormatFixedWithUnit(stock.maxHoldingCost), kGrey))
    cells.Store(l, MakeFloatVariant(static_cast<FLOAT>(stock.maxHoldingCost)));
  const double profit = stock.floatingProfitLoss;
  if (DuiLib::CLabelUI* l = label(L"float_yk", FormatFixedWithUnit(profit) + L"%",
                                  profit < 0 ? kLoss : (profit > 0 ? kRise : kFlat)))
    cells.Store(l, MakeFloatVariant(static_cast<FLOAT>(profit)));
  if (DuiLib::CLabelUI* l = label(L"gztime", stock.attentionStockTime, kGrey)) cells.StoreText(l, stock.attentionStockTime);
  if (DuiLib::CLabelUI* l = label(L"sshy", stock.blockName, kIndustry)) cells.StoreText(l, stock.blockName);
  // The follow price rides on the change cell in whole cents, truncated: 12.345 becomes 1234, and
  // 0 means no usable price. FillFollowedStockQuotes reads it back on each refresh without needing
  // the record.
  if (DuiLib::CControlUI* change = cells.Find(L"gzZd"))
    change->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(FollowPriceCents(stock.attentionPriceFwd))));
  // Each stock in this list is already followed, so the add button is hidden and the delete button
  // shown, carrying the follow's own id as tag and the holder id as user data.
  if (DuiLib::CControlUI* follow = cells.Find(L"btn_stock_add_attention")) {
    follow->SetTag(static_cast<UINT_PTR>(stock.holderId));
    follow->SetVisible(false);
  }
  if (DuiLib::CControlUI* unfollow = cells.Find(L"btn_stock_del_attention")) {
    unfollow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(stock.attentionId)));
    unfollow->SetUserData(std::to_wstring(stock.holderId).c_str());
    unfollow->SetVisible(true);
  }
  // Stock and holder together identify the row, since one stock may be followed in several funds.
  // OnStockUnfollowed compares both.
  row->SetUserData(std::to_wstring(stock.stockId).c_str());
  row->SetTag(static_cast<UINT_PTR>(stock.holderId));
  // Comes last because it reads the follow price from the gzZd tag set above.
  FillFollowedStockQuotes(row);
}

void MarketPrivateEquityMyConcernPanel::FillFollowedStockQuotes(CListContainerElementExUI* row) {
  // Runs before new_price is read, so the change is worked out from the price the row now shows.
  FillQuoteColumns(row);
  int change_key = -1;
  const market_common::RowCells cells(row);
  DuiLib::CLabelUI* change = cells.OwnLabel(L"gzZd", &change_key);
  if (!change) return;
  int price_key = -1;
  DuiLib::CLabelUI* price = cells.OwnLabel(L"new_price", &price_key);
  const VARIANT* latest = price ? row->GetItemValue(price_key) : nullptr;
  const auto cents = static_cast<int32_t>(static_cast<uint32_t>(change->GetTag()));
  // Needs both a price on show and a stored float. Followed at 10.00 (1000 cents) with a latest
  // price of 11.00, this gives 10.0, shown as "10.00%" in the rise colour.
  const std::optional<double> since =
      price && price->GetText() != L"---" && latest && latest->vt == VT_R4 ? ChangeSinceFollow(cents, latest->fltVal)
                                                                           : std::nullopt;
  // No latest price, or no price the stock was followed at: nothing to compare.
  if (!since) {
    market_common::SetCellText(change, L"---", kNoFigure);
    // The stored value is reset too, or the cell would keep the figure of an earlier quote behind
    // the dashes. It equals that of an unchanged stock.
    cells.StoreAt(change_key, MakeFloatVariant(0.0f));
    return;
  }
  wchar_t text[48];
  std::swprintf(text, 48, L"%.2f%%", *since);
  market_common::SetCellText(change, text, *since > 0 ? kRise : (*since < 0 ? kFall : kGrey));
  cells.StoreAt(change_key, MakeFloatVariant(static_cast<FLOAT>(*since)));
}

void MarketPrivateEquityMyConcernPanel::RefreshStockQuotes() {
  for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
    if (auto* row = dynamic_cast<CListContainerElementExUI*>(stock_list_->GetItemAt(i))) FillFollowedStockQuotes(row);
  }
}

// Needed after rows are removed, because each index was written when its row was built and would
// otherwise leave a gap.
void MarketPrivateEquityMyConcernPanel::RenumberStocks() {
  if (stock_list_) market_common::RenumberRows(stock_list_);
}

void MarketPrivateEquityMyConcernPanel::OnStockList(
    bool ok, const data_web_signal::GetCirHolderAttentionStockStatsListRsp& reply) {
  if (reply.id != stocks_request_) return;
  // With the id cleared, a second delivery of the same reply no longer matches. A failed reply
  // then changes only the tab page; stocks_ and the rows stay as they were.
  stock_lists_.Forget(stocks_request_);
  stocks_request_ = 0;
  if (!ok) {
    ShowPage(stock_tab_, kFailedPage);
    return;
  }
  // The reply is the whole list: rows of an earlier reply go, or a retry would show them twice.
  stocks_ = reply.data;
  if (!stock_list_) return;
  stock_list_->RemoveAll();
  if (stocks_.empty()) {
    ShowPage(stock_tab_, kNothingFollowedPage);
    return;
  }
  ShowPage(stock_tab_, kContentPage);
  DuiLib::CDialogBuilder builder;
  for (size_t i = 0; i < stocks_.size(); ++i) {
    // The first Create parses the layout file; the later calls build further rows from the markup
    // the builder already holds.
    DuiLib::CControlUI* made = i == 0 ? builder.Create(kStockRowLayout, nullptr, nullptr, GetManager(), nullptr)
                                      : builder.Create(nullptr, GetManager(), nullptr);
    auto* row = dynamic_cast<CListContainerElementExUI*>(made);
    // A control of another class fails the cast but still exists, and no list owns it yet, so it
    // is deleted here. Deleting null is harmless.
    if (!row) {
      delete made;
      fw::log::LogError(L"MarketPrivateEquityMyConcernPanel::OnStockList | the row layout did not build: %ls",
                        std::wstring(kStockRowLayout));
      continue;
    }
    FillFollowedStockRow(stock_list_, row, stocks_[i]);
    // The handler hangs on the row's own OnNotify, so the captured pointer goes away together with
    // the row. The stock is looked up at activation time from the row.
    row->OnNotify.Add(this, [row](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg->sType != DUI_MSGTYPE_ITEMACTIVATE) return true;
      const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(RowStock(row));
      std::string name;
      data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
      market_common::OpenStockDetailFromList(dynamic_cast<DuiLib::CListUI*>(row->GetOwner()), stock.market,
                                             stock.code, name);
      return true;
    });
    stock_list_->Add(row);
  }
  // Selected after the loop, when all rows are in place. If no row could be built, nothing is
  // selected.
  if (stock_list_->GetCount() > 0) stock_list_->SelectItem(0);
}

void MarketPrivateEquityMyConcernPanel::SelectStock(int row_index) {
  DuiLib::CControlUI* row = stock_list_->GetItemAt(row_index);
  if (!row) return;
  const int32_t stock_id = IntOf(row->GetUserData());
  data_center::structs::StkInfo security;
  data_center::SetStockFromSecurityID(security, stock_id);
  if (chart_) chart_->SetStock(security.market, AnsiToWide(security.code), kChartConnect, kChartDate, 0);
  selected_stock_ = stock_id;
  // The old stock's holders go at once, not when the reply arrives: SelectHolder pairs the pressed
  // row with selected_stock_, which already names the new stock.
  if (analysis_list_) {
    analysis_list_->SetVisible(false);
    analysis_list_->RemoveAll();
    analysis_list_->SetVisible(true);
  }
  const auto holder = static_cast<int32_t>(row->GetTag());
  const FollowedStock* record = nullptr;
  for (const FollowedStock& s : stocks_) {
    if (s.holderId == holder) {
      record = &s;
      break;
    }
  }
  if (!record) return;
  if (end_date_) end_date_->SetText((L"（" + FormatDateInt(record->endDateInt) + L"）").c_str());
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // Moving quickly through the rows leaves one awaited reply, the one for the latest stock;
  // OnHolders ignores the others by id.
  if (holders_request_) holders_.Forget(holders_request_);
  holders_request_ = web->GetCirHolderStockHoldStatsLatList(stock_id, record->endDateInt);
  holders_.Expect(holders_request_);
}

void MarketPrivateEquityMyConcernPanel::OnHolders(bool ok,
                                                  const data_web_signal::GetCirHolderStockHoldStatsLatListRsp& reply) {
  if (reply.id != holders_request_) return;
  holders_.Forget(holders_request_);
  holders_request_ = 0;
  if (!ok) {
    ShowPage(analysis_tab_, kFailedPage);
    return;
  }
  if (reply.data.empty()) {
    ShowPage(analysis_tab_, kEmptyPage);
    return;
  }
  ShowPage(analysis_tab_, kContentPage);
  if (!analysis_list_) return;
  analysis_list_->RemoveAll();
  market_common::BuildHolderAnalysisList(analysis_list_, reply.data);
}

void MarketPrivateEquityMyConcernPanel::SelectHolder(int row_index) {
  DuiLib::CControlUI* row = analysis_list_->GetItemAt(row_index);
  // selected_stock_ stays unset until SelectStock has run; without a stock there is nothing to ask
  // marks for.
  if (!row || selected_stock_ <= 0) return;
  marks_.Request(selected_stock_, row);
}

void MarketPrivateEquityMyConcernPanel::OnStockUnfollowed(bool ok,
                                                          const data_web_signal::CirHolderDelAttentionRsp& reply) {
  if (!ok) {
    ShowPage(stock_tab_, kFailedPage);
    return;
  }
  if (!stock_list_) return;
  // A reply that names neither is about what the request was sent for.
  const int32_t holder = reply.holderId > 0 ? reply.holderId : stock_unfollow_target_.holder_id;
  const int32_t stock = reply.stockId > 0 ? reply.stockId : stock_unfollow_target_.stock_id;
  // The row of that stock in that fund: the same stock followed in another fund keeps its row.
  const int selected = stock_list_->GetCurSel();
  bool reselect = false;
  // Walks from the end, since removing row i shifts only the rows after it, which were already
  // checked. For the same reason the comparison with the selection taken beforehand stays valid.
  for (int i = stock_list_->GetCount() - 1; i >= 0; --i) {
    DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
    if (IntOf(row->GetUserData()) != stock || static_cast<int32_t>(row->GetTag()) != holder) continue;
    if (i == selected) reselect = true;
    stock_list_->RemoveAt(i);
    Tell(kNotFollowed, holder, stock);
  }
  if (reselect && stock_list_->GetCount() > 0) {
    // SelectItem does nothing for the row that is already current, and after the removal that may
    // be row 0. Clearing the selection first makes choosing row 0 a real change, so its chart and
    // holders load.
    stock_list_->SelectItem(-1);
    stock_list_->SelectItem(0);
  }
  RenumberStocks();
  if (stock_list_->GetCount() == 0) ShowPage(stock_tab_, kNothingFollowedPage);
  // The row is gone but stocks_ still holds its record; the flag marks the list as due for a new
  // request.
  stocks_stale_ = true;
}

// Patches the rows of that holder in the holder list and reports each one through Tell. A failed
// change leaves rows and flag alone.
void MarketPrivateEquityMyConcernPanel::OnHolderFollowChanged(bool ok, int32_t holder_id, int32_t stock_id,
                                                              int32_t attention_id) {
  if (!ok || !analysis_list_) return;
  for (int i = 0; i < analysis_list_->GetCount(); ++i) {
    auto* row = dynamic_cast<CListContainerElementExUI*>(analysis_list_->GetItemAt(i));
    if (!row || static_cast<int32_t>(row->GetTag()) != holder_id) continue;
    market_common::ShowHolderFollowed(row, attention_id);
    Tell(attention_id, holder_id, stock_id);
  }
  // Set even when no row matched: the follow itself changed, whatever the holder list shows at the
  // moment.
  funds_stale_ = true;
}

}  // namespace private_equity
