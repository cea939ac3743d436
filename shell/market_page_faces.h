// What the page controller's entry operations call of the market pages to steer them after a
// switch: each face is found on the page's control by the interface name beside it. A page that
// does not answer to a name is not steered. The pages (market overview, tool, private-fund and
// foreign-capital panels) implement them.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/records.h"

// "IMarketHushenPanelHandler" (type 3): switches the quote board to a category.
class IMarketHushenPanelHandler {
 public:
  virtual void SelectQuoteCategory(int32_t category) = 0;

 protected:
  ~IMarketHushenPanelHandler() = default;
};

// "IMarketGlobalPanelHandler" (type 14): shows the fund tab of a fund type.
class IMarketGlobalPanelHandler {
 public:
  virtual void ShowFundTab(int32_t fundType) = 0;

 protected:
  ~IMarketGlobalPanelHandler() = default;
};

// "IMarketHushenShareholdersMonitoringPanelHandler" (type 60): the attention view, at once when
// the page is loaded, else once it has loaded.
class IMarketHushenShareholdersMonitoringPanelHandler {
 public:
  virtual void ShowAttention() = 0;

 protected:
  ~IMarketHushenShareholdersMonitoringPanelHandler() = default;
};

// "IMarketHushenExecPanelHandler" (type 69): selects a sub-page (4 the liked list).
class IMarketHushenExecPanelHandler {
 public:
  virtual void SelectSubPage(int32_t subPage) = 0;

 protected:
  ~IMarketHushenExecPanelHandler() = default;
};

// "IMarketHushenForeignPanelHandler" (type 80): 0 institutions, 1 stock pool, 2 followed list.
class IMarketHushenForeignPanelHandler {
 public:
  virtual void SelectForeignOption(int32_t option) = 0;

 protected:
  ~IMarketHushenForeignPanelHandler() = default;
};

// "IMarketHushenSmHeroListPanelHandler" (the private-fund "my concern" sub-page).
class IMarketHushenSmHeroListPanelHandler {
 public:
  virtual void SelectSmHeroOption(int32_t option) = 0;

 protected:
  ~IMarketHushenSmHeroListPanelHandler() = default;
};

// "MarketHushenHangqingRMBKPanel" (type 40): shows a block kind's board.
class IMarketBlockBoardPanel {
 public:
  virtual void SwitchBlock(int32_t blockKind) = 0;

 protected:
  ~IMarketBlockBoardPanel() = default;
};

// "MarketHuShenToolGeneResultPanel" (type 64): a gene sample's result.
class IMarketGeneResultPanel {
 public:
  virtual void ShowSampleResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start,
                                int64_t end) = 0;

 protected:
  ~IMarketGeneResultPanel() = default;
};

// "MarketHuShenStockPickVisualPanel" (type 74): the securities it sends to its page.
class IMarketVisualStockPickPanel {
 public:
  virtual void SetStocks(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& data) = 0;
  virtual void SetPushPending(bool pending) = 0;
  virtual void PushStocksToWeb() = 0;

 protected:
  ~IMarketVisualStockPickPanel() = default;
};

// "MarketPrivateEquityDebatePanel" (type 65): its sub-pages by number, the container they live
// in, and the making of its "my concern" sub-page inside that container.
class IMarketPrivateEquityDebatePanel {
 public:
  virtual DuiLib::CControlUI* GetPanelByType(int32_t type) = 0;
  virtual DuiLib::CContainerUI* GetSubPageContainer() = 0;
  // Creates the "my concern" sub-page in GetSubPageContainer(); null when it does not build.
  virtual DuiLib::CControlUI* CreateMyConcernPanel() = 0;

 protected:
  ~IMarketPrivateEquityDebatePanel() = default;
};
