/*
 * Fills the trade lists and the joint list of a page with rows, keeps their quote cells current
 * and handles header, row and filter events. Bind must come first, since it finds the tabs and
 * lists that the other methods work on; most of them quietly skip a control that was not found.
 * Records arrive through ShowTradeRecords, are grouped by trade type and become rows in
 * LoadTradeList, which also notes each row's quote cells and stock. A successful feed answer leads
 * to RefreshQuotes, which reads the store for those stocks and writes the shown list's cells.
 */
#include "panels/market/private_equity/common/trade_area.h"

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/common/stock_detail_opener.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"

namespace private_equity {

namespace {

// These are child indexes in a status tab, so the markup must keep the order rows, loading, empty,
// failed.
constexpr int kContentPage = 0;
constexpr int kLoadingPage = 1;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;
// The value a header check hides rows by.
constexpr LONG kUnknownValue = -1;
// The joint row's column of whether its holder is followed.
constexpr int kJointFollowColumn = 2;

// Searches depth first and returns the first list in child order. A null control gives null, so
// the result of a failed lookup can be passed straight in.
DuiLib::CListUI* FirstListIn(DuiLib::CControlUI* control) {
  if (!control) return nullptr;
  if (auto* list = dynamic_cast<DuiLib::CListUI*>(control)) return list;
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(control);
  if (!container) return nullptr;
  for (int i = 0; i < container->GetCount(); ++i)
    if (DuiLib::CListUI* list = FirstListIn(container->GetItemAt(i))) return list;
  return nullptr;
}

// Looks only below |root|, so a control of the same name elsewhere in the window is not picked up.
// Gives null while |root| has no manager.
DuiLib::CControlUI* Named(DuiLib::CContainerUI* root, const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = root ? root->GetManager() : nullptr;
  return pm ? pm->FindSubControlByName(root, name) : nullptr;
}

// Empties a list as the user sees it happen: hidden, emptied, shown again.
void Empty(DuiLib::CListUI* list) {
  if (!list) return;
  list->SetVisible(false);
  list->RemoveAll();
  list->SetVisible(true);
}

void ShowAllRows(DuiLib::CListUI* list) {
  for (int i = 0; i < list->GetCount(); ++i) list->GetItemAt(i)->SetVisible(true);
}

}  // namespace

grid_models::FullMarketFeed::Request FundQuoteFeedFields() {
  grid_models::FullMarketFeed::Request fields;
  fields.market = 0;
  fields.eStockHqData = 15;
  return fields;
}

std::vector<int32_t> FundQuoteFeedTypes() { return {0, 2}; }

// The answer itself is not read: it is only the signal to fetch quotes from the store again. A
// result code other than 0 leaves the cells as they are. The callback holds |this|, so the feed
// must not outlive the area.
TradeArea::TradeArea(TradeRowForm form)
    : form_(form),
      feed_(
          FundQuoteFeedFields(), FundQuoteFeedTypes(),
          [this](const grid_models::FullMarketFeed::Answer&, const grid_models::FullMarketFeed::Request&,
                 const data_center::structs::ResultMsg& result) {
            if (result.code != 0) return;
            if (other_quotes_) other_quotes_();
            RefreshQuotes();
          }) {}

// Stops the feed while the members its callback uses still exist.
TradeArea::~TradeArea() { feed_.Stop(); }

// Fails only when "tab_sm_trade" is missing; the joint tab, its list and the follow option may be
// absent. |root| must already be attached to its manager, or no name can be found.
bool TradeArea::Bind(DuiLib::CContainerUI* root) {
  root_ = root;
  trade_tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(root, L"tab_sm_trade"));
  if (!trade_tab_) return false;
  // A tab with fewer pages than trade types is accepted: with two pages, only types 0 and 1 get a
  // list.
  for (int type = 0; type < kTradeTypeCount && type < trade_tab_->GetCount(); ++type) {
    DuiLib::CListUI* list = FirstListIn(trade_tab_->GetItemAt(type));
    lists_[static_cast<size_t>(type)] = list;
    if (!list) continue;
    HookHeader(list);
    list->OnNotify.Add(this, [this, list](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      // The sender is checked so that a selection notice from another control does not change the
      // remembered row.
      if (msg->sType == DUI_MSGTYPE_ITEMSELECT && msg->pSender == list) selected_row_ = list->GetCurSel();
      return true;
    });
  }
  joint_tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(root, L"tab_sm_union"));
  // The series page keeps its joint operations in a tab of its own name.
  if (!joint_tab_) joint_tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(Named(root, L"tab_sm_series_union"));
  joint_list_ = dynamic_cast<DuiLib::CListUI*>(Named(root, L"list_sm_union_fight"));
  // The name is tried first; otherwise the first list inside the joint tab is taken, or none if
  // that tab is missing too.
  if (!joint_list_) joint_list_ = FirstListIn(joint_tab_);
  if (joint_list_) HookHeader(joint_list_);
  if (DuiLib::CControlUI* followed = Named(root, L"op_wdzx")) {
    followed->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      auto* option = dynamic_cast<DuiLib::COptionUI*>(msg->pSender);
      if (msg->sType == DUI_MSGTYPE_SELECTCHANGED && option) OnFollowFilter(option->IsSelected());
      return true;
    });
  }
  return true;
}

// Rows keep pointers to these two members, not copies of the handlers, so handlers set after the
// rows were made still take effect.
void TradeArea::SetFollowHandlers(ClickHandler follow, ClickHandler unfollow) {
  follow_ = std::move(follow);
  unfollow_ = std::move(unfollow);
}

// Every hooked list shares the one |sort_|. A list without a header is left alone.
void TradeArea::HookHeader(DuiLib::CListUI* list) {
  DuiLib::CContainerUI* header = list->GetHeader();
  if (!header) return;
  for (int i = 0; i < header->GetCount(); ++i) {
    header->GetItemAt(i)->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg->sType == DUI_MSGTYPE_HEADERCLICK) sort_.OnHeaderClick(*msg);
      else if (msg->sType == L"listheaditemchecked") OnHeaderChecked(*msg);
      return true;
    });
  }
}

// Call this after the row is filled and before it is added. The handlers may hold the bare |row|
// because they are stored in that row's own notifier and go away with it.
void TradeArea::HookRow(CListContainerElementExUI* row) {
  if (form_.opens_detail) {
    row->OnNotify.Add(this, [row](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg->sType != DUI_MSGTYPE_ITEMACTIVATE) return true;
      // The stock is read when the row is activated, not when it is hooked. Its id is split into
      // market and code, which the name lookup and the detail page both take.
      const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(RowStock(row));
      std::string name;
      data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
      market_common::OpenStockDetailFromList(dynamic_cast<DuiLib::CListUI*>(row->GetOwner()), stock.market,
                                             stock.code, name);
      return true;
    });
  }
  const market_common::RowCells cells(row);
  // Holds the members' addresses. The array itself ends with this call, but the pointers copied
  // out of it stay good as long as the area lives.
  const std::pair<const wchar_t*, ClickHandler*> buttons[] = {{L"btn_listitem_add_attention", &follow_},
                                                              {L"btn_listitem_del_attention", &unfollow_}};
  for (const auto& [name, handler] : buttons) {
    DuiLib::CControlUI* button = cells.Find(name);
    if (!button) continue;
    // The capture is given an initializer because C++17 does not let a lambda capture a structured
    // binding by its plain name.
    button->OnNotify.Add(this, [handler = handler](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg->sType != DUI_MSGTYPE_CLICK || !*handler) return true;
      // The button's tag travels in wParam, so the handler gets its value without looking up the
      // row.
      msg->wParam = msg->pSender->GetTag();
      (*handler)(*msg);
      return true;
    });
  }
}

// Keeps one builder per layout: the first call parses the markup and later calls create from the
// parsed result, which matters for long lists. The caller owns the row until it is added to a
// list. A |maker_|, when set, replaces all of this.
CListContainerElementExUI* TradeArea::MakeRow(const wchar_t* layout) {
  if (maker_) return maker_(layout);
  DuiLib::CPaintManagerUI* pm = root_ ? root_->GetManager() : nullptr;
  std::unique_ptr<DuiLib::CDialogBuilder>& builder = builders_[layout];
  DuiLib::CControlUI* made = nullptr;
  if (!builder) {
    builder = std::make_unique<DuiLib::CDialogBuilder>();
    made = builder->Create(layout, nullptr, nullptr, pm, nullptr);
  } else {
    made = builder->Create(nullptr, pm, nullptr);
  }
  auto* row = dynamic_cast<CListContainerElementExUI*>(made);
  // A layout whose root is another kind of control is destroyed here, since nobody else holds it,
  // and the caller gets null.
  if (!row) delete made;
  return row;
}

// Searches the whole window rather than |root_|, so the option may sit outside the bound part. A
// form that names no option counts as not selected.
bool TradeArea::PersonalSelected() const {
  if (!form_.personal_option || !root_ || !root_->GetManager()) return false;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(root_->GetManager()->FindControl(form_.personal_option));
  return option && option->IsSelected();
}

void TradeArea::ShowPage(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab && page < tab->GetCount()) tab->SelectItem(page);
}

// The quote cells were taken from the rows, so they are dropped before the rows are. The records
// in |groups_| stay.
void TradeArea::EmptyTradeLists() {
  for (int type = 0; type < kTradeTypeCount; ++type) {
    quote_cells_[static_cast<size_t>(type)].clear();
    quote_stocks_[static_cast<size_t>(type)].clear();
    if (DuiLib::CListUI* list = lists_[static_cast<size_t>(type)]) list->RemoveAll();
  }
}

// Clears the quote cells and stocks along with the rows, so a feed answer during loading has
// nothing to fill.
void TradeArea::ShowLoading() {
  for (int type = 0; type < kTradeTypeCount; ++type) {
    quote_cells_[static_cast<size_t>(type)].clear();
    quote_stocks_[static_cast<size_t>(type)].clear();
    Empty(lists_[static_cast<size_t>(type)]);
    if (trade_tab_ && type < trade_tab_->GetCount())
      ShowPage(dynamic_cast<DuiLib::CTabLayoutUI*>(trade_tab_->GetItemAt(type)), kLoadingPage);
  }
  Empty(joint_list_);
  ShowPage(joint_tab_, kLoadingPage);
}

// Each type picks its own page, so one can show the empty page while another shows rows. On
// failure the groups are empty, which also clears rows left from an earlier reply.
void TradeArea::ShowTradeRecords(bool ok, const std::vector<TradeRecord>& records) {
  const TradeGroups groups = ok ? GroupTradeRecords(records) : TradeGroups();
  for (int type = 0; type < kTradeTypeCount; ++type) {
    const std::vector<TradeRecord>& group = groups[static_cast<size_t>(type)];
    auto* page = trade_tab_ && type < trade_tab_->GetCount()
                     ? dynamic_cast<DuiLib::CTabLayoutUI*>(trade_tab_->GetItemAt(type))
                     : nullptr;
    // The page first: a list on a hidden page selects no row.
    ShowPage(page, !ok ? kFailedPage : (group.empty() ? kEmptyPage : kContentPage));
    LoadTradeList(type, group);
  }
}

void TradeArea::ShowJointOperations(bool ok, const std::vector<JointOperation>& operations) {
  ShowPage(joint_tab_, !ok ? kFailedPage : (operations.empty() ? kEmptyPage : kContentPage));
  LoadJointList(ok ? operations : std::vector<JointOperation>());
}

void TradeArea::LoadTradeList(int type, const std::vector<TradeRecord>& records, int select_row) {
  if (type < 0 || type >= kTradeTypeCount) return;
  // Stored before the list is checked, so the records are kept even for a type that has no list.
  groups_[static_cast<size_t>(type)] = records;
  DuiLib::CListUI* list = lists_[static_cast<size_t>(type)];
  std::vector<QuoteCells>& quote_cells = quote_cells_[static_cast<size_t>(type)];
  std::vector<data_center::StkNameInfo>& quote_stocks = quote_stocks_[static_cast<size_t>(type)];
  quote_cells.clear();
  quote_stocks.clear();
  if (!list) return;
  list->RemoveAll();
  // Read once, so all the rows of one load agree.
  const bool personal = PersonalSelected();
  for (size_t i = 0; i < records.size(); ++i) {
    CListContainerElementExUI* row = MakeRow(TradeRowLayout(type));
    if (!row) {
      fw::log::LogError(L"TradeArea::LoadTradeList | the row layout did not build: %ls", TradeRowLayout(type));
      // A failed row is skipped but the index still moves on. If record 1 of 0 to 2 fails, the
      // list holds two rows and the second still belongs to record 2.
      continue;
    }
    FillTradeRow(list, row, records[i], static_cast<int>(i), form_, personal);
    HookRow(row);
    list->Add(row);
    // Cells and stocks are added as a pair, and only for rows that were built, so entry i of one
    // always belongs to entry i of the other. RefreshQuotes depends on this.
    quote_cells.push_back(QuoteCellsOf(row));
    data_center::StkNameInfo stock;
    stock.shtMarket = quote_cells.back().market;
    stock.sCode = quote_cells.back().code;
    quote_stocks.push_back(stock);
  }
  // An index outside the list falls back to the first row: with 5 rows, 4 selects the last one,
  // while 7 or -1 selects row 0. An empty list selects nothing.
  if (list->GetCount() > 0) list->SelectItem(select_row >= 0 && select_row < list->GetCount() ? select_row : 0);
}

// Keeps the operations even when there is no joint list, then rebuilds all rows and selects the
// first. These rows get neither HookRow's handlers nor quote cells.
void TradeArea::LoadJointList(const std::vector<JointOperation>& operations) {
  operations_ = operations;
  if (!joint_list_) return;
  joint_list_->RemoveAll();
  for (size_t i = 0; i < operations_.size(); ++i) {
    CListContainerElementExUI* row = MakeRow(kJointRowLayout);
    if (!row) {
      fw::log::LogError(L"TradeArea::LoadJointList | the row layout did not build: %ls", std::wstring(kJointRowLayout));
      continue;
    }
    FillJointRow(joint_list_, row, operations_[i], static_cast<int>(i));
    joint_list_->Add(row);
  }
  if (joint_list_->GetCount() > 0) joint_list_->SelectItem(0);
}

// Goes through all types, because one stock can have rows in several lists. Both the buttons and
// the stored record change, so rows rebuilt from the stored group would show the same state.
void TradeArea::SetStockAttention(int32_t stock_id, int32_t attention_id) {
  for (int type = 0; type < kTradeTypeCount; ++type) {
    DuiLib::CListUI* list = lists_[static_cast<size_t>(type)];
    std::vector<TradeRecord>& group = groups_[static_cast<size_t>(type)];
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* row = dynamic_cast<CListContainerElementExUI*>(list->GetItemAt(i));
      if (!row || RowStock(row) != stock_id) continue;
      ShowFollowButtons(row, stock_id, attention_id);
      // The row's tag is its record's index.
      const size_t index = static_cast<size_t>(row->GetTag());
      // The tag is used because row positions need not match record indexes. A negative tag turns
      // into a huge size_t and fails this check.
      if (index < group.size()) group[index].attentionId = attention_id;
    }
  }
}

int TradeArea::shown_type() const { return trade_tab_ ? trade_tab_->GetCurSel() : -1; }

DuiLib::CListUI* TradeArea::trade_list(int type) const {
  return type >= 0 && type < kTradeTypeCount ? lists_[static_cast<size_t>(type)] : nullptr;
}

void TradeArea::RefreshQuotes() {
  const int type = shown_type();
  // Covers -1, given when there is no tab or nothing is selected, and tab pages beyond the trade
  // types.
  if (type < 0 || type >= kTradeTypeCount) return;
  // The store reports each quote with its index in the stock list, and that index picks the cells
  // to fill.
  const std::vector<QuoteCells>& cells = quote_cells_[static_cast<size_t>(type)];
  // One hold of the store's guard for the whole list.
  data_center::CPTDBEngine::GetInstance()->GetCurrStocksFields(
      quote_stocks_[static_cast<size_t>(type)], QuoteCellFields(),
      [&cells](size_t i, const data_center::structs::HStockHq* quote) { FillQuoteCells(cells[i], quote); });
}

void TradeArea::StartQuotes() { feed_.Start(); }

void TradeArea::StopQuotes() { feed_.Stop(); }

// Climbs from the header item to the header and on to its list, and acts only for the joint list.
// wParam is the column and lParam tells whether it is checked.
bool TradeArea::OnHeaderChecked(const DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* header = msg.pSender ? msg.pSender->GetParent() : nullptr;
  auto* list = header ? dynamic_cast<DuiLib::CListUI*>(header->GetParent()) : nullptr;
  if (!list || list != joint_list_) return false;
  const int column = static_cast<int>(msg.wParam);
  if (msg.lParam) {
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* row = dynamic_cast<CListContainerElementExUI*>(list->GetItemAt(i));
      if (!row || !row->IsVisible()) continue;
      const VARIANT* value = row->GetItemValue(column);
      // Only a stored integer of exactly -1 hides the row. A 0 stays visible, and so does a row
      // with no value in that column.
      if (value && value->vt == VT_I4 && value->lVal == kUnknownValue) row->SetVisible(false);
    }
  } else {
    ShowAllRows(list);
  }
  return true;
}

// Hides each row whose follow value is an integer other than 1: a row with 1 stays and one with 0
// goes. A row that keeps no integer there is left as it is.
void TradeArea::OnFollowFilter(bool selected) {
  if (!joint_list_) return;
  if (!selected) {
    ShowAllRows(joint_list_);
    return;
  }
  for (int i = 0; i < joint_list_->GetCount(); ++i) {
    auto* row = dynamic_cast<CListContainerElementExUI*>(joint_list_->GetItemAt(i));
    if (!row) continue;
    const VARIANT* value = row->GetItemValue(kJointFollowColumn);
    if (value && value->vt == VT_I4 && value->lVal != 1) row->SetVisible(false);
  }
}

}  // namespace private_equity
