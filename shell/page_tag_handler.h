// global::IPageTagHandler: how pages, grids, charts and the web bridge open things in their
// own top-level window (a stock detail, a page, a web page, one of the window's popups) without
// knowing the panel that hosts them. The root panel of a window implements it; callers find it
// with FindPageTagHandler (ui_signals.h) by their window, or take the default handler (the
// main window's panel) when they have no window of their own.
//
// Beside it, the records every detail-view request carries: the indicator request
// (ZBConfigs) and the option tab of the single-stock panel (PanelOptionType).
//
// Thread safety: UI thread only, as the panels that implement it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Frames and paging commands that the handler's operations hand out or take; their owners
// (web pages, watch-list, detail panels) define them.
class PopWebFrame;
class MarketMineWarningFrame;
class MarketTrendPopWebFrame;
class CommonPopWebFrmMgr;
class SuperHandicapStockFrame;
class SingleDetailPanelEnterBase;

namespace data_center {
namespace structs {
struct StkInfo;
}  // namespace structs
}  // namespace data_center

namespace global {

// The two flags of one indicator in a request.
struct ZBConfigItem {
  bool show = false;
  bool addOnly = false;
};

// The indicator request passed with every stock-detail show. An empty map asks for no
// indicator change; switchStock makes a reused panel move to the requested security even when
// indicators are requested.
struct ZBConfigs {
  std::map<std::wstring, ZBConfigItem> items;  // formula name -> flags, in name order
  bool switchStock = false;
};

// The option tab of the single-stock detail panel. Values other than the one below are the
// detail panel's own tab numbers.
enum PanelOptionType : uint16_t {
  PanelOptionKeepCurrent = 18,  // leave the panel on the option it shows
};

// A fund category of the global market board; its values belong to the fund panel.
enum GlobalJijinType : int32_t {};

// A quote category of the Shanghai/Shenzhen quote board (32 bits); its values belong to that
// board.
using HushenHangqingBaojiaType = int32_t;

class IPageTagHandler {
 public:
  // --- Stock details. Setcodes are markets; the paging-command id comes from
  // UpdateShowSingleDetailEnterInfo (0 for none). The reserved integers are ignored.
  virtual void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring& name,
                               int32_t enterCommandId, int reserved, uint16_t option, ZBConfigs configs) = 0;
  virtual void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                              int reserved1, int reserved2, ZBConfigs configs) = 0;
  virtual void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring& name,
                              int32_t enterCommandId, int reserved1, int reserved2, ZBConfigs configs) = 0;
  virtual void ShowWebTagPanel(uint16_t mainWebLayoutKind, uint16_t webPageKind, const std::wstring& title,
                               const std::wstring& url) = 0;
  virtual void ShowPageTypeTag(uint32_t pageType) = 0;
  // An index opens its index page, a Shanghai or Shenzhen single stock its stock page (F10).
  virtual void OpenStockByCategory(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                   int32_t enterCommandId) = 0;
  // Only single stocks open (F1).
  virtual void OpenStockIfSingle(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                 int32_t enterCommandId) = 0;

  // --- Market pages.
  virtual void ShowZixuanPanel() = 0;
  virtual void ShowAgrdPanel(const HushenHangqingBaojiaType& category) = 0;
  virtual void ShowAgrdPanel(const GlobalJijinType& category) = 0;
  virtual void ShowBlockPanel(const int32_t& blockKind) = 0;

  // --- From the mini window: the main window is shown first.
  virtual void ShowSingleStockForMiniFrame(int16_t setcode, const std::wstring& code, const std::wstring& name,
                                           int32_t enterCommandId) = 0;
  virtual void ShowBlockStockForMiniFrame(const std::wstring& code, const std::wstring& name,
                                          int32_t enterCommandId) = 0;
  virtual void ShowIndexStockForMiniFrame(int16_t setcode, const std::wstring& code, const std::wstring& name,
                                          int32_t enterCommandId) = 0;

  // Takes the paging command into the detail area and returns its id; 0 (and the command
  // dropped) when the window has no detail area yet.
  virtual int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) = 0;
  virtual void CloseAllPageTags() = 0;

  // --- The window's popups, owned by the panel. With peek set, the current one or null;
  // otherwise created on first call while the panel is in a window.
  virtual PopWebFrame* GetPopWebFrame() = 0;
  virtual MarketMineWarningFrame* GetMineWarningFrame(bool peek) = 0;
  virtual MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool peek) = 0;
  virtual CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool peek) = 0;
  virtual SuperHandicapStockFrame* GetSuperHandicapStockFrame(bool peek) = 0;

  // --- Tool pages.
  virtual void ShowStockWatchingPage() = 0;
  virtual void HideStockWatching() = 0;
  virtual void ShowFundTrackPanel() = 0;
  virtual void ShowGeneResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start,
                              int64_t end) = 0;
  virtual void ShowOptionalStockPanel() = 0;
  // The visual stock pick's import: the picked securities and its narrow text.
  virtual void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks,
                                      const std::string& text) = 0;
  virtual void ShowShareholdersMonitoringPanel() = 0;
  virtual void ShowExecLikedList() = 0;
  virtual void ShowSmHeroList(int32_t option) = 0;
  virtual void ShowForeignFollowed() = 0;

  // --- The detail panels' indicator lists, saved as the user's defaults.
  virtual void SaveDetailIndicatorLists() = 0;
  virtual void SaveSingleStockIndicatorList() = 0;

 protected:
  // Not deleted through this interface: the panel owns itself.
  ~IPageTagHandler() = default;
};

// What a detail panel (single stock, index, block) hands its K-line chart: the target of the
// chart's indicator navigation menus. The chart sends it "navzb" with the chosen item's text,
// and the panel switches to the matching page.
class KLineNavTarget {
 public:
  virtual void OnKLineNavNotify(const std::wstring& type, const std::wstring& text) = 0;

 protected:
  ~KLineNavTarget() = default;
};

// What the single-stock panel hands its chart for the block-trade marks: shows the block-trade
// tab of the panel for the security key and date.
class IBlockTrade {
 public:
  virtual void ShowBlockTrade(int unused, int securityKey, int date) = 0;

 protected:
  ~IBlockTrade() = default;
};

}  // namespace global
