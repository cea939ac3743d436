// The single-stock panel's stock-watching list under the handicap: the feed's events of the
// chosen scope (all, the watch-list's stocks, the bound stock), as many of the newest as fit,
// a wheel that moves them one row, and a row that opens its stock.
#include <algorithm>
#include <cwchar>
#include <vector>

#include "base/text/encoding.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/watching_feed.h"
#include "panels/stock/single/watching_item.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/detail_paging.h"
#include "shell/page_tag_handler.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_object.h"

namespace structs = data_center::structs;
namespace qs = quote_slot;

namespace {

constexpr const wchar_t* kWatchingRowXml = L"panel_layout\\WatchingDataSmallItem.xml";
// Divides the list's height into whole rows: a list 210 pixels high shows 10.
constexpr int kWatchingRowHeight = 20;
// Pages of the watching tab.
constexpr int kPageList = 0;
constexpr int kPageNoEvents = 1;
constexpr int kPageEmptyWatchList = 2;
// Open the stock in the panel's own chart period.
constexpr uint16_t kWatchingKeepPeriod = 18;

// The row template is read once; each row is built again from the markup held.
DuiLib::CControlUI* BuildWatchingRow(DuiLib::CPaintManagerUI* manager) {
  // Builder and flag are static, so all callers share one parsed template. The flag is set only
  // when a row came out, so a failed first read is tried again at the next call instead of
  // building from nothing.
  static DuiLib::CDialogBuilder builder;
  static bool loaded = false;
  if (loaded) return builder.Create(nullptr, manager, nullptr);
  DuiLib::CControlUI* row = builder.Create(kWatchingRowXml, nullptr, nullptr, manager, nullptr);
  loaded = row != nullptr;
  return row;
}

}  // namespace

void SingleStockPanel::PushWatchingEvents(const TickRecordMap& events) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The new map replaces the held one, it is not merged. The fill below keeps pointers into it,
  // but only until it returns.
  watchingEvents_ = events;
  FillWatchingList(-1);
}

void SingleStockPanel::SetWatchingScope(int32_t scope) {
  watchingScope_ = scope;
  FillWatchingList(-1);
}

// Rebuilds the list from the held events. A negative first asks for the newest page; any other
// value is the index, after the scope's filter, of the event in the top row.
void SingleStockPanel::FillWatchingList(int first) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  auto* list = dynamic_cast<DuiLib::CListUI*>(Slot(qs::kStockWatchingList));
  if (!list) return;
  auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Slot(qs::kStockWatchingTab));
  const auto showPage = [tab](int page) {
    if (tab) tab->SelectItem(page);
  };
  const int rows = list->GetHeight() / kWatchingRowHeight;
  // Read before the rows go. It is a row index, so after the refill the same place is selected,
  // which may hold another event.
  const int selected = list->GetCurSel();
  list->RemoveAll();

  std::vector<const structs::TickItem*> events;
  // Tested before the filter, so that an empty watch list gets its own page rather than the one
  // for no events.
  if (watchingScope_ == kWatchListed && GetZxgPlate(0)->stocks().empty()) {
    showPage(kPageEmptyWatchList);
    return;
  }
  const std::string code = WideToAnsi(GetStockCode());
  ZxgMgrCenter* watchList = ZxgMgrCenter::GetInstance();
  for (const auto& entry : watchingEvents_) {
    const structs::TickItem& e = entry.second;
    if (watchingScope_ == kWatchListed && !watchList->IsInZxg(e.shtMarket, AnsiToWide(e.sCode), -1)) continue;
    if (watchingScope_ == kWatchBound && (e.shtMarket != GetStockSetcode() || e.sCode != code)) continue;
    events.push_back(&e);
  }
  if (events.empty()) {
    showPage(kPageNoEvents);
    return;
  }
  showPage(kPageList);

  const int count = static_cast<int>(events.size());
  // Keeps the last page full. With 50 events and 8 rows a first of 45 becomes 42; with 5 events it
  // becomes -3, which the next line raises to 0.
  if (first < 0 || first + rows > count) first = count - rows;
  watchingFirst_ = std::max(first, 0);
  for (int i = watchingFirst_; i < count && i - watchingFirst_ < rows; ++i) {
    DuiLib::CControlUI* row = BuildWatchingRow(m_pManager);
    if (!row) continue;
    // In the list first: the fill finds the row's labels through the row's manager.
    list->Add(row);
    FillWatchingItem(row, *events[static_cast<size_t>(i)]);
    row->SetUserData(WatchingRowUserData(*events[static_cast<size_t>(i)]).c_str());
    row->OnNotify.Add(this, [this](void* param) { return OnWatchingItemActivate(param); });
  }
  if (selected >= 0 && selected < list->GetCount()) list->SelectItem(selected);
}

bool SingleStockPanel::OnWatchingItemActivate(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != L"itemactivate") return false;
  int16_t market = 0;
  std::wstring code;
  // The stock comes from the text the fill stored on the row, so this parser and
  // WatchingRowUserData must agree on its format.
  if (!ParseWatchingRowStock(msg->pSender->GetUserData().GetData(), &market, &code)) return false;
  // The stock already bound to the panel is not opened again.
  if (market == GetStockSetcode() && GetStockCode() == code) return false;
  global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
  if (!handler) return false;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  const int32_t commandId = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnItemSelected UpdateShowSingleDetailEnterInfo[%d]...", commandId);
  handler->ShowSingleStock(market, code, L"", commandId, 0, kWatchingKeepPeriod, global::ZBConfigs{});
  return true;
}

bool SingleStockPanel::OnWatchingListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"mousewheel") return false;
  // One row per wheel message: 0 moves towards the newer end, 1 towards the older. The step back
  // stops at 0 because -1 would mean the newest page to the fill, and the fill itself holds the
  // other end. Any other value refills in place.
  int first = watchingFirst_;
  if (msg->wParam == 0) ++first;
  else if (msg->wParam == 1) first = std::max(first - 1, 0);
  FillWatchingList(first);
  if (m_pManager) m_pManager->SendNotify(Slot(qs::kStockWatchingList), L"itemselect");
  return true;
}
