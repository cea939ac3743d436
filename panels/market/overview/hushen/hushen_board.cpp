/*
 * Switches a tab layout between two sub pages and keeps two buttons in step with it. The button
 * handlers, SelectQuoteCategory and the initial setup all go through SwitchToPanelCreatePanel,
 * which has the base class select the tab and then sets the buttons. SubPageCreator supplies the
 * factory for a tab's page.
 */
#include "panels/market/overview/hushen/hushen_board.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/hushen/multi_stock_page.h"
#include "panels/market/overview/hushen/quote_list_page.h"

namespace {
constexpr const wchar_t* kBoardLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\market_hushen_panel.xml";
}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHushenPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"hshq_hqbj", MarketHushenPanel::OnSelectQuoteList)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"switch_btn", MarketHushenPanel::OnSwitchButton)
DUI_END_MESSAGE_MAP()

MarketHushenPanel::MarketHushenPanel(const PageCreateContext& context)
    : MarketPageOf(context, kBoardLayout,
                   market_overview::MarketPageSpec{"MarketHushenPanel", L"[MarketHushenPanel] 创建“沪深”窗格失败！！！",
                                                   L"IMarketHushenPanelHandler", L"setmarketgridfocus", 2}) {}

MarketHushenPanel::~MarketHushenPanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenPanel::Roles() {
  return {
      page_kit::OptionalRole("tabs", L"hshq_tab", &tabs_),
      page_kit::OptionalRole("switch", L"switch_btn", &switch_),
      page_kit::OptionalRole("quote_tab", L"hshq_hqbj", &quote_tab_),
  };
}

// Opens the quote list at once, so the board has a tab in front before the navigation asks for a
// category.
bool MarketHushenPanel::InitControls() {
  SwitchToPanelCreatePanel(kQuoteListTab);
  return true;
}

// A type other than the two tabs has no creator and yields null.
MarketPageCreator MarketHushenPanel::SubPageCreator(uint16_t type) {
  if (type == kQuoteListTab) return page_kit::KitPageCreator<MarketHushenHangqingBaojiaPanel>();
  if (type == kMultiStockTab) return page_kit::KitPageCreator<MarketHushenHangqingDuoGuTongLiePanel>();
  return nullptr;
}

// The base call is qualified because this one-argument overload hides the base's two-argument one.
// The buttons are set from current_tab() and not from type, so they show the tab really in front
// even if the switch did not happen.
void MarketHushenPanel::SwitchToPanelCreatePanel(uint16_t type) {
  if (!tabs_) return;
  MarketPageBase::SwitchToPanelCreatePanel(tabs_, type);
  // The two buttons show the tab in front, so that the next press of either means what it
  // says (a selected option does not tell of a second press).
  if (quote_tab_) quote_tab_->Selected(current_tab() == kQuoteListTab, false);
  if (switch_) switch_->Selected(current_tab() == kMultiStockTab, false);
}

DuiLib::CControlUI* MarketHushenPanel::GetPanelByType(uint16_t type) const { return SubPageOfType(tabs_, type); }

// Null until the quote list has been made; the cast also gives null for a page of another class.
MarketHushenHangqingBaojiaPanel* MarketHushenPanel::quote_list() const {
  return dynamic_cast<MarketHushenHangqingBaojiaPanel*>(GetPanelByType(kQuoteListTab));
}

void MarketHushenPanel::SelectQuoteCategory(int32_t category) {
  SwitchToPanelCreatePanel(kQuoteListTab);
  // If the quote list did not come to the front, the category is dropped rather than given to a
  // tab out of sight.
  if (current_tab() != kQuoteListTab) return;
  if (MarketHushenHangqingBaojiaPanel* list = quote_list()) list->SetQuoteCategory(category, std::string());
}

void MarketHushenPanel::OnSelectQuoteList(DuiLib::TNotifyUI&) { SwitchToPanelCreatePanel(kQuoteListTab); }

void MarketHushenPanel::OnSwitchButton(DuiLib::TNotifyUI&) {
  if (current_tab() == kMultiStockTab) {
    SwitchToPanelCreatePanel(previous_tab_);
    return;
  }
  // Remembered before the switch changes current_tab(). From tab 1, one press stores 1 and shows
  // tab 2; the next finds tab 2 in front and goes back to 1.
  previous_tab_ = current_tab();
  SwitchToPanelCreatePanel(kMultiStockTab);
}
