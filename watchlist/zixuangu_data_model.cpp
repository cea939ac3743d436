#include "watchlist/zixuangu_data_model.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "watchlist/zxg_mgr_center.h"

namespace structs = data_center::structs;

ZiXuanGuDataModel::ZiXuanGuDataModel(RightClick right_click, Refresh refresh)
    : right_click_(std::move(right_click)), refresh_(std::move(refresh)) {
  m_vecColumns = GridModelHSHQ::QuoteListColumns();
  GetZxgStockChangedSignal().connect(this, &ZiXuanGuDataModel::OnZxgChanged);
  GetZxgPlateChangedSignal().connect(this, &ZiXuanGuDataModel::OnZxgChanged);
  fw::log::LogInfo(L"ZiXuanGuDataModel::ZiXuanGuDataModel|%p", static_cast<void*>(this));
}

ZiXuanGuDataModel::~ZiXuanGuDataModel() {
  StopGetData();
  GetZxgStockChangedSignal().disconnect(this);
  GetZxgPlateChangedSignal().disconnect(this);
  fw::log::LogInfo(L"ZiXuanGuDataModel::~ZiXuanGuDataModel|%p", static_cast<void*>(this));
}

void ZiXuanGuDataModel::SwitchPlate(int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fw::log::LogInfo(L"ZiXuanGuDataModel::SwitchPlate|plate[%d]", plate_id);
  plate_id_ = plate_id;
  m_bResetOnRefresh = true;
  Rebuild();
  pending_reselect_ = true;
  if (shown_) ReselectIfPending();
}

void ZiXuanGuDataModel::ReselectIfPending() {
  // Until the grid holds this model, its rows are another model's.
  if (!pending_reselect_ || !grid_ || !grid_->GetGrid() || grid_->GetDataModel() != this) return;
  pending_reselect_ = false;
  grid_->GetGrid()->SelectRow(0, -1, true);
}

void ZiXuanGuDataModel::Rebuild() {
  std::vector<ZxgStockInfo> listed;
  if (plate_id_ == kAllPlates) {
    // A security held by several plates is one row, where its first plate lists it.
    std::set<std::pair<int16_t, std::wstring>> seen;
    for (const ZxgPlateInfo& plate : ZxgMgrCenter::GetInstance()->GetPlateList()) {
      std::vector<ZxgStockInfo> of_plate;
      GetZxgPlate(plate.plate_id)->GetZxgList(of_plate);
      for (ZxgStockInfo& stock : of_plate) {
        if (seen.insert({stock.market, stock.code}).second) listed.push_back(std::move(stock));
      }
    }
  } else {
    GetZxgPlate(plate_id_)->GetZxgList(listed);
  }
  stocks_ = std::move(listed);
  m_vecRows.clear();
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (const ZxgStockInfo& stock : stocks_) {
    HQGridRow row;
    row.shtMarket = stock.market;
    row.sCode = WideToAnsi(stock.code);
    if (store) store->GetMarketCodeInfo(row.shtMarket, row.sCode, row.sName);
    m_vecRows.push_back(std::move(row));
  }
  // A started model registers the new rows and releases the old ones.
  if (m_bGettingData) {
    StopGetData();
    StartGetData();
  }
  RefreshData();
  if (panel_) panel_->OnPlateEmpty(m_vecRows.empty());
  if (refresh_) refresh_(static_cast<unsigned>(m_vecRows.size()));
}

int ZiXuanGuDataModel::GetSortedStockList(std::vector<ZxgStockInfo>& out) const {
  // The rows may have been sorted since the rebuild: read the order from m_vecRows.
  int added = 0;
  for (const HQGridRow& row : m_vecRows) {
    const std::wstring code = AnsiToWide(row.sCode);
    for (const ZxgStockInfo& stock : stocks_) {
      if (stock.market == row.shtMarket && stock.code == code) {
        out.push_back(stock);
        ++added;
        break;
      }
    }
  }
  return added;
}

void ZiXuanGuDataModel::SetShowFlag(bool shown) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  shown_ = shown;
  if (shown_ && m_bVisible && m_bActive) {
    StartGetData();
  } else {
    StopGetData();
  }
  if (shown_) ReselectIfPending();
}

std::vector<structs::StkInfo> ZiXuanGuDataModel::RowStocks() const {
  std::vector<structs::StkInfo> stocks;
  stocks.reserve(m_vecRows.size());
  for (const HQGridRow& row : m_vecRows) stocks.push_back({row.shtMarket, row.sCode});
  return stocks;
}

void ZiXuanGuDataModel::StartGetData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (m_bGettingData || !shown_) return;
  m_bGettingData = true;
  if (m_vecRows.empty()) return;
  feed_ = std::make_unique<grid_models::StockHqFeed>(
      [this](const structs::RegStockHq_ans& a, const structs::RegStockHq_req& r, const structs::ResultMsg& m) {
        RegStockHqHandleData(a, r, m);
      });
  feed_->Start(RowStocks());
}

void ZiXuanGuDataModel::StopGetData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_bGettingData) return;
  if (feed_) feed_->Stop();
  feed_.reset();
  m_bGettingData = false;
}

void ZiXuanGuDataModel::SetCharts(ChartStock kline, ChartStock intraday) {
  kline_ = std::move(kline);
  intraday_ = std::move(intraday);
}

void ZiXuanGuDataModel::OnSelect(int row, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (row < 0 || row >= static_cast<int>(m_vecRows.size())) return;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const std::wstring code = AnsiToWide(record.sCode);
  if (modal_) modal_->OnCurrStockChanged(record.shtMarket, code);
  // INT_MAX as the date lets a chart skip the security it shows already.
  if (kline_) kline_(record.shtMarket, code, true, INT_MAX, 0);
  if (intraday_) intraday_(record.shtMarket, code, true, INT_MAX, 0);
}

void ZiXuanGuDataModel::OnEnterKeyDown(int row) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (row < 0 || row >= static_cast<int>(m_vecRows.size())) return;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  global::IPageTagHandler* handler = duilib_base::GetControlHolder(grid_);
  if (!handler) {
    fw::log::LogWarning(L"ZiXuanGuDataModel::OnEnterKeyDown|no page handler for row[%d]", row);
    return;
  }
  std::vector<StockCodeItem> rows;
  GetRowCodes(rows, 0);
  // kF5 is the paging command's opened-with-Enter request: the detail area shows the intraday chart.
  OpenStockDetail(*handler, record.shtMarket, record.sCode, record.sName, rows, DetailKey::kF5);
}

void ZiXuanGuDataModel::OnRightClick(int row, int, int x, int y) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!right_click_ || row < 0 || row >= static_cast<int>(m_vecRows.size())) return;
  // The grid has made the clicked row current and added it to its selection before it asks
  // here: a click on a row of a multi-selection hands the menu every selected row, so that what
  // the menu does applies to what the user sees selected.
  std::vector<int> selected;
  if (grid_ && grid_->GetGrid()) grid_->GetGrid()->GetSelectRows(selected);
  if (std::find(selected.begin(), selected.end(), row) == selected.end()) selected = {row};
  std::vector<HQRowIndex> rows;
  for (int r : selected) {
    if (r < 0 || r >= static_cast<int>(m_vecRows.size())) continue;
    const HQGridRow& each = m_vecRows[static_cast<size_t>(r)];
    HQRowIndex index;
    index.market = each.shtMarket;
    index.code = AnsiToWide(each.sCode);
    index.name = AnsiToWide(each.sName);
    rows.push_back(std::move(index));
  }
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  right_click_(record.shtMarket, record.sCode, record.sName, x, y, 0, rows);
}

void ZiXuanGuDataModel::OnZxgChanged(int kind, int, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Stock changes (0 added or removed, 1 moved to the top) name their plate; plate reloads (2,
  // 3) touch every plate. A model of all plates follows every change.
  const bool stock_change = kind == 0 || kind == 1;
  const bool reload = kind == 2 || kind == 3;
  if (!stock_change && !reload) return;
  if (stock_change && plate_id_ != kAllPlates && plate_id != plate_id_) return;
  Rebuild();
}

void ZiXuanGuDataModel::OnSwapRow(int from, int to) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int rows = static_cast<int>(m_vecRows.size());
  if (plate_id_ == kAllPlates || from == to || from < 0 || to < 0 || from >= rows || to >= rows) return;
  std::vector<ZxgStockInfo> order;
  GetSortedStockList(order);
  if (static_cast<int>(order.size()) != rows) return;
  ZxgStockInfo moved = order[static_cast<size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, std::move(moved));
  // The manager's kind-1 notice rebuilds the rows in the new plate order.
  ZxgMgrCenter::GetInstance()->SetPlateOrder(plate_id_, order);
}

void ZiXuanGuDataModel::RestorePlateOrder() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  m_nSortColumn = -1;
  Rebuild();
}
