/*
 * Supplies the layout and the page spec to the common market page and binds one optional label.
 * There is no further setup, so what the tab displays comes from its layout, and a layout without
 * the label does not stop the page from being made.
 */
#include "panels/market/overview/hushen/multi_stock_page.h"

namespace {
constexpr const wchar_t* kMultiStockLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\market_hushen_hangqing_duogutonglie_panel.xml";
}  // namespace

MarketHushenHangqingDuoGuTongLiePanel::MarketHushenHangqingDuoGuTongLiePanel(const PageCreateContext& context)
    : MarketPageOf(context, kMultiStockLayout,
                   market_overview::MarketPageSpec{
                       "MarketHushenHangqingDuoGuTongLiePanel",
                       L"MarketHushenHangqingDuoGuTongLiePanel::Create创建“多股同列”窗格失败！！！", L"",
                       L"setmarketgridfocus", 2}) {}

MarketHushenHangqingDuoGuTongLiePanel::~MarketHushenHangqingDuoGuTongLiePanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenHangqingDuoGuTongLiePanel::Roles() {
  return {page_kit::OptionalRole("text", L"hshq_dgtl_text", &text_)};
}
