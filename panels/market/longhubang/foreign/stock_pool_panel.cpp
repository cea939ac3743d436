#include "panels/market/longhubang/foreign/stock_pool_panel.h"

#include <cstdio>
#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/pool_holder_items.h"
#include "panels/market/longhubang/foreign/pool_rows.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "webapi/data_web.h"

namespace longhubang_foreign {

namespace {

constexpr const wchar_t* kPoolNoData = L"暂无数据";
constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
constexpr const wchar_t* kPoolOptions[3] = {L"op_foreign_posotion_pool", L"op_foreign_add_pool",
                                            L"op_foreign_enter_pool"};
constexpr int kPoolSortColumn = 2;
constexpr int kNewestDate = 0x7FFFFFFF;
constexpr int kDayPeriod = 0;
constexpr int kTimelinePeriod = 100;
constexpr int kSeasonItemHeight = 30;
constexpr int kPoolIconWarning = 3;
constexpr int kPoolIconError = 4;
constexpr int kZxgFull = 5;
constexpr int kZxgFailed = 2;

enum MainPage { kContentPage = 0, kLoadingPage = 1, kFailedPage = 3 };

std::string TimeFileName(int slot) { return "foreign_s" + std::to_string(slot + 1) + "_time.xml"; }

}  // namespace

// The window states and the watch-list changes reach the page through this, so that the page's
// slots go with it.
class MarketHuShenToolForeignStockPoolPanel::Signals : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit Signals(MarketHuShenToolForeignStockPoolPanel* page) : page_(page) {
    GetMainWndStateSignal().connect(this, &Signals::OnState);
    GetZxgStockChangedSignal().connect(this, &Signals::OnZxg);
  }
  ~Signals() override { disconnect_all(); }

 private:
  void OnState(int state, HWND window) { page_->OnMainWndState(state, window); }
  void OnZxg(int kind, int extra, int plate) { page_->OnZxgStockChanged(kind, extra, plate); }
  MarketHuShenToolForeignStockPoolPanel* page_;
};

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolForeignStockPoolPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolForeignStockPoolPanel::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolForeignStockPoolPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolForeignStockPoolPanel::OnClick)
DUI_END_MESSAGE_MAP()

MarketHuShenToolForeignStockPoolPanel::MarketHuShenToolForeignStockPoolPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      seasons_replies_(ui_data::web_answers::GetCirHolderSeasons{},
                       [this](bool ok, const data_web_signal::GetCirHolderSeasonsRsp& r) { OnSeasonsRsp(ok, r); }) {}

MarketHuShenToolForeignStockPoolPanel::~MarketHuShenToolForeignStockPoolPanel() {
  alive_->page = nullptr;
  // The charts hold the page as their listener; they go with the control tree after this.
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->SetOwner(0);
}

std::vector<page_kit::RoleBinding> MarketHuShenToolForeignStockPoolPanel::Roles() {
  return {
      page_kit::OptionalRole("tab", L"tab_main", &tab_),
      page_kit::OptionalRole("picker", L"com_period", &picker_),
      page_kit::OptionalRole("grid", L"grid_stock", &grid_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
      page_kit::OptionalRole("summary_tab", L"tab_foreign_summary", &summary_tab_),
      page_kit::OptionalRole("position_list", L"list_foreign_position", &lists_[0]),
      page_kit::OptionalRole("add_list", L"list_foreign_add", &lists_[1]),
      page_kit::OptionalRole("enter_list", L"list_foreign_enter", &lists_[2]),
  };
}

bool MarketHuShenToolForeignStockPoolPanel::OnCreated() {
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
      inner->SetDefaultSortColumn(kPoolSortColumn);
      inner->SetSortColumn(kPoolSortColumn, false);
    }
    grid_->SetNoDataTips(kPoolNoData);
  }
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  alive_->page = this;
  Follow(
      [alive = alive_.get()] {
        if (!alive->page) return;
        alive->page->SetChartsVisible(true);
        alive->page->shown_grid_.Show();
        // Posted: it runs once the layout has shown the grid.
        if (DuiLib::CPaintManagerUI* manager = alive->page->GetManager())
          manager->SendNotify(alive->page, kFocusNotify, 0, 0, true);
      },
      [alive = alive_.get()] {
        if (!alive->page) return;
        alive->page->SetChartsVisible(false);
        alive->page->shown_grid_.Hide();
      },
      alive_);
  signals_ = std::make_unique<Signals>(this);
  RequestSeasons();
  return true;
}

DuiLib::CControlUI* MarketHuShenToolForeignStockPoolPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

std::string MarketHuShenToolForeignStockPoolPanel::DataFileName(const data_web_signal::CirHolderSeason& season) {
  char name[64];
  std::snprintf(name, sizeof name, "foreign%d-S%d.xml.gz", season.year, season.quarter);
  return name;
}

void MarketHuShenToolForeignStockPoolPanel::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

void MarketHuShenToolForeignStockPoolPanel::RequestSeasons() {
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

void MarketHuShenToolForeignStockPoolPanel::OnSeasonsRsp(bool ok, const data_web_signal::GetCirHolderSeasonsRsp& reply) {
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
    ShowPoolGrid();
    return;
  }
  // A picker that told no selection (or none in the layout) still loads the first quarter.
  if (gate_->state() == market_common::StatGateState::kIdle) SelectSeason(0);
}

void MarketHuShenToolForeignStockPoolPanel::MakeGate() {
  market_common::StatGateConfig config;
  config.family = market_common::kForeignStatFamily;
  config.remote_time_file = "Foreign_New_Query_Date.xml";
  for (size_t slot = 0; slot < seasons_.size(); ++slot)
    config.selectors.push_back({DataFileName(seasons_[slot]), TimeFileName(static_cast<int>(slot))});
  config.page_name = L"MarketHuShenToolForeignStockPoolPanel";
  market_common::StatFileGate::Callbacks callbacks;
  callbacks.loading = [this] { SelectTab(tab_, kLoadingPage); };
  callbacks.failed = [this](market_common::StatGateStage) {
    SelectTab(tab_, kFailedPage);
    retry_stage_ = RetryStage::kFiles;
  };
  callbacks.ready = [this](int slot) {
    if (slot == season_) ShowPoolGrid();
  };
  // The replies of the previous gate stop with it.
  gate_.reset();
  gate_ = std::make_unique<market_common::StatFileGate>(
      std::move(config),
      [this](int slot, const std::wstring& xml) {
        // One quarter is held at a time: the one read before is read again when chosen again.
        if (parsed_season_ >= 0 && parsed_season_ != slot && gate_) gate_->ForgetRows(parsed_season_);
        parsed_season_ = slot;
        market_common::ReadCirStockStatFile(xml, stocks_);
        // An unreadable copy still shows (an empty grid) rather than leaving the page loading.
        return true;
      },
      std::move(callbacks));
  gate_->LoadMd5Config();
}

void MarketHuShenToolForeignStockPoolPanel::FillSeasonPicker() {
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

void MarketHuShenToolForeignStockPoolPanel::SelectSeason(int slot) {
  if (!gate_ || slot < 0 || slot >= static_cast<int>(seasons_.size())) return;
  season_ = slot;
  gate_->Select(slot);
}

void MarketHuShenToolForeignStockPoolPanel::SelectPool(int pool) {
  if (pool < 0 || pool > 2 || pool == pool_) return;
  pool_ = pool;
  ShowPoolGrid();
}

void MarketHuShenToolForeignStockPoolPanel::ShowPoolGrid() {
  SelectTab(tab_, kContentPage);
  if (!grid_) return;
  if (GetManager() && IsVisible()) GetManager()->SetFocus(grid_);
  auto* model = new GridModelForeignPoolStock;
  model->SetData(ForeignPoolRows(stocks_), pool_);
  shown_grid_.Replace(model, 2);
}

void MarketHuShenToolForeignStockPoolPanel::RefreshGrid() {
  if (!grid_) return;
  if (GridListDataModel* model = grid_->GetDataModel()) model->ClearCache();
  grid_->Invalidate();
}

void MarketHuShenToolForeignStockPoolPanel::ShowStockSummary(int16_t market, const std::string& code) {
  if (kchart_ && fchart_) {
    const std::wstring wide = AnsiToWide(code);
    fchart_->SetStock(market, wide, true, kNewestDate, 0);
    kchart_->SetStock(market, wide, true, kNewestDate, 0);
  }
  const auto found = stocks_.find(data_center::ToSecurityID(code, market));
  if (found == stocks_.end()) return;
  SelectTab(summary_tab_, pool_);
  DuiLib::CListUI* list = lists_[pool_];
  if (!list) return;
  list->RemoveAll();
  DuiLib::CPaintManagerUI* manager = list->GetManager();
  DuiLib::CDialogBuilder builder;
  const wchar_t* layout = pool_ == 1 ? kAddHoldItemLayout : kHoldItemLayout;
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

void MarketHuShenToolForeignStockPoolPanel::ImportToVisualPick() {
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  if (stocks_.empty()) {
    const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
    ShowMsgBox(window, caption.c_str(), nullptr, L"没有符合条件的股票可以导入到可视化选股", 0, kPoolIconError);
    return;
  }
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  if (!handler) return;
  // Every stock of the quarter, whichever pool is shown.
  std::vector<data_center::structs::StkInfo> stocks;
  stocks.reserve(stocks_.size());
  for (const auto& [id, stock] : stocks_) {
    (void)id;
    stocks.push_back({stock.market, stock.code});
  }
  handler->ShowOptionalStockPanel(stocks, "");
}

void MarketHuShenToolForeignStockPoolPanel::Retry() {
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

void MarketHuShenToolForeignStockPoolPanel::AddToWatchList(int16_t market, const std::string& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  const std::wstring wide = AnsiToWide(code);
  if (!watch_list || watch_list->IsInZxg(market, wide, -1)) return;
  const int result = watch_list->AddToZxg(market, wide, 0);
  if (result == kZxgFull) {
    DuiLib::CPaintManagerUI* manager = GetManager();
    ShowMsgBox(manager ? manager->GetPaintWindow() : nullptr, StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(),
               nullptr, StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX").c_str(), 0, kPoolIconWarning);
  } else if (result == kZxgFailed) {
    fw::log::LogError(L"[MarketHuShenToolStockRadarPanel] AddStockByInsertKey添加自选失败... market[%d], code[%s].",
                      static_cast<int>(market), wide);
  } else if (result == 0) {
    RefreshGrid();
  }
}

void MarketHuShenToolForeignStockPoolPanel::DelFromWatchList(int16_t market, const std::string& code) {
  IGridWatchList* watch_list = GetGridWatchList();
  const std::wstring wide = AnsiToWide(code);
  if (!watch_list || !watch_list->IsInZxg(market, wide, -1)) return;
  const int result = watch_list->DelFromZxg(market, wide, 0);
  if (result == kZxgFailed) {
    fw::log::LogError(L"[MarketHushenHangqingBaojiaPanel] DeleteStockByDeleteKey删除自选失败... market[%d], code[%s].",
                      static_cast<int>(market), wide);
  } else if (result == 0) {
    RefreshGrid();
  }
}

void MarketHuShenToolForeignStockPoolPanel::OpenStockDetail(const HQRowIndex& row, DetailKey key) {
  if (row.code.empty() || row.name.empty() || !grid_ || !grid_->GetDataModel()) return;
  HWND window = GetManager() ? ::GetAncestor(GetManager()->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  OpenDetailOverRows(grid_->GetDataModel(), handler, row.market, WideToAnsi(row.code), WideToAnsi(row.name), key);
}

void MarketHuShenToolForeignStockPoolPanel::ShowMenu(const HQRowIndex& row, POINT at) {
  std::vector<HQRowIndex> selected;
  if (GridCtrl* inner = grid_->GetGrid()) {
    std::vector<int> rows;
    inner->GetSelectRows(rows);
    for (int r : rows) {
      if (auto each = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(r))) selected.push_back(*each);
    }
  }
  IGridWatchList* watch_list = GetGridWatchList();
  std::vector<GridMenuPlate> groups;
  if (watch_list && !watch_list->IsInZxg(row.market, row.code, -1)) {
    // The default plate first, by its own name, then the user's plates.
    const std::vector<ZxgPlateInfo> plates = watch_list->GetPlateList();
    for (const ZxgPlateInfo& plate : plates) {
      if (plate.kind == 0) {
        groups.push_back({L"默认", plate.plate_id});
        break;
      }
    }
    for (const ZxgPlateInfo& plate : plates) {
      if (plate.kind == 1) groups.push_back({plate.name, plate.plate_id});
    }
  }
  ShowMenuHQWithGroups(this, row.market, WideToAnsi(row.code), WideToAnsi(row.name), at.x, at.y, selected,
                       std::move(groups));
}

void MarketHuShenToolForeignStockPoolPanel::OnMenuCommand(const DuiLib::TNotifyUI& msg) {
  const auto* rows = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
  const auto* command = reinterpret_cast<const GridMenuCommand*>(msg.lParam);
  if (!rows || !command) return;
  if (command->command == L"menu_check") {
    HQRowIndex row;
    row.market = static_cast<short>(command->market);
    row.code = AnsiToWide(command->code);
    row.name = AnsiToWide(command->name);
    OpenStockDetail(row, DetailKey::kNone);
    return;
  }
  const bool add = command->command == L"menu_add";
  if (!add && command->command != L"menu_delete") return;
  if (!grid_) {
    fw::log::LogInfo(add ? L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid是空的"
                         : L"[MarketHushenHangqingBaojiaPanel] menu_delete m_pGrid是空的");
    return;
  }
  if (!grid_->IsVisible()) {
    fw::log::LogInfo(add ? L"[MarketHushenHangqingBaojiaPanel] menu_add m_pGrid的IsVisible是false"
                         : L"[MarketHushenHangqingBaojiaPanel] menu_delete m_pGrid的IsVisible是false");
    return;
  }
  IGridWatchList* watch_list = GetGridWatchList();
  if (!watch_list) return;
  std::vector<ZxgStockItem> items;
  for (const HQRowIndex& row : *rows) items.push_back(ZxgStockItem{row.market, WideToAnsi(row.code)});
  const int result = add ? watch_list->AddToZxgBatchEx(items, command->plate_id) : watch_list->DelFromZxgBatchEx(items);
  if (result == 0) {
    RefreshGrid();
    return;
  }
  // A refusal says why, for an addition as for a removal.
  DuiLib::CPaintManagerUI* manager = GetManager();
  ShowZxgRefusal(result, manager ? manager->GetPaintWindow() : nullptr);
}

void MarketHuShenToolForeignStockPoolPanel::SetChartsVisible(bool visible) {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->OnVisible(visible);
}

void MarketHuShenToolForeignStockPoolPanel::OnMainWndState(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || manager->GetPaintWindow() != window) return;
  const bool visible = state != 0 && state != 3;
  if (IsVisible()) SetChartsVisible(visible);
}

void MarketHuShenToolForeignStockPoolPanel::OnZxgStockChanged(int kind, int extra, int plate) {
  (void)extra;
  (void)plate;
  if (kind == 0) RefreshGrid();
}

void MarketHuShenToolForeignStockPoolPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"com_period" || name == L"com_dir") SelectSeason(static_cast<int>(msg.wParam));
}

void MarketHuShenToolForeignStockPoolPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  for (int pool = 0; pool < 3; ++pool) {
    if (name == kPoolOptions[pool]) {
      SelectPool(pool);
      return;
    }
  }
}

void MarketHuShenToolForeignStockPoolPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"import_pick_visual_btn") {
    ImportToVisualPick();
  } else if (name == L"retry_load") {
    Retry();
  }
}

bool MarketHuShenToolForeignStockPoolPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == L"gridlist_menu") {
    OnMenuCommand(*msg);
  } else if (msg->sType == kFocusNotify) {
    // A page hidden again before the notification came leaves the focus where it is.
    if (IsVisible()) shown_grid_.FocusCurrentRow();
  }
  return true;
}

bool MarketHuShenToolForeignStockPoolPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_) return true;
  const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!row || row->code.empty()) return true;
  const std::wstring type = msg->sType.GetData();
  const std::string code = WideToAnsi(row->code);
  if (type == L"notify_grid_select") {
    ShowStockSummary(row->market, code);
  } else if (type == L"notify_grid_db_click" || type == L"notify_grid_vk_return") {
    OpenStockDetail(*row, DetailKey::kNone);
  } else if (type == L"notify_grid_vk_f1") {
    OpenStockDetail(*row, DetailKey::kF1);
  } else if (type == L"notify_grid_vk_f10") {
    OpenStockDetail(*row, DetailKey::kF10);
  } else if (type == L"notify_grid_vk_f5") {
    OpenStockDetail(*row, DetailKey::kF5);
  } else if (type == L"notify_grid_right_click") {
    ShowMenu(*row, msg->ptMouse);
  } else if (type == L"notify_grid_vk_insert") {
    AddToWatchList(row->market, code);
  } else if (type == L"notify_grid_vk_delete") {
    DelFromWatchList(row->market, code);
  }
  return true;
}

}  // namespace longhubang_foreign
