/*
 * Holds two sub-pages in one tab and decides when each is made. InitControls and both switch
 * handlers end in SwitchToPanelCreatePanel, and SubPageCreator tells which class stands behind a
 * type. The listener of page calls is kept in the page itself, so a board gets it whether
 * SetJsListener runs before or after the board is made.
 */
#include "panels/market/overview/watchlist/market_optional_stock_panel.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watchlist/market_mine_panel.h"
#include "panels/market/overview/watchlist/market_optional_dgtl_panel.h"

namespace {
constexpr const wchar_t* kPageLayout =
    L"panel_layout\\market_optional_stock_panel\\market_optional_stock_panel.xml";
}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketOptionalStockPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"op_switch_zx", MarketOptionalStockPanel::OnSwitchBoard)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"op_switch_dgtl", MarketOptionalStockPanel::OnSwitchMultiChart)
DUI_END_MESSAGE_MAP()

MarketOptionalStockPanel::MarketOptionalStockPanel(const PageCreateContext& context)
    : MarketPageOf(context, kPageLayout,
                   market_overview::MarketPageSpec{"MarketOptionalStockPanel",
                                                   L"[MarketOptionalStockPanel] 创建“自选股”页面失败！！！", L"",
                                                   L"setmarketgridfocus", 2}) {}

MarketOptionalStockPanel::~MarketOptionalStockPanel() = default;

std::vector<page_kit::RoleBinding> MarketOptionalStockPanel::Roles() {
  return {page_kit::OptionalRole("tabs", L"optional_stock_tab", &tabs_)};
}

bool MarketOptionalStockPanel::InitControls() {
  SwitchToPanelCreatePanel(kBoardTab);
  return true;
}

MarketPageCreator MarketOptionalStockPanel::SubPageCreator(uint16_t type) {
  if (type == kBoardTab) return page_kit::KitPageCreator<MarketMinePanel>();
  if (type == kMultiChartTab) return page_kit::KitPageCreator<MarketOptionalDuoGuTongLiePanel>();
  return nullptr;
}

void MarketOptionalStockPanel::SetJsListener(cefrel::IOnjsDialogHandler* listener) {
  js_listener_ = listener;
  // With no board yet, GetPanelByType gives null and so does the cast; the stored pointer then
  // waits for SwitchToPanelCreatePanel to pass it on.
  if (auto* board = dynamic_cast<MarketMinePanel*>(GetPanelByType(kBoardTab))) board->SetJsListener(listener);
}

DuiLib::CControlUI* MarketOptionalStockPanel::GetPanelByType(uint16_t type) const { return SubPageOfType(tabs_, type); }

void MarketOptionalStockPanel::SwitchToPanelCreatePanel(uint16_t type) {
  // The tab is bound as an optional role. Without it no sub-page is made, yet InitControls still
  // reports success.
  if (!tabs_) return;
  // Must be asked before the switch: afterwards a board just made could not be told from one that
  // was there already.
  const bool made = GetPanelByType(type) != nullptr;
  DuiLib::CControlUI* page = MarketPageBase::SwitchToPanelCreatePanel(tabs_, type);
  // A board made after the window gave the page its listener gets it here.
  if (!made) {
    // For the multi-chart view the cast gives null, so the listener goes to a board alone.
    if (auto* board = dynamic_cast<MarketMinePanel*>(page)) board->SetJsListener(js_listener_);
  }
}

void MarketOptionalStockPanel::OnSwitchBoard(DuiLib::TNotifyUI&) { SwitchToPanelCreatePanel(kBoardTab); }

void MarketOptionalStockPanel::OnSwitchMultiChart(DuiLib::TNotifyUI&) { SwitchToPanelCreatePanel(kMultiChartTab); }
