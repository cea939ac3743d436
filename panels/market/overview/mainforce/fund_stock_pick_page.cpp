/*
 * Shows a grid of stocks with a day chart and an intraday chart, and opens the detail view of a
 * stock on request. Double clicks, the opening keys, the menu's callback and the F1 shortcut all
 * end in OpenStock and differ in the DetailKey they pass. InitControls wires grid, charts and menu
 * once the layout's controls are bound; the grid and either chart may be absent. A shared Visit
 * object notes when the page is shown and reports the period at each hide.
 */
#include "panels/market/overview/mainforce/fund_stock_pick_page.h"

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/overview/mainforce/main_force_ranking_page.h"
#include "shell/behavior_telemetry.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/stock_detail_opening.h"
#include "ui/grid_models/grid_model_money_flow.h"
#include "win32/clock.h"

namespace market_overview {
namespace {

// Integer division drops the fraction: 61999 ms gives 61.
int64_t WallSeconds() { return platform::clock::WallTimeMs() / 1000; }

}  // namespace

// The visible period. Kept by the kit with the page's feeds, since the hide that reports it
// runs after the page's own members have gone when the page is destroyed while shown.
struct MarketHushenHangqingZJXGPanel::Visit {
  int64_t shown_at = 0;
  void Show() { shown_at = WallSeconds(); }
  // Both ends come from the same clock in whole seconds: shown at 1000 and hidden at 1060, the
  // visit is reported as that pair.
  void Hide() const { ReportTimedEvent(kUsageModule, kUsageEvent, shown_at, WallSeconds()); }
};

// The menu's callbacks read grid_ when they run, not now: the layout's controls are not bound yet
// at this point, so a copy taken here would be null.
MarketHushenHangqingZJXGPanel::MarketHushenHangqingZJXGPanel(const PageCreateContext& context)
    : MarketPageOf(context,
                   L"panel_layout/market_hushenpanel/market_hushen_hangqing_panel/market_hushen_hangqing_zjxg_panel.xml",
                   MarketPageSpec{"MarketHushenHangqingZJXGPanel", L"MarketHushenHangqingZJXGPanel::Create创建窗格失败",
                                  L"", L"setzjpmgridfocus", kSortColumn}),
      menu_(
          this,
          [this](int16_t market, const std::wstring& code, const std::wstring& name) {
            OpenStock(market, code, name, DetailKey::kNone);
          },
          [this] {
            if (grid_) grid_->Invalidate();
          }),
      visit_(std::make_shared<Visit>()) {
  // The manager is given a bare pointer to the page, so the destructor must unregister it. The
  // registration lasts while the page is hidden too, which is why OnShortCut checks visibility
  // itself.
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kF1Shortcut, this, nullptr);
}

MarketHushenHangqingZJXGPanel::~MarketHushenHangqingZJXGPanel() {
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kF1Shortcut, this);
}

std::vector<page_kit::RoleBinding> MarketHushenHangqingZJXGPanel::Roles() {
  return {
      page_kit::OptionalRole("grid", L"grid_zjxg", &grid_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
  };
}

bool MarketHushenHangqingZJXGPanel::InitControls() {
  if (grid_) {
    grid_->OnNotify.Add(this, [this](void* param) { return OnGridNotify(param); });
    BindGrid(grid_, false);
  }
  BindChart(kchart_, kDayChartPeriod);
  BindChart(fchart_, kIntradayChartPeriod);
  menu_.SetList(grid_);
  OnNotify.Add(&menu_, [this](void* param) { return OnOwnNotify(param); });
  Visit* visit = visit_.get();
  // The callbacks use the bare pointer, and visit_ goes along to keep the object alive for a hide
  // that comes after the page has dropped its own reference.
  Follow([visit] { visit->Show(); }, [visit] { visit->Hide(); }, visit_);
  return true;
}

// Returns a new model and keeps no pointer to it, so its lifetime is the caller's concern.
GridListDataModel* MarketHushenHangqingZJXGPanel::MakeGridModel() {
  auto* model = new GridModelZJXG;
  model->SetData(0, 0, std::string());
  return model;
}

bool MarketHushenHangqingZJXGPanel::OnOwnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg) menu_.OnNotify(*msg);
  return true;
}

bool MarketHushenHangqingZJXGPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != grid_) return true;
  const DuiLib::CDuiString& type = msg->sType;
  const bool open = type == L"notify_grid_db_click" || type == L"notify_grid_vk_return";
  const bool f10 = type == L"notify_grid_vk_f10";
  const bool f5 = type == L"notify_grid_vk_f5";
  const bool menu = type == L"notify_grid_right_click";
  const bool insert = type == L"notify_grid_vk_insert";
  const bool remove = type == L"notify_grid_vk_delete";
  // Leaves before wParam is read, since it is taken as a row index only for the messages named
  // above.
  if (!open && !f10 && !f5 && !menu && !insert && !remove) return true;
  const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (!row) return true;
  if (open || f10 || f5) {
    OpenStock(row->market, row->code, row->name, f10 ? DetailKey::kF10 : f5 ? DetailKey::kF5 : DetailKey::kNone);
  } else if (menu) {
    std::vector<int> selected_rows;
    std::vector<HQRowIndex> selected;
    if (GridCtrl* inner = grid_->GetGrid()) inner->GetSelectRows(selected_rows);
    for (int r : selected_rows) {
      if (const auto s = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(r))) selected.push_back(*s);
    }
    // Selected rows without data were skipped, so the list can be empty; the clicked row then
    // stands in. With rows 2 and 5 selected and a right click on 5, the menu gets both, with row 5
    // as its main stock.
    if (selected.empty()) selected.push_back(*row);
    menu_.Show(row->market, WideToAnsi(row->code), WideToAnsi(row->name), msg->ptMouse.x, msg->ptMouse.y, selected);
  } else if (insert) {
    menu_.AddStockByInsertKey(row->market, row->code);
  } else {
    // Only the delete key is left here, because the check above let six kinds of message through
    // and the other five are handled.
    menu_.DeleteStockByDeleteKey(row->market, row->code);
  }
  return true;
}

bool MarketHushenHangqingZJXGPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // Acts on the release of the key, so holding it down does not open the stock repeatedly.
  if (!manager || !IsVisible() || id != kF1Shortcut || !released || !grid_) return true;
  HWND window = manager->GetPaintWindow();
  // The page can count as visible as a control while its window is hidden or the top-level window
  // is minimised, so both are checked.
  if (!::IsWindowVisible(window) || ::IsIconic(::GetAncestor(window, GA_ROOT))) return true;
  const int current = grid_->GetDataModel() ? grid_->GetCurRow() : -1;
  if (const auto row = std::static_pointer_cast<HQRowIndex>(grid_->GetRowUserData(current)))
    OpenStock(row->market, row->code, row->name, DetailKey::kF1);
  return true;
}

// Needs a code, a name and the grid, and otherwise quietly does nothing. The tag handler is found
// through the top-level window, not the one the page paints in; without a handler nothing opens.
void MarketHushenHangqingZJXGPanel::OpenStock(int16_t market, const std::wstring& code, const std::wstring& name,
                                              DetailKey key) {
  if (code.empty() || name.empty() || !grid_) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  if (!handler) return;
  OpenDetailOverRows(grid_->GetDataModel(), handler, market, WideToAnsi(code), WideToAnsi(name), key);
}

}  // namespace market_overview
