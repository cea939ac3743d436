/*
 * Turns a stream of tick answers into rows laid out over several columns. Showing the page creates
 * the feeds and asks for data; OnTickData stores the A-share events of each answer in events_, and
 * ShowEvents redraws the screen from start_. Paging, wheeling, the mode clicks, a resize and a
 * watch-list change end in the same ShowEvents, so the rows are chosen from mode_, start_ and the
 * watch-list in one place. Hiding drops the events and the feeds.
 */
#include "panels/market/overview/watching/market_stock_watching_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/single/watching_feed.h"
#include "panels/stock/single/watching_item.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_data/subscription.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_object.h"

namespace market_overview {

namespace structs = data_center::structs;

// What the page listens to while it is shown. Dropping it disconnects every slot.
struct MarketStockWatchingPanel::Feeds : sigslot::has_slots<sigslot::multi_threaded_local> {
  // The callbacks hold a raw page pointer, so the page has to drop its Feeds before its own
  // members go. The link rule is given AskFeed and the page's visibility, which is how a reconnect
  // asks again while the page is shown.
  Feeds(MarketStockWatchingPanel* page)
      : ticks([page](const structs::GetTickData_ans& a, const structs::GetTickData_req& r,
                     const structs::ResultMsg&) { page->OnTickData(a, r); },
              ui_data::LinkRule::Owner{[page] { page->AskFeed(); }, [page] { return page->IsVisible(); }, {}, {}, {}}),
        clock([page](const structs::RegCPTMin_ans& a, const structs::RegCPTMin_req&,
                     const structs::ResultMsg&) { page->OnCPTMin(a); },
              nullptr),
        page_(page) {
    ticks.TakeEveryAnswer();
    ticks.Watch({structs::StkInfo{kStockWatchingMarket, kStockWatchingCode}});
    clock.TakeEveryAnswer();
    GetZxgStockChangedSignal().connect(this, &Feeds::OnZxgStockChanged);
  }
  ~Feeds() override { disconnect_all(); }
  void OnZxgStockChanged(int kind, int, int) { page_->OnZxgStockChanged(kind); }

  ui_data::Subscription<data_center::answers::TickData> ticks;
  ui_data::Subscription<data_center::answers::RegCPTMin> clock;
  MarketStockWatchingPanel* page_;
};

DUI_BEGIN_MESSAGE_MAP(MarketStockWatchingPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_CLICK_CTRNAME(L"op_watching_hs", MarketStockWatchingPanel::OnMarketClick)
DUI_ON_CLICK_CTRNAME(L"op_watching_zx", MarketStockWatchingPanel::OnWatchListClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, MarketStockWatchingPanel::OnItemActivate)
DUI_END_MESSAGE_MAP()

MarketStockWatchingPanel::MarketStockWatchingPanel(const PageCreateContext& context)
    : KitPageWith(context, L"panel_layout\\market_hushenpanel\\market_hushen_other_panel\\market_watching_panel.xml") {
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kPageUpShortcut, this, nullptr);
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kPageDownShortcut, this, nullptr);
}

// alive_ is emptied first so that a hide running later finds no page, and the shortcuts are given
// back before the handler they point to is gone. alive_ is null if OnCreated never ran.
MarketStockWatchingPanel::~MarketStockWatchingPanel() {
  if (alive_) *alive_ = nullptr;
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kPageUpShortcut, this);
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kPageDownShortcut, this);
  feeds_.reset();
  events_.Clear();
}

std::vector<page_kit::RoleBinding> MarketStockWatchingPanel::Roles() {
  return {
      page_kit::OptionalRole("tab", L"stock_watching_tab", &tab_),
      page_kit::OptionalRole("header", L"headerContainer", &header_),
      page_kit::OptionalRole("list", L"listContainer", &list_),
  };
}

bool MarketStockWatchingPanel::OnCreated() {
  trade_lists::TradeDetailColumns::Hooks hooks;
  // A new column layout or height returns the screen to the newest events, even for a user who had
  // paged back.
  hooks.refill = [this] { ShowEvents(-1); };
  hooks.heightChanged = [this](int) { ShowEvents(-1); };
  hooks.wheel = [this](bool forward) { ScrollColumn(forward); };
  columns_ = std::make_unique<trade_lists::TradeDetailColumns>(L"MarketStockWatchingPanel", kRowHeight, std::move(hooks));
  columns_->SetHeaderXml(kHeaderXml);
  if (list_) columns_->Attach(header_, list_);
  // The kit runs the last hide after this class's members are gone when the page goes while
  // shown: the page is reached through a pointer it clears when it goes.
  alive_ = std::make_shared<MarketStockWatchingPanel*>(this);
  events_.SetFilter([this](const structs::TickItem& event) { return Listed(event); });
  Follow(
      [alive = alive_] {
        if (MarketStockWatchingPanel* page = *alive) page->StartWatching();
      },
      [alive = alive_] {
        if (MarketStockWatchingPanel* page = *alive) page->StopWatching();
      },
      alive_);
  return true;
}

int MarketStockWatchingPanel::columns() const { return columns_ ? columns_->Columns() : 0; }
int MarketStockWatchingPanel::rows_per_column() const { return columns_ ? columns_->RowsPerColumn() : 0; }

void MarketStockWatchingPanel::StartWatching() {
  // Existing feeds are kept: OnCPTMin comes here from inside the clock subscription's callback,
  // and replacing them there would destroy the subscription being called.
  if (!feeds_) feeds_ = std::make_shared<Feeds>(this);
  AskFeed();
}

void MarketStockWatchingPanel::AskFeed() {
  if (!feeds_) return;
  feeds_->ticks.Ask({structs::StkInfo{kStockWatchingMarket, kStockWatchingCode}}, [](int32_t* id) {
    *id = 0;
    return ReqStockWatchingData();
  });
}

void MarketStockWatchingPanel::StopWatching() {
  events_.Clear();
  feeds_.reset();
  // A hidden page hears no watch-list change.
  listed_.clear();
}

bool MarketStockWatchingPanel::Listed(const structs::TickItem& event) {
  // The watch-list is asked once a stock, not once an event: a day holds many events of the
  // same stocks, and each question converts the code and searches the plates.
  std::string key = event.sCode;
  // The market is part of the key because one code can name two securities: 000001 gives 000001/0
  // and 000001/1.
  key += '/';
  key += std::to_string(event.shtMarket);
  auto known = listed_.find(key);
  if (known == listed_.end()) {
    const bool held = ZxgMgrCenter::GetInstance()->IsInZxg(event.shtMarket, AnsiToWide(event.sCode), -1);
    known = listed_.emplace(std::move(key), held).first;
  }
  return known->second;
}

void MarketStockWatchingPanel::OnTickData(const structs::GetTickData_ans& answer, const structs::GetTickData_req& request) {
  // The subscription takes every answer, so other securities' ticks arrive here too and are told
  // apart by their request.
  if (request.market != kStockWatchingMarket || request.code != kStockWatchingCode) return;
  // The screen follows the newest events while it reaches the end of all those stored, in
  // either mode: a user who paged back keeps his place.
  if (start_ + columns() * rows_per_column() >= events_.size()) start_ = -1;
  // With 45 events stored and 30 places, start 15 reaches the end (15 + 30 = 45) and becomes -1,
  // so a 46th event moves the screen to 16. From start 0 the sum of 30 falls short and 0 is kept.
  // The comparison has to precede the Put calls, or a screen at the end would look paged back.
  auto* store = data_center::CPTDBEngine::GetInstance();
  for (const structs::TickItem& event : answer.vTicks) {
    // The feed also names stocks of markets the store keeps no table for: no A shares here.
    if (!store->IsStockCodeExist(event.shtMarket, event.sCode)) continue;
    if (stockcategory::Is_A_stock_Ansi(event.shtMarket, event.sCode)) events_.Put(event);
  }
  ShowEvents(start_);
}

void MarketStockWatchingPanel::OnCPTMin(const structs::RegCPTMin_ans& answer) {
  // Date 0 means that no clock answer has come yet, so the first one is just recorded. trade_date_
  // survives a hide, so a page shown again on a later day takes this branch too.
  if (trade_date_ != 0 && answer.dwTradeDate != trade_date_) {
    fw::log::LogInfo(L"[MarketStockWatchingPanel] 交易日变更 %u -> %u, 重新请求短线精灵", trade_date_, answer.dwTradeDate);
    events_.Clear();
    start_ = -1;
    ShowEvents(-1);
    trade_date_ = answer.dwTradeDate;
    StartWatching();
  }
  trade_sequence_ = answer.dwTradeSequence;
  trade_date_ = answer.dwTradeDate;
  trade_time_ = answer.dwTradeTime;
}

void MarketStockWatchingPanel::OnZxgStockChanged(int kind) {
  // Any change may move a stock in or out: every event is judged again at the next screen.
  listed_.clear();
  // The remembered answers are dropped before this, or the events would be judged by the old
  // watch-list.
  events_.Refilter();
  if (IsVisible() && kind == 0 && mode_ == 1) ShowEvents(-1);
}

void MarketStockWatchingPanel::SelectTab(int page) {
  if (tab_) tab_->SelectItem(page);
}

// Empties the columns before anything else, so no old rows stay behind a note, then picks the
// mode's sequence and either selects a note page or fills the rows. start_ takes the position
// really shown: 30 asked of 48 events with 30 places becomes 18.
void MarketStockWatchingPanel::ShowEvents(int start) {
  const int cols = columns();
  if (cols < 1 || !columns_) return;
  for (int i = 0; i < cols; ++i) {
    if (DuiLib::CListUI* list = columns_->ColumnList(i)) list->RemoveAll();
  }
  const int rows = rows_per_column();
  const int capacity = cols * rows;

  // An empty plate 0 gets its own note, apart from a watch-list whose stocks have no events. Both
  // notes return with start_ unchanged.
  if (mode_ == 1 && GetZxgPlate(0)->stocks().empty()) {
    SelectTab(kPageEmptyWatchList);
    return;
  }
  const std::vector<const structs::TickItem*>& sequence = mode_ == 0 ? events_.All() : events_.Kept();
  if (sequence.empty()) {
    SelectTab(kPageNoEvents);
    return;
  }
  SelectTab(kPageEvents);
  const int size = static_cast<int>(sequence.size());
  start_ = WatchingEvents::WindowStart(start, size, capacity);
  if (rows < 1) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager) return;
  DuiLib::CDialogBuilder builder;
  bool loaded = false;
  for (int i = start_; i < size && i - start_ < capacity; ++i) {
    // Columns fill top to bottom: with 10 rows each, the 11th event on screen has offset 10 and
    // opens column 1.
    DuiLib::CListUI* list = columns_->ColumnList((i - start_) / rows);
    if (!list) continue;
    // The row layout is read once; each row is built again from the markup held.
    DuiLib::CControlUI* row =
        loaded ? builder.Create(nullptr, manager, nullptr) : builder.Create(kRowXml, nullptr, nullptr, manager, nullptr);
    if (!row) return;
    loaded = true;
    // In the list first: the fill finds the row's labels through the row's manager.
    list->Add(row);
    FillWatchingItem(row, *sequence[static_cast<size_t>(i)]);
    row->SetUserData(WatchingRowUserData(*sequence[static_cast<size_t>(i)]).c_str());
  }
}

void MarketStockWatchingPanel::PageDown() {
  if (!list_ || !list_->IsVisible()) return;
  ShowEvents(start_ + columns() * rows_per_column());
}

void MarketStockWatchingPanel::PageUp() {
  if (!list_ || !list_->IsVisible()) return;
  // The floor of 0 matters because -1 means the end: paging up from 29 with 30 places gives -1,
  // which would jump to the newest events instead of the oldest.
  ShowEvents(std::max(start_ - columns() * rows_per_column(), 0));
}

void MarketStockWatchingPanel::ScrollColumn(bool forward) {
  const int rows = rows_per_column();
  ShowEvents(forward ? std::max(start_ + rows, 0) : std::max(start_ - rows, 0));
}

void MarketStockWatchingPanel::OnMarketClick(DuiLib::TNotifyUI&) {
  if (!tab_) return;
  mode_ = 0;
  start_ = -1;
  ShowEvents(-1);
}

void MarketStockWatchingPanel::OnWatchListClick(DuiLib::TNotifyUI&) {
  if (!tab_) return;
  mode_ = 1;
  // Reset here as well as passed on, since ShowEvents leaves start_ alone when it shows a note. An
  // old start of 0 could then hold the screen at the oldest events once some arrive.
  start_ = -1;
  ShowEvents(-1);
}

void MarketStockWatchingPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  OpenWatchingRowStock(msg.pSender->GetUserData().GetData(), duilib_base::GetControlHolder(this));
}

// The shortcuts stay registered from construction to destruction, so a hidden page and a minimised
// window have to be ruled out here.
bool MarketStockWatchingPanel::Showing() const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !IsVisible()) return false;
  HWND window = manager->GetPaintWindow();
  return window && ::IsWindowVisible(window) && !::IsIconic(window);
}

// Returns false for the page's two keys while it is showing, on press and on release alike, and
// true otherwise. The screen moves on the release, so holding a key down does not page repeatedly.
bool MarketStockWatchingPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  if (!Showing() || (id != kPageUpShortcut && id != kPageDownShortcut)) return true;
  if (released) {
    if (id == kPageDownShortcut) PageDown();
    else PageUp();
  }
  return false;
}

}  // namespace market_overview
