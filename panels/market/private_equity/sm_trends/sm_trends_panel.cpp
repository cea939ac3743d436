#include "panels/market/private_equity/sm_trends/sm_trends_panel.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/common/pool_holder_items.h"
#include "panels/market/common/sm_season_file.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/sm_map/sm_map_panel.h"
#include "panels/market/private_equity/sm_trends/pool_stocks.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_hq_base.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "webapi/data_web.h"

namespace private_equity {

namespace {

constexpr const wchar_t* kNoData = L"暂无数据";
constexpr int kBoxIconError = 4;
constexpr int kNewestDate = 0x7FFFFFFF;
constexpr int kDayPeriod = 0;
constexpr int kTimelinePeriod = 100;
constexpr int kSeasonItemHeight = 30;
constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";

enum MainPage { kContentPage = 0, kLoadingPage = 1, kFailedPage = 3 };

}  // namespace

// The main window's states reach the charts through this, so that the page's own slots go with it.
class MarketHuShenToolSmTrendsPanel::WindowStates : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit WindowStates(MarketHuShenToolSmTrendsPanel* page) : page_(page) {
    GetMainWndStateSignal().connect(this, &WindowStates::OnState);
  }
  ~WindowStates() override { disconnect_all(); }

 private:
  void OnState(int state, HWND window) { page_->OnMainWndState(state, window); }
  MarketHuShenToolSmTrendsPanel* page_;
};

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolSmTrendsPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_ITEMSELECT, L"com_period", MarketHuShenToolSmTrendsPanel::OnSeasonSelected)
DUI_ON_CLICK_CTRNAME(L"import_pick_visual_btn", MarketHuShenToolSmTrendsPanel::OnImportClick)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketHuShenToolSmTrendsPanel::OnRetryClick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolSmTrendsPanel::MarketHuShenToolSmTrendsPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      seasons_replies_(ui_data::web_answers::GetCirHolderSeasons{},
                       [this](bool ok, const data_web_signal::GetCirHolderSeasonsRsp& r) { OnSeasonsReply(ok, r); }) {}

MarketHuShenToolSmTrendsPanel::~MarketHuShenToolSmTrendsPanel() {
  shown_->page = nullptr;
  // The charts hold the page as their listener; they go with the control tree after this.
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->SetOwner(0);
}

std::vector<page_kit::RoleBinding> MarketHuShenToolSmTrendsPanel::Roles() {
  return {
      page_kit::OptionalRole("tab", L"tab_main", &tab_),
      page_kit::OptionalRole("grid", L"grid_stock", &grid_),
      page_kit::OptionalRole("position_list", L"list_sm_position", &position_list_),
      page_kit::OptionalRole("add_list", L"list_sm_add", &add_list_),
      page_kit::OptionalRole("enter_list", L"list_sm_enter", &enter_list_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
      page_kit::OptionalRole("summary_tab", L"tab_sm_summary", &summary_tab_),
      page_kit::OptionalRole("picker", L"com_period", &picker_),
  };
}

bool MarketHuShenToolSmTrendsPanel::OnCreated() {
  SetName(L"market_stock_pick_fund_container");
  if (fchart_) fchart_->SetPeriod(kTimelinePeriod);
  if (kchart_) kchart_->SetPeriod(kDayPeriod);
  for (CKLineChartPanelUI* chart : {fchart_, kchart_}) {
    if (!chart) continue;
    chart->SetWatchListKeys(true);
    chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  }
  shown_grid_.Bind(grid_);
  if (grid_) {
    grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kCountColumn);
      inner->SetSortColumn(kCountColumn, false);
    }
    grid_->SetNoDataTips(kNoData);
  }
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  shown_->page = this;
  Follow(
      [shown = shown_.get()] {
        if (!shown->page) return;
        shown->page->SetChartsVisible(true);
        shown->page->shown_grid_.Show();
        // Posted: it runs once the layout has shown the grid.
        if (DuiLib::CPaintManagerUI* manager = shown->page->GetManager())
          manager->SendNotify(shown->page, kFocusNotify, 0, 0, true);
      },
      [shown = shown_.get()] {
        if (!shown->page) return;
        shown->page->SetChartsVisible(false);
        shown->page->shown_grid_.Hide();
      },
      shown_);
  window_states_ = std::make_unique<WindowStates>(this);
  RequestSeasons();
  return true;
}

DuiLib::CControlUI* MarketHuShenToolSmTrendsPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

std::string MarketHuShenToolSmTrendsPanel::DataFileName(const data_web_signal::CirHolderSeason& season) {
  char name[64];
  std::snprintf(name, sizeof name, "dynamicCondition%d-S%d.xml.gz", season.year, season.quarter);
  return name;
}

std::string MarketHuShenToolSmTrendsPanel::TimeFileName(int position) {
  return "sm_dynamic_s" + std::to_string(position + 1) + "_time.xml";
}

void MarketHuShenToolSmTrendsPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

void MarketHuShenToolSmTrendsPanel::RequestSeasons() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SelectTab(tab_, kLoadingPage);
  CParamTemplate params;
  params.SetParamInt(L"LIMIT", kMaxSeasons);
  DataWeb* web = DataWeb::GetInstance();
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_CIRHOLDER_QUARTER", params);
  if (seasons_request_id_) seasons_replies_.Forget(seasons_request_id_);
  seasons_request_id_ = request.id;
  seasons_replies_.Expect(seasons_request_id_);
  web->GetCirHolderSeasons(request);
}

void MarketHuShenToolSmTrendsPanel::OnSeasonsReply(bool ok, const data_web_signal::GetCirHolderSeasonsRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (reply.id != seasons_request_id_) return;
  if (!ok) {
    SelectTab(tab_, kFailedPage);
    retry_stage_ = RetryStage::kSeasons;
    return;
  }
  seasons_.assign(reply.seasons.begin(),
                  reply.seasons.begin() + std::min<size_t>(reply.seasons.size(), static_cast<size_t>(kMaxSeasons)));
  season_ = 0;
  parsed_season_ = -1;
  stocks_.clear();
  MakeGate();
  FillSeasonPicker();
  if (seasons_.empty()) {
    // Nothing to load: the user sees the empty grid, not a loading page that never ends.
    RefreshGrid();
    return;
  }
  // A picker that told no selection (or none in the layout) still loads the first season.
  if (gate_->state() == market_common::StatGateState::kIdle) SelectSeason(0);
}

void MarketHuShenToolSmTrendsPanel::MakeGate() {
  market_common::StatGateConfig config;
  config.family = market_common::kSmStatFamily;
  config.remote_time_file = "Simu_New_Query_Date.xml";
  for (size_t p = 0; p < seasons_.size(); ++p)
    config.selectors.push_back({DataFileName(seasons_[p]), TimeFileName(static_cast<int>(p))});
  config.page_name = L"MarketHuShenToolSmTrendsPanel";
  market_common::StatFileGate::Callbacks callbacks;
  callbacks.loading = [this] { SelectTab(tab_, kLoadingPage); };
  callbacks.failed = [this](market_common::StatGateStage) {
    SelectTab(tab_, kFailedPage);
    retry_stage_ = RetryStage::kFiles;
  };
  callbacks.ready = [this](int position) {
    if (position == season_) RefreshGrid();
  };
  // The replies of the previous gate stop with it.
  gate_.reset();
  gate_ = std::make_unique<market_common::StatFileGate>(
      std::move(config), [this](int position, const std::wstring& xml) { return ParseSeason(position, xml); },
      std::move(callbacks));
  gate_->LoadMd5Config();
}

void MarketHuShenToolSmTrendsPanel::FillSeasonPicker() {
  if (!picker_) return;
  picker_->RemoveAll();
  for (const data_web_signal::CirHolderSeason& season : seasons_) {
    auto* item = new DuiLib::CListLabelElementUI();
    wchar_t text[32];
    std::swprintf(text, 32, L"%d年%d季度", season.year, season.quarter);
    item->SetText(text);
    item->SetFixedHeight(kSeasonItemHeight);
    picker_->Add(item);
  }
  if (picker_->GetCount() > 0) picker_->SelectItem(0, false);
}

void MarketHuShenToolSmTrendsPanel::SelectSeason(int position) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!gate_ || position < 0 || position >= static_cast<int>(seasons_.size())) return;
  season_ = position;
  gate_->Select(position);
}

bool MarketHuShenToolSmTrendsPanel::ParseSeason(int position, const std::wstring& xml_path) {
  // One season is held at a time: the one read before must be read again when chosen again.
  if (parsed_season_ >= 0 && parsed_season_ != position && gate_) gate_->ForgetRows(parsed_season_);
  parsed_season_ = position;
  const market_common::StatFileReadResult result = market_common::ReadSmSeasonFile(xml_path, stocks_);
  // A missing copy (nothing recorded, nothing fetched yet) is no parse error.
  std::error_code error;
  if (!result.ok && !result.too_large && std::filesystem::exists(std::filesystem::path(xml_path), error))
    fw::log::LogError(L"MarketHuShenToolSmTrendsPanel::ParseFile解析xml文件错误");
  // An unreadable copy still shows (an empty grid) rather than leaving the page loading.
  return true;
}

void MarketHuShenToolSmTrendsPanel::SelectPool(int pool) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (pool == pool_) return;
  pool_ = pool;
  RefreshGrid();
}

void MarketHuShenToolSmTrendsPanel::RefreshGrid() {
  SelectTab(tab_, kContentPage);
  if (!grid_) return;
  if (GetManager() && IsVisible()) GetManager()->SetFocus(grid_);
  auto* model = new GridModelSmPoolStock;
  model->SetData(PoolStocks(stocks_, pool_), pool_);
  shown_grid_.Replace(model);
}

void MarketHuShenToolSmTrendsPanel::ShowStockHolders(int16_t market, const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (kchart_ && fchart_) {
    const std::wstring wide = AnsiToWide(code);
    fchart_->SetStock(market, wide, true, kNewestDate, 0);
    kchart_->SetStock(market, wide, true, kNewestDate, 0);
  }
  const auto found = stocks_.find(data_center::ToSecurityID(code, market));
  if (found == stocks_.end()) return;
  DuiLib::CListUI* lists[] = {position_list_, add_list_, enter_list_};
  if (pool_ < 0 || pool_ > 2) return;
  SelectTab(summary_tab_, pool_);
  DuiLib::CListUI* list = lists[pool_];
  if (!list) return;
  list->RemoveAll();
  DuiLib::CPaintManagerUI* manager = list->GetManager();
  // One builder for every item: the item layout is parsed once per fill.
  DuiLib::CDialogBuilder builder;
  const wchar_t* layout = pool_ == kSmAddPool ? kAddHoldItemLayout : kHoldItemLayout;
  for (const market_common::PoolHolderRow& row : market_common::PoolHolderRows(found->second.cirHolderTotal, pool_)) {
    DuiLib::CControlUI* made = builder.Create(layout, nullptr, nullptr, manager, nullptr);
    auto* item = dynamic_cast<DuiLib::CContainerUI*>(made);
    if (!item) {
      delete made;
      continue;
    }
    if (!list->Add(item)) {
      delete item;
      continue;
    }
    market_common::FillHolderItem(*item, manager, row);
  }
}

void MarketHuShenToolSmTrendsPanel::ImportToVisualPicking() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  if (stocks_.empty()) {
    const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
    ShowMsgBox(window, caption.c_str(), nullptr, L"没有符合条件的股票可以导入到可视化选股", 0, kBoxIconError);
    return;
  }
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  if (!handler) return;
  // Every stock of the season, whichever pool is shown.
  std::vector<data_center::structs::StkInfo> stocks;
  stocks.reserve(stocks_.size());
  for (const auto& [id, stock] : stocks_) {
    (void)id;
    stocks.push_back({stock.market, stock.code});
  }
  handler->ShowOptionalStockPanel(stocks, "");
}

void MarketHuShenToolSmTrendsPanel::RetryLoad() {
  switch (retry_stage_) {
    case RetryStage::kSeasons:
      RequestSeasons();
      break;
    case RetryStage::kFiles:
      if (gate_) gate_->Retry();
      break;
    case RetryStage::kNone:
      break;
  }
}

void MarketHuShenToolSmTrendsPanel::SetChartsVisible(bool visible) {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->OnVisible(visible);
}

void MarketHuShenToolSmTrendsPanel::OnMainWndState(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || manager->GetPaintWindow() != window) return;
  const bool visible = state != 0 && state != 3;
  if (IsVisible()) SetChartsVisible(visible);
}

void MarketHuShenToolSmTrendsPanel::OnSeasonSelected(DuiLib::TNotifyUI& msg) {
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
  if (!msg || msg->pSender != this || msg->sType != kFocusNotify) return true;
  // A page hidden again before the notification came leaves the focus where it is.
  if (IsVisible()) shown_grid_.FocusCurrentRow();
  return true;
}

bool MarketHuShenToolSmTrendsPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_ || msg->sType != L"notify_grid_select") return true;
  const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (row && !row->code.empty()) ShowStockHolders(static_cast<int16_t>(row->market), WideToAnsi(row->code));
  return true;
}

bool RegisterSmTrendsPages() {
  return RegisterSmTrendsPage(page_kit::KitPageCreator<MarketHuShenToolSmTrendsPanel>());
}

}  // namespace private_equity
