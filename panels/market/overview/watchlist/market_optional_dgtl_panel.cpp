/*
 * Shows the stocks of watch-list plate 0 as pages of 4, 9 or 16 charts that share one period. The
 * stock list is read once at creation, and first_ is the index in it of the stock in the page's
 * first chart. Layout and period changes both go through SetLayout, which binds the charts of the
 * chosen grid and ends in UpdateCharts; paging only moves first_ and calls UpdateCharts. Shortcuts
 * and the mouse wheel turn pages, and a double click on a chart opens its stock's detail view with
 * the whole list behind it.
 */
#include "panels/market/overview/watchlist/market_optional_dgtl_panel.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "base/text/encoding.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "shell/page_tag_handler.h"
#include "shell/shortcut_mgr.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/detail_paging.h"
#include "watchlist/zxg_object.h"
#include "win32/format.h"
#include "win32/winuser.h"

namespace {

constexpr const wchar_t* kViewLayout = L"panel_layout\\market_optional_stock_panel\\market_optional_dgtl_panel.xml";
// The source code of the detail views this view opens.
constexpr int kViewSource = 18;

struct ChartGrid {
  const wchar_t* container;
  int charts;
};
// The position in this table is the layout mode: mode 1 is the grid of 9. A chart count here must
// not exceed the size of charts_, which is indexed up to it without a check.
constexpr ChartGrid kGrids[] = {{L"dgtl_4", 4}, {L"dgtl_9", 9}, {L"dgtl_16", 16}};

struct PeriodOption {
  const wchar_t* name;
  int period;
};
// Control names of the period options against the codes given to SetPeriod. The codes do not
// follow the length of the period, so compare them only for equality.
constexpr PeriodOption kPeriods[] = {
    {L"timeline", 100}, {L"klineday", 0},   {L"kline1", 1},      {L"kline5", 2},       {L"kline15", 3},  {L"kline30", 4},
    {L"kline60", 5},    {L"klineweek", 7}, {L"klinemonth", 8}, {L"klineseason", 9}, {L"klineyear", 10},
};

enum class OpenKind { kNone, kIndex, kStock, kBlock };

// Picks the handler call in OpenStock. Types between the ranges, such as 5 or 32, give kNone and
// open no view.
OpenKind OpenKindOfType(int16_t type) {
  if (type == 1 || type == 6) return OpenKind::kIndex;
  if ((type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75)) return OpenKind::kStock;
  if (type >= 22 && type <= 31) return OpenKind::kBlock;
  return OpenKind::kNone;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketOptionalDuoGuTongLiePanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"dgtl_bt_4", MarketOptionalDuoGuTongLiePanel::OnLayout4)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"dgtl_bt_9", MarketOptionalDuoGuTongLiePanel::OnLayout9)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"dgtl_bt_16", MarketOptionalDuoGuTongLiePanel::OnLayout16)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketOptionalDuoGuTongLiePanel::OnPeriodChanged)
DUI_END_MESSAGE_MAP()

MarketOptionalDuoGuTongLiePanel::MarketOptionalDuoGuTongLiePanel(const PageCreateContext& context)
    : KitPageWith(context, kViewLayout) {
  shortcut_window_ = context.manager ? context.manager->GetPaintWindow() : nullptr;
  for (uint16_t id : {kPagePrevShortcut, kPageNextShortcut}) {
    ShortcutMgr::GetInstance()->RegisterShortcutHandler(id, this, shortcut_window_);
  }
}

// Clearing the shared pointer first makes the visibility callbacks, which hold their own copy of
// it, do nothing from here on. The shortcut ids must be the same ones the constructor registered.
MarketOptionalDuoGuTongLiePanel::~MarketOptionalDuoGuTongLiePanel() {
  *self_ = nullptr;
  for (uint16_t id : {kPagePrevShortcut, kPageNextShortcut}) {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, this);
  }
}

// The search starts at the given control because the grids reuse the same chart names; a search
// from the whole view could find a chart of another grid.
DuiLib::CControlUI* MarketOptionalDuoGuTongLiePanel::Find(DuiLib::CControlUI* under, const std::wstring& name) const {
  return m_pManager && under ? m_pManager->FindSubControlByName(under, name.c_str()) : nullptr;
}

bool MarketOptionalDuoGuTongLiePanel::OnCreated() {
  // A layout without its controls leaves the view empty; the page itself still stands.
  if (!Find(this, L"dgtl_periods_and_mode")) return true;
  // The list must be filled before SetLayout, which ends by giving the charts their stocks.
  LoadStockList();
  SetLayout(0, 100);
  // The kit runs a last hide after this class's members have gone: it must find no view then.
  Follow([self = self_] { if (*self) (*self)->OnVisibleSet(true); },
         [self = self_] { if (*self) (*self)->OnVisibleSet(false); }, self_);
  return true;
}

void MarketOptionalDuoGuTongLiePanel::LoadStockList() {
  stocks_.clear();
  std::vector<ZxgStockInfo> plate;
  if (CZxgObject* object = GetZxgPlate(0)) object->GetZxgList(plate);
  for (const ZxgStockInfo& stock : plate) stocks_.push_back(StockCodeItem{static_cast<uint16_t>(stock.market), stock.code});
}

// Runs in full even when only the period changes. first_ is kept, so going from 16 charts to 4
// while on stock 16 shows stocks 16 to 19.
void MarketOptionalDuoGuTongLiePanel::SetLayout(int mode, int period) {
  mode_ = mode;
  period_ = period;
  DuiLib::CControlUI* grids[3] = {};
  for (int i = 0; i < 3; ++i) {
    grids[i] = Find(this, kGrids[i].container);
    if (!grids[i]) return;
  }
  if (mode < 0 || mode > 2) return;
  for (int i = 0; i < 3; ++i) grids[i]->SetVisible(i == mode);
  // The charts of the grid hidden now let their data go: only the charts shown hold any.
  if (per_page_ != kGrids[mode].charts) {
    for (int i = 0; i < per_page_; ++i) {
      if (charts_[i]) charts_[i]->OnVisible(false);
    }
  }
  // The hiding loop above needs the old grid's count, so per_page_ may change only after it.
  per_page_ = kGrids[mode].charts;
  // Empties the whole array, not just the new count: from 16 charts to 4, slots 4 to 15 would
  // otherwise still point into the hidden grid.
  std::fill(std::begin(charts_), std::end(charts_), nullptr);
  for (int i = 0; i < per_page_; ++i) {
    // A missing control, or one of another class, leaves a null slot that the loops over charts_
    // skip.
    auto* chart = dynamic_cast<CKLineChartPanelUI*>(Find(grids[mode], platform::FormatW(L"fchart_%d", i)));
    charts_[i] = chart;
    if (!chart) continue;
    chart->SetPeriod(period);
    chart->SetWatchListKeys(true);
    // The owner travels as an integer, so the cast to the interface must come first: with several
    // base classes its address can differ from this.
    chart->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
    // The four large charts also show the day's high and low.
    if (mode == 0 && chart->EmbeddedIntraday()) chart->EmbeddedIntraday()->SetShowHighLow(true);
    // In a hidden view the charts stay off until OnVisibleSet turns them on.
    if (IsVisible()) chart->OnVisible(true);
  }
  UpdateCharts();
}

void MarketOptionalDuoGuTongLiePanel::UpdateCharts() {
  const int n = static_cast<int>(stocks_.size());
  // An empty list is handled apart because clamp needs its upper bound to be no less than its
  // lower one.
  first_ = n == 0 ? 0 : std::clamp(first_, 0, n - 1);
  if (n == 0) return;
  for (int j = 0; j < per_page_; ++j) {
    CKLineChartPanelUI* chart = charts_[j];
    if (!chart) continue;
    // With 10 stocks, 4 charts and first_ at 8, charts 0 and 1 show stocks 8 and 9, and the other
    // two are cleared.
    const int i = first_ + j;
    if (i < n) {
      chart->SetStock(static_cast<int16_t>(stocks_[i].market), stocks_[i].code, true, INT_MAX, 0);
    } else {
      chart->ClearAll();
    }
  }
}

void MarketOptionalDuoGuTongLiePanel::PagePrev() {
  if (stocks_.empty() || first_ <= 0) return;
  // After a layout change first_ need not be a multiple of the page size: at 9 with 16 charts,
  // this stops at 0.
  first_ = std::max(0, first_ - per_page_);
  UpdateCharts();
}

// With 4 charts and first_ at 4, 8 stocks end here (8 > 7), while a ninth allows one more page
// holding a single stock.
void MarketOptionalDuoGuTongLiePanel::PageNext() {
  const int n = static_cast<int>(stocks_.size());
  // Only while a stock lies past this page: the last page may be partly empty.
  if (n == 0 || first_ + per_page_ > n - 1) return;
  first_ += per_page_;
  UpdateCharts();
}

// Returns false for the two paging ids, on press as well as release, but turns the page only on
// release. Other ids, and a hidden or minimised view, return true.
bool MarketOptionalDuoGuTongLiePanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  if (!window || !IsVisible() || !IsWindowVisible(window) || IsIconic(window)) return true;
  if (id == kPagePrevShortcut) {
    if (released) PagePrev();
    return false;
  }
  if (id == kPageNextShortcut) {
    if (released) PageNext();
    return false;
  }
  return true;
}

void MarketOptionalDuoGuTongLiePanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL) {
    const int code = LOWORD(event.wParam);
    if (code == 0 || code == 1) {
      // The wheel event ends here and does not reach the base class, unlike a double click.
      code == 0 ? PagePrev() : PageNext();
      return;
    }
  } else if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    for (int i = 0; i < per_page_; ++i) {
      CKLineChartPanelUI* chart = charts_[i];
      if (!chart) continue;
      const RECT& pos = chart->GetPos();
      const POINT& pt = event.ptMouse;
      // Edges count as inside. The first chart under the pointer ends the search, whether or not
      // its stock can be opened.
      if (pt.x < pos.left || pt.x > pos.right || pt.y < pos.top || pt.y > pos.bottom) continue;
      int16_t market = 0;
      std::wstring code;
      chart->GetStock(&market, &code);
      data_center::structs::MarketCodeInfo info;
      if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, WideToAnsi(code), info)) {
        OpenStock(market, AnsiToWide(info.sCode), AnsiToWide(info.sName));
      }
      break;
    }
  }
  KitPageWith::DoEvent(event);
}

void MarketOptionalDuoGuTongLiePanel::OpenStock(int16_t market, const std::wstring& code, const std::wstring& name) {
  if (code.empty() || name.empty()) return;
  data_center::structs::MarketCodeInfo info;
  const std::string narrow = WideToAnsi(code);
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, narrow, info)) return;
  // The index counts through the whole list, not the page, because the detail command receives all
  // of stocks_ with it.
  const int index = GetStockIndexInList(market, narrow, stocks_);
  if (index < 0) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(index, stocks_, &command);
  global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
  if (!handler) return;
  // Ownership of the command passes to the handler, and the returned id ties the view opened below
  // to it, so this must come before the Show call.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  const std::wstring wide_code = AnsiToWide(info.sCode);
  const std::wstring wide_name = AnsiToWide(info.sName);
  switch (OpenKindOfType(info.shtType)) {
    case OpenKind::kIndex:
      handler->ShowIndexStock(market, wide_code, wide_name, id, 0, kViewSource, global::ZBConfigs{});
      break;
    case OpenKind::kStock:
      handler->ShowSingleStock(market, wide_code, wide_name, id, 0, kViewSource, global::ZBConfigs{});
      break;
    case OpenKind::kBlock:
      handler->ShowBlockStock(wide_code, wide_name, id, 0, kViewSource, global::ZBConfigs{});
      break;
    case OpenKind::kNone:
      break;
  }
}

// Touches only the current grid's charts; SetLayout has already switched off those of a grid it
// left.
void MarketOptionalDuoGuTongLiePanel::OnVisibleSet(bool shown) {
  for (int i = 0; i < per_page_; ++i) {
    if (charts_[i]) charts_[i]->OnVisible(shown);
  }
}

void MarketOptionalDuoGuTongLiePanel::OnLayout4(DuiLib::TNotifyUI&) { SetLayout(0, period_); }
void MarketOptionalDuoGuTongLiePanel::OnLayout9(DuiLib::TNotifyUI&) { SetLayout(1, period_); }
void MarketOptionalDuoGuTongLiePanel::OnLayout16(DuiLib::TNotifyUI&) { SetLayout(2, period_); }

// The message map binds this by message type alone, so selections of other controls arrive too;
// names outside the table change nothing.
void MarketOptionalDuoGuTongLiePanel::OnPeriodChanged(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  for (const PeriodOption& option : kPeriods) {
    if (name == option.name) {
      SetLayout(mode_, option.period);
      return;
    }
  }
}
