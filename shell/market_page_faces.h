// What the page controller's entry operations call of the market pages to steer them after a
// switch: the controller asks a page for a face by its type (FaceOf in market_page.h), and a
// page lists the faces it implements (MarketPageWith). A page that does not implement a face is
// not steered. The pages (market overview, tool, private-fund and foreign-capital panels)
// implement them.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/records.h"
#include "shell/market_page.h"

// The type-3 page: switches the quote board to a category.
class IMarketHushenPanelHandler {
 public:
  virtual void SelectQuoteCategory(int32_t category) = 0;

 protected:
  ~IMarketHushenPanelHandler() = default;
};

// The type-14 page: shows the fund tab of a fund type.
class IMarketGlobalPanelHandler {
 public:
  virtual void ShowFundTab(int32_t fundType) = 0;

 protected:
  ~IMarketGlobalPanelHandler() = default;
};

// The type-60 page: the attention view, at once when the page is loaded, else once it has
// loaded.
class IMarketHushenShareholdersMonitoringPanelHandler {
 public:
  virtual void ShowAttention() = 0;

 protected:
  ~IMarketHushenShareholdersMonitoringPanelHandler() = default;
};

// The type-69 page: selects a sub-page (4 the liked list).
class IMarketHushenExecPanelHandler {
 public:
  virtual void SelectSubPage(int32_t subPage) = 0;

 protected:
  ~IMarketHushenExecPanelHandler() = default;
};

// The type-80 page: its option, 0 institutions, 1 stock pool, 2 followed list.
class IMarketHushenForeignPanelHandler {
 public:
  virtual void SelectForeignOption(int32_t option) = 0;

 protected:
  ~IMarketHushenForeignPanelHandler() = default;
};

// The private-fund "my concern" sub-page.
class IMarketHushenSmHeroListPanelHandler {
 public:
  virtual void SelectSmHeroOption(int32_t option) = 0;

 protected:
  ~IMarketHushenSmHeroListPanelHandler() = default;
};

// The MarketHushenHangqingRMBKPanel page (type 40): shows a block kind's board.
class IMarketBlockBoardPanel {
 public:
  virtual void SwitchBlock(int32_t blockKind) = 0;

 protected:
  ~IMarketBlockBoardPanel() = default;
};

// The MarketHuShenToolGeneResultPanel page (type 64): a gene sample's result.
class IMarketGeneResultPanel {
 public:
  virtual void ShowSampleResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start,
                                int64_t end) = 0;

 protected:
  ~IMarketGeneResultPanel() = default;
};

// The MarketHuShenStockPickVisualPanel page (type 74): the securities it sends to its page.
class IMarketVisualStockPickPanel {
 public:
  virtual void SetStocks(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& data) = 0;
  virtual void SetPushPending(bool pending) = 0;
  virtual void PushStocksToWeb() = 0;

 protected:
  ~IMarketVisualStockPickPanel() = default;
};

// The MarketPrivateEquityDebatePanel page (type 65): its sub-pages by number, the container
// they live in, and the making of its "my concern" sub-page inside that container. The sub-pages
// are pages themselves, steered through their own faces.
class IMarketPrivateEquityDebatePanel {
 public:
  virtual IMarketPage* GetPanelByType(int32_t type) = 0;
  virtual DuiLib::CContainerUI* GetSubPageContainer() = 0;
  // Creates the "my concern" sub-page in GetSubPageContainer(); null when it does not build.
  virtual IMarketPage* CreateMyConcernPanel() = 0;

 protected:
  ~IMarketPrivateEquityDebatePanel() = default;
};
