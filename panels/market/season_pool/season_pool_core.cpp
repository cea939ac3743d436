/*
 * Drives a season stock-pool page through a chain of asynchronous steps. Start wires the charts,
 * grid and visibility callbacks and requests the season list; the reply builds a file gate with
 * one slot per season, and choosing a slot makes the gate check and read that season's files
 * before the page's show hook fills the grid. The slot number ties picker items, seasons and gate
 * entries together, so all three are rebuilt whenever a new list arrives. A failure records which
 * step broke, and Retry repeats just that step.
 */
#include "panels/market/season_pool/season_pool_core.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/common/pool_holder_items.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "webapi/data_web.h"

namespace season_pool {

namespace {

constexpr const wchar_t* kNoData = L"暂无数据";
constexpr const wchar_t* kKLineChartClass = L"KLineChartPanel";
constexpr int kNewestDate = 0x7FFFFFFF;
constexpr int kDayPeriod = 0;
constexpr int kTimelinePeriod = 100;
constexpr int kSeasonItemHeight = 30;
constexpr int kBoxIconError = 4;
constexpr int kAddPool = 1;

// These are indexes handed to SelectItem on the main tab, so they have to match the order of the
// pages in the layout. Index 2 is not selected here.
enum MainPage { kContentPage = 0, kLoadingPage = 1, kFailedPage = 3 };

}  // namespace

SeasonPoolCore::SeasonPoolCore(SeasonFiles files, SeasonHooks hooks)
    : files_(std::move(files)),
      hooks_(std::move(hooks)),
      seasons_replies_(ui_data::web_answers::GetCirHolderSeasons{},
                       [this](bool ok, const data_web_signal::GetCirHolderSeasonsRsp& r) { OnSeasonsReply(ok, r); }) {}

SeasonPoolCore::~SeasonPoolCore() {
  // The visibility callbacks given to the page may still run after the core is gone; the null
  // tells them to do nothing.
  alive_->core = nullptr;
  // Cuts the window state signal while the members are still intact, so no slot runs on a
  // half-destroyed core.
  disconnect_all();
  // The charts hold the page as their listener; they go with the control tree after this.
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->SetOwner(0);
}

// Hands out the addresses of the control members for the page to fill. Every role is optional, so
// a layout may lack any of these controls, and code using them has to check for null first.
std::vector<page_kit::RoleBinding> SeasonPoolCore::Roles(const HolderListNames& names) {
  return {
      page_kit::OptionalRole("tab", L"tab_main", &tab_),
      page_kit::OptionalRole("picker", L"com_period", &picker_),
      page_kit::OptionalRole("grid", L"grid_stock", &grid_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
      page_kit::OptionalRole("summary_tab", names.summary_tab, &summary_tab_),
      page_kit::OptionalRole("position_list", names.lists[0], &lists_[0]),
      page_kit::OptionalRole("add_list", names.lists[1], &lists_[1]),
      page_kit::OptionalRole("enter_list", names.lists[2], &lists_[2]),
  };
}

void SeasonPoolCore::Start(page_kit::KitPage* page, IChartInfoChangedInterface* listener, int sort_column) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  page_ = page;
  if (fchart_) fchart_->SetPeriod(kTimelinePeriod);
  if (kchart_) kchart_->SetPeriod(kDayPeriod);
  for (CKLineChartPanelUI* chart : {fchart_, kchart_}) {
    if (!chart) continue;
    chart->SetWatchListKeys(true);
    chart->SetOwner(reinterpret_cast<intptr_t>(listener));
  }
  shown_grid_.Bind(grid_);
  if (grid_) {
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(sort_column);
      inner->SetSortColumn(sort_column, false);
    }
    grid_->SetNoDataTips(kNoData);
  }
  // Set before Follow, so that a visibility callback finds the core from the first call on.
  alive_->core = this;
  // The two lambdas keep only a bare pointer to the Alive struct. The shared pointer passed as the
  // last argument lets that struct outlive the core, which the null check in each lambda relies
  // on.
  page->Follow(
      [alive = alive_.get()] {
        SeasonPoolCore* core = alive->core;
        if (!core) return;
        core->SetChartsVisible(true);
        core->shown_grid_.Show();
        // Posted: it runs once the layout has shown the grid.
        if (DuiLib::CPaintManagerUI* manager = core->page_->GetManager())
          manager->SendNotify(core->page_, kFocusNotify, 0, 0, true);
      },
      [alive = alive_.get()] {
        SeasonPoolCore* core = alive->core;
        if (!core) return;
        core->SetChartsVisible(false);
        core->shown_grid_.Hide();
      },
      alive_);
  GetMainWndStateSignal().connect(this, &SeasonPoolCore::OnMainWndState);
  RequestSeasons();
}

// Returns a new control that the caller takes over, or null for every other class name.
DuiLib::CControlUI* SeasonPoolCore::CreateChart(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, kKLineChartClass) == 0) return new CKLineChartPanelUI();
  return nullptr;
}

void SeasonPoolCore::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

// Also serves as the retry of a failed list. Asking again while a request is pending abandons the
// earlier one: its id is forgotten here, and OnSeasonsReply compares ids as well.
void SeasonPoolCore::RequestSeasons() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  SelectTab(tab_, kLoadingPage);
  CParamTemplate params;
  params.SetParamInt(L"LIMIT", kMaxSeasons);
  DataWeb* web = DataWeb::GetInstance();
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_CIRHOLDER_QUARTER", params);
  if (seasons_request_id_) seasons_replies_.Forget(seasons_request_id_);
  seasons_request_id_ = request.id;
  // Registered before the request is sent, so even a very quick answer is already expected.
  seasons_replies_.Expect(seasons_request_id_);
  web->GetCirHolderSeasons(request);
}

void SeasonPoolCore::OnSeasonsReply(bool ok, const data_web_signal::GetCirHolderSeasonsRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (reply.id != seasons_request_id_) return;
  // A failed request leaves the seasons and the gate held before as they are; only the tab and the
  // retry stage change.
  if (!ok) {
    SelectTab(tab_, kFailedPage);
    retry_stage_ = RetryStage::kSeasons;
    return;
  }
  // The limit is applied again to what came back: 10 seasons are cut to the first 8, while 3 stay
  // 3.
  seasons_.assign(reply.seasons.begin(),
                  reply.seasons.begin() + std::min<size_t>(reply.seasons.size(), static_cast<size_t>(kMaxSeasons)));
  season_ = 0;
  parsed_season_ = -1;
  hooks_.clear();
  // The gate has to exist before the picker is filled. Selecting the first item can lead back into
  // SelectSeason, which does nothing without a gate and would otherwise address the slots of the
  // previous list.
  MakeGate();
  FillSeasonPicker();
  if (seasons_.empty()) {
    // Nothing to load: the user sees the empty grid, not a loading page that never ends.
    hooks_.show();
    return;
  }
  // A picker that told no selection (or none in the layout) still loads the first season.
  if (gate_->state() == market_common::StatGateState::kIdle) SelectSeason(0);
}

// Gate slot i stands for seasons_[i]. The data file is derived from the season itself but the time
// file from the slot number, so slot 2 pairs data_file(seasons_[2]) with time_file(2).
void SeasonPoolCore::MakeGate() {
  market_common::StatGateConfig config;
  config.family = files_.family;
  config.remote_time_file = files_.remote_time_file;
  for (size_t slot = 0; slot < seasons_.size(); ++slot)
    config.selectors.push_back({files_.data_file(seasons_[slot]), files_.time_file(static_cast<int>(slot))});
  config.page_name = files_.page_name;
  market_common::StatFileGate::Callbacks callbacks;
  callbacks.loading = [this] { SelectTab(tab_, kLoadingPage); };
  callbacks.failed = [this](market_common::StatGateStage) {
    SelectTab(tab_, kFailedPage);
    retry_stage_ = RetryStage::kFiles;
  };
  // A slot that becomes ready after the user has moved on is not shown: with season 3 chosen while
  // slot 0 is loading, ready(0) does nothing.
  callbacks.ready = [this](int slot) {
    if (slot == season_) hooks_.show();
  };
  // The replies of the previous gate stop with it.
  gate_.reset();
  gate_ = std::make_unique<market_common::StatFileGate>(
      std::move(config),
      [this](int slot, const std::wstring& xml_path) {
        // One season is held at a time: the one read before is read again when chosen again.
        if (parsed_season_ >= 0 && parsed_season_ != slot && gate_) gate_->ForgetRows(parsed_season_);
        // Recorded before the read and whatever its outcome, so the next different slot makes the
        // gate forget this one. After slot 0, reading slot 2 calls ForgetRows(0) and leaves 2
        // here.
        parsed_season_ = slot;
        hooks_.read(slot, xml_path);
        // An unreadable copy still shows (an empty grid) rather than leaving the page loading.
        return true;
      },
      std::move(callbacks));
  // Begun only once gate_ holds the new gate, because the read callback above goes through gate_.
  gate_->LoadMd5Config();
}

// Items are added in the order of seasons_, so an item's index is also its slot number. Year 2024
// with quarter 1 reads "2024年1季度".
void SeasonPoolCore::FillSeasonPicker() {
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

void SeasonPoolCore::SelectSeason(int slot) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!gate_ || slot < 0 || slot >= static_cast<int>(seasons_.size())) return;
  // Set before the gate is asked, since the ready callback compares its slot with season_ and a
  // slot ready at once would otherwise be ignored.
  season_ = slot;
  gate_->Select(slot);
}

void SeasonPoolCore::Retry() {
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

// Takes ownership of the model: without a grid it is deleted here, otherwise it passes to
// shown_grid_.
void SeasonPoolCore::ShowGrid(GridListDataModel* model, int frozen_columns) {
  SelectTab(tab_, kContentPage);
  if (!grid_) {
    delete model;
    return;
  }
  // A season can finish loading while another page is in front; the focus must not be pulled away
  // from that page.
  if (page_ && page_->GetManager() && page_->IsVisible()) page_->GetManager()->SetFocus(grid_);
  shown_grid_.Replace(model, frozen_columns);
}

void SeasonPoolCore::ShowHolders(int16_t market, const std::string& code,
                                 const std::map<std::string, PoolHolderFigures>* holders, int pool) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The charts change together or not at all: if the layout lacks one of them, the other keeps its
  // stock. They follow the stock even when no holders are given.
  if (kchart_ && fchart_) {
    const std::wstring wide = AnsiToWide(code);
    fchart_->SetStock(market, wide, true, kNewestDate, 0);
    kchart_->SetStock(market, wide, true, kNewestDate, 0);
  }
  // The pool number indexes lists_ and picks a summary tab page, so only 0 to 2 may pass.
  if (!holders || pool < 0 || pool > 2) return;
  SelectTab(summary_tab_, pool);
  DuiLib::CListUI* list = lists_[pool];
  if (!list) return;
  list->RemoveAll();
  DuiLib::CPaintManagerUI* manager = list->GetManager();
  // One builder for every item: the item layout is parsed once per fill.
  DuiLib::CDialogBuilder builder;
  const wchar_t* layout = pool == kAddPool ? kAddHoldItemLayout : kHoldItemLayout;
  for (const market_common::PoolHolderRow& row : market_common::PoolHolderRows(*holders, pool)) {
    DuiLib::CControlUI* made = builder.Create(layout, nullptr, nullptr, manager, nullptr);
    auto* item = dynamic_cast<DuiLib::CContainerUI*>(made);
    // Reached when the layout could not be built or its root is not a container. That row is
    // skipped and the rest still appear; deleting null is harmless.
    if (!item) {
      delete made;
      continue;
    }
    // A list that refuses the item does not own it, so it is freed here.
    if (!list->Add(item)) {
      delete item;
      continue;
    }
    market_common::FillHolderItem(*item, manager, row);
  }
}

void SeasonPoolCore::ImportToVisualPick(const std::vector<data_center::structs::StkInfo>& stocks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* manager = page_ ? page_->GetManager() : nullptr;
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  if (stocks.empty()) {
    const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
    ShowMsgBox(window, caption.c_str(), nullptr, L"没有符合条件的股票可以导入到可视化选股", 0, kBoxIconError);
    return;
  }
  // The handler of the page's own window is preferred, with the default one as fallback. With
  // neither, the call ends without effect.
  global::IPageTagHandler* handler = FindPageTagHandler(window);
  if (!handler) handler = GetDefaultPageTagHandler();
  if (handler) handler->ShowOptionalStockPanel(stocks, "");
}

void SeasonPoolCore::OnFocusNotify() {
  // A page hidden again before the notification came leaves the focus where it is.
  if (page_ && page_->IsVisible()) shown_grid_.FocusCurrentRow();
}

void SeasonPoolCore::SetChartsVisible(bool visible) {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->OnVisible(visible);
}

void SeasonPoolCore::OnMainWndState(int state, HWND window) {
  DuiLib::CPaintManagerUI* manager = page_ ? page_->GetManager() : nullptr;
  // The signal reports windows other than this page's too; those are ignored.
  if (!manager || manager->GetPaintWindow() != window) return;
  const bool visible = state != 0 && state != 3;
  // States 0 and 3 count as not visible. A page that is itself hidden keeps its charts off when
  // the window returns; its show callback turns them on later.
  if (page_->IsVisible()) SetChartsVisible(visible);
}

}  // namespace season_pool
