// The test page of the market overview pages: a common grid of one block's members, a K-line
// chart and an intraday chart that follow its selected row, a list of the stock last selected
// and a tab layout of sub-pages, on MarketPageBase with a stock-list menu. The pattern a page
// copies: its values, its roles (the grid and the charts optional), InitControls, its model.
// Its charts record what they are told, for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "panels/market/overview/stock_list_menu.h"

class CCommonGridUI;
class CKLineChartPanelUI;

namespace overview_test {

// One SetStock a chart of the test page was given, with what the window showed at the time.
struct ChartCall {
  std::wstring chart;
  int16_t market = 0;
  std::wstring code;
  bool connect = false;
  int date = 0;
  int value = 0;
  bool grid_focused = false;
};

// The handler interface the test page answers by name.
class ITestMarketPageHandler {
 public:
  static constexpr const wchar_t* kName = L"ITestMarketPageHandler";

 protected:
  ~ITestMarketPageHandler() = default;
};

class TestMarketPage : public market_overview::MarketPageOf<>, public ITestMarketPageHandler {
 public:
  static constexpr uint16_t kType = 56;
  static constexpr const char* kBlock = "880301";
  static constexpr uint16_t kSubType = 1001;
  static constexpr const wchar_t* kListName = L"test_list";

  explicit TestMarketPage(const PageCreateContext& context, const wchar_t* layout = nullptr);
  ~TestMarketPage() override;

  int models_made() const { return models_made_; }
  // How often the page reloaded on the quote link's "connected".
  int reloads() const { return reloads_; }
  const std::vector<ChartCall>& chart_calls() const { return chart_calls_; }
  void ForgetChartCalls() { chart_calls_.clear(); }
  // The stocks the menu's view item opened, "market:code:name".
  const std::vector<std::wstring>& opened() const { return opened_; }
  market_overview::StockListMenu& menu() { return menu_; }
  DuiLib::CControlUI* SwitchSub(uint16_t type);
  DuiLib::CTabLayoutUI* tabs() const { return tabs_; }

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

 protected:
  // The members of the block, counted.
  GridListDataModel* MakeGridModel() override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void* HandlerInterface() override { return static_cast<ITestMarketPageHandler*>(this); }
  MarketPageCreator SubPageCreator(uint16_t type) override;
  void OnRowSelected(const HQRowIndex& row) override;
  bool OnTestNotify(void* param);

  DuiLib::CLabelUI* title_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kline_ = nullptr;
  CKLineChartPanelUI* intraday_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CTabLayoutUI* tabs_ = nullptr;
  int models_made_ = 0;
  int reloads_ = 0;
  std::vector<ChartCall> chart_calls_;
  std::vector<std::wstring> opened_;
  market_overview::StockListMenu menu_;

  DUI_DECLARE_MESSAGE_MAP()
  void OnItemRClick(DuiLib::TNotifyUI& msg);
};

// The page's layout, the same without its grid, and with a grid of one row.
extern const wchar_t kTestPageLayout[];
extern const wchar_t kLayoutWithoutGrid[];
extern const wchar_t kShortGridLayout[];

}  // namespace overview_test
