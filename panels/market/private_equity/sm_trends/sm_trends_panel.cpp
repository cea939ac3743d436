/*
 * Shows one season's stocks as a grid filtered by pool and leaves loading, charts and fund lists
 * to core_. The core works back through three hooks given in the constructor: one empties stocks_,
 * one parses a season's file into it, one rebuilds the grid. Pool switches, fund lists and the
 * import all read stocks_, so none of them loads anything. The combo and the buttons arrive
 * through the message map, grid and page notifications through OnNotify handlers.
 */
#include "panels/market/private_equity/sm_trends/sm_trends_panel.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "panels/market/common/sm_season_file.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/sm_map/sm_map_panel.h"
#include "panels/market/private_equity/sm_trends/pool_stocks.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"

namespace private_equity {

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolSmTrendsPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_ITEMSELECT, L"com_period", MarketHuShenToolSmTrendsPanel::OnSeasonSelected)
DUI_ON_CLICK_CTRNAME(L"import_pick_visual_btn", MarketHuShenToolSmTrendsPanel::OnImportClick)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketHuShenToolSmTrendsPanel::OnRetryClick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolSmTrendsPanel::MarketHuShenToolSmTrendsPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      core_(season_pool::SeasonFiles{market_common::kSmStatFamily, "Simu_New_Query_Date.xml",
                                     L"MarketHuShenToolSmTrendsPanel", &DataFileName, &TimeFileName},
            season_pool::SeasonHooks{[this] { stocks_.clear(); },
                                     [this](int, const std::wstring& xml) { ParseSeason(xml); },
                                     [this] { RefreshGrid(); }}) {}

MarketHuShenToolSmTrendsPanel::~MarketHuShenToolSmTrendsPanel() = default;

std::vector<page_kit::RoleBinding> MarketHuShenToolSmTrendsPanel::Roles() {
  // The lists stand in the order of the pools: all holding funds, those that added, those newly
  // entered.
  return core_.Roles({L"tab_sm_summary", {L"list_sm_position", L"list_sm_add", L"list_sm_enter"}});
}

bool MarketHuShenToolSmTrendsPanel::OnCreated() {
  SetName(L"market_stock_pick_fund_container");
  if (CGridCtrlUI* grid = core_.grid())
    grid->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  // Started after both handlers are attached, so that notifications raised by the loading find
  // them in place.
  core_.Start(this, this, kCountColumn);
  return true;
}

DuiLib::CControlUI* MarketHuShenToolSmTrendsPanel::CreateControl(const wchar_t* class_name) {
  return season_pool::SeasonPoolCore::CreateChart(class_name);
}

std::string MarketHuShenToolSmTrendsPanel::DataFileName(const data_web_signal::CirHolderSeason& season) {
  char name[64];
  // Neither number is padded: the first quarter of 2025 gives "dynamicCondition2025-S1.xml.gz".
  std::snprintf(name, sizeof name, "dynamicCondition%d-S%d.xml.gz", season.year, season.quarter);
  return name;
}

std::string MarketHuShenToolSmTrendsPanel::TimeFileName(int position) {
  // Positions count from 0 and the files from 1, so position 0 gives "sm_dynamic_s1_time.xml". The
  // name follows the place in the list, not the season that stands there.
  return "sm_dynamic_s" + std::to_string(position + 1) + "_time.xml";
}

void MarketHuShenToolSmTrendsPanel::ParseSeason(const std::wstring& xml_path) {
  // Fills stocks_ without emptying it first; that is the work of the constructor's first hook.
  const market_common::StatFileReadResult result = market_common::ReadSmSeasonFile(xml_path, stocks_);
  // A missing copy (nothing recorded, nothing fetched yet) is no parse error.
  std::error_code error;
  // With the error code, a path that cannot be examined counts as not existing instead of
  // throwing, and so is not logged either. A file refused as too large is left out of this message
  // as well.
  if (!result.ok && !result.too_large && std::filesystem::exists(std::filesystem::path(xml_path), error))
    fw::log::LogError(L"MarketHuShenToolSmTrendsPanel::ParseFile解析xml文件错误");
}

void MarketHuShenToolSmTrendsPanel::SelectPool(int pool) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Choosing the shown pool again keeps the grid's present model instead of replacing it with an
  // equal one.
  if (pool == pool_) return;
  pool_ = pool;
  RefreshGrid();
}

void MarketHuShenToolSmTrendsPanel::RefreshGrid() {
  auto* model = new GridModelSmPoolStock;
  // The model gets its rows before the grid sees it. With stocks_ empty this gives a grid without
  // rows.
  model->SetData(PoolStocks(stocks_, pool_), pool_);
  core_.ShowGrid(model, 1);
}

void MarketHuShenToolSmTrendsPanel::ShowStockHolders(int16_t market, const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const auto found = stocks_.find(data_center::ToSecurityID(code, market));
  // A stock outside the season passes null: the charts still follow it while the listed funds
  // stay. Otherwise the pointer leads into stocks_ itself, which works because PoolStocks puts the
  // funds back after copying the rows.
  core_.ShowHolders(market, code, found == stocks_.end() ? nullptr : &found->second.cirHolderTotal, pool_);
}

void MarketHuShenToolSmTrendsPanel::ImportToVisualPicking() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Every stock of the season, whichever pool is shown.
  std::vector<data_center::structs::StkInfo> stocks;
  stocks.reserve(stocks_.size());
  for (const auto& [id, stock] : stocks_) {
    (void)id;
    stocks.push_back({stock.market, stock.code});
  }
  // The list may be empty; the core then tells the user so in a box and hands nothing over.
  core_.ImportToVisualPick(stocks);
}

void MarketHuShenToolSmTrendsPanel::OnSeasonSelected(DuiLib::TNotifyUI& msg) {
  // For an item selection wParam carries the index of the chosen entry, which is the season's
  // position in the list.
  SelectSeason(static_cast<int>(msg.wParam));
}

void MarketHuShenToolSmTrendsPanel::OnImportClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  ImportToVisualPicking();
}

void MarketHuShenToolSmTrendsPanel::OnRetryClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  RetryLoad();
}

bool MarketHuShenToolSmTrendsPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Returning true lets the other handlers of the same notification run, so messages that are not
  // meant for this page pass through as well.
  if (!msg || msg->pSender != this || msg->sType != season_pool::SeasonPoolCore::kFocusNotify) return true;
  core_.OnFocusNotify();
  return true;
}

bool MarketHuShenToolSmTrendsPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  CGridCtrlUI* grid = core_.grid();
  if (!msg || msg->pSender != grid || msg->sType != L"notify_grid_select") return true;
  // The row's user data is untyped, and the cast is not checked: it relies on the grid's model
  // handing out HQRowIndex.
  const auto row = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(static_cast<int>(msg->wParam)));
  // Rows without data or without a code are passed over, which leaves the charts and the funds as
  // they were.
  if (row && !row->code.empty()) ShowStockHolders(static_cast<int16_t>(row->market), WideToAnsi(row->code));
  return true;
}

bool RegisterSmTrendsPages() {
  return RegisterSmTrendsPage(page_kit::KitPageCreator<MarketHuShenToolSmTrendsPanel>());
}

}  // namespace private_equity
