/*
 * Joins the user's monitored stocks with those of the default watch-list plate into one list and
 * hands it to the page through a single handler. Adds, deletes, watch-list changes and successful
 * quote pushes end in Announce, which builds the joined list afresh and tells the page whether its
 * chart wall must be rebuilt. The monitored stocks live in the shared store; monitor_list_ is a
 * copy, read again after an accepted change. The store has to be opened for user_name_ before that
 * copy is read.
 */
#include "panels/market/tools/monitor/handicap_kill_controller.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_object.h"

namespace {

// The full-market request as every full-market caller fills it: market 0, data kind 15.
grid_models::FullMarketFeed::Request QuoteFields() {
  grid_models::FullMarketFeed::Request fields;
  fields.market = 0;
  fields.eStockHqData = 15;
  return fields;
}

constexpr int kDefaultPlate = 0;

}  // namespace

// The plate is read only when the account's store could be opened; otherwise both lists start
// empty and zxg_list_ is filled by the first watch-list signal of kind 0. Nothing is announced
// from here, since no handler is set yet.
MarketHuShenToolHandicapKillController::MarketHuShenToolHandicapKillController()
    : feed_(QuoteFields(), std::vector<int32_t>(std::begin(kTypes), std::end(kTypes)),
            [this](const grid_models::FullMarketFeed::Answer& answer, const grid_models::FullMarketFeed::Request&,
                   const data_center::structs::ResultMsg& result) { OnQuotes(answer, result); }) {
  GetUserLoginSignal().connect(this, &MarketHuShenToolHandicapKillController::OnUserLoginStatusChanged);
  GetZxgStockChangedSignal().connect(this, &MarketHuShenToolHandicapKillController::OnZxgStockChanged);
  user_name_ = UserDataMgr::GetInstance().GetUserName();
  if (OpenStore()) LoadZxgStocks();
}

// The slots are disconnected before any member is destroyed, so no login or watch-list signal
// reaches a half-destroyed object.
MarketHuShenToolHandicapKillController::~MarketHuShenToolHandicapKillController() { disconnect_all(); }

bool MarketHuShenToolHandicapKillController::OpenStore() {
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  if (!store->InitUserDir(user_name_)) {
    fw::log::LogError(L"[MarketHuShenToolHandicapKillController] 监控股票目录初始化失败！！");
    return false;
  }
  store->InitMonitorStockDB();
  store->LoadMonitorStock();
  // Reached only after the folder check, which is how a failure leaves the old entries in place.
  monitor_list_.clear();
  store->GetMonitorStockList(monitor_list_);
  return true;
}

void MarketHuShenToolHandicapKillController::LoadZxgStocks() {
  zxg_list_.clear();
  const std::vector<ZxgStockInfo> stocks = GetZxgPlate(kDefaultPlate)->stocks();
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (const ZxgStockInfo& stock : stocks) {
    // Two filters: the market has to be 0 or 1, and the market data store has to know the code as
    // a key-search stock. That store takes narrow codes, hence the conversion.
    if (stock.market != 0 && stock.market != 1) continue;
    if (!store->IsKeySearchStock(stock.market, WideToAnsi(stock.code))) continue;
    zxg_list_.push_back(MonitorStockItem{stock.market, stock.code, 0});
  }
}

void MarketHuShenToolHandicapKillController::GetStockList(std::vector<MonitorStockItem>& out) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  out = monitor_list_;
  if (!include_zxg_) return;
  for (const MonitorStockItem& item : zxg_list_) {
    // The search runs over out as it grows, so a stock held twice by the plate is added once too.
    // Market and code must both match: with 1/600000 monitored and 1/600000, 0/000001 in the
    // plate, out ends as 1/600000, 0/000001.
    const bool listed = std::any_of(out.begin(), out.end(), [&](const MonitorStockItem& o) {
      return o.market == item.market && o.code == item.code;
    });
    if (!listed) out.push_back(item);
  }
}

void MarketHuShenToolHandicapKillController::Announce(bool rebuild_wall) {
  if (!handler_) return;
  std::vector<MonitorStockItem> list;
  GetStockList(list);
  handler_->UpdateMonitorStockList(list, rebuild_wall);
}

void MarketHuShenToolHandicapKillController::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  feed_.Start();
}

void MarketHuShenToolHandicapKillController::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  feed_.Stop();
}

void MarketHuShenToolHandicapKillController::OnQuotes(const grid_models::FullMarketFeed::Answer& answer,
                                                      const data_center::structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A failed answer ends here, so the page keeps the values it drew last.
  if (result.code != 0) {
    fw::log::LogInfo(
        "MarketHuShenToolHandicapKillController::OnType2StockSimpleHQInfoCallback|Enter, All market data ans size=%d",
        static_cast<int>(answer.size()));
    return;
  }
  Announce(false);
}

void MarketHuShenToolHandicapKillController::AddStock(int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  // Any result but 0 counts as a refusal and leaves both the copy and the page alone. After an
  // accepted add the list is read back rather than appended to, so its order stays the store's.
  if (store->AddMonitorStock(market, code, user_name_) != 0) return;
  monitor_list_.clear();
  store->GetMonitorStockList(monitor_list_);
  Announce(false);
}

void MarketHuShenToolHandicapKillController::DelStock(int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  CMonitorStockDBObject* store = CMonitorStockDBObject::GetInstance();
  if (store->DelMonitorStock(market, code, user_name_) != 0) return;
  monitor_list_.clear();
  store->GetMonitorStockList(monitor_list_);
  Announce(true);
}

int MarketHuShenToolHandicapKillController::IsMonitored(int16_t market, const std::wstring& code) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Asks the store and not the joined list: a stock shown only because of the plate is not
  // monitored. The page takes any nonzero result as yes.
  return CMonitorStockDBObject::GetInstance()->IsMonitorStock(market, code, user_name_);
}

void MarketHuShenToolHandicapKillController::SetIncludeZxg(bool include) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // An unchanged setting stops here, which spares the page a rebuild of rows and charts.
  if (include == include_zxg_) return;
  include_zxg_ = include;
  Announce(true);
}

void MarketHuShenToolHandicapKillController::OnUserLoginStatusChanged(int state) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (state != kLoginAccount && state != kLoginGuest) return;
  // The guest's name too: after a guest login the store holds the guest's name, and keeping
  // the previous one would show and change the last account's stocks.
  user_name_ = UserDataMgr::GetInstance().GetUserName();
  OpenStore();
}

void MarketHuShenToolHandicapKillController::OnZxgStockChanged(int kind, int extra, int plate) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  (void)extra;
  (void)plate;
  // Only kind 0 reads the plate again; for other kinds the list already held is announced as it
  // is.
  if (kind == 0) LoadZxgStocks();
  Announce(true);
}
