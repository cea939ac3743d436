#include "panels/market/overview/market_page_base.h"

#include <strings.h>

#include <utility>

#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/selected_row.h"
#include "shell/group_stock_link.h"
#include "shell/ui_data/link_watch.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace market_overview {

MarketPageBase::MarketPageBase(const PageCreateContext& context, std::wstring layout, MarketPageSpec spec)
    : KitPage(context, std::move(layout)), spec_(std::move(spec)) {}

MarketPageBase::~MarketPageBase() {
  // The charts hold the page as their listener; they go with the control tree after this.
  for (CKLineChartPanelUI* chart : shown_->charts) chart->SetOwner(0);
}

bool MarketPageBase::Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (KitPage::Build(parent, pump)) return true;
  if (!spec_.failure_text.empty()) fw::log::LogError(L"%s", spec_.failure_text);
  return false;
}

bool MarketPageBase::OnCreated() {
  OnNotify.Add(this, [this](void* param) { return OnPageNotify(param); });
  if (!InitControls()) return false;
  Shown* shown = shown_.get();
  Follow([this] { OnShown(); }, [shown] { shown->Hide(); }, shown_);
  return true;
}

LPVOID MarketPageBase::GetInterface(const wchar_t* name) {
  if (name && !spec_.interface_name.empty() && wcscasecmp(name, spec_.interface_name.c_str()) == 0) {
    if (void* handler = HandlerInterface()) return handler;
  }
  return KitPage::GetInterface(name);
}

void MarketPageBase::BindGrid(CGridCtrlUI* grid, bool owner) {
  if (!grid) return;
  grid_ = grid;
  if (auto* common = dynamic_cast<CCommonGridUI*>(grid)) common->Init(GetManager(), owner ? this : nullptr);
  if (GridCtrl* inner = grid->GetGrid()) {
    inner->SetDefaultSortColumn(spec_.sort_column);
    inner->SetSortColumn(spec_.sort_column, false);
  }
  page_kit::FollowSelectedRow(*this, grid, [this](const HQRowIndex& row) { ShowRow(row); });
}

void MarketPageBase::BindChart(CKLineChartPanelUI* chart, int period) {
  if (!chart) return;
  chart->SetPeriod(period);
  chart->SetWatchListKeys(true);
  chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
  shown_->charts.push_back(chart);
}

void MarketPageBase::OnShown() {
  for (CKLineChartPanelUI* chart : shown_->charts) chart->OnVisible(true);
  ShowFreshModel();
}

void MarketPageBase::RemakeGridModel() {
  if (IsVisible()) ShowFreshModel();
}

void MarketPageBase::ShowFreshModel() {
  if (!grid_) return;
  if (GridListDataModel* model = MakeGridModel()) {
    // The grid deletes the model it had, whose destructor stops its feed.
    grid_->SetDataModel(model, 1);
    shown_->model = model;
    model->SetVisible(true);
  }
  // Posted: it runs once the layout has shown the grid.
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SendNotify(this, spec_.focus_notify.c_str(), 0, 0, true);
}

void MarketPageBase::ReplaceGridModel(GridListDataModel* model) {
  if (!grid_) {
    delete model;
    return;
  }
  const bool shown = shown_->model != nullptr;
  // The old model goes with this call: the hide must not reach it afterwards.
  shown_->model = nullptr;
  grid_->SetDataModel(model, 1);
  if (shown && model) {
    shown_->model = model;
    model->SetVisible(true);
  }
}

void MarketPageBase::Shown::Hide() {
  for (CKLineChartPanelUI* chart : charts) chart->OnVisible(false);
  if (model) model->SetVisible(false);
  model = nullptr;
}

bool MarketPageBase::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  if (msg->pSender == this && msg->sType == spec_.focus_notify.c_str()) FocusGrid();
  return true;
}

void MarketPageBase::FocusGrid() {
  // A page hidden again before the notification came leaves the focus where it is.
  if (!grid_ || !IsVisible() || !grid_->GetGrid()) return;
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SetFocus(grid_);
  grid_->GetGrid()->SelectRow(grid_->GetCurRow(), -1, true);
}

void MarketPageBase::ShowRow(const HQRowIndex& row) {
  for (CKLineChartPanelUI* chart : shown_->charts) chart->SetStock(row.market, row.code, true, kNewestDate, 0);
  DuiLib::CPaintManagerUI* manager = GetManager();
  global::LinkGroupStock(manager ? manager->GetPaintWindow() : nullptr, grid_, row.market, row.code);
  OnRowSelected(row);
}

void MarketPageBase::OnChartInfoChanged() {
  // Fresh cells through the grid's own repaint, which draws only the cells that differ from
  // what it shows: a window invalidation would have the whole grid and the ground under it
  // painted again on every push that moves the charts to a new top row.
  GridCtrl* grid = grid_ ? grid_->GetGrid() : nullptr;
  if (grid) grid->Refresh();
}

void MarketPageBase::OnChartPageScroll(bool forward) {
  if (!grid_ || !grid_->GetGrid()) return;
  grid_->GetGrid()->PageScroll(forward);
  OnChartInfoChanged();
}

DuiLib::CControlUI* MarketPageBase::SubPageOfType(DuiLib::CTabLayoutUI* tabs, uint16_t type) {
  if (!tabs) return nullptr;
  for (int i = 0; i < tabs->GetCount(); ++i) {
    if (tabs->GetItemAt(i)->GetTag() == type) return tabs->GetItemAt(i);
  }
  return nullptr;
}

DuiLib::CControlUI* MarketPageBase::SwitchToPanelCreatePanel(DuiLib::CTabLayoutUI* tabs, uint16_t type) {
  if (!tabs) return nullptr;
  DuiLib::CControlUI* found = SubPageOfType(tabs, type);
  if (!found) {
    MarketPageCreator creator = SubPageCreator(type);
    std::unique_ptr<IMarketPage> page;
    if (creator) page = creator(PageCreateContext{type, GetManager(), std::wstring(), ""});
    if (page) page->SetPageType(type);
    if (!page || !page->CreatePage(tabs, m_pNotifyPump)) {
      fw::log::LogError(L"%s::SwitchToPanelCreatePanel Failed, type:%d", spec_.name, static_cast<int>(type));
      return nullptr;
    }
    // The tab layout owns it now.
    found = page.release()->GetPageControl();
    found->SetTag(type);
  }
  current_sub_type_ = type;
  tabs->SelectItem(found);
  return found;
}

void MarketPageBase::FollowNetStatus(std::function<void()> reload) {
  net_status_ = std::make_unique<ui_data::LinkStatusWatch>(
      [this, reload = std::move(reload)](const data_center::structs::NetStatus& status) {
        const int code = status.eNetStatusCode;
        fw::log::LogInfo(L"[%s] OnNetStatusChanged 网络状态改变[%d]，%s", spec_.name, code,
                         code == 0 ? L"长连接正常" : L"网络断了？？？");
        if (code == 0 && reload) reload();
      });
}

}  // namespace market_overview
